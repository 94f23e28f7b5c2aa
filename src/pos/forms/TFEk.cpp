/*
 * Edits the extras and the note of one check line. ExtrasRules, built for that row, holds the
 * product's extras list and the note. The list page shows that list in an editable grid and calls
 * AddExtra, RemoveExtra, Reset or NewExtra on it; the keyboard page appends, deletes or clears
 * note text. After each change, showExtras or showLine redraws from the rules. Both close paths go
 * through MayClose, so the form stays open until the rules allow it to close.
 */
#include "TFEk.h"

#include "QuantityField.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

TFEk::TFEk(TFSDM &sdm, TFDM &fdm, int row, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_fdm(fdm)
    , m_rules(sdm, fdm, row)
{
    setObjectName(QStringLiteral("FEk"));
    setWindowTitle(sdm.Translate(QStringLiteral("Ek")));
    resize(900, 600);
    auto *v = new QVBoxLayout(this);
    LSatir = new QLabel(this);
    LSatir->setObjectName(QStringLiteral("LSatir"));
    QFont f = LSatir->font();
    f.setPointSize(f.pointSize() + 4);
    LSatir->setFont(f);
    LSatir->setWordWrap(true);
    v->addWidget(LSatir);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->addTab(buildListPage(), sdm.Translate(QStringLiteral("Listeden Seç")));
    PageControl->addTab(buildKeyboardPage(), sdm.Translate(QStringLiteral("Manuel Giriş")));
    PageControl->setStyleSheet(
        QStringLiteral("QTabBar::tab { min-height: 48px; padding: 4px 16px; }"));
    v->addWidget(PageControl, 1);
    BtnKapat = new QPushButton(sdm.Translate(QStringLiteral("&Kapat")), this);
    BtnKapat->setObjectName(QStringLiteral("BtnKapat"));
    BtnKapat->setAutoDefault(false);
    MakeTouchTargets({BtnKapat});
    connect(BtnKapat, &QPushButton::clicked, this, &TFEk::BtnKapatClick);
    v->addWidget(BtnKapat);
    // The pages are built first because showExtras fills GridOzellik, which must already exist
    // after Load.
    m_rules.Load();
    showExtras();
    showLine();
}

QWidget *TFEk::buildListPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TSListe"));
    auto *h = new QHBoxLayout(page);
    GridOzellik = new QTableWidget(0, 2, page);
    GridOzellik->setObjectName(QStringLiteral("GridOzellik"));
    GridOzellik->setHorizontalHeaderLabels(
        {m_sdm.Translate(QStringLiteral("Adı")), m_sdm.Translate(QStringLiteral("Fiyat Farkı"))});
    GridOzellik->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    GridOzellik->verticalHeader()->setDefaultSectionSize(48);
    GridOzellik->verticalHeader()->setVisible(false);
    GridOzellik->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridOzellik->setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing starts only on a double click or the edit key, so a single tap just selects a row.
    GridOzellik->setEditTriggers(QAbstractItemView::DoubleClicked
                                 | QAbstractItemView::EditKeyPressed);
    // When a cell is committed, the name and the price of that row are sent to SaveExtra together.
    connect(GridOzellik, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // showExtras replaces items, which fires itemChanged; m_filling stops those redraw changes
        // from being saved back as edits.
        if (m_filling)
            return;
        const int r = item->row();
        bool ok = false;
        const QString priceText
            = GridOzellik->item(r, 1) ? GridOzellik->item(r, 1)->text() : QString();
        // A price that cannot be read is saved as 0; for example "abc" gives 0.00.
        double price = QuantityField::ParseNumber(priceText, &ok);
        if (!ok)
            price = 0.0;
        const QString name = GridOzellik->item(r, 0) ? GridOzellik->item(r, 0)->text() : QString();
        // A row with a blank name is not saved, and the redraw below then shows that row as the
        // rules hold it.
        if (!name.trimmed().isEmpty())
            m_rules.SaveExtra(r, name.trimmed(), price);
        showExtras();
        // The redraw may move the selection, so the edited row is selected again.
        GridOzellik->selectRow(r);
    });
    h->addWidget(GridOzellik, 1);
    auto *buttons = new QVBoxLayout;
    auto button = [this, page, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(m_sdm.Translate(caption), page);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setMinimumWidth(160);
        MakeTouchTargets({b});
        buttons->addWidget(b);
        return b;
    };
    BtnEkle = button("BtnEkle", QStringLiteral("Ekle"));
    BtnCikar = button("BtnCikar", QStringLiteral("Çıkar"));
    BtnSifirla = button("BtnSifirla", QStringLiteral("Sıfırla"));
    BtnYeni = button("BtnYeni", QStringLiteral("Yeni Özellik"));
    buttons->addStretch(1);
    h->addLayout(buttons);
    connect(BtnEkle, &QPushButton::clicked, this, &TFEk::BtnEkleClick);
    connect(BtnCikar, &QPushButton::clicked, this, &TFEk::BtnCikarClick);
    connect(BtnSifirla, &QPushButton::clicked, this, &TFEk::BtnSifirlaClick);
    connect(BtnYeni, &QPushButton::clicked, this, &TFEk::BtnYeniClick);
    return page;
}

