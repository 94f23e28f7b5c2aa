// The main screen's order entry: product buttons, the quantity keys, the line buttons, the
// note field, the barcode panel and the scanner. The rules are OrderEntry's and BarcodeEntry's;
// this file reads the controls and shows the results.

#include "TFMain.h"

#include "BarcodeEntry.h"
#include "BarcodeScannerFilter.h"
#include "CheckLinesModel.h"
#include "FormOpener.h"
#include "OrderEntry.h"
#include "QuantityField.h"
#include "TFDM.h"
#include "TFEk.h"
#include "TFFiyat.h"
#include "TFSDM.h"
#include "TFUrunGiris.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

// Builds the barcode panel hidden; it must run before wireOrderEntry, which connects signals of
// edtEBarkod, btn2 and btnBarkodTanimla created here.
QWidget *TFMain::buildBarcodePanel(QWidget *parent)
{
    pnlBarkod = new QWidget(parent);
    pnlBarkod->setObjectName(QStringLiteral("pnlBarkod"));
    auto *h = new QHBoxLayout(pnlBarkod);
    h->setContentsMargins(0, 0, 0, 0);
    edtEBarkod = new QLineEdit(pnlBarkod);
    edtEBarkod->setObjectName(QStringLiteral("edtEBarkod"));
    edtEBarkod->setMinimumHeight(60);
    edtEBarkod->setPlaceholderText(m_sdm.Translate(QStringLiteral("Barkod")));
    btn2 = touchButton(QStringLiteral("btn2"), QStringLiteral("Ekle"), pnlBarkod);
    btnBarkodTanimla
        = touchButton(QStringLiteral("btnBarkodTanimla"), QStringLiteral("▤+"), pnlBarkod);
    btnBarkodTanimla->setToolTip(m_sdm.Translate(QStringLiteral("Barkod Tanımla")));
    h->addWidget(edtEBarkod, 1);
    h->addWidget(btn2);
    h->addWidget(btnBarkodTanimla);
    // The panel stays hidden until orderEntrySettings shows it when m_barcode->panelActive() is
    // true.
    pnlBarkod->setVisible(false);
    return pnlBarkod;
}

void TFMain::wireOrderEntry()
{
    // Quantity keys.
    for (int d = 0; d <= 9; ++d)
        if (auto *b = findChild<QPushButton *>(QStringLiteral("SB%1").arg(d)))
            connect(b, &QPushButton::clicked, this, [this, d] { quantityKey(QString::number(d)); });
    // preset connects a named button, if one exists, so that it replaces the quantity field's text
    // with a value computed at click time.
    auto preset = [this](const char *name, std::function<QString()> value) {
        if (auto *b = findChild<QPushButton *>(QString::fromLatin1(name)))
            connect(b, &QPushButton::clicked, this, [this, value] { TAdet->setText(value()); });
    };
    // The quarter, half and one-and-a-half values come from m_entry at each click, not once at
    // wiring.
    preset("btn3", [this] { return m_entry->QuarterKey(); });
    preset("btn1", [this] { return m_entry->HalfKey(); });
    preset("SB15", [this] { return m_entry->OneAndHalfKey(); });
    // The button's current label is sent as the key, so whatever text it shows at click time is
    // what reaches the quantity field.
    if (auto *b = findChild<QPushButton *>(QStringLiteral("SBKusurat")))
        connect(b, &QPushButton::clicked, this, [this, b] { quantityKey(b->text()); });
    if (auto *b = findChild<QPushButton *>(QStringLiteral("btnSil2")))
        connect(b, &QPushButton::clicked, TAdet, &QLineEdit::clear);
    // The minus key is passed on only while m_entry->MinusAllowed() holds at click time.
    if (auto *b = findChild<QPushButton *>(QStringLiteral("SBEksiUrun")))
        connect(b, &QPushButton::clicked, this, [this] {
            if (m_entry->MinusAllowed())
                quantityKey(QStringLiteral("-"));
        });
    // An empty field shows "1" as a placeholder, matching the "× 1.00" LAdet shows before any
    // typing.
    TAdet->setPlaceholderText(QStringLiteral("1"));
    connect(TAdet, &QLineEdit::textChanged, this, [this](const QString &text) {
        LAdet->setText(QStringLiteral("× ")
                       + m_sdm.regional.formatNumber(QuantityField::Value(text), 2));
    });
    // This sets LAdet's starting text, because textChanged has not fired yet.
    LAdet->setText(QStringLiteral("× ") + m_sdm.regional.formatNumber(1.0, 2));

    // Line buttons and the grid.
    connect(BtnArtir, &QPushButton::clicked, this, &TFMain::BtnArtirClick);
    connect(BtnAzalt, &QPushButton::clicked, this, &TFMain::BtnAzaltClick);
    connect(BtnSil, &QPushButton::clicked, this, &TFMain::BtnSilClick);
    connect(BtnPaket, &QPushButton::clicked, this, &TFMain::BtnPaketClick);
    connect(BtnEk, &QPushButton::clicked, this, &TFMain::BtnEkClick);
    connect(fd, &QPushButton::clicked, this, &TFMain::fdClick);
    // m_line is set from the double-clicked row before fdClick, because fdClick reads the row
    // through CurrentLine.
    connect(RDBD, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        m_line = index.row();
        fdClick();
    });
    connect(RDBD->selectionModel(),
            &QItemSelectionModel::currentRowChanged,
            this,
            [this](const QModelIndex &current) {
                // m_line is the only row CurrentLine trusts; an invalid current index leaves no
                // line current (-1).
                m_line = current.isValid() ? current.row() : -1;
                updateLineButtons();
            });
    EAciklama->setReadOnly(false);
    EAciklama->setMinimumHeight(48);
    EAciklama->setPlaceholderText(m_sdm.Translate(QStringLiteral("Açıklama")));
    // textEdited fires only on user typing, not on setText, so restoring the stored note after
    // SetNote refuses does not run this handler again.
    connect(EAciklama, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_entry->SetNote(CurrentLine(), text))
            EAciklama->setText(FDM->Line(CurrentLine(), QStringLiteral("ACIKLAMA")).toString());
    });

    // Barcodes: the field, its buttons, and a scanner typing anywhere on the screen.
    connect(edtEBarkod, &QLineEdit::returnPressed, this, &TFMain::btn2Click);
    connect(btn2, &QPushButton::clicked, this, &TFMain::btn2Click);
    connect(btnBarkodTanimla, &QPushButton::clicked, this, &TFMain::btnBarkodTanimlaClick);
    // The filter watches typing across the screen alongside edtEBarkod and hands each code it
    // collects to BarcodeScanned.
    new BarcodeScannerFilter(
        this, edtEBarkod, [this](const QString &code) { BarcodeScanned(code); });
}

