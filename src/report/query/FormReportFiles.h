#pragma once

#include <QString>
#include <QStringList>

class StationFolder;

// The report layouts of one generic form, in RPRTSR/ + form name + "/": listed, copied,
// deleted (moved to its SIL/ folder) and renamed. Form and layout names come from windows and
// boxes: only plain names are taken, so nothing leaves the form's folder.
namespace FormReportFiles {

// The form's folder, created when missing; empty when the form name is not a plain name.
QString Folder(const StationFolder &station, const QString &formName);
// The layout files of the form (".FR3"), by name.
QStringList List(const StationFolder &station, const QString &formName);
// A copy named name + " Kopya " + n (before the extension) with the first free n from 1.
// The new file name, or empty with the reason.
QString
Copy(const StationFolder &station, const QString &formName, const QString &name, QString *error);
// Moves the layout to SIL/ + name + " Sil-" + n (first free n). The name it got there, or empty.
QString
Delete(const StationFolder &station, const QString &formName, const QString &name, QString *error);
// Renames a layout; the extension is kept when the new name has none.
bool Rename(const StationFolder &station,
            const QString &formName,
            const QString &name,
            const QString &newName,
            QString *error);

} // namespace FormReportFiles
