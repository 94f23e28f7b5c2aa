/*
 * Reads and writes settings kept in the CONFIG table, in per-station CONFIG sections, in station
 * INI files and in Tnm files. Database settings and non-connection INI values share one in-memory
 * cache keyed by folded names. Reads fill the cache and writes remove the entry, so the next read
 * goes back to the source. A missing key is written with its default on its first read, so
 * defaults appear in the store as the program uses them.
 */
#include "SettingsStore.h"

#include "IniFile.h"
#include "ProgramIdentity.h"
#include "SessionValues.h"
#include "SqlText.h"
#include "StationFolder.h"
#include "TVelmoraDB.h"
#include "TurkishText.h"
#include "UserMessages.h"

#include <QSqlQuery>

SettingsStore::SettingsStore(TVelmoraDB &db,
                             const StationFolder &station,
                             UserMessages &messages,
                             const SessionValues &session)
    : m_db(db)
    , m_station(station)
    , m_messages(messages)
    , m_session(session)
{}

QString SettingsStore::cacheName(const QString &section, const QString &key)
{
    return TurkishText::fold(section + u' ' + key);
}

void SettingsStore::forget(const QString &section, const QString &key)
{
    m_cache.remove(cacheName(section, key));
}

QString SettingsStore::stationSection(const QString &section) const
{
    // A station's settings sit in CONFIG under "<station>-<section>"; station "KASA1" and section
    // "Yazici" give "KASA1-Yazici".
    return m_session.stationName + u'-' + section;
}

QString
SettingsStore::ReadSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    const QString name = cacheName(section, key);
    // m_cacheActive gates only this lookup; the result is still cached below when it is off.
    if (m_cacheActive) {
        const auto it = m_cache.constFind(name);
        if (it != m_cache.constEnd())
            return it.value();
    }
    TVelmoraDB &db = m_db;
    const QString where = QStringLiteral(" WHERE PROGNAME=")
                          + QuotedSql(ProgramIdentity::programName)
                          + QStringLiteral(" AND SECTIONSTR=") + QuotedSql(section)
                          + QStringLiteral(" AND KEYNAME=") + QuotedSql(key);
    QString error;
    QSqlQuery q = db.query(QStringLiteral("SELECT SECTIONSTR,KEYNAME,VALUESTR FROM CONFIG") + where,
                           &error);
    if (!q.isActive()) {
        // The store cannot be read: the caller works on with the default, and the next read
        // asks the database again.
        m_messages.ShowError(error);
        return defaultValue;
    }
    QString result;
    if (q.next()) {
        result = q.value(2).toString();
    } else {
        // A missing row is created with the default so later reads find it. A failed insert only
        // reaches the status line, and the default is still returned.
        result = defaultValue;
        const QString insert = QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,"
                                              "VALUESTR) VALUES (")
                               + QuotedSql(ProgramIdentity::programName) + u',' + QuotedSql(section)
                               + u',' + QuotedSql(key) + u',' + QuotedSql(defaultValue) + u')';
        if (!db.exec(insert, &error))
            m_messages.ShowStatus(QStringLiteral("Config tablosuna yazilamadi: ") + error);
    }
    // An existing cache entry is kept, not replaced.
    if (!m_cache.contains(name))
        m_cache.insert(name, result);
    return result;
}

static QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

bool SettingsStore::ReadFlag(const QString &section, const QString &key, bool defaultValue)
{
    // Only the exact text "1" reads as true; "true" or " 1" read as false.
    return ReadSetting(section, key, flagText(defaultValue)) == QLatin1String("1");
}

void SettingsStore::WriteSetting(const QString &section, const QString &key, const QString &value)
{
    TVelmoraDB &db = m_db;
    const QString where = QStringLiteral(" WHERE PROGNAME=")
                          + QuotedSql(ProgramIdentity::programName)
                          + QStringLiteral(" AND SECTIONSTR=") + QuotedSql(section)
                          + QStringLiteral(" AND KEYNAME=") + QuotedSql(key);
    const QString insert = QStringLiteral("INSERT INTO CONFIG (PROGNAME,SECTIONSTR,KEYNAME,"
                                          "VALUESTR) VALUES (")
                           + QuotedSql(ProgramIdentity::programName) + QStringLiteral(" , ")
                           + QuotedSql(section) + QStringLiteral(", ") + QuotedSql(key)
                           + QStringLiteral(", ") + QuotedSql(value) + u')';
    // The old row goes and the new one comes in one transaction: a failure keeps the old value.
    const bool own = !db.inTransaction() && db.transaction();
    QString error;
    const bool ok
        = db.exec(QStringLiteral("DELETE FROM CONFIG") + where, &error) && db.exec(insert, &error);
    // The cache entry is dropped whether or not the write succeeded, so the next read goes to
    // CONFIG. Inside a caller's transaction nothing is committed here.
    if (own)
        ok ? db.commit() : db.rollback();
    forget(section, key);
    if (!ok)
        m_messages.ShowInfo(error);
}