void TFMain::orderEntrySettings()
{
    pnlBarkod->setVisible(m_barcode->panelActive());
    btnBarkodTanimla->setVisible(m_barcode->definitionActive());
    // Typing in the line grid: quantities and new lines by product code; prices only where the
    // department lets them be typed, and then the grid edits as soon as a key is typed.
    const bool grid = m_entry->GridEntryActive();
    const bool prices = grid && m_entry->PriceTypingActive();
    Lines->entryRow = grid;
    Lines->editableColumns.clear();
    if (grid)
        Lines->editableColumns << QStringLiteral("ADET");
    if (prices)
        Lines->editableColumns << QStringLiteral("BIRIMFIYAT");
    // A null editLine when grid entry is off leaves the model with no edit callback.
    Lines->editLine = grid ? std::function<bool(int, const QString &, const QString &)>(
                          [this](int row, const QString &column, const QString &text) {
                              return gridEdit(row, column, text);
                          })
                           : nullptr;
    RDBD->setEditTriggers(!grid ? QAbstractItemView::NoEditTriggers
                                : QAbstractItemView::SelectedClicked
                                      | QAbstractItemView::EditKeyPressed
                                      | (prices ? QAbstractItemView::AnyKeyPressed
                                                : QAbstractItemView::NoEditTriggers));
    // The reload makes the model apply entryRow, the editable columns and the callback just set.
    Lines->reload();
}

bool TFMain::gridEdit(int row, const QString &column, const QString &text)
{
    bool ok = false;
    int line = row;
    // A row at or past LineCount is the model's entry row: its text is a product code, added with
    // the typed quantity and the selected person tab.
    if (row >= FDM->LineCount()) {
        const OrderEntry::Tap tap
            = m_entry->AddProductByCode(text, TAdet->text(), selectedPerson());
        // Added and Merged both count as success; tap.row is the line the product landed on, which
        // then becomes current.
        ok = tap.kind == OrderEntry::Tap::Added || tap.kind == OrderEntry::Tap::Merged;
        if (tap.clearQuantity)
            TAdet->clear();
        line = tap.row;
    } else if (column == QLatin1String("ADET")) {
        ok = m_entry->SetQuantity(row, text);
    } else if (column == QLatin1String("BIRIMFIYAT")) {
        // MayChangePrice is checked first, and only a Changed result counts; any other column
        // leaves ok false.
        ok = m_entry->MayChangePrice(row)
             && m_entry->ChangePrice(row, text) == OrderEntry::PriceResult::Changed;
    }
    // The grid is read again once its editor has closed.
    QTimer::singleShot(0, this, [this, line] { afterLineChange(line); });
    return ok;
}

