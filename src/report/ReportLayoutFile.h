#pragma once

#include "ReportLayout.h"

#include <QString>

// Layout files: XML with the root element "VelmoraReport" and a format version. A file that is
// not one of ours (another program's layout left on a site, a damaged file) is refused and is
// never written over.
namespace Report {

constexpr int LayoutFormatVersion = 1;

enum class FileCheck { Missing, Ours, Foreign };

// Whether the file exists and is a layout of this program (looks at its first element only).
FileCheck CheckLayoutFile(const QString &path);

// Reads a layout; false with the reason in error (the file's name is in it).
bool LoadLayout(const QString &path, ReportLayout *layout, QString *error);
bool ParseLayout(const QByteArray &xml, ReportLayout *layout, QString *error);
QByteArray SerializeLayout(const ReportLayout &layout);
// Writes through a temporary file renamed into place: a failed save leaves the old file whole.
// A foreign file at the path is refused and left as it is.
bool SaveLayout(const QString &path, const ReportLayout &layout, QString *error);

} // namespace Report
