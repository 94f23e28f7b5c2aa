// The main screen's "Opsiyonlar" key and the table moves behind it: table transfer, table
// merge, table split, product transfer and check split. Each move runs on what the database
// holds: the check on the screen is saved first (a refused save stops the move), and after
// the move it is read again, or let go when the move removed it.

#include "TFMain.h"

#include "TFAdisyonBol.h"
#include "TFCekTransfer.h"
#include "TFDM.h"
#include "TFMASABIRLESTIR.h"
#include "TFMASATRANSFER.h"
#include "TFMasaBol.h"
#include "TFOpsiyon2.h"
#include "TFOpsiyonlar.h"
#include "TFSDM.h"
#include "TFUrunTransfer.h"

#include <QPushButton>

void TFMain::wireMoves()
{
    btnOpsiyon->setEnabled(true);
    connect(btnOpsiyon, &QPushButton::clicked, this, &TFMain::btnOpsiyonClick);
}

qint64 TFMain::checkBeforeMove()
{
    if (!FDM->CheckLoaded())
        return 0;
    if (FDM->Modified() && !FDM->SaveCheck())
        return -1;
    // A new check that was never written has nothing another window could move.
    return FDM->CheckId();
}

void TFMain::checkAfterMove(qint64 checkId)
{
    if (checkId > 0 && !FDM->OpenCheck(QString(), checkId))
        FDM->UnloadCheck();
    if (checkId > 0 && FDM->CheckLoaded()
        && FDM->Header(QStringLiteral("MASANO")).toString().startsWith(u'Z'))
        FDM->UnloadCheck();
    checkChanged();
    if (!FDM->CheckLoaded())
        ShowWorkPage();
    RefreshTables();
}

template<typename Dialog>
static bool runMoveDialog(Dialog &dialog)
{
    return dialog.exec() == QDialog::Accepted;
}

void TFMain::OpenTableTransfer()
{
    const qint64 loaded = checkBeforeMove();
    if (loaded < 0)
        return;
    TFMASATRANSFER dialog(m_sdm, *FDM, loaded, this);
    runMoveDialog(dialog);
    checkAfterMove(loaded);
}

void TFMain::OpenTableMerge()
{
    const qint64 loaded = checkBeforeMove();
    if (loaded < 0)
        return;
    TFMASABIRLESTIR dialog(m_sdm, *FDM, loaded, this);
    runMoveDialog(dialog);
    checkAfterMove(loaded);
}

void TFMain::OpenTableSplit()
{
    const qint64 loaded = checkBeforeMove();
    if (loaded < 0)
        return;
    TFMasaBol dialog(m_sdm, *FDM, loaded, this);
    runMoveDialog(dialog);
    checkAfterMove(loaded);
}

void TFMain::OpenProductTransfer()
{
    const qint64 loaded = checkBeforeMove();
    if (loaded < 0)
        return;
    TFUrunTransfer dialog(m_sdm, *FDM, loaded, this);
    runMoveDialog(dialog);
    checkAfterMove(loaded);
}

void TFMain::OpenCheckTransfer()
{
    const qint64 loaded = checkBeforeMove();
    if (loaded < 0)
        return;
    TFCekTransfer dialog(m_sdm, *FDM, loaded, this);
    if (!runMoveDialog(dialog)) {
        checkAfterMove(loaded);
        return;
    }
    // The next print tells the guest what changed.
    if (FDM->OpenCheck(QString(), dialog.ResultCheck()))
        FDM->AddInfoLine(dialog.Summary());
    checkAfterMove(loaded);
}

void TFMain::OpenCheckSplit()
{
    const qint64 loaded = checkBeforeMove();
    if (loaded <= 0)
        return;
    TFAdisyonBol dialog(m_sdm, *FDM, this);
    dialog.payment = [this](qint64 id) {
        if (!FDM->OpenCheck(QString(), id))
            return false;
        BtnOdemeAlClick();
        return true;
    };
    dialog.sendOrders = [this](qint64 id) {
        if (!FDM->OpenCheck(QString(), id))
            return false;
        const bool printed = printCheckAndWait(false).kind != CheckPrinter::Outcome::Kind::Failed;
        FDM->UnloadCheck();
        return printed;
    };
    const bool split = runMoveDialog(dialog);
    // Outside print-and-leave the part made is the check the waiter goes on with.
    if (split && !FDM->printAndLeave && !dialog.Parts().isEmpty()) {
        checkAfterMove(dialog.Parts().constLast());
        return;
    }
    checkAfterMove(FDM->printAndLeave ? 0 : loaded);
}

