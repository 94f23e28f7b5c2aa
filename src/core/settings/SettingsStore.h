#pragma once

#include <QHash>
#include <QString>

class StationFolder;
class TVelmoraDB;
class UserMessages;
struct SessionValues;

// Named settings: rows of CONFIG shared by all stations, station rows under "STATION-Section",
// and INI files in the station folder. Every read names a default, which is stored when the
// setting is missing, so the store lists every setting the program has asked for.
class SettingsStore
{
public:
    // CONFIG rows on the connection, INI files in the station folder; the station's own
    // section is named after the station of the run.
    SettingsStore(TVelmoraDB &db,
                  const StationFolder &station,
                  UserMessages &messages,
                  const SessionValues &session);

    QString ReadSetting(const QString &section, const QString &key, const QString &defaultValue);
    // A "1"/"0" setting: true when it reads "1" (a missing one is stored as "1" or "0").
    bool ReadFlag(const QString &section, const QString &key, bool defaultValue);
    void WriteSetting(const QString &section, const QString &key, const QString &value);
    QString
    ReadStationSetting(const QString &section, const QString &key, const QString &defaultValue);
    bool ReadStationFlag(const QString &section, const QString &key, bool defaultValue);
    void WriteStationSetting(const QString &section, const QString &key, const QString &value);
    QString ReadIniSetting(const QString &file,
                           const QString &section,
                           const QString &key,
                           const QString &defaultValue);
    void WriteIniSetting(const QString &file,
                         const QString &section,
                         const QString &key,
                         const QString &value);
    QString ReadTnmSetting(const QString &file,
                           const QString &section,
                           const QString &key,
                           const QString &defaultValue);

    void clearCache() { m_cache.clear(); }
    void setCacheActive(bool active) { m_cacheActive = active; }
    bool cacheActive() const { return m_cacheActive; }
    int cacheSize() const { return int(m_cache.size()); }

    // The section under which this station keeps its own settings.
    QString stationSection(const QString &section) const;

private:
    static QString cacheName(const QString &section, const QString &key);
    void forget(const QString &section, const QString &key);

    TVelmoraDB &m_db;
    const StationFolder &m_station;
    UserMessages &m_messages;
    const SessionValues &m_session;
    QHash<QString, QString> m_cache;
    bool m_cacheActive = true;
};
