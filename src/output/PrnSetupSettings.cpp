/*
 * Reads and writes the station's printer settings under the "Printer" section through one table
 * that pairs each setting key with a member of PrnSetupSettings. Read passes each member's current
 * value as the default, and Write trims every value before storing it, skipping empty ones unless
 * the entry says it is always written.
 */
#include "PrnSetupSettings.h"

#include "TFSDM.h"

namespace {

struct Entry
{
    const char16_t *key;
    // A pointer to member lets one loop read or write every field.
    QString PrnSetupSettings::*value;
    // True: written even when empty, so clearing the value is stored; other empty values are
    // skipped and the stored one stays.
    bool always;
};

const Entry entries[] = {
    {u"Ekran Çıktı Font Adı", &PrnSetupSettings::previewFontName, false},
    {u"Ekran Çıktı Font Büyüklüğü", &PrnSetupSettings::previewFontSize, false},
    {u"Windows Çıktısında Satır Sayısı", &PrnSetupSettings::windowsLines, false},
    {u"Windows Çıktısındaki Font Adı", &PrnSetupSettings::windowsFontName, false},
    {u"Windows Çıktısındaki Font Büyüklüğü", &PrnSetupSettings::windowsFontSize, false},
    {u"DOS Çıktı Satır Sayısı", &PrnSetupSettings::dosLines, false},
    {u"DOS Çıktı Dar Yazı Modu", &PrnSetupSettings::condensedCommand, true},
    {u"DOS Çıktı Koyu Yazı Komutu", &PrnSetupSettings::boldCommand, true},
    {u"DOS Çıktı Kod Sayfası", &PrnSetupSettings::codePage, false},
    {u"DOS Çıktısında Euro Baytı", &PrnSetupSettings::euroByte, false},
    {u"Ağ Yazıcıları", &PrnSetupSettings::networkPrinters, true},
};

} // namespace

PrnSetupSettings PrnSetupSettings::Read(TFSDM &sdm)
{
    PrnSetupSettings s;
    for (const Entry &e : entries)
        s.*e.value = sdm.ReadStationSetting(
            QStringLiteral("Printer"), QString::fromUtf16(e.key), s.*e.value);
    return s;
}

void PrnSetupSettings::Write(TFSDM &sdm) const
{
    for (const Entry &e : entries) {
        const QString value = (this->*e.value).trimmed();
        if (e.always || !value.isEmpty())
            sdm.WriteStationSetting(QStringLiteral("Printer"), QString::fromUtf16(e.key), value);
    }
}