void TFMain::btnOpsiyonClick()
{
    if (!m_sdm.OperationAllowed(QStringLiteral("OPSIYONLARA GIRIS")))
        return;
    std::unique_ptr<OptionsWindow> window;
    if (FDM->printAndLeave)
        window = std::make_unique<TFOpsiyonlar>(m_sdm, *FDM, this);
    else
        window = std::make_unique<TFOpsiyon2>(m_sdm, *FDM, this);
    OptionsWindow *w = window.get();
    // Work that ends on the main screen closes the window first.
    const auto thenClose = [w](void (TFMain::*step)(), TFMain *self) {
        return [w, step, self] {
            w->accept();
            (self->*step)();
        };
    };
    w->SetAction(QStringLiteral("BtnMasaTransfer"), [this] { OpenTableTransfer(); });
    w->SetAction(QStringLiteral("BtnMasaBirlestir"), [this] { OpenTableMerge(); });
    w->SetAction(QStringLiteral("BtnMasaBol"), [this] { OpenTableSplit(); });
    if (!FDM->printAndLeave)
        w->SetAction(QStringLiteral("BtnUrunTransfer"), [this] { OpenProductTransfer(); });
    w->SetAction(QStringLiteral("BtnCekTransfer"), [this] { OpenCheckTransfer(); });
    w->SetAction(QStringLiteral("BtnCekBol"), thenClose(&TFMain::OpenCheckSplit, this));
    w->SetAction(QStringLiteral("BtnFatura"), thenClose(&TFMain::btnFaturaClick, this));
    w->SetAction(QStringLiteral("BtnFaturaKes"), thenClose(&TFMain::btnFaturaClick, this));
    // The check lists load the chosen check; the window stays for what follows on it.
    const auto openList = [this](bool closed) {
        return [this, closed] {
            if (FDM->Modified() && !FDM->SaveCheck())
                return;
            if (closed)
                PickCheck(QString(),
                          QStringLiteral("ÇekNo"),
                          QStringLiteral("Kapalı Adisyon Listesi"),
                          true);
            else
                PickCheck(QString(), QStringLiteral("MasaNo"));
        };
    };
    for (const char *name : {"BtnCekCagir", "BtnMasaCagir"})
        w->SetAction(QLatin1String(name), openList(false));
    for (const char *name : {"BtnKapaliCek", "BtnKapCekCagir"})
        w->SetAction(QLatin1String(name), openList(true));
    w->SetAction(QStringLiteral("BtnYeniCek"), thenClose(&TFMain::OpenTableDialog, this));
    w->SetAction(QStringLiteral("BtnKisiGarsonMasa"), thenClose(&TFMain::OpenTableChange, this));
    w->SetAction(QStringLiteral("BtnMasaKisiGrs"), thenClose(&TFMain::OpenTableChange, this));
    w->SetAction(QStringLiteral("BtnGarsonDegistir"), thenClose(&TFMain::OpenWaiterChange, this));
    w->SetAction(QStringLiteral("BtnAdisyonNoYaz"),
                 thenClose(&TFMain::OpenCheckNameKeyboard, this));
    w->SetAction(QStringLiteral("BtnKapaliCekIptal"),
                 thenClose(&TFMain::OpenCheckCancellation, this));
    w->SetAction(QStringLiteral("BtnKapCekIptal"), thenClose(&TFMain::OpenCheckCancellation, this));
    w->SetAction(QStringLiteral("BtnXRaporu"), thenClose(&TFMain::OpenXReport, this));
    w->SetAction(QStringLiteral("BtnBastanYazdir"), [this, w] {
        // The reprint window loads the check it prints: the one on the screen goes first.
        if (FDM->Modified() && !FDM->SaveCheck())
            return;
        w->accept();
        FDM->UnloadCheck();
        checkChanged();
        MnAdisyonTekrarYazdirClick();
        ShowWorkPage();
    });
    w->SetAction(QStringLiteral("BtnDepartDegistir"), [this, w] {
        if (FDM->Modified() && !FDM->SaveCheck())
            return;
        w->accept();
        FDM->UnloadCheck();
        checkChanged();
        ShowWorkPage();
        RunPosLogin(true);
    });
    w->SetAction(QStringLiteral("BtnProgKapat"), [this, w] {
        // The cancel key ends the program; OK keeps it running.
        if (FDM->PosMessage(QStringLiteral("Programı Kapatmak İçin Vazgeç Tuşuna Basınız..."), true)
            == 1)
            return;
        w->accept();
        close();
    });
    w->exec();
    RefreshTables();
}
