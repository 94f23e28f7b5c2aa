// The print entries of the generic data form: the form's own report layouts over the chosen
// rows, and the list through its text layout in the output kind the user picks.

#include "ExcelOutput.h"
#include "ListTemplate.h"
#include "MemoryDataSet.h"
#include "OutputRouting.h"
#include "PrintJobRunner.h"
#include "QtOutputWindows.h"
#include "QueryReportWindows.h"
#include "ReportServices.h"
#include "ReportWindows.h"
#include "SystemPrinterService.h"
#include "TDDSet.h"
#include "TFLCTuru.h"
#include "TFRaporSec.h"
#include "TFSDM.h"
#include "TFStdDev.h"
#include "TemplateReport.h"
#include "TextOutput.h"

#include <QHeaderView>
#include <QTableView>

#include <memory>
#include <vector>

namespace {

// The fields of a set that may be printed: no secrets, no pictures.
QList<int> printableFields(TDDSet &set)
{
    QList<int> fields;
    for (int i = 0; i < set.FieldCount(); ++i)
        fields.append(i);
    return fields;
}

// With the default onlyRow of -1, every row of the set is copied. Otherwise the full copy is
// walked to that row, and only that row goes into a new set with the same field names and kinds.
// For example, onlyRow 2 steps forward twice and copies the third row, while a row past the end
// gives a set with fields and no rows.
std::unique_ptr<MemoryDataSet> copyRows(TDDSet &set, int onlyRow = -1)
{
    QList<ExcelExport::Column> columns;
    std::unique_ptr<MemoryDataSet> all
        = ExcelOutput::CopyFields(set, printableFields(set), &columns);
    if (onlyRow < 0)
        return all;
    QList<MemoryDataSet::Field> fields;
    for (int i = 0; i < all->fieldCount(); ++i)
        fields.append({all->fieldName(i), all->fieldKind(i)});
    auto one = std::make_unique<MemoryDataSet>(fields);
    all->first();
    for (int r = 0; r < onlyRow && !all->atEnd(); ++r)
        all->next();
    if (!all->atEnd()) {
        QVariantList row;
        for (int i = 0; i < all->fieldCount(); ++i)
            row.append(all->value(i));
        one->appendRow(row);
    }
    return one;
}

} // namespace

void TFStdDev::AYazdirExecute()
{
    if (!tDBG->Active())
        return;
    // Print rights are checked only when security is on.
    if (m_sdm.securityActive && !rights.print)
        return;
    // A record being edited is saved first, so the print shows what is on screen.
    if (!saveRecord())
        return;
    FormReportPrint::Source source;
    source.formName = objectName();
    source.title = windowTitle();
    // With a filter of, say, "X", the conditions text becomes " Koşullar : X"; with no filter it
    // stays empty.
    source.conditions = GridFilterCondition().isEmpty()
                            ? QString()
                            : QStringLiteral(" Koşullar : ") + GridFilterCondition();
    // An empty list leaves the row list unset.
    if (!tDBG->IsEmpty())
        source.rows = selectedOrCurrentRows();
    // The sets of one row live until the next row is asked for.
    auto held = std::make_shared<std::vector<std::unique_ptr<MemoryDataSet>>>();
    // For each row asked for, the list's current row moves there. The sets then come in this
    // order: the whole list, that one row, and, when loadDetailRows succeeds, the detail rows of
    // that record.
    source.dataSetsAt = [this, held](int row) -> QList<OutputDataSet *> {
        held->clear();
        tDBG->SetCurrentRow(row);
        held->push_back(copyRows(*tDBG));
        held->push_back(copyRows(*tDBG, row));
        QList<OutputDataSet *> sets{held->at(0).get(), held->at(1).get()};
        if (loadDetailRows()) {
            held->push_back(copyRows(*TDBD));
            sets.append(held->back().get());
        }
        return sets;
    };
    TFRaporSec list(m_sdm, source, this);
    // When an execDialog hook is set, it runs the dialog in place of the dialog's own exec.
    if (execDialog)
        execDialog(list);
    else
        list.exec();
}

