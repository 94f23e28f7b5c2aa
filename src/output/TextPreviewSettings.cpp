/*
 * Builds the text preview's settings from stored values, keeps the font the user picks for the
 * preview, and formats the line and page count shown under the preview. Every value but the
 * read-only flag is a per-station entry of the "Printer" section. Numbers go through one parser,
 * which falls back to a fixed value when the stored text is not a whole number. A flag is on only
 * when its stored text is exactly "1".
 */
#include "TextPreviewSettings.h"

#include "TFSDM.h"

namespace {

// Trims the text and parses it as an integer, or returns def when it is not one: " 12 " gives 12,
// while "abc" gives def.
int number(const QString &text, int def)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : def;
}

} // namespace

TextPreviewSettings TextPreviewSettings::Read(TFSDM &sdm)
{
    const QString printer = QStringLiteral("Printer");
    TextPreviewSettings s;
    s.fontName = sdm.ReadStationSetting(
        printer, QStringLiteral("Ekran Çıktı Font Adı"), QStringLiteral("Courier"));
    s.fontSize
        = number(sdm.ReadStationSetting(
                     printer, QStringLiteral("Ekran Çıktı Font Büyüklüğü"), QStringLiteral("9")),
                 9);
    // This flag comes from ReadSetting in the "Rapor Tasarim" section rather than from the
    // station's own entries, and only the text "1" makes the preview read-only.
    s.readOnly = sdm.ReadSetting(QStringLiteral("Rapor Tasarim"),
                                 QStringLiteral("Ekran Ciktisina Mudahale Edilemesin"),
                                 QStringLiteral("1"))
                 == QLatin1String("1");
    // The fallback here is 0, not 55. Text that is not a number therefore makes LineCountText show
    // "-" for pages instead of an estimate.
    s.dosLinesPerPage
        = number(sdm.ReadStationSetting(
                     printer, QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("55")),
                 0);
    s.windowsLines = number(
        sdm.ReadStationSetting(
            printer, QStringLiteral("Windows Çıktısında Satır Sayısı"), QStringLiteral("75")),
        75);
    s.windowsFontSize = number(
        sdm.ReadStationSetting(
            printer, QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"), QStringLiteral("9")),
        9);
    s.windowsFontName = sdm.ReadStationSetting(
        printer, QStringLiteral("Windows Çıktısındaki Font Adı"), QStringLiteral("Courier New"));
    s.landscapeLimit = number(
        sdm.ReadStationSetting(printer,
                               QStringLiteral("Windows Çıktısında Yatay Baskıya Geçiş Sınırı"),
                               QStringLiteral("105")),
        105);
    s.fixedPitch = sdm.ReadStationSetting(
                       printer, QStringLiteral("Font Genişliğini Sabitle"), QStringLiteral("1"))
                   == QLatin1String("1");
    // When this is set, the page print sends the preview's own text box to the printer instead of
    // the laid-out pages.
    s.printEditDirectly = sdm.ReadStationSetting(printer,
                                                 QStringLiteral("Rich Editten Direk Yazdır"),
                                                 QStringLiteral("0"))
                          == QLatin1String("1");
    return s;
}

// Writes the two entries that Read takes fontName and fontSize from, so the next preview opens
// with this font.
void TextPreviewSettings::WriteFont(TFSDM &sdm, const QString &name, int size)
{
    const QString printer = QStringLiteral("Printer");
    sdm.WriteStationSetting(printer, QStringLiteral("Ekran Çıktı Font Adı"), name);
    sdm.WriteStationSetting(
        printer, QStringLiteral("Ekran Çıktı Font Büyüklüğü"), QString::number(size));
}

// The estimate divides by the page length less two and truncates. With 120 lines and 55 per page
// it is 120 / 53 = 2, and with a page length of 2 or less it is "-".
QString TextPreviewSettings::LineCountText(TFSDM &sdm, int lineCount, int dosLinesPerPage)
{
    // A page of two lines or less holds no text: no page estimate then.
    const int perPage = dosLinesPerPage - 2;
    const QString pages = perPage > 0 ? QString::number(lineCount / perPage) : QStringLiteral("-");
    return sdm.Translate(QStringLiteral("Satir Sayisi:")) + QString::number(lineCount)
           + QStringLiteral("  ") + sdm.Translate(QStringLiteral("Yaklaşık Sayfa Sayısı:")) + pages;
}
