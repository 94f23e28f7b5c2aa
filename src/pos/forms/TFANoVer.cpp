/*
 * A dialog for typing a check number on an on-screen keyboard, starting from the loaded check's
 * ADISYONNO header value. Each letter, digit and blank key inserts its text at the cursor of the
 * field. SİL clears the field, Vazgeç rejects the dialog, and "ANo ya Yaz" writes the field into
 * the header and accepts. No key takes focus, so the field keeps its cursor while the keys are
 * tapped.
 */
#include "TFANoVer.h"

#include "TFDM.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFANoVer::TFANoVer(TFSDM &sdm, TFDM &fdm, QWidget *parent)
    : QDialog(parent)
    , m_fdm(fdm)
{
    setObjectName(QStringLiteral("FANoVer"));
    setWindowTitle(sdm.Translate(QStringLiteral("Adisyon No Ver")));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    QFont big = font();
    big.setPointSize(big.pointSize() + 6);
    EAdisyonNo = new QLineEdit(fdm.Header(QStringLiteral("ADISYONNO")).toString(), this);
    EAdisyonNo->setObjectName(QStringLiteral("EAdisyonNo"));
    // The field holds at most 15 characters; QLineEdit cuts off inserts beyond that.
    EAdisyonNo->setMaxLength(15);
    EAdisyonNo->setFont(big);
    v->addWidget(EAdisyonNo);
    // The letters with the Turkish ones, the digits and a blank.
    QStringList letters;
    // There are 26 plain letters, 6 Turkish letters, 10 digits and a blank, 43 keys in all.
    for (char c = 'A'; c <= 'Z'; ++c)
        letters << QString(QLatin1Char(c));
    letters << QStringLiteral("Ç") << QStringLiteral("Ğ") << QStringLiteral("İ")
            << QStringLiteral("Ö") << QStringLiteral("Ş") << QStringLiteral("Ü");
    for (char c = '0'; c <= '9'; ++c)
        letters << QString(QLatin1Char(c));
    letters << QStringLiteral(" ");
    auto *keys = new QGridLayout;
    // Ten keys go on each row: the 43 keys fill rows 0 to 4, and the blank sits alone at row 4,
    // column 2.
    for (int i = 0; i < letters.size(); ++i) {
        const QString key = letters.at(i);
        auto *b = new QPushButton(
            key == QLatin1String(" ") ? sdm.Translate(QStringLiteral("Boşluk")) : key, this);
        // Object names follow the key, such as BtnA or BtnÇ, and the blank key is BtnBosluk.
        b->setObjectName(key == QLatin1String(" ") ? QStringLiteral("BtnBosluk")
                                                   : QStringLiteral("Btn") + key);
        // NoFocus keeps the line edit focused, so insert() puts the text at its cursor.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setFont(big);
        MakeTouchTargets({b});
        connect(b, &QPushButton::clicked, this, [this, key] { EAdisyonNo->insert(key); });
        keys->addWidget(b, i / 10, i % 10);
    }
    v->addLayout(keys);
    auto *row = new QHBoxLayout;
    BtnSil = new QPushButton(sdm.Translate(QStringLiteral("SİL")), this);
    BtnSil->setObjectName(QStringLiteral("BtnSil"));
    BtnYaz = new QPushButton(sdm.Translate(QStringLiteral("ANo ya Yaz")), this);
    BtnYaz->setObjectName(QStringLiteral("BtnYaz"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    for (QPushButton *b : {BtnSil, BtnYaz, BtnVazgec}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(big);
        row->addWidget(b);
    }
    MakeTouchTargets({EAdisyonNo, BtnSil, BtnYaz, BtnVazgec});
    v->addLayout(row);
    connect(BtnSil, &QPushButton::clicked, EAdisyonNo, &QLineEdit::clear);
    connect(BtnYaz, &QPushButton::clicked, this, &TFANoVer::BtnYazClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
}

void TFANoVer::BtnYazClick()
{
    // With no check loaded the text is not written anywhere, but the dialog still accepts.
    if (m_fdm.CheckLoaded())
        m_fdm.SetHeader(QStringLiteral("ADISYONNO"), EAdisyonNo->text());
    accept();
}
