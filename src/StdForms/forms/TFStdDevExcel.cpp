// The Excel entries of the generic data form: the list as the grid shows it, or the detail set.

#include "ExcelOutput.h"
#include "MemoryDataSet.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TFStdDev.h"

#include <QHeaderView>
#include <QTableView>

void TFStdDev::AExceleGonderExecute()
{
    if (!tDBG || !tDBG->Active() || !DBG)
        return;
    // The columns in the order the grid shows them, hidden ones left out.
    QList<int> fields;
    const auto *header = DBG->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!DBG->isColumnHidden(logical))
            fields.append(logical);
    }
    QList<ExcelExport::Column> columns;
    std::unique_ptr<MemoryDataSet> data = ExcelOutput::CopyFields(*tDBG, fields, &columns);
    ExcelOutput excel(m_sdm);
    if (openExportedFile)
        excel.openFile = openExportedFile;
    excel.ExportToExcel(*data, columns, windowTitle());
}

void TFStdDev::ADexcelExecute()
{
    if (!TDBD || !TDBD->Active())
        return;
    QList<int> fields;
    for (int i = 0; i < TDBD->FieldCount(); ++i)
        fields.append(i);
    QList<ExcelExport::Column> columns;
    std::unique_ptr<MemoryDataSet> data = ExcelOutput::CopyFields(*TDBD, fields, &columns);
    ExcelOutput excel(m_sdm);
    if (openExportedFile)
        excel.openFile = openExportedFile;
    excel.ExportDetailToExcel(*data, windowTitle());
}
