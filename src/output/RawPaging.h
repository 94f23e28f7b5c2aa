#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Page breaks of raw printer output: form feeds every page, the column captions repeated on the
// next page, the condensed-print byte at the start, and the long receipt cut into parts.
namespace RawPaging {

struct Options
{
    bool narrowPrint = true;   // SI (byte 15) at the start of the output
    int linesPerPage = 55;     // 0 or 1: no page breaks
    bool formFeedAtEnd = true; // a form feed line after the last line
    int firstPartLines = 40;   // long checks: lines of the first part; 15 or less: no parts
};

// The part break's printer codes after the form feed (the receipt printer's paper setup).
QString partBreakCodes();
// The lines of an ordinary raw print, with form feeds and repeated header lines. When h1 is
// empty, the two lines above the first rule line ("-- --") after the third line are taken.
QStringList PageRawLines(QStringList lines, QString h1, QString h2, const Options &options);
// The lines of a long check, with part breaks.
QStringList PageLongCheck(QStringList lines, QString h1, QString h2, const Options &options);
// Cuts encoded output at each form feed (each part keeps its form feed); every part after the
// first gets 11 empty lines after its first line. What follows the last form feed is a part of
// its own unless it holds only line ends.
QList<QByteArray> SplitParts(const QByteArray &bytes);

} // namespace RawPaging
