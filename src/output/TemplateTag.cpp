/*
 * Parses the text between a tag's brackets into a TemplateTag, by the rules of header lines or of
 * detail bands. Both parsers work on a copy: they note the "*M" and "/M" scale markers, read the
 * leading marker (and, in bands, the second place) into flags, and overwrite each consumed
 * character with a blank so the copy keeps its length. Colons are then blanked and every blank
 * removed to leave the name, from which the "." field index and currency flag are derived last.
 */
#include "TemplateTag.h"

namespace {

constexpr char16_t euroSign = u'\u20AC';

// Blanks each occurrence in place; the length never changes, so places 0 and 1 of the copy still
// line up with inner.
void blankAll(QString &work, QStringView marker)
{
    qsizetype at = 0;
    while ((at = work.indexOf(marker, at)) >= 0) {
        for (qsizetype k = 0; k < marker.size(); ++k)
            work[at + k] = u' ';
        at += marker.size();
    }
}

// Positions past the end do nothing, so blanking place 1 of a one-character tag has no effect.
void blank(QString &work, qsizetype at)
{
    if (at < work.size())
        work[at] = u' ';
}

// A null QChar past the end lets callers compare places of short tags without checking the length
// first.
QChar charAt(QStringView text, qsizetype at)
{
    return at < text.size() ? text.at(at) : QChar();
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Two characters read as a column number; 0 when they are not one.
int columnAt(QStringView text, qsizetype at)
{
    bool ok = false;
    // A slice past the end is short or empty and fails to parse, giving 0; " 5" gives 5.
    const int n = text.mid(at, 2).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// ":" and the character after it, anywhere after the first place, are not part of the name.
void blankColons(QString &work)
{
    // Starting at 1 leaves a leading ":" to the parsers, where it means centring; "AD:X" becomes
    // "AD  ".
    for (qsizetype k = 1; k < work.size(); ++k) {
        if (work.at(k) == u':') {
            work[k] = u' ';
            blank(work, k + 1);
            ++k;
        }
    }
}

void finishName(TemplateTag &tag, const QString &work)
{
    // With blanks removed, "$ TUTAR" whose "$" was blanked becomes "TUTAR". Only a name with "."
    // gets a field index: "3." or ".3" give 3, "A.B" fails to parse and gives -1.
    QString name = work;
    name.remove(u' ');
    tag.name = name;
    // A leading sign was already blanked, so only a "$" or euro sign elsewhere in the name sets
    // this.
    tag.nameMarksCurrency = name.contains(u'$') || name.contains(euroSign);
    if (name.contains(u'.')) {
        bool ok = false;
        const int n = QString(name).remove(u'.').toInt(&ok);
        tag.fieldNumber = ok && n >= 0 ? n : -1;
    }
}

} // namespace

bool TemplateTag::namesTime() const
{
    // Matching ignores case and finds the words inside longer names, such as "SAATI".
    return name.contains(QLatin1String("SAAT"), Qt::CaseInsensitive)
           || name.contains(QLatin1String("TIME"), Qt::CaseInsensitive);
}

TemplateTag TemplateTag::parseHeader(QStringView inner)
{
    TemplateTag tag;
    QString work = inner.toString();
    // Both markers may be set at once; the first place is read from inner, which still holds them,
    // so a tag starting with "*M" has no leading marker.
    tag.timesMillion = work.contains(QLatin1String("*M"));
    tag.perMillion = work.contains(QLatin1String("/M"));
    blankAll(work, u"*M");
    blankAll(work, u"/M");
    const QChar first = charAt(inner, 0);
    if (first == u'%') {
        tag.inWords = true;
        blank(work, 0);
    } else if (first == u'$' || first == euroSign) {
        tag.align = Align::Right;
        tag.currencyMarker = true;
        blank(work, 0);
    } else if (first == u'>' || first == u'+') {
        tag.align = Align::Right;
        blank(work, 0);
    } else if (first == u'~') {
        // In header lines the character after "~" is always the decimals.
        tag.align = Align::Right;
        // "~3" gives 3 decimals; "~X" gives 2, and X is still blanked, so it drops out of the
        // name.
        const QChar d = charAt(inner, 1);
        tag.decimals = isAsciiDigit(d) ? d.digitValue() : 2;
        blank(work, 0);
        blank(work, 1);
    } else if (first == u':') {
        tag.align = Align::Centre;
        blank(work, 0);
    }
    blankColons(work);
    finishName(tag, work);
    return tag;
}

TemplateTag TemplateTag::parseBand(QStringView inner)
{
    TemplateTag tag;
    // Band rules differ from header rules: "%" means nothing here, and "$", euro, "+" and "~" also
    // mark the column as totalled.
    QString work = inner.toString();
    tag.timesMillion = work.contains(QLatin1String("*M"));
    tag.perMillion = work.contains(QLatin1String("/M"));
    blankAll(work, u"*M");
    blankAll(work, u"/M");
    const QChar first = charAt(inner, 0);
    const QChar second = charAt(inner, 1);
    switch (first.unicode()) {
    case u'$':
    case euroSign:
        tag.align = Align::Right;
        tag.currencyMarker = true;
        tag.totalled = true;
        blank(work, 0);
        break;
    case u'+':
        tag.align = Align::Right;
        tag.totalled = true;
        blank(work, 0);
        break;
    case u'~':
    case u'|':
        // A digit after the marker gives the decimals; anything else belongs to the name.
        tag.align = Align::Right;
        // "|" aligns right without totalling; "~2TUTAR" gives 2 decimals and the name TUTAR, while
        // "~TUTAR" keeps its T.
        tag.totalled = first == u'~';
        blank(work, 0);
        if (isAsciiDigit(second)) {
            tag.decimals = second.digitValue();
            blank(work, 1);
        }
        break;
    case u'>':
        tag.align = Align::Right;
        blank(work, 0);
        break;
    case u':':
        tag.align = Align::Centre;
        blank(work, 0);
        break;
    case u'^':
        tag.groupColumn = true;
        blank(work, 0);
        break;
    case u'_':
        tag.subgroupColumn = true;
        blank(work, 0);
        break;
    default:
        break;
    }
    // The second place is checked whatever the first was, so "+#" both totals and numbers rows.
    if (second == u'#') {
        tag.rowNumber = true;
        blank(work, 1);
    } else if (second == u'&') {
        // Places counted in the tag text with "[" as 1: "[+&XXoYY" and "[+&&XXoYY".
        if (charAt(inner, 2) == u'&') {
            // Example: "+&&03-04" gives left 3 and right 4; the operator is always "-" whatever
            // stands between them.
            tag.computed = Computed::Difference;
            tag.left = columnAt(inner, 3);
            tag.op = u'-';
            tag.right = columnAt(inner, 6);
        } else {
            // Example: "+&01*02" gives left 1, op "*", right 2; column text that does not parse
            // gives 0.
            tag.computed = Computed::Arithmetic;
            tag.left = columnAt(inner, 2);
            tag.op = charAt(inner, 4);
            tag.right = columnAt(inner, 5);
        }
        // "BA" is looked for anywhere in the tag text, the name included.
        tag.debitCredit = inner.contains(QLatin1String("BA"));
    }
    blankColons(work);
    finishName(tag, work);
    return tag;
}
