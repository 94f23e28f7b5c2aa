// The X report entries of the main window: the department and the general report, each after
// the time window dialog, and the stored report files.

#include "TFMain.h"

#include "MemoryDataSet.h"
#include "OutputWindows.h"
#include "PrintJobRunner.h"
#include "ReportContext.h"
#include "ReportRunner.h"
#include "ReportServices.h"
#include "ReportWindows.h"
#include "TFPOSANALIZ.h"
#include "TFSDM.h"
#include "TFXRapFilitre.h"
#include "TFXRaporu.h"
#include "TextOutput.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QSqlQuery>

void TFMain::addXReportMenu(QMenu *menu)
{
    // Each entry gets a translated caption, a fixed object name and the "available" property set
    // to true.
    const auto entry = [&](const char *name, const QString &caption) {
        QAction *a = menu->addAction(m_sdm.Translate(caption));
        a->setObjectName(QString::fromLatin1(name));
        a->setProperty("available", true);
        return a;
    };
    // Both old entries open the same filter-then-report path: false takes the department report,
    // true the general one.
    connect(entry("MnXRaporuEski", QStringLiteral("XRaporu (Eski)")),
            &QAction::triggered,
            this,
            [this] { openXReportWindow(false); });
    connect(entry("MnTopluXRaporu", QStringLiteral("Toplu X Raporu (Eski)")),
            &QAction::triggered,
            this,
            [this] { openXReportWindow(true); });
    connect(entry("MnEskiXRaporlari", QStringLiteral("Eski X Raporlarını Gör")),
            &QAction::triggered,
            this,
            &TFMain::openOldXReports);
    connect(entry("MnTarihAralikliGenelAnaliz", QStringLiteral("Tarih Aralıklı Genel Analiz")),
            &QAction::triggered,
            this,
            &TFMain::openPeriodAnalysis);
    connect(entry("MnTasarlanabilirAnalizler",
                  QStringLiteral("Tarih Aralıklı Tasarlanabilir Analizler")),
            &QAction::triggered,
            this,
            [this] {
                // Runs modally on the stack and asks no permission here.
                TFPOSANALIZ analysis(m_sdm, this);
                analysis.exec();
            });
}

void TFMain::OpenXReport()
{
    // Only this entry asks for the permission. The menu entries go straight to the time window
    // dialog.
    if (!m_sdm.OperationAllowed(QStringLiteral("X RAPORU AL")))
        return;
    openXReportWindow(false);
}

void TFMain::openXReportWindow(bool general)
{
    // The dialog starts from the window last chosen.
    TFXRapFilitre filter(m_sdm, m_xReportWindow, this);
    // A cancelled dialog keeps the stored window and shows no report.
    if (filter.exec() != QDialog::Accepted)
        return;
    // Kept for the next open and for offerZReportForOldDate, which reuses it without asking.
    m_xReportWindow = filter.window();
    showXReportWindow(general);
}

void TFMain::offerZReportForOldDate()
{
    const QString question = m_rules->StaleProgramDateQuestion();
    // An empty question means there is nothing to offer, and no prompt appears.
    if (question.isEmpty() || !m_sdm.AskYesNo(question))
        return;
    showXReportWindow(false);
}

void TFMain::showXReportWindow(bool general)
{
    TFXRaporu report(m_sdm, general, m_xReportWindow, this);
    report.sendPageCut = [this](const QString &printer) {
        ensurePrinting();
        // Owned by the job's answer, which ends them both.
        auto text = std::make_shared<TextOutput>(m_sdm, *m_reportContext, *m_printRunner, nullptr);
        auto cut = std::make_shared<OrderSlipPrinter>(m_sdm, *text);
        cut->SendPageCut(printer, [this, text, cut](const PrintResult &r) mutable {
            // Only a failed delivery is reported, with the job's reason after the message.
            if (!r.delivered())
                m_sdm.ShowStatus(m_sdm.Translate(QStringLiteral("Kağıt kesilemedi"))
                                 + QStringLiteral(" : ") + QString::fromStdString(r.reason));
            // cut goes first because it refers to text.
            cut.reset();
            text.reset();
        });
    };
    report.showTextOutput = [this](const QString &title, const QStringList &lines) {
        ensurePrinting();
        m_outputWindows->ShowTextOutput(title, lines);
    };
    // The window's Z buttons take the Z of what it shows: the department or every department.
    report.zReport = [this](TFXRaporu &window) {
        // The report window is hidden while the Z runs. Accepting it afterwards ends the exec loop
        // started below.
        window.hide();
        runZReport(window.general());
        window.accept();
    };
    // The optional hook sees the buttons already updated.
    report.updateButtons();
    if (xReportOpened)
        xReportOpened(report);
    // Shown, then built, then run modally, so the report is built while its window is already on
    // screen.
    report.show();
    report.BuildXReport();
    report.exec();
}

void TFMain::openOldXReports()
{
    // The folder is created if needed, so the file dialog can open in it.
    m_sdm.station.ensureFolder(QStringLiteral("ZRAP"));
    QFileDialog dialog(this,
                       m_sdm.Translate(QStringLiteral("Eski X Raporlarını Gör")),
                       m_sdm.station.path(QStringLiteral("ZRAP")),
                       QStringLiteral("Z Raporlari (*.ZRP *.zrp)"));
    dialog.setDefaultSuffix(QStringLiteral("ZRP"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancel or an empty selection does nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // An empty result counts as unreadable, so an empty file also gets the error.
    const QStringList lines = ReadReportFile(path);
    if (lines.isEmpty()) {
        m_sdm.ShowError(m_sdm.Translate(QStringLiteral("Dosya okunamadı")) + QStringLiteral(" : ")
                        + path);
        return;
    }
    ensurePrinting();
    // Titled with the file name only, without its folder.
    m_outputWindows->ShowTextOutput(QFileInfo(path).fileName(), lines);
}

void TFMain::openPeriodAnalysis()
{
    ensurePrinting();
    QString error;
    // A single row, the earliest TARIH of PTARIH, becomes the data of the ZRAPORU.fr3 layout.
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT MIN(TARIH) AS TARIH FROM PTARIH"), &error);
    // A failed query shows its error and runs no layout.
    if (!q.isActive()) {
        m_sdm.ShowError(error);
        return;
    }
    // The data set lives until runLayout returns.
    const std::unique_ptr<MemoryDataSet> data = MemoryDataSet::fromQuery(q);
    runLayout(QStringLiteral("ZRAPORU.fr3"), data.get());
}

void TFMain::runLayout(const QString &layout, OutputDataSet *data)
{
    ensurePrinting();
    // Comes after ensurePrinting, so m_reportContext is set before the services take it.
    Report::RunnerServices services = Report::RunnerServicesFor(m_sdm, m_reportContext.get());
    ReportWindows::InstallWindows(services, this);
    Report::ReportRunner runner(services);
    const Report::RunResult result = runner.RunFr3Report(layout, data);
    // A failure with no message stays silent, as do all other outcomes.
    if (result.outcome == Report::RunResult::Outcome::Failed && !result.message.isEmpty())
        m_sdm.ShowError(result.message);
}
