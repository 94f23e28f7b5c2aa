#pragma once

#include <QStringList>

class QTextStream;

// "velmora-pos render": renders a layout with master and detail rows from CSV files and writes
// the lines to out, so layouts can be written and checked without the POS. args are the
// arguments after "render". Returns the exit code: 0 printed, 1 nothing printed (the layout is
// missing or the rendering was abandoned), 2 bad arguments or data files.
int RunRenderCommand(const QStringList &args, QTextStream &out, QTextStream &err);
