/*
 * Modal picker for changing the loaded check's table, waiter and person count; each is edited on
 * its own tab and all three are confirmed together. The constructor reads the current table and
 * waiter code from fdm's header values, loads the department tables and waiters through
 * TableOperations, and draws the first tab. The table and waiter tabs share one paging offset,
 * m_first. showTiles rebuilds the visible page of tile buttons from it whenever the tab, the page
 * or a choice changes. Confirming hands the fields to ChangeCheck, whose result decides whether
 * the dialog stays open, accepts or rejects.
 */
#include "TFMasaGK.h"

#include "TFDM.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The tile grid holds 6 × 5 = 30 buttons per page, and showTiles draws at most that many, starting
// at m_first.
constexpr int tileColumns = 6;
constexpr int tileRows = 5;

// Deletes only the tile buttons placed directly on the tiles widget. Deleting a widget also takes
// it out of its grid layout, so the grid is empty before the next page is drawn.
void clearTiles(QWidget *page)
{
    for (QPushButton *b : page->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly))
        delete b;
}

} // namespace

TFMasaGK::TFMasaGK(TFSDM &sdm, TFDM &fdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_fdm(fdm)
    , m_ops(sdm, fdm)
{
    setObjectName(QStringLiteral("FMasaGK"));
    setWindowTitle(sdm.Translate(QStringLiteral("Masa Listesi")));
    setModal(true);
    resize(1000, 700);
    auto *v = new QVBoxLayout(this);
    QFont big = font();
    big.setPointSize(big.pointSize() + 4);

    auto *fields = new QHBoxLayout;
    // Adds a caption and an enlarged, read-only line edit to the top row and returns the edit.
    // These edits are filled only by code, never typed into.
    const auto field = [&](const char *caption, const char *name) {
        auto *l = new QLabel(sdm.Translate(QString::fromUtf8(caption)), this);
        l->setFont(big);
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFont(big);
        fields->addWidget(l);
        fields->addWidget(e, 1);
        return e;
    };
    EMasa = field("Masa", "EMasa");
    EGarson = field("Garson", "EGarson");
    EKisi = field("Kişi", "EKisi");
    v->addLayout(fields);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setStyleSheet(
        QStringLiteral("QTabBar::tab { min-height: 48px; min-width: 160px; }"));
    // Each tile page is a heading plus a child widget named "Tiles" that owns a grid layout.
    // showTiles finds that widget by name and casts its layout back to QGridLayout, so both the
    // name and the layout type must stay as built here.
    const auto tilePage = [&](const char *heading) {
        auto *w = new QWidget(PageControl);
        auto *pv = new QVBoxLayout(w);
        auto *h = new QLabel(sdm.Translate(QString::fromUtf8(heading)), w);
        h->setFont(big);
        pv->addWidget(h);
        auto *tiles = new QWidget(w);
        tiles->setObjectName(QStringLiteral("Tiles"));
        new QGridLayout(tiles);
        pv->addWidget(tiles, 1);
        return w;
    };
    m_tablePage = tilePage("Yeni Masa Noyu Seçiniz :");
    m_waiterPage = tilePage("Yeni Garsonu Seçiniz :");
    PageControl->addTab(m_tablePage, sdm.Translate(QStringLiteral("Masalar")));
    PageControl->addTab(m_waiterPage, sdm.Translate(QStringLiteral("Garsonlar")));

    auto *personPage = new QWidget(PageControl);
    auto *pv = new QVBoxLayout(personPage);
    auto *ph
        = new QLabel(sdm.Translate(QStringLiteral("Yeni Kişi Sayısını Giriniz :")), personPage);
    ph->setFont(big);
    pv->addWidget(ph);
    auto *keys = new QGridLayout;
    QStringList captions;
    // There are twelve keys: digits 1–9, then 0, 00 and the translated clear key, laid out three
    // to a row. For example, index 10 ("00") lands at row 3, column 1.
    for (char c = '1'; c <= '9'; ++c)
        captions << QString(QLatin1Char(c));
    captions << QStringLiteral("0") << QStringLiteral("00") << sdm.Translate(QStringLiteral("Sil"));
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QPushButton(captions.at(i), personPage);
        b->setObjectName(i == captions.size() - 1 ? QStringLiteral("BtnKisiSil")
                                                  : QStringLiteral("BtnKisi") + captions.at(i));
        b->setFont(big);
        b->setAutoDefault(false);
        MakeTouchTargets({b});
        b->setMinimumWidth(100);
        // The last key sends an empty string, which PersonKeyClick treats as clearing the field
        // rather than appending to it.
        const bool clear = i == captions.size() - 1;
        connect(b, &QPushButton::clicked, this, [this, clear, key = captions.at(i)] {
            PersonKeyClick(clear ? QString() : key);
        });
        keys->addWidget(b, i / 3, i % 3);
    }
    pv->addLayout(keys);
    pv->addStretch();
    PageControl->addTab(personPage, sdm.Translate(QStringLiteral("Kişi Sayısı")));
    v->addWidget(PageControl, 1);

    auto *row = new QHBoxLayout;
    BtnOnceki = new QPushButton(sdm.Translate(QStringLiteral("Önceki")), this);
    BtnOnceki->setObjectName(QStringLiteral("BtnOnceki"));
    BtnSonraki = new QPushButton(sdm.Translate(QStringLiteral("Sonraki")), this);
    BtnSonraki->setObjectName(QStringLiteral("BtnSonraki"));
    BtnOnayla = new QPushButton(sdm.Translate(QStringLiteral("&Onayla")), this);
    BtnOnayla->setObjectName(QStringLiteral("BtnOnayla"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    for (QPushButton *b : {BtnOnceki, BtnSonraki, BtnOnayla, BtnVazgec}) {
        b->setAutoDefault(false);
        b->setFont(big);
        row->addWidget(b);
    }
    MakeTouchTargets({BtnOnceki, BtnSonraki, BtnOnayla, BtnVazgec, EMasa, EGarson, EKisi});
    v->addLayout(row);

    connect(BtnOnayla, &QPushButton::clicked, this, &TFMasaGK::BtnOnaylaClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &TFMasaGK::BtnVazgecClick);
    connect(BtnOnceki, &QPushButton::clicked, this, [this] { page(false); });
    connect(BtnSonraki, &QPushButton::clicked, this, [this] { page(true); });
    // Both tile tabs share m_first, so switching tabs restarts at the first page before redrawing.
    // Otherwise an offset taken from the longer list could leave the other tab blank.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        m_first = 0;
        showTiles();
    });

    // The waiter's display name is looked up by code in the full waiter list. With duplicate codes
    // the last match wins, and an unknown code is shown as the code itself.
    EMasa->setText(fdm.Header(QStringLiteral("MASANO")).toString());
    m_waiterCode = fdm.Header(QStringLiteral("GARSONKODU")).toString();
    m_waiters = m_ops.AllWaiters();
    for (const TableOperations::Waiter &w : std::as_const(m_waiters))
        if (w.code == m_waiterCode)
            m_waiterName = w.name;
    EGarson->setText(m_waiterName.isEmpty() ? m_waiterCode : m_waiterName);
    m_tables = m_ops.DepartmentTables();
    // m_tables and m_waiters must both be loaded before this first draw of the table tab.
    showTiles();
}

