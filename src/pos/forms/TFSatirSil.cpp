/*
 * Builds the void dialog for one order line and passes each choice to Voids. The constructor lays
 * out the product name, the quantity field with its step buttons, the reason field with an
 * on-screen keyboard, and the three closing buttons. The keyboard types into m_target, which
 * FocusWatch keeps pointing at whichever of the two fields last got focus. "Artır" and "Azalt" let
 * Voids rewrite the quantity text. "&İptal" and "&Zayii" both go through finish(), which closes
 * the dialog or keeps it open depending on what Voids::VoidLine returns.
 */
#include "TFSatirSil.h"

#include "TFSDM.h"
#include "TouchTargets.h"
#include "Voids.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes one key of the dialog. NoFocus keeps a pressed key from taking focus away from the field
// being typed into, so m_target stays put. With autoDefault off, Enter in a field does not press
// the key.
QPushButton *key(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    MakeTouchTargets({b});
    return b;
}

// Remembers which of the dialog's fields the keyboard types into.
class FocusWatch : public QObject
{
public:
    FocusWatch(QObject *parent, std::function<void(QLineEdit *)> focused)
        : QObject(parent)
        , m_focused(std::move(focused))
    {}
    // Returns false so the focus event still reaches the field. The filter only watches events and
    // never consumes them.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto *edit = qobject_cast<QLineEdit *>(watched))
                m_focused(edit);
        return false;
    }

private:
    std::function<void(QLineEdit *)> m_focused;
};

} // namespace

