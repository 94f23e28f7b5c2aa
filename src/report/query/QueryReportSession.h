#pragma once

#include "QueryReportService.h"
#include "ReportContext.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TFSDM;

// One filter form's report: the file, the automatic rows, the build and run of the statement,
// the rendered text, and the value browsing of the value fields. The window holds one and only
// reads its controls into it.
class QueryReportSession
{
public:
    static constexpr int rowCount = 7;

    explicit QueryReportSession(TFSDM &sdm);

    bool Load(const QString &nameOrPath);
    const QueryReportFile &File() const { return m_file; }
    QueryReportService &Service() { return m_service; }

    // The rows the form starts with: the locked branch row, the stock count date.
    QList<FilterRow> InitialRows();
    // The output kind to preselect: the file's, 7 without its layout falls back to 2.
    int InitialOutputKind() const;
    // "Printer" / "Windows Çıktısında Satır Sayısı".
    int LinesPerPage();
    void SetLinesPerPage(int lines);

    struct Outcome
    {
        bool ok = false;
        bool cancelled = false;
        QueryBuild build;
        std::unique_ptr<MemoryDataSet> data;
    };
    // Builds the statement, checks the tables and rights, shows the SQL when the setting asks
    // and runs it read-only. Messages have been shown when it is not ok.
    Outcome Prepare(const QueryRequest &request, const std::function<bool(int)> &progress = {});
    // The report's text output: the layout over the result (once per row for a form letter).
    QStringList RenderLines(const Outcome &outcome, QString *error);
    // A form letter's letters: the layout over each result row on its own.
    QList<QStringList> RenderLetters(const Outcome &outcome, QString *error);
    // The kinds of the result's fields as the layout prints them: the file database reports
    // the declared type of a column, so ":D" and ":N" say what its values are.
    static void ApplyLayoutKinds(const QueryReportFile &file, MemoryDataSet &data);

    // The value before or after the current one of a field (Up and Down in a value box), with
    // the name to show beside it. False when there is none.
    bool BrowseValue(
        const QString &field, const QString &current, bool previous, QString *value, QString *name);
    // A date field steps by days; an empty value becomes the program date.
    static QDate StepDate(const QString &current, int days, const QDate &programDate);

    ReportContext &Context() { return m_context; }
    // Clears the description and title the run left for the layouts (the form closes).
    void Clear();

private:
    TFSDM &m_sdm;
    QueryReportService m_service;
    QueryReportFile m_file;
    ReportContext m_context;
};
