/*
 * Renders a text print template into printable lines. Each layout line is handled in one of three
 * ways. An ordinary line is a header line, whose bracketed tags are filled from built-in names or
 * from the current row of the master set. The line after a SQL marker line is run as a query, and
 * its result becomes the detail set. A line holding both braces is a band, repeated for every
 * detail row, with group and subgroup footers, a closing rule and a totals line.
 * TemplateRenderer::render reads and splits the file, and renderLines hands it to a fresh Run,
 * which keeps all state for one pass. Within a band, tags are parsed once into BandColumn entries;
 * each row fills rowValues and adds into the subtotal, group and grand total vectors that the
 * footers print through totalsLine.
 */
#include "TemplateRenderer.h"

#include "PrinterBytes.h"

#include "AmountInWords.h"
#include "OutputDataSet.h"
#include "SqlDialect.h"
#include "StationFolder.h"
#include "TemplateTag.h"
#include "TextEncoding.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The test uses contains, so any line holding this run of '>' starts a SQL block, and the marker
// line itself is never printed.
constexpr QLatin1String sqlMarker(">>>>>>>>>>>>>>>");
// ESC is written ahead of the low byte of boldOnCode or boldOffCode to switch bold printing.
constexpr char16_t escape = 0x1B;
constexpr char16_t rowSplit = u'\u00E9'; // "é" in a band ends a printed line there
// Printer code bytes "[" and "]" stand in as private characters while the tags of their line
// are filled, so that a printer code never opens or closes a tag.
constexpr char16_t heldOpen = u'\uE05B';
constexpr char16_t heldClose = u'\uE05D';
// Keeps a total that is a hair below zero from printing as a negative zero.
constexpr double footerNudge = 0.00000000001;

// Case-insensitive substring test on the template name, used for extension checks such as ".RPR"
// or ".LST".
bool nameHas(const QString &name, QLatin1String part)
{
    return name.contains(part, Qt::CaseInsensitive);
}

// Case-insensitive whole-name match.
bool nameIs(const QString &name, QLatin1String other)
{
    return name.compare(other, Qt::CaseInsensitive) == 0;
}

// Trial balance lists total a row only on the accounts of the first level (three-digit codes).
bool isAccountingList(const QString &name)
{
    static const char *const names[] = {"FMIZAN.LST",
                                        "FMIZAN0.LST",
                                        "FMIZAN1.LST",
                                        "FMIZANKUM0.LST",
                                        "FMIZAN2.LST",
                                        "FMIZAN3.LST",
                                        "FMIZANX.LST",
                                        "FMUHFISI.RPF",
                                        "YEVDEF.RPR"};
    for (const char *n : names) {
        if (nameIs(name, QLatin1String(n)))
            return true;
    }
    return false;
}

// These are the lists whose grand totals in columns 5 and 6 are recomputed from columns 3 and 4
// when options.trialBalanceByDifference is set.
bool isTrialBalanceByDifferenceList(const QString &name)
{
    static const char *const names[]
        = {"FMIZAN.LST", "FMIZAN2.LST", "FMIZANKUM0.LST", "FMIZAN3.LST", "FMIZANX.LST"};
    for (const char *n : names) {
        if (nameIs(name, QLatin1String(n)))
            return true;
    }
    return false;
}

// Only ever appends, so a text already at or past length is left as it is and is never cut.
void padWith(QString &text, qsizetype length, QChar c)
{
    if (text.size() < length)
        text.append(QString(length - text.size(), c));
}

// Null values and strings of only blanks count as empty; a numeric zero is not empty and still
// prints as 0.
bool isEmptyValue(const QVariant &value)
{
    if (value.isNull())
        return true;
    return value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
}

// A numbered tag gives its field only when the number is in range, and a named tag is looked up by
// name; callers treat any negative result as "no field".
int fieldOf(const OutputDataSet &set, const TemplateTag &tag)
{
    if (tag.numberedField())
        return tag.fieldNumber >= 0 && tag.fieldNumber < set.fieldCount() ? tag.fieldNumber : -1;
    return tag.name.isEmpty() ? -1 : set.fieldIndex(tag.name);
}

// Width counts both brackets of the tag, and the result is always exactly width characters. For
// example, centring "abc" in width 10 gives margin (10-3+1)/2 = 4: four spaces, abc, then three
// spaces of padding.
QString fit(const QString &value, int width, TemplateTag::Align align, bool number)
{
    // A number that does not fit would print wrong digits once cut: the tag shows stars.
    if (number && value.size() > width)
        return QString(width, u'*');
    QString text = value.left(width);
    if (align == TemplateTag::Align::Right) {
        text = text.rightJustified(width, u' ');
    } else if (align == TemplateTag::Align::Centre) {
        const qsizetype margin = (width - text.size() + 1) / 2;
        text.prepend(QString(margin, u' '));
    }
    padWith(text, width, u' ');
    // Brackets coming from data are blanked, so printed brackets can only come from the held
    // printer-code characters.
    text.replace(u'[', u' ');
    text.replace(u']', u' ');
    return text;
}