// The product name and the starting quantity both come from Voids for this row. The reason field
// and keyboard are built either way but shown only when Voids::ReasonShown is true.
TFSatirSil::TFSatirSil(TFSDM &sdm, Voids &voids, int row, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_voids(voids)
    , m_row(row)
{
    setObjectName(QStringLiteral("FSatirSil"));
    setWindowTitle(sdm.Translate(QStringLiteral("Satır Sil")));
    auto *v = new QVBoxLayout(this);
    LUrun = new QLabel(voids.ProductName(row), this);
    LUrun->setObjectName(QStringLiteral("LUrun"));
    QFont big = LUrun->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    LUrun->setFont(big);
    v->addWidget(LUrun);

    auto *quantity = new QHBoxLayout;
    auto *quantityLabel = new QLabel(sdm.Translate(QStringLiteral("İade Adedi")), this);
    quantityLabel->setFont(big);
    EAdet = new QLineEdit(voids.InitialQuantity(row), this);
    EAdet->setObjectName(QStringLiteral("EAdet"));
    EAdet->setFont(big);
    EAdet->setAlignment(Qt::AlignRight);
    EAdet->setMaximumWidth(160);
    BtnAzalt = key(this, QStringLiteral("BtnAzalt"), sdm.Translate(QStringLiteral("Azalt")));
    BtnArtir = key(this, QStringLiteral("BtnArtir"), sdm.Translate(QStringLiteral("Artır")));
    BtnAzalt->setMinimumWidth(120);
    BtnArtir->setMinimumWidth(120);
    quantity->addWidget(quantityLabel);
    quantity->addWidget(EAdet);
    quantity->addWidget(BtnAzalt);
    quantity->addWidget(BtnArtir);
    quantity->addStretch(1);
    v->addLayout(quantity);

    ESebep = new QLineEdit(this);
    ESebep->setObjectName(QStringLiteral("ESebep"));
    // Limits the reason to the width Voids uses, so typing stops at the length Voids will accept.
    ESebep->setMaxLength(Voids::reasonWidth);
    ESebep->setFont(big);
    ESebep->setPlaceholderText(sdm.Translate(QStringLiteral("İptal Sebebi")));
    v->addWidget(ESebep);
    // buildKeyboard runs before m_target is set further down, and nothing can press a key until
    // the constructor returns.
    PKlavye = buildKeyboard();
    v->addWidget(PKlavye);
    const bool reasons = voids.ReasonShown();
    ESebep->setVisible(reasons);
    PKlavye->setVisible(reasons);
    MakeTouchTargets({EAdet, ESebep});

    auto *buttons = new QGridLayout;
    BtnIptal = new QPushButton(sdm.Translate(QStringLiteral("&İptal")), this);
    BtnIptal->setObjectName(QStringLiteral("BtnIptal"));
    BtnZayii = new QPushButton(sdm.Translate(QStringLiteral("&Zayii")), this);
    BtnZayii->setObjectName(QStringLiteral("BtnZayii"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("&Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    for (QPushButton *b : {BtnIptal, BtnZayii, BtnVazgec}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(180);
        b->setFont(big);
    }
    MakeTouchTargets({BtnIptal, BtnZayii, BtnVazgec});
    buttons->addWidget(BtnIptal, 0, 0);
    buttons->addWidget(BtnZayii, 0, 1);
    buttons->addWidget(BtnVazgec, 0, 2);
    buttons->addWidget(new QLabel(sdm.Translate(QStringLiteral("(Stoktan Düşmez)")), this),
                       1,
                       0,
                       Qt::AlignHCenter);
    buttons->addWidget(
        new QLabel(sdm.Translate(QStringLiteral("(Stoktan Düşer)")), this), 1, 1, Qt::AlignHCenter);
    v->addLayout(buttons);

    // The first field the keyboard types into: the reason field when it is shown, otherwise the
    // quantity field.
    m_target = reasons ? ESebep : EAdet;
    // The watcher is a child of the dialog and is destroyed with it. Only the two fields it is
    // installed on can change m_target.
    auto *watch = new FocusWatch(this, [this](QLineEdit *edit) { m_target = edit; });
    EAdet->installEventFilter(watch);
    ESebep->installEventFilter(watch);
    connect(BtnArtir, &QPushButton::clicked, this, &TFSatirSil::BtnArtirClick);
    connect(BtnAzalt, &QPushButton::clicked, this, &TFSatirSil::BtnAzaltClick);
    connect(BtnIptal, &QPushButton::clicked, this, &TFSatirSil::BtnIptalClick);
    connect(BtnZayii, &QPushButton::clicked, this, &TFSatirSil::BtnZayiiClick);
    // Vazgeç rejects without calling Voids, so nothing is written.
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    if (reasons)
        ESebep->setFocus();
}

QWidget *TFSatirSil::buildKeyboard()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("PKlavye"));
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    const QStringList rows{QStringLiteral("1234567890"),
                           QStringLiteral("QWERTYUIOPĞÜ"),
                           QStringLiteral("ASDFGHJKLŞİ"),
                           QStringLiteral("ZXCVBNMÖÇ.,")};
    // One key per character, in rows 0 to 3. Each key is named "Tus" plus its letter, for example
    // "TusQ".
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QString letter = rows.at(r).mid(c, 1);
            QPushButton *b = key(page, QStringLiteral("Tus") + letter, letter);
            // letter is captured by value, so each key keeps its own character after the loop
            // variable goes away.
            connect(b, &QPushButton::clicked, this, [this, letter] { type(letter); });
            grid->addWidget(b, r, c);
        }
    QPushButton *space
        = key(page, QStringLiteral("TusBosluk"), m_sdm.Translate(QStringLiteral("Boşluk")));
    QPushButton *back = key(page, QStringLiteral("TusGeri"), QStringLiteral("<-"));
    // Row 4 holds the space key across columns 2 to 7 and the backspace key across columns 8 and
    // 9.
    grid->addWidget(space, 4, 2, 1, 6);
    grid->addWidget(back, 4, 8, 1, 2);
    connect(space, &QPushButton::clicked, this, [this] { type(QStringLiteral(" ")); });
    connect(back, &QPushButton::clicked, this, [this] { m_target->backspace(); });
    return page;
}

void TFSatirSil::type(const QString &text)
{
    m_target->insert(text);
}

void TFSatirSil::BtnArtirClick()
{
    QString text = EAdet->text();
    // Voids changes the text through the pointer. The field is updated only when Voids returns
    // true, so a refused step leaves the quantity unchanged.
    if (m_voids.Increase(m_row, &text))
        EAdet->setText(text);
}

void TFSatirSil::BtnAzaltClick()
{
    QString text = EAdet->text();
    if (m_voids.Decrease(m_row, &text))
        EAdet->setText(text);
}

void TFSatirSil::finish(bool waste)
{
    // Voids receives the quantity and reason exactly as typed; the waste flag tells it whether
    // stock is reduced.
    switch (m_voids.VoidLine(m_row, EAdet->text(), ESebep->text(), waste)) {
    // Done means the void lines were written.
    case Voids::Outcome::Done:
        accept();
        break;
    // Closed means the void was refused for good, so the dialog ends as rejected.
    case Voids::Outcome::Closed:
        reject();
        break;
    // Stay keeps the dialog open so the user can correct the quantity or reason and press again.
    case Voids::Outcome::Stay:
        break;
    }
}

void TFSatirSil::BtnIptalClick()
{
    finish(false);
}

void TFSatirSil::BtnZayiiClick()
{
    finish(true);
}
