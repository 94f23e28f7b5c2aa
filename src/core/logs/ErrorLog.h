#pragma once

#include <QString>

class TFSDM;

// Errors of the program's work: shown and/or kept in Errors/ErrorLog.Txt as the
// "Error Handling" settings say. The log is an INI-layout file: one section per day (the short
// date), key = time + " : " + user, value = the error text (secrets masked). Two errors of one
// user in one second get distinct keys.
class ErrorLog
{
public:
    // Above this size the log is set aside under a dated name and a new one is begun.
    static constexpr qint64 sizeLimit = 1024 * 1024;

    explicit ErrorLog(TFSDM &sdm);

    void ReportError(const QString &text);
    // True when the entry was written.
    bool WriteErrorLog(const QString &text);

private:
    bool writeEntry(const QString &path, const QString &text);
    void setAside(const QString &path);

    TFSDM &m_sdm;
};