// Cuts at each position and drops the character there. For example, "abcéde" with {3} gives "abc"
// and "de". A position at or past the end stops the cutting, and the rest goes to the last part;
// positions must be ascending.
QStringList splitAt(const QString &row, const QList<qsizetype> &positions)
{
    QStringList parts;
    qsizetype from = 0;
    for (qsizetype at : positions) {
        if (at >= row.size())
            break;
        parts.append(row.mid(from, at - from));
        from = at + 1;
    }
    parts.append(row.mid(from));
    return parts;
}

// The tags of a band line with everything the band needs of each, worked out once per band.
struct BandColumn
{
    // start and width are set by expandBand from the tag's place in the band.
    TemplateTag tag;
    // Stays -1 for computed and row-number tags, and for tags whose field is not found in the
    // detail set.
    int field = -1;
    ColumnKind kind = ColumnKind::Text;
    // Only numeric fields feed rowValues and the totals; other fields are printed as text.
    bool numericField = false;
    // 2 for computed tags; otherwise the tag's own decimals; otherwise 2 for currency and 0 for
    // everything else.
    int decimals = 0;
};

// One pass over one layout. It keeps references to the options and context for its whole life, and
// renderLines builds a new one for each render.
class Run
{
public:
    Run(const RenderOptions &options,
        ReportContext &context,
        const QString &name,
        OutputDataSet *master,
        OutputDataSet *detail)
        : options(options)
        , context(context)
        , name(name)
        , master(master)
        , detail(detail)
    {
        // Taken once, so every time and date tag in one render shows the same moment; options.now
        // can pin it.
        now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
    }

    TemplateRenderer::Result run(const QStringList &layout);

private:
    // Header lines
    QString renderHeaderLine(const QString &line);
    QString replacePrinterCodes(QString text);
    QString headerValue(const TemplateTag &tag, bool *number);
    // SQL blocks
    void runSqlBlock(QString sql);
    // Detail bands
    bool expandBand(QString line);
    bool askForMissingFields();
    QString renderedField(const BandColumn &column);
    QString totalsLine(const std::vector<double> &totals, bool subtractRow, bool debitCredit);
    void groupFooter(const QString &newValue);
    void subgroupFooter(bool withTotals, bool withHeading);
    QString ruleLine(QChar c, qsizetype length, qsizetype indent) const;

    QString number(double value, int decimals) const
    {
        return options.regional.formatNumber(value, decimals, true);
    }
    QString debitCreditSuffix(const QString &shown, double value) const;
    double numberOf(const QVariant &value) const;
    double scaled(const TemplateTag &tag, double value) const
    {
        if (tag.timesMillion)
            value *= 1000000.0;
        if (tag.perMillion)
            value /= 1000000.0;
        return value;
    }
    QString displayText(const QVariant &value, ColumnKind kind) const;
    void message(const QString &text) const
    {
        if (options.showMessage)
            options.showMessage(options.tr(text));
    }

    const RenderOptions &options;
    ReportContext &context;
    const QString name;
    OutputDataSet *master;
    OutputDataSet *detail;
    // Owns every query result for the life of the run, since detail may point into it.
    std::vector<std::unique_ptr<OutputDataSet>> sqlResults;
    QDateTime now;
    QStringList out;
    bool abandoned = false;
    // The question the user declined, returned as the error of an abandoned render.
    QString abandonText;

    // State of the band being expanded.
    QString band;
    // Column of the '{'; it indents the closing rule when the band has no split.
    qsizetype braceColumn = 0;
    // Positions of "é" outside tags; each band row is cut into several output lines there.
    QList<qsizetype> splitPositions;
    std::vector<BandColumn> columns;
    // All four hold one entry per column. rowValues keeps this row's values for arithmetic tags
    // and for the footers to subtract.
    std::vector<double> rowValues, subTotals, groupTotals, grandTotals;
    // rendered counts every band row, groupCount and subCount count the rows since the last group
    // or subgroup footer, and rowNumber feeds row-number tags.
    int rendered = 0, groupCount = 0, subCount = 0, rowNumber = 0;
    bool hasSubgroupColumn = false;
    // Set once a group or subgroup tag has been filled; they choose which total a Difference
    // column shows.
    bool groupRendered = false, subgroupRendered = false;
    // groupValue is the last group text shown, subgroupValue the open subgroup, and
    // currentSubgroupValue the subgroup of the row being built.
    QString groupValue, subgroupValue, currentSubgroupValue;
};

