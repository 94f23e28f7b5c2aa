/*
 * Lists a department's checks in a four-column grid and lets the user pick one by touch, keypad
 * search or keyboard keys. CheckPicker holds the table name and produces the rows for a filter.
 * reload rebuilds the grid from m_rows whenever a check box changes, and showRow is the single
 * place that selects and centres a row. Search text, the paging buttons and the arrow keys all end
 * in showRow. BtnSecClick hands the current row's id to the OpenCheck callback and accepts only
 * when that call succeeds.
 */
#include "TFCheckPicker.h"

#include "DigitKeypad.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Check boxes tapped with a finger: the whole row is the target, the box itself large.
const char touchCheckBox[] = "QCheckBox { min-height: 60px; spacing: 12px; }"
                             "QCheckBox::indicator { width: 36px; height: 36px; }";

} // namespace

TFCheckPicker::TFCheckPicker(TFSDM &sdm, const Request &request, OpenCheck open, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_picker(sdm)
    , m_open(std::move(open))
{
    setObjectName(QStringLiteral("FCheckPicker"));
    setWindowTitle(QStringLiteral("."));
    resize(1000, 720);
    // The table has to be set before the reload at the end of the constructor, because the rows
    // are read with it.
    m_picker.table = request.table;
    QFont big = font();
    big.setPointSize(big.pointSize() + 4);

    auto *v = new QVBoxLayout(this);
    LBaslik = new QLabel(sdm.Translate(request.title), this);
    LBaslik->setObjectName(QStringLiteral("LBaslik"));
    QFont titleFont = big;
    titleFont.setBold(true);
    LBaslik->setFont(titleFont);
    LBaslik->setAlignment(Qt::AlignCenter);
    v->addWidget(LBaslik);

    auto *h = new QHBoxLayout;
    v->addLayout(h, 1);
    Grid = new QTableWidget(0, 4, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({sdm.Translate(QStringLiteral("Masa No")),
                                     sdm.Translate(QStringLiteral("Çek No")),
                                     sdm.Translate(QStringLiteral("Toplam")),
                                     sdm.Translate(QStringLiteral("Oda No"))});
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Grid->verticalHeader()->setVisible(false);
    Grid->verticalHeader()->setDefaultSectionSize(touchTargetSize);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setFocusPolicy(Qt::NoFocus);
    Grid->setFont(big);
    Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    h->addWidget(Grid, 1);

    auto *side = new QVBoxLayout;
    h->addLayout(side);
    auto *search = new QHBoxLayout;
    LblAra = new QLabel(request.label, this);
    LblAra->setObjectName(QStringLiteral("LblAra"));
    LblAra->setFont(big);
    EAra = new QLineEdit(this);
    EAra->setObjectName(QStringLiteral("EAra"));
    EAra->setFont(big);
    // The keypad, the check boxes and the buttons take no focus, so typed keys and arrow keys stay
    // in EAra and reach eventFilter.
    EAra->installEventFilter(this);
    search->addWidget(LblAra);
    search->addWidget(EAra, 1);
    side->addLayout(search);
    auto *keys = new QGridLayout;
    keys->setSpacing(4);
    // These are the calculator captions plus "Z", "0" and "SİL". "SİL" empties the search, and
    // every other caption is typed into it.
    const QStringList keypad
        = CalculatorKeyCaptions({QStringLiteral("Z"), QStringLiteral("0"), QStringLiteral("SİL")});
    for (int i = 0; i < keypad.size(); ++i) {
        const QString key = keypad.at(i);
        auto *b = new QPushButton(key, this);
        // "SİL" gets the name "BtnSil"; any other key is named "Btn" plus its caption, e.g.
        // "Btn7".
        b->setObjectName(key == QStringLiteral("SİL") ? QStringLiteral("BtnSil")
                                                      : QStringLiteral("Btn") + key);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(big);
        b->setMinimumWidth(80);
        MakeTouchTargets({b});
        connect(b, &QPushButton::clicked, this, [this, key] { KeypadClick(key); });
        // Keys go three to a row: index 4 lands in row 1, column 1, and index 9 in row 3, column
        // 0.
        keys->addWidget(b, i / 3, i % 3);
    }
    side->addLayout(keys);
    // Each box starts from the request's filter and reloads the list when toggled.
    const auto checkBox = [this, side](const char *name, const QString &caption, bool on) {
        auto *c = new QCheckBox(m_sdm.Translate(caption), this);
        c->setObjectName(QString::fromLatin1(name));
        c->setStyleSheet(QString::fromLatin1(touchCheckBox));
        c->setFocusPolicy(Qt::NoFocus);
        c->setChecked(on);
        connect(c, &QCheckBox::toggled, this, &TFCheckPicker::FilterClick);
        side->addWidget(c);
        return c;
    };
    CBKapalilarDahil = checkBox(
        "CBKapalilarDahil", QStringLiteral("Kapalılar Dahil"), request.filter.includeClosed);
    CBFisli = checkBox("CBFisli", QStringLiteral("&F"), request.filter.fisliOnly);
    CBSadeceKapalilar = checkBox(
        "CBSadeceKapalilar", QStringLiteral("Sadece Kapalılar"), request.filter.closedOnly);
    side->addStretch(1);

    auto *bottom = new QHBoxLayout;
    const auto button = [this, bottom](const char *name, const QString &caption) {
        auto *b = new QPushButton(m_sdm.Translate(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(140);
        MakeTouchTargets({b});
        bottom->addWidget(b);
        return b;
    };
    BtnOnceki = button("BtnOnceki", QStringLiteral("Önceki"));
    BtnSonraki = button("BtnSonraki", QStringLiteral("Sonraki"));
    bottom->addStretch(1);
    BtnSec = button("BtnSec", QStringLiteral("&Seç"));
    BtnKapat = button("BtnKapat", QStringLiteral("Kapa&t"));
    v->addLayout(bottom);
    // Paging moves the current row by CheckPicker::pageRows, and MoveBy clamps the result to the
    // first or last row.
    connect(BtnOnceki, &QPushButton::clicked, this, [this] { MoveBy(-CheckPicker::pageRows); });
    connect(BtnSonraki, &QPushButton::clicked, this, [this] { MoveBy(CheckPicker::pageRows); });
    connect(BtnSec, &QPushButton::clicked, this, &TFCheckPicker::BtnSecClick);
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(EAra, &QLineEdit::textChanged, this, &TFCheckPicker::EAraChange);
    // reload reads all three check boxes, so it can only run once they are built.
    reload();
    EAra->setFocus();
}

void TFCheckPicker::reload()
{
    // The values are in CheckPicker::Filter order: closed included, "&F" only, closed only.
    const CheckPicker::Filter filter{
        CBKapalilarDahil->isChecked(), CBFisli->isChecked(), CBSadeceKapalilar->isChecked()};
    QString error;
    // On failure the error is shown, and the grid is still rebuilt from whatever m_rows holds.
    if (!m_picker.Rows(filter, &m_rows, &error))
        m_sdm.ShowError(error);
    const QLocale locale;
    Grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const CheckPicker::Row &row = m_rows.at(r);
        // The total is shown in the locale's form with two decimals, in column 2, which is
        // right-aligned below.
        const QStringList cells{
            row.table, QString::number(row.id), locale.toString(row.total, 'f', 2), row.room};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            if (c == 2)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(r, c, item);
        }
    }
    // After each reload the first row is selected; an empty list clears the selection.
    showRow(m_rows.isEmpty() ? -1 : 0);
    BtnSec->setEnabled(true); // without rows it only closes the picker
}

void TFCheckPicker::showRow(int row)
{
    // Any out-of-range row, -1 included, only clears the selection, so callers need no checks of
    // their own.
    if (row < 0 || row >= m_rows.size()) {
        Grid->clearSelection();
        return;
    }
    Grid->selectRow(row);
    Grid->scrollToItem(Grid->item(row, 0), QAbstractItemView::PositionAtCenter);
}

qint64 TFCheckPicker::CurrentCheck() const
{
    const int row = Grid->currentRow();
    // The range check covers both -1 (no current row) and an index left over after the list
    // shrank.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).id : 0;
}

void TFCheckPicker::MoveBy(int delta)
{
    if (m_rows.isEmpty())
        return;
    // Example with 30 rows: current row 5 plus a delta of 100 gives 105, clamped to 29. With no
    // current row (-1), a step of 1 gives row 0.
    const int row = std::clamp(Grid->currentRow() + delta, 0, int(m_rows.size()) - 1);
    showRow(row);
}

void TFCheckPicker::FilterClick()
{
    reload();
    // The search runs again after the reload, so the row matching EAra is selected again in the
    // new list.
    EAraChange();
}

void TFCheckPicker::KeypadClick(const QString &key)
{
    // "SİL" clears the whole search, not one character.
    if (key == QStringLiteral("SİL"))
        EAra->clear();
    else
        EAra->insert(key);
    EAra->setFocus();
}

void TFCheckPicker::EAraChange()
{
    // An empty search leaves the current row where it is.
    const QString text = EAra->text().trimmed();
    if (text.isEmpty())
        return;
    // Matching is by check number only when the label is exactly "ÇekNo", otherwise by table. The
    // label holds request.label untranslated. When nothing matches, the selection stays.
    const int row = CheckPicker::Find(m_rows, text, LblAra->text() == QStringLiteral("ÇekNo"));
    if (row >= 0)
        showRow(row);
}

void TFCheckPicker::BtnSecClick()
{
    const qint64 id = CurrentCheck();
    // With no rows or no current check, Seç acts as Kapat.
    if (m_rows.isEmpty() || id == 0) {
        reject();
        return;
    }
    // Without a callback the picker simply accepts, and the caller can read the choice back
    // through CurrentCheck.
    if (m_open && !m_open(id)) {
        // Closed or moved meanwhile on another station: the list shows what is there now.
        m_sdm.ShowWarning(m_sdm.Translate(QStringLiteral("Adisyon bulunamadı")));
        // After a failed open the picker stays open with the list read again.
        reload();
        return;
    }
    accept();
}

bool TFCheckPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EAra && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_End:
            // End and Home step by the full row count, which the clamp in MoveBy turns into the
            // last and the first row.
            MoveBy(int(m_rows.size()));
            return true;
        case Qt::Key_Home:
            MoveBy(-int(m_rows.size()));
            return true;
        case Qt::Key_Up:
            MoveBy(-1);
            return true;
        case Qt::Key_Down:
            MoveBy(1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return and Enter act as Seç and are consumed, so they never reach the dialog's
            // default handling.
            BtnSecClick();
            return true;
        default:
            break;
        }
    }
    // Every other key and event passes on, so EAra still edits its text.
    return QDialog::eventFilter(watched, event);
}
