/*
 * Searches guests, rooms or member cards through GuestSearch and can pass one result to the
 * caller. The tab bar chooses the search page, and the text field, typed or filled from the
 * on-screen letter keyboard, is the query. Search stores the results in m_rows and mirrors them
 * into a nine-column read-only grid, so grid row i is m_rows[i]. "Seç ve Çeke Aktar" checks the
 * operation's permission, passes the current row to the chosen callback and accepts; the button is
 * hidden when there is no callback. Unless the integration setting is "0", only the card page is
 * searched and the tabs are hidden.
 */
#include "TFodaSor2.h"

#include "TFSDM.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

TFodaSor2::TFodaSor2(TFSDM &sdm,
                     std::function<void(const GuestSearch::Row &)> chosen,
                     QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_search(sdm)
    , m_chosen(std::move(chosen))
{
    setObjectName(QStringLiteral("FodaSor2"));
    setWindowTitle(sdm.Translate(QStringLiteral("Oda - Hesap Sor")));
    resize(1180, 740);
    auto *layout = new QVBoxLayout(this);
    Pages = new QTabBar(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    // The tab order must match page(): index 1 is rooms, 2 is cards, anything else is guests.
    for (const char *caption : {"Misafir", "Oda No", "Personel/Üye"})
        Pages->addTab(sdm.Translate(QString::fromUtf8(caption)));
    Pages->setMinimumHeight(60);
    layout->addWidget(Pages);
    auto *top = new QHBoxLayout;
    EAra = new QLineEdit(this);
    EAra->setObjectName(QStringLiteral("EAra"));
    EAra->setMinimumHeight(60);
    QFont f = EAra->font();
    f.setPointSize(16);
    EAra->setFont(f);
    // The buttons take no focus, so taps keep the cursor in EAra, where insert() adds the text.
    const auto touch = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(m_sdm.Translate(caption), this);
        b->setObjectName(name);
        b->setMinimumSize(60, 60);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    BtnAra = touch(QStringLiteral("BtnAra"), QStringLiteral("Ara"));
    BtnSil = touch(QStringLiteral("BtnSil"), QStringLiteral("SİL"));
    BtnHarfler = touch(QStringLiteral("BtnHarfler"), QStringLiteral("Harfler"));
    top->addWidget(EAra, 1);
    for (QPushButton *b : {BtnAra, BtnSil, BtnHarfler})
        top->addWidget(b);
    layout->addLayout(top);
    Grid = new QTableWidget(0, 9, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("AD"),
                                     QStringLiteral("KISI"),
                                     QStringLiteral("ODANO"),
                                     QStringLiteral("CITARIHI"),
                                     QStringLiteral("COUTTARIHI"),
                                     QStringLiteral("KONAKLAMA"),
                                     QStringLiteral("PAN"),
                                     QStringLiteral("ACENTA"),
                                     QStringLiteral("ODANOTU")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->setDefaultSectionSize(48);
    Grid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(Grid, 1);
    // The letter keyboard: a key appends its letter to the search text.
    PKlavye = new QWidget(this);
    PKlavye->setObjectName(QStringLiteral("PKlavye"));
    auto *keys = new QGridLayout(PKlavye);
    // There are 40 keys: 29 letters, 10 digits and a space. At 14 per row they fill rows 0 to 2.
    // For example, "Ç" at index 3 sits in row 0, column 3, and the space at index 39 sits in row
    // 2, column 11, captioned "Boşluk".
    const QString letters = QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ0123456789 ");
    for (int i = 0; i < letters.size(); ++i) {
        const QString key = letters.mid(i, 1);
        QPushButton *b = touch(QStringLiteral("BtnHarf%1").arg(i),
                               key == QLatin1String(" ") ? QStringLiteral("Boşluk") : key);
        keys->addWidget(b, i / 14, i % 14);
        // Each key's text is captured by value, so each button keeps its own letter.
        connect(b, &QPushButton::clicked, this, [this, key] { EAra->insert(key); });
    }
    PKlavye->setFixedHeight(310);
    layout->addWidget(PKlavye);
    auto *bottom = new QHBoxLayout;
    BtnSec = touch(QStringLiteral("BtnSec"), QStringLiteral("Seç ve Çeke Aktar"));
    BtnVazgec = touch(QStringLiteral("BtnVazgec"), QStringLiteral("&Vazgeç"));
    bottom->addWidget(BtnSec);
    bottom->addWidget(BtnVazgec);
    layout->addLayout(bottom);

    connect(BtnAra, &QPushButton::clicked, this, &TFodaSor2::Search);
    connect(EAra, &QLineEdit::returnPressed, this, &TFodaSor2::Search);
    connect(BtnSil, &QPushButton::clicked, this, [this] { EAra->clear(); });
    connect(BtnHarfler, &QPushButton::clicked, this, [this] {
        // Toggles the keyboard between its full height of 310 and a compact 190.
        PKlavye->setFixedHeight(PKlavye->height() > 200 ? 190 : 310);
    });
    // Changing the page reruns the search with the same text.
    connect(Pages, &QTabBar::currentChanged, this, &TFodaSor2::Search);
    connect(BtnSec, &QPushButton::clicked, this, &TFodaSor2::BtnSecClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);

    // Without a callback there is nothing to hand a row to, so the button is hidden.
    BtnSec->setVisible(bool(m_chosen));
    // Any value other than "0", not only 1 or 2, counts as outside hotel mode.
    const bool hotel = sdm.ReadSetting(QStringLiteral("Entegrasyon"),
                                       QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                                       QStringLiteral("0"))
                       == QLatin1String("0");
    if (!hotel) {
        // Outside hotel mode only cards can be searched.
        Pages->setCurrentIndex(2);
        Pages->setVisible(false);
    }
    Search();
}

GuestSearch::Page TFodaSor2::page() const
{
    // An index of -1, when there is no current tab, falls back to guests.
    switch (Pages->currentIndex()) {
    case 1:
        return GuestSearch::Page::Room;
    case 2:
        return GuestSearch::Page::Card;
    default:
        return GuestSearch::Page::Guest;
    }
}

void TFodaSor2::Search()
{
    m_rows = m_search.Search(page(), EAra->text());
    // Drops the old rows and their items before the new results are filled in.
    Grid->setRowCount(0);
    for (const GuestSearch::Row &r : m_rows) {
        const int row = Grid->rowCount();
        Grid->insertRow(row);
        // The cell order must match the header labels set in the constructor.
        const QStringList cells{r.name,
                                QString::number(r.person),
                                r.room,
                                r.checkIn,
                                r.checkOut,
                                r.stayType,
                                r.board,
                                r.agency,
                                r.note};
        for (int c = 0; c < cells.size(); ++c)
            Grid->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    }
    // Selecting the first row lets "Seç" work without a tap when there are results.
    if (!m_rows.isEmpty())
        Grid->selectRow(0);
}

void TFodaSor2::BtnSecClick()
{
    // The permission check comes before anything else, so a refused user changes nothing.
    if (!m_sdm.OperationAllowed(QStringLiteral("ODA SOR VE SECEREK AL")))
        return;
    const int row = Grid->currentRow();
    // currentRow is -1 when nothing is selected; the bound keeps it inside m_rows.
    if (row < 0 || row >= m_rows.size() || !m_chosen)
        return;
    // The callback runs while the dialog is still open, and accept follows.
    m_chosen(m_rows.at(row));
    accept();
}