// When a band is abandoned, the run stops at once and returns no lines, only the declined question
// as its error.
TemplateRenderer::Result Run::run(const QStringList &layout)
{
    for (qsizetype t = 0; t < layout.size(); ++t) {
        QString line = layout.at(t);
        if (line.contains(sqlMarker)) {
            // The line after the marker is SQL; the line after that is an ordinary line.
            if (++t >= layout.size())
                break;
            runSqlBlock(layout.at(t));
            if (++t >= layout.size())
                break;
            line = layout.at(t);
        }
        // Both braces anywhere on the line make it a band; otherwise it is a header line.
        if (line.contains(u'{') && line.contains(u'}')) {
            if (!expandBand(line)) {
                TemplateRenderer::Result result;
                result.abandoned = true;
                result.error = abandonText;
                return result;
            }
        } else {
            out.append(renderHeaderLine(line));
        }
    }
    TemplateRenderer::Result result;
    result.ok = true;
    result.lines = out;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Header lines

QString Run::renderHeaderLine(const QString &line)
{
    // Printer codes are turned into characters before the tag search, so the widths and positions
    // below are those of the final line.
    QString text = replacePrinterCodes(line);
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u'[', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0)
            break;
        // Width includes both brackets, so "[GTARIH    ]" gives its value 12 characters.
        const int width = int(close - open + 1);
        const TemplateTag tag
            = TemplateTag::parseHeader(QStringView(text).mid(open + 1, width - 2));
        bool isNumber = false;
        const QString value = headerValue(tag, &isNumber);
        // fit returns exactly width characters, so text after the tag does not move and close + 1
        // is still the right place to go on.
        text.replace(open, width, fit(value, width, tag.align, isNumber));
        from = close + 1;
    }
    // Only now do held printer-code brackets become real brackets, after every tag of the line is
    // filled.
    text.replace(heldOpen, u'[');
    text.replace(heldClose, u']');
    return text;
}

// Each <...> group loses its spaces and is read as three-digit decimal codes, so "<027 015>" gives
// bytes 27 and 15. The group, brackets included, is blanked, and the bytes are inserted before it,
// so the line grows by their count.
QString Run::replacePrinterCodes(QString text)
{
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u'<', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0)
            break;
        QString codes = text.mid(open + 1, close - open - 1);
        codes.remove(u' ');
        for (qsizetype k = open; k <= close; ++k)
            text[k] = u' ';
        QString bytes;
        // A last piece shorter than three digits is still accepted: "02701" gives 27 and 1.
        for (qsizetype k = 0; k < codes.size(); k += 3) {
            const QString piece = codes.mid(k, 3);
            const bool digits = std::all_of(
                piece.begin(), piece.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
            // A piece that is not all digits shows the message and ends this group; bytes decoded
            // before it are still inserted.
            if (!digits) {
                message(
                    QStringLiteral("Yazıcı Komutları Hatalı; Formatı <027015> Şeklinde Olmalı"));
                break;
            }
            // Codes above 255 wrap into a byte, so 300 gives 44.
            const char16_t byte = char16_t(piece.toInt() % 256);
            bytes += byte == u'['   ? QChar(heldOpen)
                     : byte == u']' ? QChar(heldClose)
                                    : PrinterBytes::fromByte(byte);
        }
        text.insert(open, bytes);
        // insert moved the closing '>' by bytes.size(), so the search resumes just after the
        // blanked group.
        from = close + 1 + bytes.size();
    }
    return text;
}

// Built-in names are tested first, and only UNVAN1 and VELMORA ignore case; anything else is a
// field of the master set's current row. *isNumber is set only on the numeric path.
QString Run::headerValue(const TemplateTag &tag, bool *isNumber)
{
    const QString &n = tag.name;
    if (n == QLatin1String("PYETKILI"))
        return options.currentUser;
    if (n == QLatin1String("GTARIH"))
        return options.regional.formatDate(now.date());
    if (n == QLatin1String("BUGUN"))
        return options.regional.formatDate(options.programDate);
    // "BUGUN+7" is seven days after the program date; if the text after '+' is not a whole number,
    // the name falls through to the field lookup.
    if (n.startsWith(QLatin1String("BUGUN+"))) {
        bool ok = false;
        const int days = n.mid(6).toInt(&ok);
        if (ok)
            return options.regional.formatDate(options.programDate.addDays(days));
    }
    if (n == QLatin1String("FILITRE"))
        return context.filterDescription;
    if (nameIs(n, QLatin1String("UNVAN1")))
        return QString();
    if (n == QLatin1String("UNVAN2"))
        return options.companyTitle2;
    if (n == QLatin1String("BUSAAT"))
        return options.regional.formatTime(now.time());
    if (nameIs(n, QLatin1String("VELMORA")))
        return context.reportTitle;

    const int field = master ? fieldOf(*master, tag) : -1;
    // With no master or no such field, the tag shows the text UNDEFINED, cut to the tag width by
    // fit.
    if (field < 0)
        return QStringLiteral("UNDEFINED");
    const ColumnKind kind = master->fieldKind(field);
    const QVariant value = master->value(field);
    // A header line formats only fractional numbers as numbers; a whole number (a check or
    // table number, a count) is shown as it is.
    const bool numeric = isFractionalKind(kind);
    // Amounts in words take the raw value; timesMillion and perMillion are not applied here.
    if (tag.inWords)
        return isEmptyValue(value) ? QString() : AmountToWords(numberOf(value), options.translate);
    if (tag.namesTime() && !numeric) {
        const QString text = displayText(value, kind);
        const qsizetype colon = text.indexOf(u':');
        // Keeps five characters starting two before the first colon: "T 09:45:00" has its colon at
        // 4, giving mid(2, 5) = "09:45".
        return colon < 0 ? text : text.mid(std::max<qsizetype>(0, colon - 2), 5);
    }
    if (numeric) {
        if (isEmptyValue(value))
            return QString();
        const bool currency
            = tag.currencyMarker || tag.nameMarksCurrency || kind == ColumnKind::Currency;
        const int decimals = tag.decimals >= 0 ? tag.decimals : currency ? 2 : 0;
        *isNumber = true;
        return number(scaled(tag, numberOf(value)), decimals);
    }
    return displayText(value, kind);
}

