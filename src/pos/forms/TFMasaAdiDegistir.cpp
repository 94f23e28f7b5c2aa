/*
 * Edits the loaded check's table number, persons and name in a dialog with a touch keypad.
 * Whichever line edit last took focus is the keypad's target, and each key inserts its caption
 * there. Kaydet hands all three texts to TableOperations::RenameCheck and closes the dialog only
 * when that call succeeds. Otherwise focus goes back to the table number.
 */
#include "TFMasaAdiDegistir.h"

#include "TFDM.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFMasaAdiDegistir::TFMasaAdiDegistir(TFSDM &sdm, TFDM &fdm, QWidget *parent)
    : QDialog(parent)
    , m_ops(sdm, fdm)
{
    setObjectName(QStringLiteral("FMasaAdiDegistir"));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    QFont big = font();
    // Labels, fields and buttons use a font four points above the dialog's.
    big.setPointSize(big.pointSize() + 4);
    auto *fields = new QGridLayout;
    // The dialog filters each edit's events, so its focus-ins reach eventFilter and move the
    // keypad target.
    const auto field = [&](const char *caption, const char *name, const QVariant &value, int row) {
        auto *l = new QLabel(sdm.Translate(QString::fromUtf8(caption)), this);
        l->setFont(big);
        auto *e = new QLineEdit(value.toString(), this);
        e->setObjectName(QString::fromLatin1(name));
        e->setFont(big);
        e->installEventFilter(this);
        l->setBuddy(e); // "&Masa No" takes Alt+M
        fields->addWidget(l, row, 0);
        fields->addWidget(e, row, 1);
        return e;
    };
    EMasaNo = field("&Masa No", "EMasaNo", fdm.Header(QStringLiteral("MASANO")), 0);
    // The table number's limit comes from TableOperations.
    EMasaNo->setMaxLength(TableOperations::maxTableNumberLength);
    EKisi = field("Kişi", "EKisi", fdm.Header(QStringLiteral("KISI")), 1);
    EAdi = field("Adı", "EAdi", fdm.Header(QStringLiteral("ADISYONNO")), 2);
    // The name is held to 15 characters; the persons field has no limit here.
    EAdi->setMaxLength(15);
    BtnAdSil = new QPushButton(sdm.Translate(QStringLiteral("Sil")), this);
    BtnAdSil->setObjectName(QStringLiteral("BtnAdSil"));
    fields->addWidget(BtnAdSil, 2, 2);
    v->addLayout(fields);
    // Until a field takes focus, the keys write into the table number.
    m_field = EMasaNo;

    QStringList captions;
    // The 37 captions are 1 to 9, 0, "/" and A to Z. At ten per row they land as: row 0 holds 1
    // through 0, row 1 holds "/" and A to I, row 2 holds J to S, row 3 holds T to Z.
    for (char c = '1'; c <= '9'; ++c)
        captions << QString(QLatin1Char(c));
    captions << QStringLiteral("0") << QStringLiteral("/");
    for (char c = 'A'; c <= 'Z'; ++c)
        captions << QString(QLatin1Char(c));
    auto *keys = new QGridLayout;
    for (int i = 0; i < captions.size(); ++i) {
        const QString key = captions.at(i);
        auto *b = new QPushButton(key, this);
        b->setObjectName(key == QLatin1String("/") ? QStringLiteral("BtnBolu")
                                                   : QStringLiteral("Btn") + key);
        // A key never takes focus, so the caret stays in the field the keypad writes to.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        MakeTouchTargets({b});
        // QLineEdit::insert writes at the cursor and replaces any selected text.
        connect(b, &QPushButton::clicked, this, [this, key] { m_field->insert(key); });
        keys->addWidget(b, i / 10, i % 10);
    }
    v->addLayout(keys);
    auto *row = new QHBoxLayout;
    BtnSil = new QPushButton(sdm.Translate(QStringLiteral("Sil")), this);
    BtnSil->setObjectName(QStringLiteral("BtnSil"));
    BtnKaydet = new QPushButton(sdm.Translate(QStringLiteral("&Kaydet")), this);
    BtnKaydet->setObjectName(QStringLiteral("BtnKaydet"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    for (QPushButton *b : {BtnAdSil, BtnSil, BtnKaydet, BtnVazgec}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(big);
    }
    row->addWidget(BtnSil);
    row->addWidget(BtnKaydet);
    row->addWidget(BtnVazgec);
    MakeTouchTargets({EMasaNo, EKisi, EAdi, BtnAdSil, BtnSil, BtnKaydet, BtnVazgec});
    v->addLayout(row);
    // This Sil clears only the name. The lower Sil clears whichever field is the keypad target.
    connect(BtnAdSil, &QPushButton::clicked, EAdi, &QLineEdit::clear);
    connect(BtnSil, &QPushButton::clicked, this, [this] { m_field->clear(); });
    connect(BtnKaydet, &QPushButton::clicked, this, &TFMasaAdiDegistir::BtnKaydetClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
}

bool TFMasaAdiDegistir::eventFilter(QObject *watched, QEvent *event)
{
    // Only a line edit's focus-in changes the target, and the event is passed on, not consumed.
    if (event->type() == QEvent::FocusIn)
        if (auto *e = qobject_cast<QLineEdit *>(watched))
            m_field = e;
    return QDialog::eventFilter(watched, event);
}

void TFMasaAdiDegistir::BtnKaydetClick()
{
    // On failure the focus moves to the table number, which also makes it the keypad target again.
    if (m_ops.RenameCheck(EMasaNo->text(), EKisi->text(), EAdi->text()))
        accept();
    else
        EMasaNo->setFocus();
}
