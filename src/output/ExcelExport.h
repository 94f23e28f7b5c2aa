#pragma once

#include "SchemaModel.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class OutputDataSet;

// Data sets as .xlsx workbooks: the column titles on row 5, the data from row 6, the sums of
// the number columns in a summary row, and the header block (the product word, the company,
// the date and time in the last column, the title merged over row 3). Numbers are written as
// numbers and dates as dates.
namespace ExcelExport {

struct Options
{
    QString companyName;
    QString productWord = QStringLiteral("Velmora");
    QDateTime now;                 // the date and time of the header block
    bool backgroundColours = true; // "Excel" / "Excelde Background Renkleri Kullan"
};

struct Column
{
    int field = 0; // index in the data set
    QString title; // the column title (the field name when empty)
    ColumnKind kind = ColumnKind::Text;
};

// The columns of every field of the data set, titled with the field names.
QList<Column> AllColumns(const OutputDataSet &data);

// The letters of column n (1 = "A"): "A" for n of 0 or less, "ZZ" for 703 and more, one letter
// up to 26, else two.
QString ColumnLetters(int n);

// A sheet name Excel takes: at most 30 characters of the title, without []:*?/\ .
QString SheetName(const QString &title);

// Writes the workbook; progress is called with the rows written, false from it cancels (no
// file is left then). False with the reason on failure.
bool WriteWorkbook(const QString &path,
                   OutputDataSet &data,
                   const QList<Column> &columns,
                   const QString &title,
                   const QString &sheetName,
                   const Options &options,
                   QString *error,
                   const std::function<bool(int rows)> &progress = {});

} // namespace ExcelExport