QString SettingsStore::ReadStationSetting(const QString &section,
                                          const QString &key,
                                          const QString &defaultValue)
{
    return ReadSetting(stationSection(section), key, defaultValue);
}

bool SettingsStore::ReadStationFlag(const QString &section, const QString &key, bool defaultValue)
{
    return ReadStationSetting(section, key, flagText(defaultValue)) == QLatin1String("1");
}

void SettingsStore::WriteStationSetting(const QString &section,
                                        const QString &key,
                                        const QString &value)
{
    WriteSetting(stationSection(section), key, value);
}

static bool isConnectionFile(const QString &file)
{
    // Any file whose name starts with DATA, in any case, such as Database, is never cached and is
    // saved for its owner only.
    return file.toUpper().startsWith(QLatin1String("DATA"));
}

QString SettingsStore::ReadIniSetting(const QString &file,
                                      const QString &section,
                                      const QString &key,
                                      const QString &defaultValue)
{
    // An empty section or key becomes "XXX", so a line can still be written and read.
    const QString s = section.isEmpty() ? QStringLiteral("XXX") : section;
    const QString k = key.isEmpty() ? QStringLiteral("XXX") : key;
    const bool cacheable = !isConnectionFile(file);
    // Two INI files may hold the same section and key (Date.Ini and Hotel.ini): the file is
    // part of the cache name, so neither is served the other's value.
    const QString name = TurkishText::fold(file) + u'|' + cacheName(s, k);
    if (cacheable && m_cacheActive) {
        const auto it = m_cache.constFind(name);
        if (it != m_cache.constEnd())
            return it.value();
    }
    IniFile ini(m_station.path(file + QStringLiteral(".Ini")));
    // An unreadable or invalid file yields the default and is not rewritten.
    if (!ini.load())
        return defaultValue;
    bool found = false;
    QString result = ini.value(s, k, &found);
    if (!found) {
        result = defaultValue;
        // The default is written into the file at once, so a missing key appears in the INI after
        // its first read.
        ini.setValue(s, k, defaultValue);
        ini.save(isConnectionFile(file));
    }
    // Unlike ReadSetting, this caches only while the cache is active.
    if (cacheable && m_cacheActive && !m_cache.contains(name))
        m_cache.insert(name, result);
    return result;
}

void SettingsStore::WriteIniSetting(const QString &file,
                                    const QString &section,
                                    const QString &key,
                                    const QString &value)
{
    const QString s = section.isEmpty() ? QStringLiteral("XXX") : section;
    const QString k = key.isEmpty() ? QStringLiteral("XXX") : key;
    IniFile ini(m_station.path(file + QStringLiteral(".Ini")));
    if (!ini.load())
        return; // never overwrite a file that could not be read
    ini.setValue(s, k, value);
    ini.save(isConnectionFile(file));
    // The same file-qualified name as in ReadIniSetting is removed; a connection file never has an
    // entry.
    m_cache.remove(TurkishText::fold(file) + u'|' + cacheName(s, k));
}

QString SettingsStore::ReadTnmSetting(const QString &file,
                                      const QString &section,
                                      const QString &key,
                                      const QString &defaultValue)
{
    const QString s = section.isEmpty() ? QStringLiteral("XXX") : section;
    const QString k = key.isEmpty() ? QStringLiteral("XXX") : key;
    // Tnm files live in the station's Tnm folder with the .Tnm extension and use the same INI
    // parsing.
    IniFile ini(m_station.path(QStringLiteral("Tnm/") + file + QStringLiteral(".Tnm")));
    if (!ini.load())
        return defaultValue;
    const QString value = ini.value(s, k);
    // Unlike ReadIniSetting, a key present with an empty value counts as missing and is rewritten
    // with the default. These values are never cached.
    if (!value.isEmpty())
        return value;
    ini.setValue(s, k, defaultValue);
    ini.save();
    return defaultValue;
}
