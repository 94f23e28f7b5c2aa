#include "QuantityField.h"

#include <cmath>

namespace QuantityField {

double ParseNumber(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool read = false;
    const double v = t.isEmpty() ? 0.0 : t.toDouble(&read);
    *ok = read && std::isfinite(v);
    return *ok ? v : 0.0;
}

double Value(const QString &text)
{
    if (text.trimmed() == QLatin1String("-"))
        return -1.0;
    bool ok = false;
    const double v = ParseNumber(text, &ok);
    return ok ? v : 1.0;
}

bool IsWhole(double quantity)
{
    return std::floor(quantity) == quantity;
}

QString AfterKey(const QString &text, const QString &key)
{
    // The minus key makes the quantity negative wherever it is pressed.
    if (key == QLatin1String("-")) {
        bool readable = false;
        ParseNumber(text, &readable);
        if (text.startsWith(u'-'))
            return text;
        return QStringLiteral("-") + (readable ? text : QString());
    }
    bool number = false;
    ParseNumber(text, &number);
    // Letters of the letter search mean 1; a key starts a new quantity over them.
    const bool keep
        = number || text == QLatin1String("-") || text.endsWith(u'.') || text.endsWith(u',');
    return (keep ? text : QString()) + key;
}

} // namespace QuantityField
