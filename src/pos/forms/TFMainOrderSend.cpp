// The main screen's order send and handheld scanner: "Sipariş" (AraHesap) sends the check's
// new lines to their preparation groups' printers and goes back to the tables; the scanner
// prints what handhelds wrote. The rules are OrderSend's and OrderScanner's; this file wires
// the button, the scanner picture and the status bar.

#include "TFMain.h"

#include "OrderScanner.h"
#include "OrderSend.h"
#include "PrintJobRunner.h"
#include "QtOutputWindows.h"
#include "ReportContext.h"
#include "SystemPrinterService.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TextOutput.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

void TFMain::wireOrderSend()
{
    connect(AraHesap, &QPushButton::clicked, this, &TFMain::AraHesapClick);
}

void TFMain::ensurePrinting()
{
    if (!m_printRunner) {
        m_printerService = std::make_unique<SystemPrinterService>();
        m_printRunner = std::make_unique<PrintJobRunner>(*m_printerService);
        m_reportContext = std::make_unique<ReportContext>();
        m_outputWindows = std::make_unique<QtOutputWindows>(m_sdm, *m_printerService, this);
    }
}

void TFMain::AraHesapClick()
{
    if (m_orderSending || m_checkPrinting)
        return;
    if (!FDM->CheckLoaded()) {
        ShowWorkPage();
        return;
    }
    runOrderSend([this](bool sent) {
        if (sent)
            ShowWorkPage();
    });
}

void TFMain::runOrderSend(std::function<void(bool sent)> then)
{
    ensurePrinting();
    CheckPrinter &checks = newCheckPrinter();
    // Made for each send, so the printer settings of the moment apply.
    m_orderSend.reset();
    m_slipText = std::make_unique<TextOutput>(m_sdm, *m_reportContext, *m_printRunner, nullptr);
    m_slipPrinter = std::make_unique<OrderSlipPrinter>(m_sdm, *m_slipText);
    m_slipPrinter->reportLayouts = reportLayoutPrinter;
    m_orderSend = std::make_unique<OrderSend>(m_sdm, *FDM, *m_slipPrinter, &checks);
    m_orderSending = true;
    AraHesap->setEnabled(false);
    btnAdisyon->setEnabled(false);
    m_sdm.ShowStatus(m_sdm.Translate(QStringLiteral("Sipariş gönderiliyor...")));
    m_orderSend->SendOrders([this, then](const OrderSend::Outcome &o) {
        m_orderSending = false;
        if (o.kind == OrderSend::Outcome::Kind::Sent && !o.dispatch.anyFailed()
            && o.dispatch.released == 0)
            m_sdm.ShowStatus(QString());
        checkChanged();
        if (o.kind == OrderSend::Outcome::Kind::NoCheck)
            ShowWorkPage();
        // What follows may replace the printers this send still stands in: it runs once the
        // send has returned.
        const bool sent = o.kind == OrderSend::Outcome::Kind::Sent;
        QTimer::singleShot(0, this, [then, sent] { then(sent); });
    });
}

void TFMain::startOrderScanner()
{
    if (!OrderScanner::Active(m_sdm)) {
        if (m_scanner)
            m_scanner->Stop();
        PocketPic->setVisible(false);
        return;
    }
    ensurePrinting();
    if (!m_scanner) {
        m_scanner = std::make_unique<OrderScanner>(m_sdm, *m_printRunner);
        m_scanner->timer.setObjectName(QStringLiteral("TmPocket"));
        // The scanner reads which check is loaded here, and nothing else of it.
        m_scanner->loadedCheck = [this] { return FDM->CheckLoaded() ? FDM->CheckId() : 0; };
        m_scanner->refreshTables = [this] {
            if (!FDM->CheckLoaded() && PageControl->currentWidget() == TSMasa)
                RefreshTables();
        };
        m_scanner->printingChanged = [this](bool printing) { PocketPic->setEnabled(!printing); };
    }
    PocketPic->setVisible(m_scanner->Start());
}
