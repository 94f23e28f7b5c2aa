#pragma once

#include <QString>

class TFSDM;

// The station's screen and printer settings as the settings window edits them, read and
// written in one place (section "Printer" of the station).
struct PrnSetupSettings
{
    QString previewFontName = QStringLiteral("Courier");
    QString previewFontSize = QStringLiteral("9");
    QString windowsLines = QStringLiteral("75");
    QString windowsFontName = QStringLiteral("Courier New");
    QString windowsFontSize = QStringLiteral("9");
    QString dosLines = QStringLiteral("55");
    QString condensedCommand = QStringLiteral("027015");
    QString boldCommand = QStringLiteral("027014");
    QString codePage = QStringLiteral("857");
    QString euroByte = QStringLiteral("213");
    QString networkPrinters;

    static PrnSetupSettings Read(TFSDM &sdm);
    // Writes the values that are not empty; the two printer commands always (empty clears).
    void Write(TFSDM &sdm) const;
};
