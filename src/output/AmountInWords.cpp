/*
 * Spells numbers and money amounts in Turkish words from the shortest decimal text of a double, so
 * rounding works on the digits as typed and not on the binary value. decimalParts splits that text
 * at the point. NumberToWords rounds the whole part on the first fraction digit. AmountToWords
 * rounds the kuruş half to even on the digit text. Any round-up goes through incremented, so no
 * double arithmetic rounds again, and both callers hand their digit strings to spellDigits, which
 * spells each three-digit group with spellGroup.
 */
#include "AmountInWords.h"

#include <QLocale>

#include <cmath>

namespace {

const char16_t *const unitWords[10]
    = {u"", u"Bir", u"İki", u"Üç", u"Dört", u"Beş", u"Altı", u"Yedi", u"Sekiz", u"Dokuz"};
const char16_t *const tenWords[10]
    = {u"", u"On", u"Yirmi", u"Otuz", u"Kırk", u"Elli", u"Altmış", u"Yetmiş", u"Seksen", u"Doksan"};
// Names of the groups of three digits above the units, from the highest down to thousands.
const char16_t *const groupWords[6]
    = {u"Kentilyon", u"Katrilyon", u"Trilyon", u"Milyar", u"Milyon", u"Bin"};
constexpr int groupCount = 7; // the six named groups and the units

// Takes exactly three digit characters. The hundreds get their unit word only from 2 up, so 100 is
// "Yüz" and 250 is "İkiYüzElli". A group of 000 gives an empty string, which spellDigits uses to
// skip it.
QString spellGroup(QStringView digits)
{
    const int h = digits.at(0).digitValue();
    const int t = digits.at(1).digitValue();
    const int u = digits.at(2).digitValue();
    QString words;
    if (h >= 2)
        words += QString::fromUtf16(unitWords[h]);
    if (h >= 1)
        words += QStringLiteral("Yüz");
    words += QString::fromUtf16(tenWords[t]);
    words += QString::fromUtf16(unitWords[u]);
    return words;
}

// A whole number given as decimal digits.
QString spellDigits(QString digits)
{
    // Leading zeros are stripped so the length check counts significant digits; "0" or "000"
    // becomes empty and returns an empty result.
    while (digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.isEmpty() || digits.size() > groupCount * 3)
        return QString();
    // Pads to 21 digits, seven groups of three. For example, "1250" gives group 5 = "001", which
    // is written "Bin", and group 6 = "250", giving "BinİkiYüzElli".
    digits = digits.rightJustified(groupCount * 3, u'0');
    QString words;
    for (int g = 0; g < groupCount; ++g) {
        const QStringView group = QStringView(digits).mid(g * 3, 3);
        const QString spelled = spellGroup(group);
        if (spelled.isEmpty())
            continue;
        // Only the thousands group drops "Bir"; 1000000 still reads "BirMilyon".
        if (g == groupCount - 1)
            words += spelled;
        else if (g == groupCount - 2 && group == u"001")
            words += QStringLiteral("Bin"); // one thousand is "Bin", not "BirBin"
        else
            words += spelled + QString::fromUtf16(groupWords[g]);
    }
    return words;
}

// Adds one to a whole number given as decimal digits.
QString incremented(QString digits)
{
    // Turns trailing 9s into 0s and carries left, so "199" becomes "200". When every digit was 9 a
    // leading 1 is added, so "99" becomes "100".
    int i = int(digits.size()) - 1;
    while (i >= 0 && digits.at(i) == u'9')
        digits[i--] = u'0';
    if (i < 0)
        digits.prepend(u'1');
    else
        digits[i] = QChar(digits.at(i).unicode() + 1);
    return digits;
}

// The shortest decimal text that reads back as the same double, split at the point.
void decimalParts(double value, QString *whole, QString *fraction)
{
    // fabs drops the sign, so callers handle negatives themselves; 12.995 gives "12" and "995".
    const QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf(u'.');
    *whole = dot < 0 ? text : text.left(dot);
    *fraction = dot < 0 ? QString() : text.mid(dot + 1);
}

} // namespace

QString NumberToWords(double value)
{
    // Zero, negatives, NaN and infinities all give an empty result.
    if (!(value > 0) || !std::isfinite(value))
        return QString();
    QString whole;
    QString fraction;
    decimalParts(value, &whole, &fraction);
    // Checking the first fraction digit alone rounds halves away from zero: 2.5 becomes 3 and 2.49
    // stays 2.
    if (!fraction.isEmpty() && fraction.at(0) >= u'5')
        whole = incremented(whole);
    return spellDigits(whole);
}

QString AmountToWords(double amount, const std::function<QString(const QString &)> &translate)
{
    auto tr = [&translate](const QString &text) { return translate ? translate(text) : text; };
    QString lira;
    QString kurus;
    // NaN or infinity leaves both parts empty, giving "YALNIZ:TL-KR" with the translated suffix.
    if (std::isfinite(amount)) {
        QString fraction;
        decimalParts(amount, &lira, &fraction);
        // Pads to two digits so that "5" (from .5) reads as 50 kuruş and not 5.
        fraction = fraction.leftJustified(2, u'0');
        int cents = fraction.left(2).toInt();
        const QString rest = fraction.mid(2);
        const bool restZero = rest.count(u'0') == rest.size();
        if (!restZero) {
            // Above half means a first digit over 5, or a 5 followed by any non-zero digit. With
            // 12.345 the cents are 34 and the rest is "5", exactly half, and 34 is even, so it
            // stays 34. With 12.355 the cents 35 are odd, so they become 36.
            const bool aboveHalf
                = rest.at(0) > u'5'
                  || (rest.at(0) == u'5' && rest.mid(1).count(u'0') != rest.size() - 1);
            const bool exactlyHalf = rest.at(0) == u'5' && !aboveHalf;
            if (aboveHalf || (exactlyHalf && cents % 2 == 1))
                ++cents;
        }
        // 0.995 gives 99 cents with an exact half, and 99 is odd, so the cents become 100. The
        // carry turns lira "0" into "1" with 0 kuruş.
        if (cents == 100) {
            lira = incremented(lira);
            cents = 0;
        }
        const QString liraWords = spellDigits(lira);
        kurus = cents > 0 ? spellDigits(QString::number(cents)) : QString();
        // "Eksi" appears only when something non-zero is spelled, so -0.001 prints without a sign.
        const bool negative = amount < 0 && (!liraWords.isEmpty() || !kurus.isEmpty());
        lira = negative ? QStringLiteral("Eksi") + liraWords : liraWords;
    }
    return tr(QStringLiteral("YALNIZ:")) + lira + QStringLiteral("TL") + u'-' + kurus
           + QStringLiteral("KR") + tr(QStringLiteral(" tur. "));
}
