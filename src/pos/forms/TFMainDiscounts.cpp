// The main screen's discounts: "İndirim" (btnInd) opens the discount menu over the loaded
// check, "HH" switches the manual happy hour on, the line grid's popup gives a treat, and the
// main menu opens the happy-hour price list. The rules are in Discounts; this file wires them.

#include "TFMain.h"

#include "CheckLinesModel.h"
#include "Discounts.h"
#include "FormOpener.h"
#include "TFDM.h"
#include "TFHHour.h"
#include "TFIndMenu.h"
#include "TFSDM.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

// Registers the factory under "TFHHour" that MnHappyHourClick later opens by that name, adds the
// happy-hour menu entry, and wires the discount keys and the line grid's popup.
void TFMain::wireDiscounts(QMenu *menu)
{
    Forms->registry.Register(QStringLiteral("TFHHour"),
                             [](TFSDM &sdm) -> QObject * { return new TFHHour(sdm); });
    MnHappyHour = menu->addAction(m_sdm.Translate(QStringLiteral("Happy Hour Fiyat Tanımlama")));
    MnHappyHour->setObjectName(QStringLiteral("MnHappyHour"));
    connect(MnHappyHour, &QAction::triggered, this, &TFMain::MnHappyHourClick);

    connect(btnInd, &QPushButton::clicked, this, &TFMain::btnIndClick);
    // The happy-hour key is looked up by object name; if no child button has that name, the key
    // simply stays unconnected.
    if (auto *hh = findChild<QPushButton *>(QStringLiteral("sbhhour")))
        connect(hh, &QPushButton::clicked, this, &TFMain::sbhhourClick);

    // The line grid's popup: a long press or a right click on a line.
    MnIkramEt = new QAction(m_sdm.Translate(QStringLiteral("İkram Et (Fiyatı Sıfırla)")), this);
    MnIkramEt->setObjectName(QStringLiteral("MnIkramEt"));
    connect(MnIkramEt, &QAction::triggered, this, &TFMain::IkramEtClick);
    // With a custom policy, a right click emits customContextMenuRequested, which the lambda below
    // answers with the popup.
    RDBD->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RDBD, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // No popup is shown unless a check is loaded and it has at least one line to treat.
        if (!FDM->CheckLoaded() || FDM->LineCount() == 0)
            return;
        const QModelIndex index = RDBD->indexAt(at);
        // Selecting the pressed row moves the grid's current row, which the currentRowChanged
        // handler copies into m_line, so IkramEtClick's CurrentLine points at that line; a press
        // outside any row keeps the current line.
        if (index.isValid())
            RDBD->selectRow(index.row());
        // The popup lives on the stack and exec blocks until an item is chosen or the menu is
        // dismissed; MnIkramEt is parented to this window, so it outlives each popup.
        QMenu popup(this);
        popup.setObjectName(QStringLiteral("PopupSatir"));
        popup.setStyleSheet(QStringLiteral("QMenu::item { min-height: 60px; padding: 0 24px; }"));
        popup.addAction(MnIkramEt);
        // The position arrives in viewport coordinates and is mapped to global coordinates for
        // exec.
        popup.exec(RDBD->viewport()->mapToGlobal(at));
    });
}

// With no check loaded, every amount and rate is blanked and the discount key is disabled;
// otherwise all five read the check header.
void TFMain::showDiscounts()
{
    const bool loaded = FDM->CheckLoaded();
    btnInd->setEnabled(loaded);
    // Amounts go through the regional formatter with two decimals, so a SERVISTUTAR of 12.5 shows
    // as 12.50 with the regional decimal separator.
    const auto number = [this](const char *field) {
        return m_sdm.regional.formatNumber(FDM->Header(QString::fromLatin1(field)).toDouble(), 2);
    };
    LServisTutar->setText(loaded ? number("SERVISTUTAR") : QString());
    LIndTutar->setText(loaded ? number("INDTUTAR") : QString());
    LSatirInd->setText(loaded ? number("INDTOPLAM") : QString());
    // Rates use QString::number, not the regional formatter, so 10.0 shows as "10" and 12.5 as
    // "12.5" in the combo's text.
    CBServis->setCurrentText(
        loaded ? QString::number(FDM->Header(QStringLiteral("SERVISORAN")).toDouble()) : QString());
    CBIndirim->setCurrentText(
        loaded ? QString::number(FDM->Header(QStringLiteral("INDORAN")).toDouble()) : QString());
}

void TFMain::btnIndClick()
{
    if (!FDM->CheckLoaded())
        return;
    QString approver;
    // OperationAllowed fills approver with whoever authorised the discount, and a refusal ends the
    // click before the menu opens.
    if (!Discounts::OperationAllowed(
            m_sdm, QStringLiteral("Adisyonda Indirim Oranı Secme"), &approver))
        return;
    TFIndMenu menu(m_sdm, *FDM, this);
    // The approver is handed to the menu's model before exec, so it is there for the whole time
    // the menu is open.
    menu.Menu().approver = approver;
    menu.exec();
    // The screen is redrawn after the menu closes, whether or not a discount was applied.
    checkChanged();
}

void TFMain::sbhhourClick()
{
    if (!FDM->CheckLoaded())
        return;
    if (!m_sdm.OperationAllowed(QStringLiteral("HAPPY HOUR")))
        return;
    Discounts::PressHappyHourKey(*FDM);
}

void TFMain::IkramEtClick()
{
    const int row = CurrentLine();
    if (row < 0)
        return;
    // The grid is redrawn only when Give reports that the treat was applied to that row.
    if (Discounts::Treat(m_sdm, *FDM).Give(row))
        checkChanged();
}

void TFMain::MnHappyHourClick()
{
    if (!m_sdm.AskNamedPassword(QStringLiteral("Happy Hour Fiyat Listesi")))
        return;
    Forms->OpenForm(QStringLiteral("TFHHour"), 0, true);
}
