#pragma once

#include "OutputDataSet.h"
#include "QueryReportRun.h"
#include "SqlDialect.h"

#include <QString>
#include <QStringList>

class TFSDM;

// The rules of the report design workbench "Rapor Tasarim ": the editor's first line is the
// SQL, the rest the text layout. Its statement runs read-only like a query report; only users
// above level 5 with the system password write report files or run other statements.
namespace ReportWorkbench {

// The SQL line (the first line, trimmed) and the layout lines of the editor's text.
QString SqlLine(const QString &editorText);
QStringList LayoutLines(const QString &editorText);
// The editor's text with its first line replaced by sql.
QString WithSqlLine(const QString &editorText, const QString &sql);

// A statement the workbench never runs: one naming USER or CONFIG, or a DELETE or UPDATE that
// names FOLYOISL.
bool IsRefused(const QString &sql);

// A result column as the grid shows it.
struct GridColumn
{
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int pixels = 0;
    QString caption;
    bool visible = true;
};
// The lines "F3 Şablonu Oluştur" appends: the product line, the date, time and print-date
// header lines, the title line, and the caption, underline and detail lines of the columns.
QStringList TemplateLines(const QList<GridColumn> &columns);
// The placeholder of a column in a detail line, e.g. "[>ADET:N]" padded to its width.
QString Placeholder(const GridColumn &column, int width);
// The character width of a column: pixels / 8 (20 from 168 pixels), at least the name + 2.
int ColumnWidth(const GridColumn &column);

// The kinds of a result's columns as the layout marks them. The file database reports a column
// of an expression or an untyped column as text; such a column whose values are all numbers
// is taken as its table's column of that name says (known), else by its values when they are
// all numbers.
QList<ColumnKind> ResultKinds(OutputDataSet &data, const QList<ColumnInfo> &known = {});
// The table after the first FROM, upper-cased; empty when there is none.
QString FromTable(const QString &sql);

// "&Aktar" of the field choice: "SELECT " + fields (or "*") + " FROM " + table + " WHERE 1=1 "
// and " ORDER BY " + sort when a sort field is chosen.
QString SelectLine(const QString &table, const QStringList &fields, const QString &sortField);

// "Tablo Yapısı ": the header line and one line a field with its type.
QStringList TableStructure(const QList<ColumnInfo> &columns);
QString TypeName(const ColumnInfo &column);

// "Seçili Satirlari Birlestir": every carriage return and line feed becomes a blank.
QString JoinLines(const QString &text);
// The default title of a result: the table after FROM + " Listesi".
QString DefaultTitle(const QString &sql);

} // namespace ReportWorkbench

// The workbench's work on the database and the station folder for the running program.
class ReportWorkbenchService
{
public:
    explicit ReportWorkbenchService(TFSDM &sdm);

    struct RunOutcome
    {
        bool ok = false;
        bool query = false; // a result was read
        QueryRunResult result;
    };
    // "F2 SQL Çalıştır": refused tables, the file's rewrites, then a query read-only (logged as
    // "SQL" / "UPDDEL" with its first 100 characters) or, for users above level 5 after the
    // system password, any other statement. Messages have been shown when it is not ok.
    RunOutcome Run(const QString &sql, const std::function<bool(int)> &progress = {});
    // The statement as it runs: the file's rewrites applied.
    QString Prepared(const QString &sql) const;

    // "F4 Raporu Göster": the scratch report Rpr/ + the first 8 characters of the user code
    // ("Rapor" without one). The path written, or empty after a message.
    QString SaveScratch(const QString &editorText);
    QString ScratchName() const;
    // "F5 Tasarımı Kaydet": the editor saved as Rpr/ + name (users above level 5, after the
    // system password; a plain name only). The file name written, or empty.
    QString SaveAs(const QString &name, const QString &editorText);

    // "Tasarımı Kaydet": RprX/ + title as an INI file with the SQL line and the grid layout.
    bool SaveDesign(const QString &title,
                    const QString &sql,
                    const QList<ReportWorkbench::GridColumn> &columns);
    // "Tasarımı Aç": the SQL and the column widths of a saved design; false after a message.
    bool
    OpenDesign(const QString &title, QString *sql, QList<ReportWorkbench::GridColumn> *columns);
    // The saved designs in RprX/.
    QStringList SavedDesigns() const;

    // The tables a field choice or a structure may name.
    QStringList Tables();
    // The columns of a listed table; empty for a name the database does not list.
    QList<ColumnInfo> Fields(const QString &table);

    // "Liste Değişiklik Yapılabilir": users above level 6 with the system password.
    bool AllowGridEditing();

private:
    TFSDM &m_sdm;
};
