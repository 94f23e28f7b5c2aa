#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Page printing of a text preview: the heading printed bold until its rule line, the column
// captions repeated on every page, a bold grand total, and " Sayfa : n" at each page's foot.
namespace PagePrintLayout {

struct Line
{
    QString text;
    bool bold = false;
    bool newPageAfter = false;
};

// The longest of the first sixteen lines: decides the orientation.
int ReportWidth(const QStringList &lines);
// The page length in lines for the window's line count (75 when not a number); landscape
// pages hold 210/297 of it.
int PageLength(int lineCount, bool landscape);
QList<Line> Layout(const QStringList &lines, int lineCount, bool landscape);

} // namespace PagePrintLayout