// ---------------------------------------------------------------------------------------------
// SQL blocks

void Run::runSqlBlock(QString sql)
{
    // Replaces every occurrence, including ones inside longer words.
    sql.replace(QLatin1String("BUGUN"), options.programDateLiteral);
    if (!context.filterSql.isEmpty()) {
        // The filter goes six characters past each case-sensitive WHERE, past the word and the one
        // character after it: "WHERE A=1" becomes "WHERE <filter> AND A=1". Queries without WHERE
        // get no filter.
        const QString condition = context.filterSql + QStringLiteral(" AND ");
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = sql.indexOf(QLatin1String("WHERE"), from);
            if (at < 0)
                break;
            const qsizetype insertAt = std::min(at + 6, sql.size());
            sql.insert(insertAt, condition);
            // The search resumes after the inserted text, so a WHERE inside the filter is not
            // filtered again.
            from = insertAt + condition.size();
        }
    }
    // Without a query runner, the block only rewrites text and the detail set stays as it was.
    if (!options.runSql)
        return;
    // A null result leaves the previous detail set in use; a result becomes the detail set for
    // every later band.
    if (std::unique_ptr<OutputDataSet> result = options.runSql(sql)) {
        sqlResults.push_back(std::move(result));
        detail = sqlResults.back().get();
    }
}

// ---------------------------------------------------------------------------------------------
// Detail bands

