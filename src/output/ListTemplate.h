#pragma once

#include "SchemaModel.h"

#include <QList>
#include <QString>

class StationFolder;

// The default text layout of a list screen, written once so that the user can edit it.
namespace ListTemplate {

// A column of the list as the grid shows it.
struct Column
{
    QString fieldName;
    ColumnKind kind = ColumnKind::Text;
    QString title;
    int widthPixels = 64;
};

// The layout text for the columns: title lines, captions, rules and the detail band.
QString Build(const QList<Column> &columns, const QString &title, const QString &language);

// Writes Tsr/name under the station folder unless a file of that name (in any letter case) is
// there already; creates the Tsr folder when missing. False when the file could not be written.
bool CreateListTemplate(const StationFolder &station,
                        const QList<Column> &columns,
                        const QString &name,
                        const QString &title,
                        const QString &language);

} // namespace ListTemplate
