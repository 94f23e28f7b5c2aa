/*
 * Lets the user pick a discount definition from paged tiles, type a reason on an on-screen
 * keyboard, and apply or remove a discount through Discounts::DefinitionPicker. The definitions
 * are loaded once, in the constructor. m_first indexes the first tile of the shown page, and
 * m_chosen indexes the chosen definition in the full list, so a choice outlives paging. showTiles
 * rebuilds the page's buttons on each page change, and the results of Choose and Remove decide
 * whether the dialog closes.
 */
#include "TFIndSec.h"

#include "TFDM.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFIndSec::TFIndSec(TFSDM &sdm, TFDM &fdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_picker(sdm, fdm)
{
    setObjectName(QStringLiteral("FIndSec"));
    setWindowTitle(sdm.Translate(QStringLiteral("İndirim Tanımları")));
    QFont big = font();
    big.setPointSize(big.pointSize() + 3);
    setFont(big);
    auto *v = new QVBoxLayout(this);

    PTiles = new QWidget(this);
    PTiles->setObjectName(QStringLiteral("PTiles"));
    m_grid = new QGridLayout(PTiles);
    m_grid->setContentsMargins(0, 0, 0, 0);
    v->addWidget(PTiles, 1);
    auto *paging = new QHBoxLayout;
    BtnOnceki = new QPushButton(QStringLiteral("◀"), this);
    BtnOnceki->setObjectName(QStringLiteral("BtnOnceki"));
    BtnSonraki = new QPushButton(QStringLiteral("▶"), this);
    BtnSonraki->setObjectName(QStringLiteral("BtnSonraki"));
    paging->addWidget(BtnOnceki);
    paging->addStretch(1);
    paging->addWidget(BtnSonraki);
    v->addLayout(paging);

    auto *reasonRow = new QHBoxLayout;
    reasonRow->addWidget(new QLabel(sdm.Translate(QStringLiteral("Sebep")), this));
    ESebep = new QLineEdit(this);
    ESebep->setObjectName(QStringLiteral("ESebep"));
    // The reason is capped at the picker's width, so typed text always fits it.
    ESebep->setMaxLength(Discounts::DefinitionPicker::reasonWidth);
    reasonRow->addWidget(ESebep, 1);
    v->addLayout(reasonRow);

    // The letter keyboard: each key appends its caption; "SİL" takes the last character back.
    const QStringList keyRows{QStringLiteral("1234567890"),
                              QStringLiteral("QWERTYUIOPĞÜ"),
                              QStringLiteral("ASDFGHJKLŞİ"),
                              QStringLiteral("ZXCVBNMÖÇ.")};
    auto *keyboard = new QGridLayout;
    keyboard->setSpacing(3);
    QList<QWidget *> targets;
    for (int r = 0; r < keyRows.size(); ++r) {
        const QString &letters = keyRows.at(r);
        for (int c = 0; c < letters.size(); ++c) {
            // Each key is one character of its row, and the button is named "Key" plus that
            // character.
            const QString caption = letters.mid(c, 1);
            auto *b = new QPushButton(caption, this);
            b->setObjectName(QStringLiteral("Key") + caption);
            b->setFocusPolicy(Qt::NoFocus);
            b->setAutoDefault(false);
            connect(b, &QPushButton::clicked, this, [this, caption] { ESebep->insert(caption); });
            keyboard->addWidget(b, r, c);
            targets << b;
        }
    }
    auto *space = new QPushButton(sdm.Translate(QStringLiteral("Boşluk")), this);
    space->setObjectName(QStringLiteral("KeyBosluk"));
    connect(space, &QPushButton::clicked, this, [this] { ESebep->insert(QStringLiteral(" ")); });
    // Space takes the two free cells at the end of the ten-key last row; "SİL" takes the free cell
    // after the eleven-key third row.
    keyboard->addWidget(space, 3, 10, 1, 2);
    auto *erase = new QPushButton(QStringLiteral("SİL"), this);
    erase->setObjectName(QStringLiteral("KeySil"));
    // Backspace removes the character before the cursor, or the selection if there is one.
    connect(erase, &QPushButton::clicked, this, [this] { ESebep->backspace(); });
    keyboard->addWidget(erase, 2, 11);
    for (QPushButton *b : {space, erase}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        targets << b;
    }
    v->addLayout(keyboard);

    auto *actions = new QHBoxLayout;
    BtnSec = new QPushButton(sdm.Translate(QStringLiteral("İndirimi Seç")), this);
    BtnSec->setObjectName(QStringLiteral("BtnSec"));
    BtnIndSil = new QPushButton(sdm.Translate(QStringLiteral("İndirimi Sil")), this);
    BtnIndSil->setObjectName(QStringLiteral("BtnIndSil"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    for (QPushButton *b : {BtnSec, BtnIndSil, BtnVazgec}) {
        b->setAutoDefault(false);
        actions->addWidget(b);
        targets << b;
    }
    v->addLayout(actions);
    targets << BtnOnceki << BtnSonraki << ESebep;
    for (QWidget *w : targets)
        MakeTouchTargets({w});

    connect(BtnSec, &QPushButton::clicked, this, &TFIndSec::BtnSecClick);
    connect(BtnIndSil, &QPushButton::clicked, this, &TFIndSec::BtnIndSilClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnOnceki, &QPushButton::clicked, this, [this] {
        // Moves back a page, clamped at the first tile.
        m_first = qMax(0, m_first - columns * rows);
        showTiles();
    });
    connect(BtnSonraki, &QPushButton::clicked, this, [this] {
        // Moves on only when a further page exists; if a page held 12 tiles, 30 definitions would
        // give m_first 0, 12, 24 and then stop.
        if (m_first + columns * rows < m_definitions.size())
            m_first += columns * rows;
        showTiles();
    });

    QString error;
    m_definitions = m_picker.Definitions(&error);
    // A load error is shown but the dialog still opens with whatever list came back.
    if (!error.isEmpty())
        sdm.ShowError(error);
    showTiles();
    ESebep->setFocus();
}

void TFIndSec::showTiles()
{
    // The previous page's buttons are deleted, which also removes them from the grid, before the
    // new page's are built.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    for (int i = 0; i < columns * rows && m_first + i < m_definitions.size(); ++i) {
        const int index = m_first + i;
        const auto &d = m_definitions.at(index);
        auto *b = new QPushButton(d.name, PTiles);
        b->setObjectName(QStringLiteral("Ind") + QString::number(d.id));
        b->setCheckable(true);
        // The checked state comes from m_chosen, so a choice made on another page shows again when
        // its page returns.
        b->setChecked(index == m_chosen);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setStyleSheet(
            QStringLiteral("QPushButton:checked { background: #2e7d32; color: white; }"));
        MakeTouchTargets({b});
        // The tiles are checkable but not grouped, so a click unchecks the others on the page by
        // hand.
        connect(b, &QPushButton::clicked, this, [this, index, b] {
            m_chosen = index;
            for (QPushButton *t : std::as_const(m_tiles))
                t->setChecked(t == b);
        });
        m_grid->addWidget(b, i / columns, i % columns);
        m_tiles << b;
    }
    BtnOnceki->setEnabled(m_first > 0);
    BtnSonraki->setEnabled(m_first + columns * rows < m_definitions.size());
}

QPushButton *TFIndSec::Tile(qint64 id) const
{
    // Only the current page's tiles exist, so a definition on another page gives null.
    return PTiles->findChild<QPushButton *>(QStringLiteral("Ind") + QString::number(id));
}

void TFIndSec::BtnSecClick()
{
    // Without a valid choice, a message appears and the picker is not called.
    if (m_chosen < 0 || m_chosen >= m_definitions.size()) {
        m_sdm.ShowInfo(m_sdm.Translate(QStringLiteral("İndirim Seçiniz")));
        return;
    }
    using Result = Discounts::DefinitionPicker::Result;
    const Result r = m_picker.Choose(m_definitions.at(m_chosen), ESebep->text());
    // Chosen and NoCheck both close the dialog; any other result keeps it open with focus in the
    // reason.
    if (r == Result::Chosen || r == Result::NoCheck)
        accept();
    else
        ESebep->setFocus();
}

void TFIndSec::BtnIndSilClick()
{
    // A failed Remove leaves the dialog open.
    if (m_picker.Remove())
        accept();
}