bool Run::expandBand(QString line)
{
    // Two characters after '}' give the minimum row count, so "}12" means 12; anything that is not
    // a number means 0. The line is then cut just after the brace.
    int minimumRows = 0;
    const qsizetype close = line.indexOf(u'}');
    if (line.size() - close - 1 >= 2) {
        bool ok = false;
        minimumRows = line.mid(close + 1, 2).trimmed().toInt(&ok);
        if (!ok)
            minimumRows = 0;
        line.truncate(close + 1);
    }

    // The two lines above the band are kept in the context; a missing line is an empty string.
    const qsizetype above = out.size();
    context.pageHeaderLines
        = {above >= 2 ? out.at(above - 2) : QString(), above >= 1 ? out.at(above - 1) : QString()};

    // Inserting twice at the same index puts the list conditions and then an empty line above the
    // two lines before the band. The conditions are cut to one less than the band width.
    if ((nameHas(name, QLatin1String(".RPR")) || nameHas(name, QLatin1String(".LST")))
        && !context.listConditions.isEmpty()) {
        QString conditions = u' ' + context.listConditions.trimmed();
        conditions.truncate(std::max<qsizetype>(0, line.size() - 1));
        const qsizetype at = std::max<qsizetype>(0, out.size() - 2);
        out.insert(at, QString());
        out.insert(at, conditions);
    }

    // Braces become spaces, so the band keeps its width and tag positions match the output
    // columns.
    const qsizetype brace = line.indexOf(u'{');
    braceColumn = std::max<qsizetype>(0, brace);
    if (brace >= 0)
        line[brace] = u' ';
    line[close] = u' ';
    band = line;

    // Without a detail set, a band prints only one blank line, with no rule or totals.
    if (!detail) {
        out.append(QStringLiteral(" "));
        return true;
    }

    // The tags of the band, and the "é" outside them where printed lines end.
    columns.clear();
    splitPositions.clear();
    hasSubgroupColumn = false;
    qsizetype from = 0;
    // An "é" inside a tag is part of the tag and never splits the row.
    for (;;) {
        const qsizetype open = band.indexOf(u'[', from);
        const qsizetype end = open < 0 ? band.size() : open;
        for (qsizetype k = from; k < end; ++k) {
            if (band.at(k) == rowSplit)
                splitPositions.append(k);
        }
        if (open < 0)
            break;
        const qsizetype closeTag = band.indexOf(u']', open + 1);
        // An unclosed '[' is treated as plain text up to the end of the band.
        if (closeTag < 0) {
            for (qsizetype k = open; k < band.size(); ++k) {
                if (band.at(k) == rowSplit)
                    splitPositions.append(k);
            }
            break;
        }
        BandColumn column;
        column.tag = TemplateTag::parseBand(QStringView(band).mid(open + 1, closeTag - open - 1));
        column.tag.start = int(open);
        column.tag.width = int(closeTag - open + 1);
        // Only data tags get a field, so askForMissingFields can skip computed and row-number
        // tags.
        if (column.tag.computed == TemplateTag::Computed::None && !column.tag.rowNumber) {
            column.field = fieldOf(*detail, column.tag);
            if (column.field >= 0) {
                column.kind = detail->fieldKind(column.field);
                column.numericField = isNumberKind(column.kind);
            }
        }
        const bool currency = column.tag.currencyMarker || column.tag.nameMarksCurrency
                              || column.kind == ColumnKind::Currency;
        if (column.tag.computed != TemplateTag::Computed::None)
            column.decimals = 2;
        else if (column.tag.decimals >= 0)
            column.decimals = column.tag.decimals;
        else
            column.decimals = currency ? 2 : 0;
        hasSubgroupColumn = hasSubgroupColumn || column.tag.subgroupColumn;
        columns.push_back(column);
        from = closeTag + 1;
    }

    // All band state restarts here, so nothing carries over from an earlier band of the same run.
    const size_t n = columns.size();
    rowValues.assign(n, 0.0);
    subTotals.assign(n, 0.0);
    groupTotals.assign(n, 0.0);
    grandTotals.assign(n, 0.0);
    rendered = groupCount = subCount = rowNumber = 0;
    groupRendered = subgroupRendered = false;
    groupValue.clear();
    subgroupValue.clear();
    currentSubgroupValue.clear();

    detail->first();
    // The missing-field question is asked only when there are rows; if it is declined, the detail
    // is rewound and the run is abandoned.
    if (!detail->atEnd() && !askForMissingFields()) {
        detail->first();
        return false;
    }

    // In accounting lists only rows whose KODU has exactly three characters add to the totals;
    // without a KODU field, no row adds.
    const bool accountingList = isAccountingList(name);
    const int accountCodeField = accountingList ? detail->fieldIndex(QStringLiteral("KODU")) : -1;
    const int fontField
        = options.boldRowsByFontField ? detail->fieldIndex(QStringLiteral("Font")) : -1;
    const int printedField = detail->fieldIndex(QStringLiteral("YAZ"));
    bool skipPrinted = false;
    // Rows marked YAZ print as blank lines when the master's YAZCOUNT is non-zero, except for
    // SIPARIS.RPF.
    if (context.skipPrintedRows && master && printedField >= 0
        && !nameIs(name, QLatin1String("SIPARIS.RPF"))) {
        const int countField = master->fieldIndex(QStringLiteral("YAZCOUNT"));
        skipPrinted = countField >= 0 && numberOf(master->value(countField)) != 0;
    }
    const QString boldOn = QString(QChar(escape)) + QChar(char16_t(options.boldOnCode & 0xFF));
    const QString boldOff = QString(QChar(escape)) + QChar(char16_t(options.boldOffCode & 0xFF));

    while (!detail->atEnd()) {
        QString row = band;
        // Cleared for each row, so text columns count as 0 in arithmetic tags and in footer
        // subtraction.
        std::fill(rowValues.begin(), rowValues.end(), 0.0);
        const bool totalThisRow
            = !accountingList
              || (accountCodeField >= 0 && detail->value(accountCodeField).toString().size() == 3);
        for (size_t c = 0; c < n; ++c) {
            const BandColumn &column = columns[c];
            const TemplateTag &tag = column.tag;
            bool isNumber = true;
            QString text;
            if (tag.rowNumber) {
                text = QString::number(rowNumber + 1);
            } else if (tag.computed == TemplateTag::Computed::Arithmetic) {
                // Operands are 1-based column numbers into rowValues, and out-of-range numbers
                // read 0. Only columns left of this one are filled yet, so tag 2 '-' 3 gives
                // column 2 minus column 3 when both come earlier. Division by zero and unknown
                // operators give 0.
                const auto at = [this](int col) {
                    return col >= 1 && size_t(col) <= rowValues.size() ? rowValues[col - 1] : 0.0;
                };
                const double x = at(tag.left);
                const double y = at(tag.right);
                double result = 0;
                switch (tag.op.unicode()) {
                case u'+':
                    result = x + y;
                    break;
                case u'-':
                    result = x - y;
                    break;
                case u'*':
                    result = x * y;
                    break;
                case u'/':
                    result = y == 0 ? 0 : x / y;
                    break;
                default:
                    break;
                }
                // Arithmetic results are always totalled, whatever totalThisRow or the accounting
                // list rule say.
                rowValues[c] = result;
                grandTotals[c] += result;
                groupTotals[c] += result;
                subTotals[c] += result;
                text = number(result, 2);
                if (tag.debitCredit)
                    text += debitCreditSuffix(text, result);
            } else if (tag.computed == TemplateTag::Computed::Difference) {
                // A Difference column has no row value. Its three totals are overwritten with the
                // difference of other columns' totals, so the footers print the difference. The
                // row shows the subtotal if a subgroup exists, else the group total, else the
                // grand total.
                const auto diff = [&tag](const std::vector<double> &t) {
                    const auto at = [&t](int col) {
                        return col >= 1 && size_t(col) <= t.size() ? t[col - 1] : 0.0;
                    };
                    return at(tag.left) - at(tag.right);
                };
                grandTotals[c] = diff(grandTotals);
                groupTotals[c] = diff(groupTotals);
                subTotals[c] = diff(subTotals);
                const double shown = subgroupRendered ? subTotals[c]
                                     : groupRendered  ? groupTotals[c]
                                                      : grandTotals[c];
                text = number(shown, 2);
                if (tag.debitCredit)
                    text += debitCreditSuffix(text, shown);
            } else {
                const QVariant value = column.field >= 0 ? detail->value(column.field) : QVariant();
                // Accounting lists never add into subTotals, so their subgroup footers show only
                // what group changes seed.
                if (column.numericField && !isEmptyValue(value)) {
                    const double v = scaled(tag, numberOf(value));
                    rowValues[c] = v;
                    if (totalThisRow) {
                        grandTotals[c] += v;
                        groupTotals[c] += v;
                        if (!accountingList)
                            subTotals[c] += v;
                    }
                    text = number(v, column.decimals);
                } else {
                    isNumber = false;
                    text = renderedField(column);
                }
            }
            const QString shown = fit(text, tag.width, tag.align, isNumber);
            row.replace(tag.start, tag.width, shown);

            // groupFooter runs while the row is half filled. totalsLine subtracts rowValues to
            // give the previous group's total, and the new group starts from this row's values.
            // Comparison uses the fitted text, so values that differ only beyond the tag width
            // count as one group.
            if (tag.groupColumn) {
                if (shown != groupValue) {
                    if (subgroupRendered && subCount > 0)
                        subgroupFooter(true, false);
                    groupFooter(shown);
                    subgroupValue.clear();
                }
                groupValue = shown;
                groupRendered = true;
            }
            if (tag.subgroupColumn) {
                currentSubgroupValue = shown;
                subgroupRendered = true;
            }
        }
        // This is checked after all columns. groupCount is 0 right after a group change, whose
        // footer already closed the subgroup, so only the heading is printed then.
        if (hasSubgroupColumn && currentSubgroupValue != subgroupValue)
            subgroupFooter(groupCount > 0, true);
        subgroupValue = currentSubgroupValue;
        ++rowNumber;

        // Skipped rows still count and add to totals, but print an empty line.
        if (skipPrinted && detail->value(printedField).toBool()) {
            out.append(QString());
        } else {
            // The bold codes wrap the whole row, from the start of its first part to the end of
            // its last.
            QStringList parts = splitAt(row, splitPositions);
            if (fontField >= 0 && detail->value(fontField).toInt() == 1) {
                parts.first().prepend(boldOn);
                parts.last().append(boldOff);
            }
            out.append(parts);
        }
        ++rendered;
        ++groupCount;
        ++subCount;
        detail->next();
    }

    // Cleared so the final footers subtract nothing from the totals.
    std::fill(rowValues.begin(), rowValues.end(), 0.0);
    if (hasSubgroupColumn && subCount > 0)
        subgroupFooter(true, false);
    // An empty new value closes the last group; no heading follows, because the detail is at its
    // end.
    groupFooter(QString());

    // Pre-printed forms keep their total line at the same place: the empty lines come first.
    for (int k = rendered; k < minimumRows; ++k)
        out.append(QString());

    // With a first split at 40, the rule is padded to 39 characters and one more '=' makes 40.
    // Without a split, it is indented to the brace column and ends at band width minus one.
    QString rule = QStringLiteral(" ");
    if (!splitPositions.isEmpty()) {
        padWith(rule, splitPositions.first() + 1 - 2, u'=');
    } else {
        padWith(rule, braceColumn, u' ');
        padWith(rule, band.size() - 2, u'=');
    }
    rule += u'=';
    out.append(rule);

    // Needs at least six columns. With column 3 at 100 and column 4 at 40, column 5 becomes 60 and
    // column 6 becomes 0.
    if (options.trialBalanceByDifference && isTrialBalanceByDifferenceList(name) && n >= 6) {
        grandTotals[4] = std::max(0.0, grandTotals[2] - grandTotals[3]);
        grandTotals[5] = std::max(0.0, grandTotals[3] - grandTotals[2]);
    }
    // Grand totals are printed as they stand, with nothing subtracted.
    out.append(splitAt(totalsLine(grandTotals, false, true), splitPositions));

    // The count of listed rows is left out for .RPF templates.
    if (options.listSummary && !nameHas(name, QLatin1String(".RPF"))) {
        out.append(QStringLiteral(" "));
        out.append(QStringLiteral(" _______________"));
        out.append(options.tr(QStringLiteral(" Listelenen"))
                   + QString::number(rendered).rightJustified(5, u' '));
    }
    out.append(QStringLiteral(" "));
    // Rewound so a later band, or the caller, starts again at the first row.
    detail->first();
    return true;
}

