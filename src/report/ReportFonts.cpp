/*
 * Maps layout font names onto installed families and measures text in layout units.
 * ResolveFontFamily finds a family once and caches the answer. ToQFont builds on it, and
 * MeasureTextHeight uses that font with metrics taken on a fixed 96-dot image, so measured sizes
 * match layout units whatever the screen.
 */
#include "ReportFonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

namespace Report {

namespace {

const QImage &measureDevice()
{
    // A device of 96 dots per inch: one dot is one layout unit.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return device;
}

// Returns the installed spelling of the first wanted family that is found, compared without case,
// so list order sets the preference; empty when none is installed.
QString firstInstalled(const QStringList &families)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : families) {
        for (const QString &name : installed) {
            if (name.compare(family, Qt::CaseInsensitive) == 0)
                return name;
        }
    }
    return {};
}

} // namespace

QString ResolveFontFamily(const QString &family)
{
    // Keyed by the requested name exactly as given, case included; a fallback answer is cached as
    // well, so each name is resolved once.
    static QHash<QString, QString> resolved;
    const auto found = resolved.constFind(family);
    if (found != resolved.constEnd())
        return *found;
    QString result = firstInstalled({family});
    if (result.isEmpty()) {
        const QString lower = family.toLower();
        QStringList standIns;
        // Example: "Courier New" contains "courier", so the mono families are tried first, then
        // the two sans families added below, then the system's general font.
        if (lower.contains(QLatin1String("courier")) || lower.contains(QLatin1String("console"))
            || lower.contains(QLatin1String("mono")) || lower.contains(QLatin1String("fixed")))
            standIns = {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")};
        else if (lower.contains(QLatin1String("times")) || lower.contains(QLatin1String("serif"))
                 || lower.contains(QLatin1String("georgia")))
            standIns = {QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif")};
        standIns << QStringLiteral("DejaVu Sans") << QStringLiteral("Liberation Sans");
        result = firstInstalled(standIns);
        if (result.isEmpty())
            result = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }
    resolved.insert(family, result);
    return result;
}

QFont ToQFont(const FontSpec &spec)
{
    QFont font(ResolveFontFamily(spec.family));
    // A size of zero or less falls back to 8 points.
    font.setPointSizeF(spec.size > 0 ? spec.size : 8);
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    return font;
}

double MeasureTextHeight(const FontSpec &spec, const QString &text, double width, bool wordWrap)
{
    const QFontMetricsF metrics(ToQFont(spec), &measureDevice());
    if (text.isEmpty())
        return metrics.height();
    int flags = Qt::AlignLeft | Qt::AlignTop;
    if (wordWrap)
        flags |= Qt::TextWordWrap;
    // The text is laid out in a box 4 units narrower than the width, at least 1 wide and
    // practically unbounded in height, and then 2 units are added.
    return metrics.boundingRect(QRectF(0, 0, qMax(1.0, width - 4), 1e6), flags, text).height() + 2;
}

} // namespace Report