void TFStdDev::AListeleExecute()
{
    if (!tDBG->Active())
        return;
    if (m_sdm.securityActive && !rights.report)
        return;
    {
        // The kind dialog lives in its own block, so it is gone before anything is printed.
        TFLCTuru kind(m_sdm, this);
        if ((execDialog ? execDialog(kind) : kind.exec()) != QDialog::Accepted)
            return;
    }
    // The empty check comes only after the kind has been picked.
    if (tDBG->IsEmpty()) {
        m_sdm.ShowError(QStringLiteral("Yazdırılacak Kayıt Yok ! "));
        return;
    }
    // The columns as the grid shows them, in their order, hidden ones left out.
    QList<int> fields;
    QList<ListTemplate::Column> columns;
    const QHeaderView *header = DBG->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        // Besides hidden columns, grid columns beyond the set's fields and secret or blob fields
        // are left out. Each kept column carries its name, type, display label and current grid
        // width into the layout.
        if (DBG->isColumnHidden(logical) || logical >= tDBG->FieldCount())
            continue;
        const TDDField &f = tDBG->Fields(logical);
        if (f.IsSecret() || f.IsBlob())
            continue;
        fields.append(logical);
        columns.append({f.FieldName(), f.DataType(), f.DisplayLabel(), DBG->columnWidth(logical)});
    }
    const QString title = definition.listTitle.isEmpty() ? windowTitle() : definition.listTitle;
    // The layout name is the first eight characters of the object name plus ".Lst", so
    // "FSTOKKARTI" gives "FSTOKKAR.Lst". A name that fails IsSafeLayoutName ends the listing
    // without a message.
    const QString layoutName = objectName().left(8) + QStringLiteral(".Lst");
    if (!OutputRouting::IsSafeLayoutName(layoutName))
        return;
    // The layout is created from the current columns on every listing. A failure names the file
    // under Tsr/ of the station path.
    if (!ListTemplate::CreateListTemplate(
            m_sdm.station, columns, layoutName, title, m_sdm.language)) {
        m_sdm.ShowError(m_sdm.station.path(QStringLiteral("Tsr/") + layoutName)
                        + QStringLiteral(" Kaydedilemedi"));
        return;
    }
    if (!m_sdm.AskYesNo(title + u' ' + QStringLiteral("Yazdırılacaktır. Emin misiniz ? ")))
        return;
    QList<ExcelExport::Column> excelColumns;
    std::unique_ptr<MemoryDataSet> data = ExcelOutput::CopyFields(*tDBG, fields, &excelColumns);

    ReportContext context;
    context.reportTitle = title;
    if (!GridFilterCondition().isEmpty())
        context.listConditions = QStringLiteral(" Koşullar : ") + GridFilterCondition();
    OutputRouting::Inputs in;
    in.name = layoutName;
    in.outputKind = m_sdm.listOutputKind;
    // The route is decided from the layout name and the list output kind held on the shared
    // module.
    const OutputRouting::Route route = OutputRouting::Decide(in).route;
    if (route == OutputRouting::Route::Excel) {
        ExcelOutput excel(m_sdm);
        if (openExportedFile)
            excel.openFile = openExportedFile;
        excel.ExportToExcel(*data, excelColumns, title);
        return;
    }
    // Both report routes install the report windows. The list route builds the report from the
    // list with its title, and the other builds it from the template with the report context. An
    // error is shown only when the result carries its text.
    if (route == OutputRouting::Route::ReportPreview || route == OutputRouting::Route::ListReport) {
        Report::RunnerServices services = Report::RunnerServicesFor(m_sdm, &context);
        ReportWindows::InstallWindows(services, this);
        Report::TemplateReportResult result;
        if (route == OutputRouting::Route::ListReport) {
            Report::ListReportRequest request;
            request.reportName = layoutName;
            request.data = data.get();
            request.title = title;
            request.values.conditions = context.listConditions;
            request.values.userName = m_sdm.currentUser;
            request.values.companyName = services.companyName ? services.companyName() : QString();
            request.prepare = services.prepare;
            request.ui = &m_sdm.ui;
            request.preview = services.preview;
            result = Report::PreviewListAsReport(m_sdm.station, request);
        } else {
            Report::TemplateReportRequest request;
            request.templateName = layoutName;
            request.data = data.get();
            request.values.conditions = context.listConditions;
            request.values.userName = m_sdm.currentUser;
            request.values.companyName = services.companyName ? services.companyName() : QString();
            request.prepare = services.prepare;
            request.context = &context;
            request.ui = &m_sdm.ui;
            request.preview = services.preview;
            result = Report::PreviewTemplateAsReport(m_sdm.station, request);
        }
        if (!result.ok && !result.error.isEmpty())
            m_sdm.ShowError(result.error);
        return;
    }
    // Text preview, text file, XML and the layout's design: the text output engine (a list
    // never goes to the raw printer from here).
    if (route == OutputRouting::Route::RawPrinter || route == OutputRouting::Route::Nothing)
        return;
    // The remaining routes go to the text output engine. An outputWindows hook replaces the local
    // windows, and the completion callback does nothing.
    SystemPrinterService service;
    PrintJobRunner runner(service);
    QtOutputWindows windows(m_sdm, service, this);
    TextOutput output(m_sdm, context, runner, outputWindows ? outputWindows : &windows);
    output.PrintTextTemplate(
        layoutName, data.get(), data.get(), QString(), [](const PrintResult &) {});
}

void TFStdDev::ARaporlamaExecute()
{
    if (!m_sdm.AskNamedPassword(QStringLiteral("Rapor Tasarıma Giriş Şifresi")))
        return;
    // Without a list set, both the query and the table name are empty. An openReportDesign hook,
    // when set, receives them in place of the query report windows.
    const QString sql = tDBG ? tDBG->BuildSelect() : QString();
    const QString table = tDBG ? tDBG->eTableName : QString();
    if (openReportDesign) {
        openReportDesign(sql, table);
        return;
    }
    QueryReportWindows::OpenReportDesign(m_sdm, this, sql, table);
}
