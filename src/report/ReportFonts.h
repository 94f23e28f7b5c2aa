#pragma once

#include "ReportLayout.h"

#include <QFont>

// Fonts named in a layout, mapped onto the installed ones the same way everywhere: the family
// when it is installed, else its usual stand-in (Arial and Tahoma: a sans, Courier: a mono,
// Times: a serif), else the sans. Sizes are points; layout units are 1/96 inch.
namespace Report {

QString ResolveFontFamily(const QString &family);
QFont ToQFont(const FontSpec &spec);
// Height in layout units that the text needs at that width (word-wrapped when asked).
double MeasureTextHeight(const FontSpec &spec, const QString &text, double width, bool wordWrap);

} // namespace Report
