// The main screen's check print: the "Adisyon" button saves the check, prints it on the
// department's check printer and, when the print was delivered, marks the table as printed
// and goes back to the tables. The rules are CheckPrinter's; this file wires the button.

#include "TFMain.h"

#include "PrintJobRunner.h"
#include "QtOutputWindows.h"
#include "ReportContext.h"
#include "ReportWindows.h"
#include "SystemPrinterService.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TextOutput.h"

#include <QAction>
#include <QEventLoop>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

void TFMain::wireCheckPrinting()
{
    connect(btnAdisyon, &QPushButton::clicked, this, &TFMain::btnAdisyonClick);
}

TextOutput &TFMain::newTextOutput(std::unique_ptr<TextOutput> &slot)
{
    ensurePrinting();
    // Made for each print, so the printer settings of the moment apply.
    slot = std::make_unique<TextOutput>(
        m_sdm, *m_reportContext, *m_printRunner, m_outputWindows.get());
    return *slot;
}

CheckPrinter &TFMain::newCheckPrinter()
{
    m_checkPrinter.reset();
    // The text output first: it makes the report context the check printer is given.
    TextOutput &text = newTextOutput(m_checkText);
    m_checkPrinter = std::make_unique<CheckPrinter>(m_sdm, *FDM, text, *m_reportContext);
    // Checks and slips set to report layouts print through the report engine.
    if (!reportLayoutPrinter)
        reportLayoutPrinter
            = ReportWindows::LayoutPrinter(m_sdm, m_reportContext.get(), *m_printRunner, this);
    m_checkPrinter->reportLayouts = reportLayoutPrinter;
    return *m_checkPrinter;
}

void TFMain::btnAdisyonClick()
{
    if (!FDM->CheckLoaded() || m_checkPrinting || m_orderSending)
        return;
    // The new lines go to their preparation points first; the send saves and unloads the
    // check, which is then opened again and printed. A send that stopped (no right, a refused
    // save) keeps the check on the screen as it is.
    const qint64 id = FDM->CheckId();
    runOrderSend([this, id](bool sent) {
        if (!sent || m_checkPrinting)
            return;
        if (!FDM->OpenCheck(QString(), id)) {
            FDM->PosMessage(m_sdm.Translate(QStringLiteral("Ara Çıktıdan Deneyiniz")),
                            false,
                            0,
                            QStringLiteral("red"));
            checkChanged();
            ShowWorkPage();
            return;
        }
        checkChanged();
        printCheck(QString());
    });
}

void TFMain::printCheck(const QString &printer)
{
    const QString table = FDM->Header(QStringLiteral("MASANO")).toString();
    const QString department = FDM->Header(QStringLiteral("DEPKODU")).toString();
    m_checkPrinting = true;
    btnAdisyon->setEnabled(false);
    btnFatura->setEnabled(false);
    m_sdm.ShowStatus(m_sdm.Translate(QStringLiteral("Adisyon yazdırılıyor...")));
    CheckPrinter &checkPrinter = newCheckPrinter();
    checkPrinter.printerOverride = printer;
    checkPrinter.PrintCheck(false, [this, table, department](const CheckPrinter::Outcome &o) {
        m_checkPrinting = false;
        m_sdm.ShowStatus(o.status);
        if (o.kind == CheckPrinter::Outcome::Kind::Failed
            || o.kind == CheckPrinter::Outcome::Kind::NoCheck) {
            // Nothing was marked: the check stays open here for another try, on this printer
            // or another one.
            checkChanged();
            if (o.kind == CheckPrinter::Outcome::Kind::Failed
                && o.result.status == PrintResult::Status::Failed && FDM->CheckLoaded()) {
                const QString next
                    = askAfterFailedPrint(m_sdm.Translate(QStringLiteral("Adisyon yazdırılamadı")),
                                          QString::fromStdString(o.result.printer));
                if (!next.isEmpty())
                    QTimer::singleShot(0, this, [this, next] {
                        if (FDM->CheckLoaded() && !m_checkPrinting)
                            printCheck(next);
                    });
            }
            return;
        }
        if (o.kind == CheckPrinter::Outcome::Kind::Printed)
            m_checkPrinter->MarkTablePrinted(department, table);
        FDM->UnloadCheck();
        checkChanged();
        ShowWorkPage();
    });
}

QString TFMain::askAfterFailedPrint(const QString &caption, const QString &printer)
{
    const int choice = m_sdm.ui.pickFromList(caption,
                                             {m_sdm.Translate(QStringLiteral("Tekrar Dene")),
                                              m_sdm.Translate(QStringLiteral("Başka Yazıcı Seç"))},
                                             0);
    if (choice == 0)
        return printer;
    TextOutput *text = m_checkText ? m_checkText.get() : m_invoiceText.get();
    if (choice != 1 || !text)
        return {};
    const QStringList printers = text->Printers();
    const int at
        = m_sdm.ui.pickFromList(m_sdm.Translate(QStringLiteral("Yazıcı Seçiniz")), printers, 0);
    return at >= 0 && at < printers.size() ? printers.at(at) : QString();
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
