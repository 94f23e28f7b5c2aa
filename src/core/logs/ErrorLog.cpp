/*
 * Handles the program's errors. ReportError masks the text and, as the "Error Handling" settings
 * say, shows it, keeps it, or both. WriteErrorLog makes sure the Errors folder exists and sets the
 * log aside once it passes sizeLimit. It then writes the entry through writeEntry. If that write
 * fails, the file is set aside and the entry is tried once more in a fresh file.
 */
#include "ErrorLog.h"

#include "ActionTrace.h"
#include "Clock.h"
#include "IniFile.h"
#include "RegionalFormat.h"
#include "SecretMask.h"
#include "SessionValues.h"
#include "SettingsStore.h"
#include "StationFolder.h"
#include "TVelmoraDB.h"
#include "UserMessages.h"

#include <QFile>
#include <QFileInfo>

ErrorLog::ErrorLog(TVelmoraDB &db,
                   SettingsStore &settings,
                   UserMessages &messages,
                   const StationFolder &station,
                   const RegionalFormat &regional,
                   const Clock &clock,
                   const SessionValues &session)
    : m_db(db)
    , m_settings(settings)
    , m_messages(messages)
    , m_station(station)
    , m_regional(regional)
    , m_clock(clock)
    , m_session(session)
{}

void ErrorLog::ReportError(const QString &text)
{
    // Any stored value other than "1" turns the matching action off.
    const QString one = QStringLiteral("1");
    const QString masked = SecretMask::maskText(text);
    // Without a connection the settings cannot be read: their defaults (show and keep) hold.
    const bool connected = m_db.isOpen();
    const QString section = QStringLiteral("Error Handling");
    const bool show
        = !connected
          || m_settings.ReadSetting(section, QStringLiteral("Error Mesajlarini Goster"), one)
                 == one;
    const bool keep
        = !connected
          || m_settings.ReadSetting(section, QStringLiteral("Error Mesajlarini Kaydet"), one)
                 == one;
    if (show)
        m_messages.ShowError(masked);
    if (keep)
        WriteErrorLog(masked);
}

bool ErrorLog::writeEntry(const QString &path, const QString &text)
{
    IniFile ini(path);
    if (!ini.load())
        return false;
    const QDateTime now = m_clock.now();
    // One section per date. A second error of user S in the same second, e.g. key "14:03:07 : S",
    // gets "14:03:07 : S (2)" through uniqueKey.
    const QString section = m_regional.formatDate(now.date());
    // Keys are read back trimmed: a key written with a trailing blank would never be found.
    const QString time = m_regional.formatTime(now.time());
    const QString key = ActionTrace::uniqueKey(
        ini, section, (time + QStringLiteral(" : ") + m_session.currentUser).trimmed());
    // Masked again, since WriteErrorLog is public and may be called without ReportError.
    ini.setValue(section, key, SecretMask::maskText(text));
    return ini.save();
}

void ErrorLog::setAside(const QString &path)
{
    const QDateTime now = m_clock.now();
    const QString folder = QFileInfo(path).absolutePath() + u'/';
    // The set-aside name starts with the day, as yyyy-MM-dd. If that name exists, the time to the
    // second is added.
    QString target
        = folder + now.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("ErrorLog.Txt");
    if (QFileInfo::exists(target))
        target = folder + now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"))
                 + QStringLiteral("ErrorLog.Txt");
    // If the rename fails, later writes go on into the same file.
    QFile::rename(path, target); // a failure here is ignored
}

bool ErrorLog::WriteErrorLog(const QString &text)
{
    if (!m_station.ensureFolder(QStringLiteral("Errors")))
        return false;
    const QString path = m_station.path(QStringLiteral("Errors/ErrorLog.Txt"));
    // A missing file has size 0, so the first write never sets anything aside.
    if (QFileInfo(path).size() > sizeLimit)
        setAside(path);
    if (writeEntry(path, text))
        return true;
    // A log that cannot be written is set aside; the entry goes into a new one.
    setAside(path);
    // Only one retry; false when the fresh file cannot be written either.
    return writeEntry(path, text);
}
