/*
 * Converts case for Turkish: i pairs with İ and ı with I, and every other character follows Qt's
 * own mapping. fold lowercases the text, and equalsIgnoreCase and compareIgnoreCase compare the
 * folded forms.
 */
#include "TurkishText.h"

namespace TurkishText {

QString toUpper(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'i')
            out += QChar(0x0130);    // İ
        else if (c == QChar(0x0131)) // ı
            out += u'I';
        else
            out += c.toUpper();
    }
    return out;
}

QString toLower(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'I')
            out += QChar(0x0131);
        else if (c == QChar(0x0130))
            out += u'i';
        else
            out += c.toLower();
    }
    return out;
}

QString fold(const QString &text)
{
    return toLower(text);
}

bool equalsIgnoreCase(const QString &a, const QString &b)
{
    // Sizes are compared first; each character maps to exactly one character, so texts of
    // different sizes can never be equal.
    return a.size() == b.size() && fold(a) == fold(b);
}

int compareIgnoreCase(const QString &a, const QString &b)
{
    const int c = fold(a).compare(fold(b));
    // The result is reduced to -1, 0 or 1, and the order follows UTF-16 code unit values, not the
    // alphabet.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace TurkishText
