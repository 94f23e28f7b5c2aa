#pragma once

#include "QueryBuilder.h"
#include "QueryReportFile.h"
#include "QueryReportRun.h"

#include <QString>

#include <functional>

class TFSDM;

// The rules of query reports around the filter form, for the running program: who may run a
// report, where its file is, the automatic rows, the build and the read-only run, the user's
// report menu and the saving of a changed report.
class QueryReportService
{
public:
    explicit QueryReportService(TFSDM &sdm);

    // The first steps of RunQueryReport: the list right (when the setting asks for it), the
    // password "Raporlama Şifresi" and the file in Rpr/. The path, or empty when the run ends
    // (the user has been told why, except after a refused password).
    QString PrepareRun(const QString &name);
    // Reads a report: a plain name from Rpr/ (RprSS/ on the server database), or a path the
    // program itself made. Keeps the copies in Rprs/ and Tsr/. False after a message.
    bool Load(const QString &nameOrPath, QueryReportFile *file);

    // The automatic rows: the user's branch (locked) when the SQL has SUBEID and the user works
    // in one branch; the last stock count date for stock count reports.
    bool BranchRow(const QueryReportFile &file, FilterRow *row) const;
    bool StockCountRow(const QueryReportFile &file, FilterRow *row);
    // The condition every invoice, account or cheque report starts with in branch mode.
    QString StartCondition(const QString &sql);
    // The rights a report's tables need; false after the message.
    bool RightsAllow(const QString &sql);

    QueryBuild Build(const QueryReportFile &file, const QueryRequest &request);
    // The statement read-only, with the report time-out.
    QueryRunResult Run(const QString &sql, const std::function<bool(int)> &progress = {});
    // A statement that is not a query: only for users above level 5 after the system password.
    bool RunStatement(const QString &sql);

    // Saves a changed report file (users above level 5, after the system password).
    bool SaveReport(const QueryReportFile &file, const QString &text);
    // "&Menüye Ekle": title=file name appended to the user's menu file, after the question.
    bool AddToMenu(const QueryReportFile &file);
    // The user's menu file: MNU/ + the Windows user or computer name as a plain name.
    QString MenuFile() const;

    // The time-out of report statements ("Raporlar" / "Zaman Asimi Suresi").
    int TimeoutSeconds();

private:
    TFSDM &m_sdm;
};