QWidget *TFEk::buildKeyboardPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("TSManuel"));
    auto *grid = new QGridLayout(page);
    grid->setSpacing(4);
    const QStringList rows{QStringLiteral("1234567890"),
                           QStringLiteral("QWERTYUIOPĞÜ"),
                           QStringLiteral("ASDFGHJKLŞİ"),
                           QStringLiteral("ZXCVBNMÖÇ.,")};
    // Each character of each string becomes one key in that grid row, named "Tus" plus the
    // character, e.g. "TusA".
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QString letter = rows.at(r).mid(c, 1);
            auto *b = new QPushButton(letter, page);
            b->setObjectName(QStringLiteral("Tus") + letter);
            b->setAutoDefault(false);
            // Keys take no focus, so a tap never pulls focus away from the rest of the form.
            b->setFocusPolicy(Qt::NoFocus);
            MakeTouchTargets({b});
            connect(b, &QPushButton::clicked, this, [this, letter] {
                m_rules.AppendToNote(letter);
                showLine();
            });
            grid->addWidget(b, r, c);
        }
    auto special = [this, page](const char *name, const QString &caption) {
        auto *b = new QPushButton(m_sdm.Translate(caption), page);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        MakeTouchTargets({b});
        return b;
    };
    QPushButton *space = special("TusBosluk", QStringLiteral("Boşluk"));
    QPushButton *back = special("TusGeri", QStringLiteral("<-"));
    QPushButton *clear = special("TusSil", QStringLiteral("Sil"));
    // The bottom row puts space over columns 2 to 7, backspace over 8 and 9, and clear over 10 and
    // 11, under the twelve-key second row.
    grid->addWidget(space, 4, 2, 1, 6);
    grid->addWidget(back, 4, 8, 1, 2);
    grid->addWidget(clear, 4, 10, 1, 2);
    connect(space, &QPushButton::clicked, this, [this] {
        m_rules.AppendToNote(QStringLiteral(" "));
        showLine();
    });
    connect(back, &QPushButton::clicked, this, [this] {
        m_rules.Backspace();
        showLine();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        m_rules.ClearNote();
        showLine();
    });
    return page;
}

void TFEk::showExtras()
{
    m_filling = true;
    // The selected row is kept across the redraw while it still exists; otherwise the first row is
    // selected, and with no extras nothing is.
    const int current = GridOzellik->currentRow();
    const QList<ExtrasRules::Extra> &extras = m_rules.extras();
    GridOzellik->setRowCount(int(extras.size()));
    for (int r = 0; r < extras.size(); ++r) {
        GridOzellik->setItem(r, 0, new QTableWidgetItem(extras.at(r).name));
        auto *price = new QTableWidgetItem(m_sdm.regional.formatNumber(extras.at(r).price, 2));
        price->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        GridOzellik->setItem(r, 1, price);
    }
    if (current >= 0 && current < extras.size())
        GridOzellik->selectRow(current);
    else if (!extras.isEmpty())
        GridOzellik->selectRow(0);
    m_filling = false;
}

void TFEk::showLine()
{
    const int row = m_rules.row();
    // The header shows the line's unit price with two decimals in the regional format, then two
    // spaces, then the note.
    LSatir->setText(
        m_sdm.regional.formatNumber(m_fdm.Line(row, QStringLiteral("BIRIMFIYAT")).toDouble(), 2)
        + QStringLiteral("  ") + m_rules.Note());
}

void TFEk::BtnEkleClick()
{
    // The current row, -1 when none is selected, is passed to the rules as it is.
    m_rules.AddExtra(GridOzellik->currentRow());
    showLine();
}

void TFEk::BtnCikarClick()
{
    m_rules.RemoveExtra(GridOzellik->currentRow());
    showLine();
}

void TFEk::BtnSifirlaClick()
{
    m_rules.Reset();
    showLine();
}

void TFEk::BtnYeniClick()
{
    // NewExtra returns the new row's index. showExtras creates its cells before editItem opens the
    // name editor, and committing the name saves it through itemChanged.
    const int r = m_rules.NewExtra();
    showExtras();
    GridOzellik->selectRow(r);
    GridOzellik->editItem(GridOzellik->item(r, 0));
}

void TFEk::BtnKapatClick()
{
    // Close only when MayClose allows; otherwise the form stays open.
    if (m_rules.MayClose())
        accept();
}

void TFEk::reject()
{
    // Escape and the window's close button follow the same rule as "Kapat".
    if (m_rules.MayClose())
        QDialog::reject();
}