// Names starting with '3' are never asked about. Without askYesNo every missing field passes, and
// the first declined question stops the band.
bool Run::askForMissingFields()
{
    for (const BandColumn &column : columns) {
        const TemplateTag &tag = column.tag;
        if (tag.computed != TemplateTag::Computed::None || tag.rowNumber || column.field >= 0
            || tag.name.startsWith(u'3'))
            continue;
        const QString question
            = tag.name + options.tr(QStringLiteral(" isimli alan hatali ; Devam Edilsin mi ?"));
        if (options.askYesNo && !options.askYesNo(question)) {
            abandonText = question;
            return false;
        }
    }
    return true;
}

// Time tags over time or text fields are parsed with SqlDialect::toTime and shown as HH:mm; an
// unparsable value falls back to displayText.
QString Run::renderedField(const BandColumn &column)
{
    if (column.field < 0)
        return QString();
    const QVariant value = detail->value(column.field);
    if (column.tag.namesTime() && !isEmptyValue(value)) {
        QTime time;
        if (hasTimePart(column.kind) || isTextKind(column.kind)) {
            time = SqlDialect::toTime(value);
        }
        if (time.isValid())
            return time.toString(QStringLiteral("HH:mm"));
    }
    return displayText(value, column.kind);
}

// Untotalled tags are blanked. With subtractRow, the current row's value is taken out, leaving the
// total of the rows before it.
QString Run::totalsLine(const std::vector<double> &totals, bool subtractRow, bool debitCredit)
{
    QString line = band;
    for (size_t c = 0; c < columns.size(); ++c) {
        const TemplateTag &tag = columns[c].tag;
        if (!tag.totalled) {
            line.replace(tag.start, tag.width, QString(tag.width, u' '));
            continue;
        }
        const double value = subtractRow ? totals[c] - rowValues[c] + footerNudge : totals[c];
        QString text = number(value, columns[c].decimals);
        if (debitCredit && tag.debitCredit)
            text += debitCreditSuffix(text, value);
        line.replace(tag.start, tag.width, fit(text, tag.width, tag.align, true));
    }
    return line;
}

