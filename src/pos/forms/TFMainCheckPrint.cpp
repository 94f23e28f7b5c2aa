// The main screen's check print: the "Adisyon" button saves the check, prints it on the
// department's check printer and, when the print was delivered, marks the table as printed
// and goes back to the tables. The rules are CheckPrinter's; this file wires the button.

#include "TFMain.h"

#include "PrintJobRunner.h"
#include "QtOutputWindows.h"
#include "ReportContext.h"
#include "SystemPrinterService.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TextOutput.h"

#include <QAction>
#include <QEventLoop>
#include <QMenu>
#include <QPushButton>

void TFMain::wireCheckPrinting()
{
    connect(btnAdisyon, &QPushButton::clicked, this, &TFMain::btnAdisyonClick);
}

CheckPrinter &TFMain::newCheckPrinter()
{
    if (!m_printRunner) {
        m_printerService = std::make_unique<SystemPrinterService>();
        m_printRunner = std::make_unique<PrintJobRunner>(*m_printerService);
        m_reportContext = std::make_unique<ReportContext>();
        m_outputWindows = std::make_unique<QtOutputWindows>(m_sdm, *m_printerService, this);
    }
    // Made for each print, so the printer settings of the moment apply.
    m_checkPrinter.reset();
    m_checkText = std::make_unique<TextOutput>(
        m_sdm, *m_reportContext, *m_printRunner, m_outputWindows.get());
    m_checkPrinter = std::make_unique<CheckPrinter>(m_sdm, *FDM, *m_checkText, *m_reportContext);
    m_checkPrinter->reportLayouts = reportLayoutPrinter;
    return *m_checkPrinter;
}

void TFMain::btnAdisyonClick()
{
    if (!FDM->CheckLoaded() || m_checkPrinting)
        return;
    // A check that cannot be saved stays on the screen as it is.
    if (!FDM->SaveCheck())
        return;
    const QString table = FDM->Header(QStringLiteral("MASANO")).toString();
    const QString department = FDM->Header(QStringLiteral("DEPKODU")).toString();
    m_checkPrinting = true;
    btnAdisyon->setEnabled(false);
    m_sdm.ShowStatus(m_sdm.Translate(QStringLiteral("Adisyon yazdırılıyor...")));
    newCheckPrinter().PrintCheck(false, [this, table, department](const CheckPrinter::Outcome &o) {
        m_checkPrinting = false;
        m_sdm.ShowStatus(o.status);
        if (o.kind == CheckPrinter::Outcome::Kind::Failed
            || o.kind == CheckPrinter::Outcome::Kind::NoCheck) {
            // Nothing was marked: the check stays open here for another try.
            checkChanged();
            return;
        }
        if (o.kind == CheckPrinter::Outcome::Kind::Printed)
            m_checkPrinter->MarkTablePrinted(department, table);
        FDM->UnloadCheck();
        checkChanged();
        ShowWorkPage();
    });
}

CheckPrinter::Outcome TFMain::printCheckAndWait(bool atPayment)
{
    CheckPrinter::Outcome outcome;
    if (!FDM->CheckLoaded() || m_checkPrinting)
        return outcome;
    const QString table = FDM->Header(QStringLiteral("MASANO")).toString();
    const QString department = FDM->Header(QStringLiteral("DEPKODU")).toString();
    m_checkPrinting = true;
    QEventLoop wait;
    bool finished = false;
    newCheckPrinter().PrintCheck(atPayment, [&](const CheckPrinter::Outcome &o) {
        outcome = o;
        finished = true;
        wait.quit();
    });
    if (!finished)
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    m_checkPrinting = false;
    m_sdm.ShowStatus(outcome.status);
    if (!atPayment && outcome.kind == CheckPrinter::Outcome::Kind::Printed)
        m_checkPrinter->MarkTablePrinted(department, table);
    return outcome;
}

void TFMain::addCheckDesignMenu(QMenu *menu)
{
    QMenu *design = menu->addMenu(m_sdm.Translate(QStringLiteral("Tasarım")));
    design->setObjectName(QStringLiteral("MnTasarim"));
    // Built when shown: the settings decide between the text editor and the report designer.
    connect(design, &QMenu::aboutToShow, this, [this, design] {
        design->clear();
        for (const CheckDesignEntry &entry : CheckDesignEntries(m_sdm)) {
            // Report layouts open in the report designer, whose entries are beside this menu.
            if (entry.textLayout.isEmpty())
                continue;
            QAction *a = design->addAction(m_sdm.Translate(entry.caption));
            a->setObjectName(entry.objectName);
            connect(a, &QAction::triggered, this, [this, entry] {
                if (entry.password && !m_sdm.AskSystemPassword())
                    return;
                m_sdm.OpenNotepad(
                    m_sdm.station.pathForWriting(QStringLiteral("Tsr/") + entry.textLayout));
            });
        }
    });
}
