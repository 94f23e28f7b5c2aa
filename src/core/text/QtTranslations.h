#pragma once

#include <QString>

class QCoreApplication;

// Qt's own texts (the buttons of message boxes, the file and print dialogs) in the language of
// the run, from Qt's translation catalogues (Debian: qt6-translations-l10n).
class QtTranslations
{
public:
    // The locale Qt's catalogues are named after for a language of the run ("TURKISH": "tr");
    // empty where Qt's own English serves.
    static QString LocaleName(const QString &language);

    // Installs Qt's catalogue for the language into the application, from folder (Qt's
    // translations folder when empty). False when the language needs none or the catalogue is
    // missing; Qt then speaks English.
    static bool Install(QCoreApplication &app, const QString &language, const QString &folder = {});
};