void TFMasaGK::showTiles()
{
    // The person-count tab has no tiles, so paging is switched off there and nothing is rebuilt.
    QWidget *pageWidget = PageControl->currentWidget();
    if (pageWidget != m_tablePage && pageWidget != m_waiterPage) {
        BtnOnceki->setEnabled(false);
        BtnSonraki->setEnabled(false);
        return;
    }
    auto *tiles = pageWidget->findChild<QWidget *>(QStringLiteral("Tiles"));
    clearTiles(tiles);
    auto *grid = static_cast<QGridLayout *>(tiles->layout());
    const bool tables = pageWidget == m_tablePage;
    const int count = tables ? int(m_tables.size()) : int(m_waiters.size());
    const int shown = tileColumns * tileRows;
    // Draws the slice from m_first up to m_first + 30, cut short at the end of the list. With 47
    // tables and m_first at 30, indices 30–46 fill 17 tiles. Sonraki is then disabled, because 60
    // < 47 fails, and Önceki is enabled.
    for (int i = 0; i < shown && m_first + i < count; ++i) {
        QPushButton *b = nullptr;
        if (tables) {
            const QString table = m_tables.at(m_first + i);
            b = new QPushButton(table, tiles);
            b->setObjectName(QStringLiteral("Masa") + table);
            // The checked state marks the current choice. Every click redraws the page, so a
            // tile's own toggling never persists.
            b->setCheckable(true);
            b->setChecked(table == EMasa->text());
            connect(b, &QPushButton::clicked, this, [this, table] { TableTileClick(table); });
        } else {
            const TableOperations::Waiter w = m_waiters.at(m_first + i);
            b = new QPushButton(w.name, tiles);
            b->setObjectName(QStringLiteral("Garson") + w.code);
            b->setCheckable(true);
            b->setChecked(w.code == m_waiterCode);
            connect(b, &QPushButton::clicked, this, [this, w] { WaiterTileClick(w); });
        }
        b->setAutoDefault(false);
        MakeTouchTargets({b});
        b->setMinimumWidth(130);
        // Tile i goes to row i / 6, column i % 6; for example, tile 13 lands at row 2, column 1.
        grid->addWidget(b, i / tileColumns, i % tileColumns);
    }
    BtnOnceki->setEnabled(m_first > 0);
    BtnSonraki->setEnabled(m_first + shown < count);
}

