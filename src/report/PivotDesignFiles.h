#pragma once

#include "PivotTable.h"

#include <QString>
#include <QStringList>

class StationFolder;

// The saved arrangements of a window's cross table: one file per design in the station's
// folder "Cross/" + the window's name. Only a plain file name is taken, so a design never
// lands outside its folder.
namespace PivotDesignFiles {

// The file ending a design gets when its name has none.
inline const QString suffix = QStringLiteral(".CRS");

// The window's folder, created when missing; empty for a form name that is no plain name.
QString Folder(const StationFolder &station, const QString &formName);
// The designs saved for the window, by name.
QStringList List(const StationFolder &station, const QString &formName);
// The name a typed name is saved under (the ending added); empty (error filled with
// name + " : Geçersiz Dosya Adı") for a name that is not a plain file name.
QString FileName(const QString &typed, QString *error);
bool Exists(const StationFolder &station, const QString &formName, const QString &fileName);
// Writes the design; false with the reason.
bool Save(const StationFolder &station,
          const QString &formName,
          const QString &fileName,
          const Pivot::Design &design,
          QString *error);
bool Load(const StationFolder &station,
          const QString &formName,
          const QString &fileName,
          Pivot::Design *design,
          QString *error);

} // namespace PivotDesignFiles
