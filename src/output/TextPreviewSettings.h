#pragma once

#include <QString>
#include <QStringList>

class TFSDM;

// The station's settings of the text preview window, read in one place.
struct TextPreviewSettings
{
    QString fontName = QStringLiteral("Courier");
    int fontSize = 9;
    bool readOnly = true;
    int dosLinesPerPage = 55;
    // Page printing.
    int windowsLines = 75;
    int windowsFontSize = 9;
    QString windowsFontName = QStringLiteral("Courier New");
    int landscapeLimit = 105;
    bool fixedPitch = true;
    bool printEditDirectly = false;

    static TextPreviewSettings Read(TFSDM &sdm);
    // The preview font chosen by the user, kept for the next preview.
    static void WriteFont(TFSDM &sdm, const QString &name, int size);
    // "Satir Sayisi: n  Yaklaşık Sayfa Sayısı: m" (pages of the raw printer's length).
    static QString LineCountText(TFSDM &sdm, int lineCount, int dosLinesPerPage);
};