int TFMain::CurrentLine() const
{
    // m_line is checked against the current check, so a stale value gives -1; for example, m_line
    // 5 after the check shrank to 3 lines.
    return FDM->CheckLoaded() && m_line >= 0 && m_line < FDM->LineCount() ? m_line : -1;
}

int TFMain::selectedPerson() const
{
    // -1 means no person is chosen, which is the case whenever the person tabs are hidden.
    return TabKisi->isVisible() ? TabKisi->currentIndex() : -1;
}

void TFMain::updateLineButtons()
{
    const int row = CurrentLine();
    const bool line = row >= 0;
    BtnArtir->setEnabled(line);
    BtnAzalt->setEnabled(line);
    // A sent or printed line is voided through the void dialog.
    BtnSil->setEnabled(line);
    btnIade->setEnabled(line);
    // The waste key is enabled only when a line is current and the button's dynamic property
    // modeAllowsWaste is true; a missing property reads as false.
    if (auto *waste = findChild<QPushButton *>(QStringLiteral("ZayiiBtn")))
        waste->setEnabled(line && waste->property("modeAllowsWaste").toBool());
    BtnPaket->setEnabled(line);
    BtnEk->setEnabled(line);
    fd->setEnabled(line);
    // A line whose YAZ is non-zero has its note locked.
    const bool printed = line && FDM->Line(row, QStringLiteral("YAZ")).toInt() != 0;
    EAciklama->setEnabled(line && !printed);
    // The note is not overwritten while the user is typing in it, unless no line is current, in
    // which case it is cleared.
    if (!EAciklama->hasFocus() || !line)
        EAciklama->setText(line ? FDM->Line(row, QStringLiteral("ACIKLAMA")).toString()
                                : QString());
}

void TFMain::afterLineChange(int row)
{
    // The grid reads the check again; the line worked on stays current.
    checkChanged();
    // If the change unloaded the check, no line stays current and the work page is shown.
    if (!FDM->CheckLoaded()) {
        m_line = -1;
        ShowWorkPage();
        return;
    }
    // The row is clamped to the last line; for example, row 4 after deleting the last of 5 lines
    // becomes 3. Row -1 or an empty check gives -1, so no index is set and the line keys are
    // disabled.
    const int line = qMin(row, FDM->LineCount() - 1);
    if (line >= 0) {
        // The current index is placed on the product-name column, found by its name in the model's
        // column list.
        const QModelIndex index = Lines->index(
            line, int(CheckLinesModel::columnNames().indexOf(QStringLiteral("URUNADI"))));
        RDBD->setCurrentIndex(index);
        RDBD->scrollTo(index);
    }
    m_line = line;
    updateLineButtons();
}

void TFMain::quantityKey(const QString &key)
{
    TAdet->setText(QuantityField::AfterKey(TAdet->text(), key));
}

void TFMain::ProductClick(qint64 productId)
{
    // Without a department, a login is run first, and the tap is dropped if the login fails.
    if (m_sdm.departmentCode.isEmpty()) {
        if (!RunPosLogin(true))
            return;
    }
    const OrderEntry::Tap tap = m_entry->AddProduct(productId, TAdet->text(), selectedPerson());
    switch (tap.kind) {
    case OrderEntry::Tap::NoCheck:
        ShowWorkPage();
        return;
    case OrderEntry::Tap::Closed:
        // Closed passes -1, so no line stays current afterwards.
        afterLineChange(-1);
        return;
    case OrderEntry::Tap::Refused:
        afterLineChange(CurrentLine());
        return;
    case OrderEntry::Tap::Added:
    case OrderEntry::Tap::Merged:
        break;
    }
    if (tap.clearQuantity)
        TAdet->clear();
    // The model's product names are reloaded only when it lacks a name for the tapped product.
    if (!Lines->hasProductName(productId))
        Lines->setProductNames(m_rules->ProductNames());
    afterLineChange(tap.row);
    // Extras open after the grid already shows and selects the new line.
    if (tap.openExtras)
        openExtras(tap.row);
}

void TFMain::openExtras(int row)
{
    // A negative row is ignored, so the extras key does nothing when no line is current.
    if (row < 0)
        return;
    TFEk form(m_sdm, *FDM, row, this);
    form.exec();
    afterLineChange(row);
}

