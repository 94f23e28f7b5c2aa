// The main screen's invoice and reprint: the "Fatura" button asks for the invoice address and
// prints the invoice of the open check on the department's invoice printer; the menu entry
// "Adisyonu Tekrar Yazdır" prints a guest's last closed check again, found by the guest's card.
// The rules are InvoicePrinter's, InvoiceAddress's and CheckReprint's; this file wires them.

#include "TFMain.h"

#include "InvoicePrinting.h"
#include "TFAdsYazdir.h"
#include "TFDM.h"
#include "TFFBilgi.h"
#include "TFSDM.h"
#include "TextOutput.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

void TFMain::wireInvoicePrinting(QMenu *menu)
{
    connect(btnFatura, &QPushButton::clicked, this, &TFMain::btnFaturaClick);
    QAction *reprint = menu->addAction(m_sdm.Translate(QStringLiteral("Adisyonu Tekrar Yazdır")));
    reprint->setObjectName(QStringLiteral("MnAdisyonTekrarYazdir"));
    connect(reprint, &QAction::triggered, this, &TFMain::MnAdisyonTekrarYazdirClick);
}

void TFMain::btnFaturaClick()
{
    if (!FDM->CheckLoaded() || m_invoicePrinting || m_checkPrinting)
        return;
    if (!m_sdm.OperationAllowed(QStringLiteral("FATURA YAZDIR")))
        return;
    // The invoice carries the total the screen shows.
    FDM->RecalculateTotals();
    if (!FDM->SaveCheck())
        return;
    TFFBilgi address(m_sdm, *FDM, this);
    const bool ok = address.exec() == QDialog::Accepted;
    checkChanged();
    if (ok)
        PrintInvoice(FDM->CheckId());
}

void TFMain::PrintInvoice(qint64 checkId, const QString &printer)
{
    m_invoicePrinting = true;
    btnFatura->setEnabled(false);
    m_sdm.ShowStatus(m_sdm.Translate(QStringLiteral("Fatura yazdırılıyor...")));
    m_invoicePrinter.reset();
    m_invoicePrinter = std::make_unique<InvoicePrinter>(m_sdm, newTextOutput(m_invoiceText));
    m_invoicePrinter->PrintInvoice(
        checkId,
        [this, checkId](const InvoicePrinter::Outcome &o) {
            m_invoicePrinting = false;
            m_sdm.ShowStatus(o.status);
            // The amounts were saved beside the screen's copy of the check: read it again.
            if (FDM->CheckLoaded() && FDM->CheckId() == checkId)
                FDM->OpenCheck(QString(), checkId);
            checkChanged();
            if (o.kind == InvoicePrinter::Outcome::Kind::Refused) {
                m_sdm.ShowWarning(o.status);
                return;
            }
            if (o.kind != InvoicePrinter::Outcome::Kind::Failed
                || o.result.status != PrintResult::Status::Failed)
                return;
            const QString next
                = askAfterFailedPrint(m_sdm.Translate(QStringLiteral("Fatura yazdırılamadı")),
                                      QString::fromStdString(o.result.printer));
            if (!next.isEmpty())
                QTimer::singleShot(0, this, [this, checkId, next] {
                    if (!m_invoicePrinting)
                        PrintInvoice(checkId, next);
                });
        },
        printer);
}

void TFMain::MnAdisyonTekrarYazdirClick()
{
    // The reprint loads the guest's check into the screen: the one on it goes first.
    if (FDM->CheckLoaded() || m_checkPrinting) {
        m_sdm.ShowWarning(
            m_sdm.Translate(QStringLiteral("Önce ekrandaki adisyonu kaydedip kapatınız")));
        return;
    }
    TFAdsYazdir dialog(m_sdm, *FDM, this);
    if (dialog.exec() != QDialog::Accepted || dialog.CheckId() == 0)
        return;
    if (!FDM->OpenCheck(QString(), dialog.CheckId())) {
        m_sdm.ShowWarning(m_sdm.Translate(QStringLiteral("Adisyon bulunamadı")));
        return;
    }
    m_checkPrinting = true;
    checkChanged();
    m_sdm.ShowStatus(m_sdm.Translate(QStringLiteral("Adisyon yazdırılıyor...")));
    CheckPrinter &printer = newCheckPrinter();
    // A closed check is printed as at its payment, with every line.
    printer.printAllRows = true;
    printer.PrintCheck(true, [this](const CheckPrinter::Outcome &o) {
        m_checkPrinting = false;
        m_sdm.ShowStatus(o.status);
        FDM->UnloadCheck();
        checkChanged();
        ShowWorkPage();
    });
}