void TFMasaGK::page(bool forward)
{
    // The step comes from TableOperations and is at least 1, so paging always moves. Going back
    // clamps at 0. Going forward is bounded only by showTiles disabling Sonraki once the last tile
    // is in view.
    const int step = qMax(1, m_ops.pagingRows(forward));
    m_first = forward ? m_first + step : qMax(0, m_first - step);
    showTiles();
}

void TFMasaGK::TableTileClick(const QString &tableNo)
{
    // Only the edit changes here. showTiles compares each table to it for the checked mark, and
    // BtnOnaylaClick reads it.
    EMasa->setText(tableNo);
    showTiles();
}

void TFMasaGK::WaiterTileClick(const TableOperations::Waiter &waiter)
{
    // Both code and name are kept because ChangeCheck receives both, while the field shows just
    // the name.
    m_waiterCode = waiter.code;
    m_waiterName = waiter.name;
    EGarson->setText(waiter.name);
    showTiles();
}

void TFMasaGK::PersonKeyClick(const QString &key)
{
    // Keys append as text, so "00" adds two zeros. No numeric range is checked here, and
    // ChangeCheck receives the raw text.
    if (key.isEmpty())
        EKisi->clear();
    else
        EKisi->setText(EKisi->text() + key);
}

void TFMasaGK::BtnOnaylaClick()
{
    QString summary;
    // Stay leaves the dialog open for another try. Only Saved sets sendOrders, taking it from
    // sendAfterChange. Unchanged accepts with sendOrders still false, and Stopped rejects.
    switch (
        m_ops.ChangeCheck({EMasa->text(), m_waiterCode, m_waiterName, EKisi->text()}, &summary)) {
    case TableOperations::ChangeResult::Stay:
        return;
    case TableOperations::ChangeResult::Saved:
        sendOrders = m_ops.sendAfterChange();
        accept();
        return;
    case TableOperations::ChangeResult::Unchanged:
        accept();
        return;
    case TableOperations::ChangeResult::Stopped:
        reject();
        return;
    }
}

void TFMasaGK::BtnVazgecClick()
{
    // Cancel first reports its translated message through fdm's PosMessage, then rejects, just as
    // a Stopped confirm does.
    m_fdm.PosMessage(m_sdm.Translate(QStringLiteral("İşlem İptal Edildi...")),
                     false,
                     0,
                     QStringLiteral("maroon"));
    reject();
}