void TFMain::BtnArtirClick()
{
    const int row = CurrentLine();
    const int before = FDM->LineCount();
    // When Increase adds a line instead of raising the quantity, the new last line becomes
    // current; for example, 3 lines growing to 4 selects row 3.
    if (m_entry->Increase(row) == OrderEntry::LineResult::Done)
        afterLineChange(FDM->LineCount() > before ? FDM->LineCount() - 1 : row);
    else
        afterLineChange(row);
}

void TFMain::BtnAzaltClick()
{
    const int row = CurrentLine();
    m_entry->Decrease(row);
    afterLineChange(row);
}

void TFMain::BtnSilClick()
{
    const int row = CurrentLine();
    // A line that needs a void goes to voidLine, which takes over, so the grid is not refreshed
    // here.
    if (m_entry->Delete(row) == OrderEntry::LineResult::NeedsVoid) {
        voidLine(row);
        return;
    }
    afterLineChange(row);
}

void TFMain::BtnPaketClick()
{
    const int row = CurrentLine();
    m_entry->Package(row);
    afterLineChange(row);
}

void TFMain::BtnEkClick()
{
    openExtras(CurrentLine());
}

void TFMain::fdClick()
{
    const int row = CurrentLine();
    // When the price may not change, the grid is still refreshed so that the screen shows the
    // stored price.
    if (!m_entry->MayChangePrice(row)) {
        afterLineChange(row);
        return;
    }
    TFFiyat dialog(
        m_sdm,
        m_sdm.regional.formatNumber(FDM->Line(row, QStringLiteral("BIRIMFIYAT")).toDouble(),
                                    m_sdm.standardDecimals),
        [this, row](const QString &text) {
            // The dialog is told false only for BadValue; any other price result is reported as
            // accepted.
            return m_entry->ChangePrice(row, text) != OrderEntry::PriceResult::BadValue;
        },
        this);
    dialog.exec();
    afterLineChange(row);
}

void TFMain::btn2Click()
{
    // The field is emptied and ready for the next barcode before any message.
    const QString code = edtEBarkod->text();
    edtEBarkod->clear();
    edtEBarkod->setFocus();
    BarcodeScanned(code);
}

void TFMain::BarcodeScanned(const QString &barcode)
{
    int row = -1;
    // Add reports the row it placed the barcode's product on, through row.
    switch (m_barcode->Add(barcode, TAdet->text(), &row)) {
    case BarcodeEntry::Result::Added:
        TAdet->clear();
        afterLineChange(row);
        break;
    case BarcodeEntry::Result::Undefined:
        // An unknown code is put back, trimmed, into the field so the definition step can offer
        // it.
        edtEBarkod->setText(barcode.trimmed());
        btnBarkodTanimlaClick();
        break;
    case BarcodeEntry::Result::Empty:
    case BarcodeEntry::Result::NoCheck:
        break;
    case BarcodeEntry::Result::Refused:
        // A refused barcode leaves the current line in place and only redraws.
        afterLineChange(CurrentLine());
        break;
    }
}

void TFMain::btnBarkodTanimlaClick()
{
    // The field is emptied only when the definition succeeds, so a failed code can be tried again.
    if (m_barcode->DefineBarcode(edtEBarkod->text(), CurrentLine()))
        edtEBarkod->clear();
    edtEBarkod->setFocus();
}

void TFMain::addOrderEntryMenu(QMenu *menu)
{
    QAction *products = menu->addAction(m_sdm.Translate(QStringLiteral("Ürün Kart ve Grupları")));
    products->setObjectName(QStringLiteral("MnUrunKart"));
    connect(products, &QAction::triggered, this, &TFMain::MnUrunKartClick);
    QAction *prices
        = menu->addAction(m_sdm.Translate(QStringLiteral("Departmansal Fiyat Listesi")));
    prices->setObjectName(QStringLiteral("MnDepartmanFiyat"));
    connect(prices, &QAction::triggered, this, &TFMain::MnDepartmanFiyatClick);
}

void TFMain::MnUrunKartClick()
{
    if (!m_sdm.OperationAllowed(QStringLiteral("Urun Kartlari Listesi")))
        return;
    {
        TFUrunGiris form(m_sdm, this);
        form.exec();
    }
    // The names of the lines and the menu read the products again.
    Lines->setProductNames(m_rules->ProductNames());
    // SetupDepartment and checkChanged redraw the menu and the check from the edited products.
    SetupDepartment();
    checkChanged();
}

void TFMain::MnDepartmanFiyatClick()
{
    // The department prices, edited in place on the generic form.
    Forms->OpenTableList(QStringLiteral("UFIYAT"),
                         QString(),
                         m_sdm.Translate(QStringLiteral("Departman Ürün Fiyat Listesi")));
}