// The line is a space and the indent, padded with c to length, plus one more c. Length 37 with
// indent 2 gives 38 characters.
QString Run::ruleLine(QChar c, qsizetype length, qsizetype indent) const
{
    QString line = QStringLiteral(" ") + QString(indent, u' ');
    padWith(line, length, c);
    return line + c;
}

// The footer is printed only if a group was shown before. The next heading follows only while rows
// remain: YEVDEF templates show the bare value, optionally bold, and all others prefix "Grup : ".
// Each heading is followed by a line of dots.
void Run::groupFooter(const QString &newValue)
{
    const qsizetype length = splitPositions.isEmpty() ? band.size() : splitPositions.first();
    if (!groupValue.isEmpty()) {
        out.append(ruleLine(u'_', length - 3, 0));
        QStringList parts = splitAt(totalsLine(groupTotals, true, true), splitPositions);
        // The count label is 12 characters for counts up to 9999 and replaces the first 12
        // characters of the totals line.
        parts.first() = QString::asprintf(" Adet : %4d", groupCount) + parts.first().mid(12);
        out.append(parts);
        out.append(QString());
    }
    if (!detail->atEnd()) {
        QString heading;
        if (nameHas(name, QLatin1String("YEVDEF"))) {
            heading = u' ' + newValue.left(std::max<qsizetype>(0, band.size() - 4));
            if (options.boldRowsByFontField) {
                heading = QString(QChar(escape)) + QChar(char16_t(options.boldOnCode & 0xFF))
                          + heading + QChar(escape) + QChar(char16_t(options.boldOffCode & 0xFF));
            }
        } else {
            heading = QStringLiteral(" Grup : ")
                      + newValue.left(std::max<qsizetype>(0, band.size() - 12));
        }
        out.append(heading);
        QString dots = QStringLiteral(" ");
        padWith(dots, heading.size(), u'.');
        out.append(dots);
    }
    // The new group starts from the current row's values, already added above.
    groupTotals = rowValues;
    groupCount = 0;
}

