/*
 * Builds a touch inquiry dialog with a room field, a card field and a keypad, looks the guest up
 * through GuestSearch, and lists the result as caption and value rows in PBilgi. The keypad writes
 * into whichever field last had focus, tracked in m_lastField. Its keys never take focus
 * themselves. OdaBulClick clears the old result before each search, and YenidenClick resets
 * everything. Which fields are visible depends on a permission and on settings read once, in the
 * constructor.
 */
#include "TFOdaNoSorgu.h"

#include "DigitKeypad.h"
#include "GuestSearch.h"
#include "TFSDM.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFOdaNoSorgu::TFOdaNoSorgu(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
{
    setObjectName(QStringLiteral("FOdaNoSorgu"));
    setWindowTitle(sdm.Translate(QStringLiteral("Oda Sorgula")));
    resize(900, 640);
    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    // Keys get Qt::NoFocus so a tap leaves focus, and so m_lastField, on the field being typed
    // into.
    const auto touch = [this](const QString &name, const QString &caption) {
        auto *b = new QPushButton(m_sdm.Translate(caption), this);
        b->setObjectName(name);
        b->setMinimumSize(60, 60);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    const auto field = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setMinimumHeight(60);
        // The application-wide focus signal only records a field when it gains focus; losing focus
        // never clears m_lastField, so the keypad keeps writing into the last field used.
        connect(qApp, &QApplication::focusChanged, this, [this, e](QWidget *, QWidget *now) {
            if (now == e)
                m_lastField = e;
        });
        return e;
    };
    EOdaNo = field(QStringLiteral("EOdaNo"));
    EKartNo = field(QStringLiteral("EKartNo"));
    auto *roomLabel = new QLabel(sdm.Translate(QStringLiteral("Oda No")), this);
    auto *cardLabel = new QLabel(sdm.Translate(QStringLiteral("Kart No")), this);
    left->addWidget(roomLabel);
    left->addWidget(EOdaNo);
    left->addWidget(cardLabel);
    left->addWidget(EKartNo);
    auto *keys = new QGridLayout;
    const QStringList captions
        = CalculatorKeyCaptions({QStringLiteral("0"), QStringLiteral("T"), QStringLiteral("Sil")});
    for (int i = 0; i < captions.size(); ++i) {
        QPushButton *b = touch(QStringLiteral("Btn") + captions.at(i), captions.at(i));
        // Keys fill a grid three per row: caption index i goes to row i / 3, column i % 3, so
        // index 4 lands in row 1, column 1.
        keys->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, k = captions.at(i)] {
            // Before any field has had focus the keypad writes into the room field. "Sil" empties
            // the whole field rather than one character; every other caption is inserted at the
            // cursor as text.
            QLineEdit *target = m_lastField ? m_lastField : EOdaNo;
            if (k == QLatin1String("Sil"))
                target->clear();
            else
                target->insert(k);
        });
    }
    left->addLayout(keys);
    BtnOdaBul = touch(QStringLiteral("OdaBul"), QStringLiteral("Oda Bul"));
    BtnYeniden = touch(QStringLiteral("Yeniden"), QStringLiteral("Yeniden"));
    BtnVazgec = touch(QStringLiteral("BtnVazgec"), QStringLiteral("&Vazgeç"));
    for (QPushButton *b : {BtnOdaBul, BtnYeniden, BtnVazgec})
        left->addWidget(b);
    layout->addLayout(left, 1);
    PBilgi = new QWidget(this);
    m_values = new QGridLayout(PBilgi);
    m_values->setAlignment(Qt::AlignTop);
    layout->addWidget(PBilgi, 2);

    // The room field shows only when the "ODANO AKTIF" operation is allowed and "Oda No Kullan"
    // reads "1"; an unset key counts as "1".
    const bool roomField = sdm.OperationAllowed(QStringLiteral("ODANO AKTIF"))
                           && sdm.ReadSetting(QStringLiteral("Odeme"),
                                              QStringLiteral("Oda No Kullan"),
                                              QStringLiteral("1"))
                                  == QLatin1String("1");
    EOdaNo->setVisible(roomField);
    roomLabel->setVisible(roomField);
    sdm.ReadSetting(QStringLiteral("Odeme"), QStringLiteral("Kart No Kullan"), QStringLiteral("1"));
    // The card field's visibility rests on "Tanımlama Butonu Kullan" alone, with "1" when unset.
    const bool cardField = sdm.ReadSetting(QStringLiteral("Odeme"),
                                           QStringLiteral("Tanımlama Butonu Kullan"),
                                           QStringLiteral("1"))
                           == QLatin1String("1");
    EKartNo->setVisible(cardField);
    cardLabel->setVisible(cardField);

    connect(BtnOdaBul, &QPushButton::clicked, this, &TFOdaNoSorgu::OdaBulClick);
    connect(EOdaNo, &QLineEdit::returnPressed, this, &TFOdaNoSorgu::OdaBulClick);
    // Enter in the card field clears the room first, because OdaBulClick looks up by room whenever
    // a room is typed.
    connect(EKartNo, &QLineEdit::returnPressed, this, [this] {
        EOdaNo->clear();
        OdaBulClick();
    });
    connect(BtnYeniden, &QPushButton::clicked, this, &TFOdaNoSorgu::YenidenClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
}

// Replaces every shown row: takeAt(0) is repeated until the layout is empty, deleting each label
// and its layout item. m_shown is set first, so shown() matches the screen even for an empty list.
void TFOdaNoSorgu::showValues(const QList<QPair<QString, QString>> &values)
{
    m_shown = values;
    while (QLayoutItem *item = m_values->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int row = 0;
    for (const auto &[caption, value] : values) {
        // Captions go through the translator; values are shown as given, in bold.
        m_values->addWidget(new QLabel(m_sdm.Translate(caption), PBilgi), row, 0);
        auto *v = new QLabel(value, PBilgi);
        QFont f = v->font();
        f.setBold(true);
        v->setFont(f);
        m_values->addWidget(v, row, 1);
        ++row;
    }
}

void TFOdaNoSorgu::OdaBulClick()
{
    // The old result is cleared before searching, so a failed or refused look-up leaves the panel
    // empty.
    showValues({});
    const QString room = EOdaNo->text().trimmed();
    const QString card = EKartNo->text().trimmed();
    auto message = [this](const QString &text) {
        m_sdm.ui.posMessage(m_sdm.Translate(text), false, 20, QStringLiteral("red"));
    };
    // With both fields blank no search runs; only the message is shown.
    if (room.isEmpty() && card.isEmpty()) {
        message(QStringLiteral("Hesabı Seçiniz..."));
        return;
    }
    GuestSearch search(m_sdm);
    GuestSearch::Info info;
    QString error;
    // When both fields hold text the room is used and the card is ignored.
    const bool found = !room.isEmpty() ? search.InquireRoom(room, &info, &error)
                                       : search.InquireCard(card, &info, &error);
    if (!found) {
        message(error);
        (room.isEmpty() ? EKartNo : EOdaNo)->clear();
        return;
    }
    // A card number is not left on screen once it has been looked up.
    EKartNo->clear();
    showValues(info);
}

void TFOdaNoSorgu::YenidenClick()
{
    // Resets both fields and the panel; m_lastField is kept, so the keypad still writes into the
    // last field used.
    EOdaNo->clear();
    EKartNo->clear();
    showValues({});
}
