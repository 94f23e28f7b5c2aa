/*
 * Puts Qt windows behind the report runner's callbacks: one progress dialog, shared by the cancel
 * check of preparation and the row count of the query, plus the TFRSor chooser, the preview, the
 * designer and the page printer. LayoutPrinter gives the POS printer a factory that rebuilds the
 * runner services and installs these windows at each print. OpenDesigner checks the layout name
 * and the user's right, puts a shipped layout in place and opens the designer on it.
 * AddDesignEntries adds menu actions that call OpenDesigner with fixed layout names.
 */
#include "ReportWindows.h"

#include "PrintJobRunner.h"
#include "PrinterChoice.h"
#include "RawOutput.h"
#include "ReportLayoutPrinting.h"
#include "ReportServices.h"
#include "ShippedReportLayouts.h"
#include "TFRSor.h"
#include "TFReportDesigner.h"
#include "TFReportPreview.h"
#include "TFSDM.h"
#include "TemplateReport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>

#include <memory>

namespace ReportWindows {

void InstallWindows(Report::RunnerServices &services, QWidget *parent)
{
    // A long query or preparation shows its progress with a cancel button; the window goes
    // when the report is shown or printed.
    auto progress = std::make_shared<std::unique_ptr<QProgressDialog>>();
    // The dialog is created only on first use. It lives in a shared_ptr so every callback reaches
    // the same slot. Once the preview or printer resets it, the next query or preparation creates
    // a fresh one.
    const auto dialog = [parent, progress]() -> QProgressDialog & {
        if (!*progress) {
            *progress = std::make_unique<QProgressDialog>(
                QStringLiteral("Rapor hazırlanıyor..."), QString(), 0, 0, parent);
            // The dialog takes ownership of the button given to setCancelButton.
            auto *cancel = new QPushButton(QStringLiteral("&Vazgeç"));
            cancel->setMinimumSize(140, 60); // a finger's size
            (*progress)->setCancelButton(cancel);
            (*progress)->setWindowModality(Qt::WindowModal);
            (*progress)->setMinimumDuration(400);
        }
        return **progress;
    };
    services.prepare.cancelRequested = [dialog] {
        QProgressDialog &d = dialog();
        // The query callback may have left its row count in the label, so the preparing text is
        // put back only when it differs.
        const QString preparing = QStringLiteral("Rapor hazırlanıyor...");
        if (d.labelText() != preparing)
            d.setLabelText(preparing);
        // Pending events are handled here so a click on the cancel button is seen by wasCanceled()
        // while preparation polls this callback.
        QCoreApplication::processEvents();
        return d.wasCanceled();
    };
    // The query runs in a worker thread while this thread's event loop goes on.
    services.queryProgress = [dialog](qint64 rowsRead) {
        QProgressDialog &d = dialog();
        // For example, 1200 rows read shows "Rapor sorgusu çalışıyor... 1200 satır"; 0 shows the
        // text without a count.
        d.setLabelText(rowsRead > 0
                           ? QStringLiteral("Rapor sorgusu çalışıyor... %1 satır").arg(rowsRead)
                           : QStringLiteral("Rapor sorgusu çalışıyor..."));
        return d.wasCanceled();
    };
    // An empty report name goes to the chooser, so its title and label are empty.
    services.chooser = [parent] { return TFRSor::Ask(QString(), parent); };
    // previewPrint is captured as it is at install time. The preview gets a print action only when
    // that pointer and the function it points to are both set.
    services.preview = [parent, progress, print = services.previewPrint](
                           const Report::PreparedReport &report, const QString &title) {
        // The progress dialog is destroyed before the modal preview opens, so it does not stay
        // above it.
        progress->reset();
        TFReportPreview preview(report, title, parent);
        if (print && *print)
            preview.setPrintAction(*print);
        preview.exec();
    };
    services.design = [parent](const QString &path) {
        TFReportDesigner designer(path, parent);
        // A layout that failed to load opens no designer.
        if (designer.loaded())
            designer.exec();
    };
    services.print
        = [parent,
           progress](const Report::PreparedReport &report, const QString &printer, bool dialog) {
              // As with the preview, the progress window is closed before printing, which may show
              // its own printer dialog.
              progress->reset();
              return PrintOnPagePrinter(report, printer, dialog, parent);
          };
}

ReportLayoutPrinter
LayoutPrinter(TFSDM &sdm, ReportContext *context, PrintJobRunner &raw, QWidget *parent)
{
    Report::LayoutPrintServices services;
    TFSDM *module = &sdm;
    // Each print calls this factory, so the services are built from the module and context as they
    // are at that moment. The module, context, parent and runner are held as raw pointers and must
    // outlive the returned printer.
    services.runnerServices = [module, context, parent] {
        Report::RunnerServices s = Report::RunnerServicesFor(*module, context);
        InstallWindows(s, parent);
        return s;
    };
    services.raw = &raw;
    PrintJobRunner *runner = &raw;
    // The printer list is read again at every call, including the network printers from the raw
    // print settings.
    services.printers = [module, runner] {
        return PrinterChoice::AvailablePrinters(runner->service(),
                                                RawPrintSettings::Read(*module).networkPrinters);
    };
    services.showError = [module](const QString &text) { module->ShowError(text); };
    return Report::MakeReportLayoutPrinter(std::move(services));
}

void OpenDesigner(TFSDM &sdm, const QString &layoutName, QWidget *parent)
{
    // A name with a folder, ".." or a drive is dropped without a message.
    if (!Report::IsPlainFileName(layoutName))
        return;
    // Users at level 5 or below need the named design password; higher levels pass without it.
    if (sdm.userLevel <= 5 && !sdm.AskNamedPassword(QStringLiteral("FR Rapor Tasarım"))) {
        sdm.ShowError(QStringLiteral("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."));
        return;
    }
    // The shipped layout is installed before the file check, so a layout the POS ships can be
    // designed even if FR3/ does not hold it yet.
    Report::ShippedReportLayouts::Install(sdm.station, layoutName, Report::ShippedPaper(sdm));
    const QString path = sdm.station.path(QStringLiteral("FR3/") + layoutName);
    if (!QFileInfo(path).isFile()) {
        sdm.ShowError(path + QStringLiteral(" Dosyası Bulunamadı"));
        return;
    }
    TFReportDesigner designer(path, parent);
    if (designer.loaded())
        designer.exec();
}

void AddDesignEntries(QMenu *menu, TFSDM &sdm, QWidget *parent)
{
    const QList<std::tuple<const char *, QString, QString>> entries{
        {"MnAdisyonTasarimi", QStringLiteral("Adisyon Tasarımı"), QStringLiteral("Adisyon.FR3")},
        {"MnSiparisTasarimi", QStringLiteral("Sipariş Tasarımı"), QStringLiteral("Siparis.fr3")},
        {"MnFaturaTasarimi", QStringLiteral("Fatura Tasarımı"), QStringLiteral("AdsFatura.FR3")},
    };
    for (const auto &[name, caption, layout] : entries) {
        QAction *action = menu->addAction(sdm.Translate(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setProperty("available", true);
        TFSDM *module = &sdm;
        // The action is connected with parent as its context, so the connection ends when parent
        // is destroyed. The structured binding is copied into the capture as layout = layout.
        QObject::connect(action, &QAction::triggered, parent, [module, layout = layout, parent] {
            OpenDesigner(*module, layout, parent);
        });
    }
}

} // namespace ReportWindows