// withTotals prints the closing subgroup totals and withHeading the next subgroup heading, padded
// with dots to band width minus one; both restart the subgroup count and totals.
void Run::subgroupFooter(bool withTotals, bool withHeading)
{
    const qsizetype length = splitPositions.isEmpty() ? band.size() : splitPositions.first();
    if (!subgroupValue.isEmpty() && withTotals) {
        out.append(ruleLine(u'.', length - 3, 2));
        QStringList parts = splitAt(totalsLine(subTotals, true, false), splitPositions);
        parts.first() = QString::asprintf("   Adet:%4d", subCount) + parts.first().mid(12);
        out.append(parts);
        out.append(QString());
    }
    if (!detail->atEnd() && withHeading) {
        QString heading = QStringLiteral("   Alt Grup : ")
                          + currentSubgroupValue.left(std::max<qsizetype>(0, band.size() - 12));
        padWith(heading, band.size() - 1, u'.');
        out.append(heading);
    }
    subTotals = rowValues;
    subCount = 0;
}

// ---------------------------------------------------------------------------------------------
// Values

QString Run::debitCreditSuffix(const QString &shown, double value) const
{
    // The sign of what is printed, so a total that rounds to nothing reads " (-)".
    const bool zero
        = std::none_of(shown.begin(), shown.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (zero)
        return QStringLiteral(" (-)");
    // Positive values read " (B)"; negative values read " (A)".
    return value > 0 ? QStringLiteral(" (B)") : QStringLiteral(" (A)");
}

// Strings are first read as a plain trimmed number; if that fails, the regional parser reads the
// untrimmed text. Null values give 0.
double Run::numberOf(const QVariant &value) const
{
    if (value.isNull())
        return 0;
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double v = value.toString().trimmed().toDouble(&ok);
        return ok ? v : options.regional.parseNumber(value.toString());
    }
    return value.toDouble();
}

// Dates and times that SqlDialect cannot convert are shown as their raw text; Float shows 0
// decimals and Currency shows 2.
QString Run::displayText(const QVariant &value, ColumnKind kind) const
{
    if (value.isNull())
        return QString();
    switch (kind) {
    case ColumnKind::Date: {
        const QDate d = SqlDialect::toDate(value);
        return d.isValid() ? options.regional.formatDate(d) : value.toString();
    }
    case ColumnKind::DateTime: {
        const QDateTime dt = SqlDialect::toDateTime(value);
        return dt.isValid() ? options.regional.formatDateTime(dt) : value.toString();
    }
    case ColumnKind::Time: {
        const QTime t = SqlDialect::toTime(value);
        return t.isValid() ? options.regional.formatTime(t) : value.toString();
    }
    case ColumnKind::Flag:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ColumnKind::Float:
    case ColumnKind::Currency:
        return number(numberOf(value), kind == ColumnKind::Currency ? 2 : 0);
    default:
        return value.toString();
    }
}

} // namespace

// Only references are kept, so the options and the context must outlive the renderer.
TemplateRenderer::TemplateRenderer(const RenderOptions &options, ReportContext &context)
    : m_options(options)
    , m_context(context)
{}

// An empty name, a missing file or a failed open gives a result whose error names the path;
// nothing else is set.
TemplateRenderer::Result
TemplateRenderer::render(const QString &name, OutputDataSet *master, OutputDataSet *detail)
{
    const QString path = StationFolder(m_options.templateFolder).path(name);
    QFile file(path);
    if (name.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        Result result;
        result.error = path + u' ' + m_options.tr(QStringLiteral("Form Dosyasi Bulunamadi"));
        return result;
    }
    const QStringList layout = splitLines(TextEncoding::decodeSiteText(file.readAll()));
    return renderLines(name, layout, master, detail);
}

// A new Run for each call keeps band state from crossing renders, while the context is shared and
// changed.
TemplateRenderer::Result TemplateRenderer::renderLines(const QString &name,
                                                       const QStringList &layout,
                                                       OutputDataSet *master,
                                                       OutputDataSet *detail)
{
    Run run(m_options, m_context, name, master, detail);
    return run.run(layout);
}

// Accepts "\n", "\r\n" and "\r" as line ends. "a\r\nb\n" gives "a" and "b"; a final line end adds
// no empty line, but "a\n\nb" keeps the empty middle line.
QStringList TemplateRenderer::splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// One-shot helper that builds a renderer for a single template.
TemplateRenderer::Result RenderTemplate(const QString &name,
                                        OutputDataSet *master,
                                        OutputDataSet *detail,
                                        const RenderOptions &options,
                                        ReportContext &context)
{
    return TemplateRenderer(options, context).render(name, master, detail);
}
