#pragma once

#include "ExcelExport.h"

#include <QString>

#include <functional>
#include <memory>

class MemoryDataSet;
class OutputDataSet;
class TDDSet;
class TFSDM;

// The Excel entries of the program: a data set goes to a workbook with the company's header
// block, saved under the station's Excel/ folder and opened with the desktop's program for it
// (unless "Excel" / "Exceli Açmadan Kaydet" is "1" for the detail export).
class ExcelOutput
{
public:
    explicit ExcelOutput(TFSDM &sdm);

    // Opens a written workbook; the program installs the desktop's opener, tests a recorder.
    std::function<void(const QString &path)> openFile;
    // Rows written so far; false cancels.
    std::function<bool(int rows)> progress;

    // The visible fields given, the sheet named after the title; the path written, or empty
    // after a message.
    QString ExportToExcel(OutputDataSet &data,
                          const QList<ExcelExport::Column> &visible,
                          const QString &title);
    // Every field of the data set on a sheet named "Velmora". "Gönderilecek Kayıt Yok ! " when
    // the data set is empty.
    QString ExportDetailToExcel(OutputDataSet &data, const QString &title);

    // The rows of a list's fields (in the order given) for a workbook, with the columns to
    // write; secret fields never go into an export.
    static std::unique_ptr<MemoryDataSet>
    CopyFields(TDDSet &set, const QList<int> &fields, QList<ExcelExport::Column> *columns);

    // Where a workbook of that title is written: Excel/ + a plain name + the time.
    QString TargetPath(const QString &title) const;

private:
    QString write(OutputDataSet &data,
                  const QList<ExcelExport::Column> &columns,
                  const QString &title,
                  const QString &sheet,
                  bool open);

    TFSDM &m_sdm;
};
