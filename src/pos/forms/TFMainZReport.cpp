// The main screen's Z report: the menu entries and the progress of a run. The day close itself
// is ZReport's (src/settlement); this file shows where it is while it works.

#include "TFMain.h"

#include "MemoryDataSet.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "XReport.h"
#include "ZReport.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>

#include <memory>

void TFMain::addZReportMenu(QMenu *menu)
{
    QAction *department = menu->addAction(m_sdm.Translate(QStringLiteral("Z Raporu Al")));
    department->setObjectName(QStringLiteral("MnZRaporuAl"));
    connect(department, &QAction::triggered, this, &TFMain::OpenZReport);
    QAction *general = menu->addAction(m_sdm.Translate(QStringLiteral("Toplu Z Raporu Al")));
    general->setObjectName(QStringLiteral("MnTopluZRaporuAl"));
    connect(general, &QAction::triggered, this, &TFMain::OpenGeneralZReport);
}

void TFMain::OpenZReport()
{
    runZReport(false);
}

void TFMain::OpenGeneralZReport()
{
    runZReport(true);
}

void TFMain::runZReport(bool general)
{
    // The Z archives closed checks and may move or delete open ones: nothing stays loaded.
    if (FDM->CheckLoaded())
        FDM->UnloadCheck();
    ZReport z(m_sdm);
    // The stored report is the X report over exactly the checks the run archives.
    z.buildText = BuildXReport;
    // The dialog comes with the first step of the run, so it never covers the questions
    // asked before it.
    std::unique_ptr<QProgressDialog> dialog;
    z.progress = [this, &dialog](const QString &stage, int done, int total) {
        if (!dialog) {
            dialog = std::make_unique<QProgressDialog>(this);
            dialog->setObjectName(QStringLiteral("ZRaporuIlerleme"));
            dialog->setWindowTitle(m_sdm.Translate(QStringLiteral("Z Raporu")));
            dialog->setCancelButton(nullptr);
            dialog->setMinimumDuration(0);
            dialog->setMinimumSize(520, 160);
            QFont font = dialog->font();
            font.setPointSize(16);
            dialog->setFont(font);
            dialog->setWindowModality(Qt::WindowModal);
        }
        dialog->setLabelText(m_sdm.Translate(stage));
        dialog->setMaximum(std::max(total, 1));
        dialog->setValue(std::min(done, std::max(total, 1)));
        dialog->show();
        // The screen keeps drawing between the steps of the run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    z.runEnded = [&dialog] { dialog.reset(); };
    z.taken = [this, &z](const ZReport::Plan &plan, const ZReport::Outcome &) {
        if (!plan.graphicPrint)
            return;
        QString error;
        const std::unique_ptr<MemoryDataSet> rows = z.StoredReportRows(plan, &error);
        if (!rows) {
            m_sdm.ShowError(error);
            return;
        }
        runLayout(QStringLiteral("Xrap.fr3"), rows.get());
    };
    z.RunZReport(general);
    dialog.reset();
    ShowWorkPage();
}
