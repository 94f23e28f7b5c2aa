#pragma once

#include <QString>

class Clock;
class RegionalFormat;
class SettingsStore;
class StationFolder;
class TVelmoraDB;
class UserMessages;
struct SessionValues;

// Errors of the program's work: shown and/or kept in Errors/ErrorLog.Txt as the
// "Error Handling" settings say. The log is an INI-layout file: one section per day (the short
// date), key = time + " : " + user, value = the error text (secrets masked). Two errors of one
// user in one second get distinct keys.
class ErrorLog
{
public:
    // Above this size the log is set aside under a dated name and a new one is begun.
    static constexpr qint64 sizeLimit = 1024 * 1024;

    // The "Error Handling" settings are read while the connection is open; the log lives in the
    // station folder and names the user of the run.
    ErrorLog(TVelmoraDB &db,
             SettingsStore &settings,
             UserMessages &messages,
             const StationFolder &station,
             const RegionalFormat &regional,
             const Clock &clock,
             const SessionValues &session);

    void ReportError(const QString &text);
    // True when the entry was written.
    bool WriteErrorLog(const QString &text);

private:
    bool writeEntry(const QString &path, const QString &text);
    void setAside(const QString &path);

    TVelmoraDB &m_db;
    SettingsStore &m_settings;
    UserMessages &m_messages;
    const StationFolder &m_station;
    const RegionalFormat &m_regional;
    const Clock &m_clock;
    const SessionValues &m_session;
};
