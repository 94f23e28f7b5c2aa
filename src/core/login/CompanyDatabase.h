#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TFSDM;

// Creating a new company database, on the server or as a file.
class CompanyDatabase
{
public:
    explicit CompanyDatabase(TFSDM &sdm);

    // Asks the company code and creates the database of the configured kind.
    // True when a database was created.
    bool CreateCompanyDatabase();
    bool CreateOnServer();
    bool CreateFile();

    // A company code names a database: letters, digits and '_' only, a letter first.
    static bool IsValidCompanyCode(const QString &code);
    // Puts the company code and the data folder in place of OTELADI and DATADIR in one pass,
    // so text put in is never searched again.
    static QString
    ReplacePlaceholders(const QString &line, const QString &company, const QString &dataFolder);
    // Runs a script batch by batch: a line whose trimmed text is GO ends a batch. Lines after
    // the last GO are not run. Stops at the first failing batch (false, its error).
    static bool RunBatchScript(const QStringList &lines,
                               const std::function<bool(const QString &, QString *)> &execute,
                               QString *error);

    // The empty company database copied for a new file company; made when missing.
    bool EnsureTemplate(QString *error);

private:
    QString LoadServerScript();

    TFSDM &m_sdm;
};
