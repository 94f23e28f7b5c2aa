#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class StationFolder;

// A field the filter form offers: a placeholder of the report's detail line.
struct QueryField
{
    enum class Kind { Text, Number, Date };
    QString name; // upper case
    Kind kind = Kind::Text;
};

// A query report file (".RPR"): line 1 the SQL with its WHERE, line 2 the output kind when it
// is a number, the rest the text layout. A name holding ".SBL" is a form letter, printed once
// per result row.
struct QueryReportFile
{
    QString fileName; // plain name, e.g. "TPXRap.RPR"
    QString path;     // where it was read from
    QString sql;
    int outputKind = -1; // -1: the file names none
    QStringList layout;
    bool formLetter = false;
    QString title;
    QList<QueryField> fields;

    static QueryReportFile Parse(const QString &fileName, const QString &text);
    // The file text again: SQL, kind (when given) and layout.
    QString Text() const;
    // The field of that name; nullptr when the layout has none.
    const QueryField *Field(const QString &name) const;
    // Index of the detail line (the last line with "{" and "}"); -1 when none.
    int DetailLine() const;

    // The title of a layout: the last line naming a list or report, trimmed.
    static QString FindTitle(const QStringList &layout);
    // The filterable fields of a layout (every line for a form letter).
    static QList<QueryField> FindFields(const QStringList &layout, bool formLetter);
};

// Where query reports live under the station folder.
namespace QueryReportFiles {

// The report file of a plain name: Rpr/ + name, or RprSS/ + name on the server database when
// that exists. Empty when the name is not a plain file name.
QString Resolve(const StationFolder &station, const QString &name, bool serverDatabase);
bool Load(const QString &path, QueryReportFile *file, QString *error);
// Keeps a copy of the file in Rprs/ and writes its layout to Tsr/ (the text engine prints it).
bool StoreCopies(const StationFolder &station, const QueryReportFile &file, QString *error);
// Writes the layout (after a group change) to Tsr/ again.
bool WriteLayout(const StationFolder &station,
                 const QString &fileName,
                 const QStringList &layout,
                 QString *error);
// Writes text to a file through a temporary file, so a failed write leaves the old one.
bool WriteText(const QString &path, const QString &text, QString *error);

} // namespace QueryReportFiles
