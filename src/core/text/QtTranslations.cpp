#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QString QtTranslations::LocaleName(const QString &language)
{
    const QString l = language.trimmed().toUpper();
    if (l.isEmpty() || l == QLatin1String("TURKISH"))
        return QStringLiteral("tr");
    if (l == QLatin1String("GERMAN"))
        return QStringLiteral("de");
    if (l == QLatin1String("RUSSIAN"))
        return QStringLiteral("ru");
    return {};
}

bool QtTranslations::Install(QCoreApplication &app, const QString &language, const QString &folder)
{
    const QString locale = LocaleName(language);
    if (locale.isEmpty())
        return false;
    const QString path
        = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    // "qtbase" holds the texts of the widgets and dialogs; the meta catalogue "qt" would also
    // pull in modules the program does not use.
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale(locale), QStringLiteral("qtbase"), QStringLiteral("_"), path)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
