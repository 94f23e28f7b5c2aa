// The main screen's voids, waste and refunds: the void dialog of the delete key on a sent or
// printed line, the refund key, the fast-POS waste key and the cancellation of a closed check.
// The rules are Voids' and CheckCancellation's; this file opens their windows.

#include "TFMain.h"

#include "CheckCancellation.h"
#include "CheckLinesModel.h"
#include "RoomCharge.h"
#include "Settlement.h"
#include "TFDM.h"
#include "TFIade.h"
#include "TFIptal.h"
#include "TFSDM.h"
#include "TFSatirSil.h"
#include "Voids.h"

#include <QPushButton>

void TFMain::wireVoids()
{
    m_voids = std::make_unique<Voids>(m_sdm, *FDM);
    connect(btnIade, &QPushButton::clicked, this, &TFMain::btnIadeClick);
    if (auto *waste = findChild<QPushButton *>(QStringLiteral("ZayiiBtn")))
        connect(waste, &QPushButton::clicked, this, &TFMain::ZayiiBtnClick);
}

void TFMain::voidLine(int row)
{
    if (!m_voids->MayVoid()) {
        afterLineChange(row);
        return;
    }
    {
        TFSatirSil dialog(m_sdm, *m_voids, row, this);
        dialog.exec();
    }
    afterLineChange(FDM->CheckLoaded() ? FDM->LineCount() - 1 : -1);
}

void TFMain::btnIadeClick()
{
    const int row = CurrentLine();
    if (row < 0)
        return;
    if (!m_voids->MayRefund()) {
        afterLineChange(row);
        return;
    }
    {
        TFIade dialog(m_sdm, *m_voids, row, this);
        dialog.exec();
    }
    afterLineChange(FDM->CheckLoaded() ? FDM->LineCount() - 1 : -1);
}

void TFMain::ZayiiBtnClick()
{
    const int row = CurrentLine();
    if (row < 0)
        return;
    const bool wasted = m_voids->FastWaste(row);
    afterLineChange(wasted && FDM->CheckLoaded() ? FDM->LineCount() - 1 : row);
}

void TFMain::OpenCheckCancellation()
{
    CheckCancellation cancellation(m_sdm, *FDM);
    cancellation.chooseReason
        = [this](const QStringList &reasons) { return TFIptal::Choose(m_sdm, reasons, this); };
    // The print-and-leave reversal is settled at once with the payments it carries.
    cancellation.settleReversal = [this] {
        RoomCharge room(m_sdm, *FDM);
        Settlement settlement(m_sdm, *FDM, room);
        settlement.cardKind = FDM->Header(QStringLiteral("KKTURU")).toString();
        settlement.printCheck = [this](QString *error) {
            const CheckPrinter::Outcome o = printCheckAndWait(false);
            if (o.kind == CheckPrinter::Outcome::Kind::Printed)
                return Settlement::PrintResult::Printed;
            if (o.kind == CheckPrinter::Outcome::Kind::NotPrinted)
                return Settlement::PrintResult::NotAvailable;
            *error = o.status;
            return Settlement::PrintResult::Failed;
        };
        const bool settled = settlement.SettleCheck() == Settlement::Result::Settled;
        if (settled)
            FDM->UnloadCheck();
        return settled;
    };
    const CheckCancellation::Result result = cancellation.Run(
        m_printAndLeave ? CheckCancellation::Mode::PrintAndLeave : CheckCancellation::Mode::Table);
    if (result == CheckCancellation::Result::Created && FDM->CheckLoaded()) {
        // The reversal is on screen, open for printing and settlement.
        Lines->setProductNames(m_rules->ProductNames());
        afterLineChange(0);
        LoadMenu();
        return;
    }
    checkChanged();
    if (!FDM->CheckLoaded())
        ShowWorkPage();
}
