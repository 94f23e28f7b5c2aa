/*
 * The room-charge payment screen of a check: the guest is found by room, card number, search or
 * the cash account through RoomCharge, and the amount is split among cash, card and folio through
 * Settlement, which is built over that RoomCharge. Every look-up ends in afterLookup, which resets
 * the split when a guest was found and redraws the labels and fields from the check header (TFDM)
 * and the settlement. A touch keypad types into the last focused field. Printing and closing hands
 * the check to SettleCheck and accepts only when it is settled. RunSettlement is the entry point:
 * it opens the screen only when the settlement start asks for it, and afterwards unloads or
 * reopens the check.
 */
#include "TFOdaNo.h"

#include "DigitKeypad.h"
#include "MifareReader.h"
#include "PaymentCardReader.h"
#include "RoomCharge.h"
#include "Settlement.h"
#include "TFDM.h"
#include "TFIndSec.h"
#include "TFKKSec.h"
#include "TFSDM.h"
#include "TFSeriOku.h"
#include "TFodaSor2.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The minimum height of every button and field, and the minimum width of every button.
constexpr int touchHeight = 60;
}

// m_settlement takes *m_room, so m_room has to be initialised first; that depends on the order the
// two members are declared in.
TFOdaNo::TFOdaNo(TFSDM &sdm, TFDM &fdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_fdm(fdm)
    , m_room(std::make_unique<RoomCharge>(sdm, fdm))
    , m_settlement(std::make_unique<Settlement>(sdm, fdm, *m_room))
{
    setObjectName(QStringLiteral("FOdaNo"));
    setWindowTitle(sdm.Translate(QStringLiteral("Oda No ")));
    resize(1200, 740);
    auto *main = new QHBoxLayout(this);

    // The guest.
    auto *guestBox = new QGroupBox(sdm.Translate(QStringLiteral("Misafir")), this);
    auto *guest = new QGridLayout(guestBox);
    EOdaNo = field(QStringLiteral("EOdaNo"));
    EKartNo = field(QStringLiteral("EKartNo"));
    EKisiNo = field(QStringLiteral("EKisiNo"));
    // The person number changes only through the arrows; the keypad skips read-only fields.
    EKisiNo->setReadOnly(true);
    BtnKisiUp = button(QStringLiteral("BtnKisiUp"), QStringLiteral("▲"));
    BtnKisiDown = button(QStringLiteral("BtnKisiDown"), QStringLiteral("▼"));
    BtnOdaBul = button(QStringLiteral("BtnOdaBul"), QStringLiteral("Oda &Bul"));
    BtnAra = button(QStringLiteral("BtnAra"), QStringLiteral("İsim/Oda/Personel Ara"));
    guest->addWidget(new QLabel(sdm.Translate(QStringLiteral("Oda No")), guestBox), 0, 0);
    guest->addWidget(EOdaNo, 0, 1, 1, 2);
    guest->addWidget(new QLabel(sdm.Translate(QStringLiteral("Kart No")), guestBox), 1, 0);
    guest->addWidget(EKartNo, 1, 1, 1, 2);
    guest->addWidget(new QLabel(sdm.Translate(QStringLiteral("KişiNo")), guestBox), 2, 0);
    guest->addWidget(EKisiNo, 2, 1);
    auto *steps = new QHBoxLayout;
    steps->addWidget(BtnKisiUp);
    steps->addWidget(BtnKisiDown);
    guest->addLayout(steps, 2, 2);
    guest->addWidget(BtnOdaBul, 3, 0, 1, 3);
    guest->addWidget(BtnAra, 4, 0, 1, 3);
    BtnKartOku = button(QStringLiteral("BtnKartOku"), QStringLiteral("Kart Oku"));
    guest->addWidget(BtnKartOku, 5, 0, 1, 3);
    POkuyucu = new QWidget(guestBox);
    POkuyucu->setObjectName(QStringLiteral("POkuyucu"));
    auto *readerRow = new QHBoxLayout(POkuyucu);
    readerRow->setContentsMargins(0, 0, 0, 0);
    LOkuyucu = new QLabel(POkuyucu);
    LOkuyucu->setObjectName(QStringLiteral("LOkuyucu"));
    BtnSeriOku = button(QStringLiteral("BtnSeriOku"), QStringLiteral("Okuyucu"));
    BtnSeriOku->setParent(POkuyucu);
    readerRow->addWidget(LOkuyucu, 1);
    readerRow->addWidget(BtnSeriOku);
    guest->addWidget(POkuyucu, 6, 0, 1, 3);
    LMisafir = new QLabel(guestBox);
    LMisafir->setObjectName(QStringLiteral("LMisafir"));
    // The same large bold font is used for the guest name, the net total and the change.
    QFont big = LMisafir->font();
    big.setPointSize(14);
    big.setBold(true);
    LMisafir->setFont(big);
    LDetay = new QLabel(guestBox);
    LDetay->setObjectName(QStringLiteral("LDetay"));
    LDetay->setWordWrap(true);
    LDetay->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    guest->addWidget(LMisafir, 7, 0, 1, 3);
    guest->addWidget(LDetay, 8, 0, 1, 3);
    guest->setRowStretch(8, 1);
    main->addWidget(guestBox, 3);

    // The totals and the split.
    auto *payBox = new QGroupBox(sdm.Translate(QStringLiteral("Ödeme Şekli")), this);
    auto *pay = new QGridLayout(payBox);
    LToplam = new QLabel(payBox);
    LInd = new QLabel(payBox);
    LNet = new QLabel(payBox);
    LToplam->setObjectName(QStringLiteral("LToplam"));
    LInd->setObjectName(QStringLiteral("LInd"));
    LNet->setObjectName(QStringLiteral("LNet"));
    LNet->setFont(big);
    pay->addWidget(new QLabel(sdm.Translate(QStringLiteral("Toplam:")), payBox), 0, 0);
    pay->addWidget(LToplam, 0, 1);
    pay->addWidget(new QLabel(sdm.Translate(QStringLiteral("İnd:")), payBox), 1, 0);
    pay->addWidget(LInd, 1, 1);
    pay->addWidget(new QLabel(sdm.Translate(QStringLiteral("Net:")), payBox), 2, 0);
    pay->addWidget(LNet, 2, 1);
    ENakit = field(QStringLiteral("ENakit"));
    EKK = field(QStringLiteral("EKK"));
    EFolyo = field(QStringLiteral("EFolyo"));
    BtnNakit = button(QStringLiteral("BtnNakit"), QStringLiteral("Nakit"));
    BtnKK = button(QStringLiteral("BtnKK"), QStringLiteral("K.Kartı"));
    BtnFolyo = button(QStringLiteral("BtnFolyo"), QStringLiteral("Folyo"));
    BtnKalanNakit = button(QStringLiteral("BtnKalanNakit"), QStringLiteral("Kalan"));
    BtnKalanKK = button(QStringLiteral("BtnKalanKK"), QStringLiteral("Kalan"));
    BtnKalanFolyo = button(QStringLiteral("BtnKalanFolyo"), QStringLiteral("Kalan"));
    // Each entry holds the "all" button, the amount field, the "Kalan" button and the share they
    // act on; the loop lays them out in grid rows 3 to 5.
    const QList<std::tuple<QPushButton *, QLineEdit *, QPushButton *, Settlement::Share>> shares{
        {BtnNakit, ENakit, BtnKalanNakit, Settlement::Share::Cash},
        {BtnKK, EKK, BtnKalanKK, Settlement::Share::Card},
        {BtnFolyo, EFolyo, BtnKalanFolyo, Settlement::Share::Folio}};
    int row = 3;
    for (const auto &[all, edit, rest, share] : shares) {
        pay->addWidget(all, row, 0);
        pay->addWidget(edit, row, 1);
        pay->addWidget(rest, row, 2);
        // A typed amount that has not yet finished editing reaches the settlement first, so PayAll
        // and PayRest work from what is on screen.
        connect(all, &QPushButton::clicked, this, [this, s = share] {
            commitEdits();
            m_settlement->PayAll(s);
            refresh();
        });
        connect(rest, &QPushButton::clicked, this, [this, s = share] {
            commitEdits();
            m_settlement->PayRest(s);
            refresh();
        });
        // editingFinished fires on Enter or when the field loses focus.
        connect(edit, &QLineEdit::editingFinished, this, [this, e = edit] { shareEdited(e); });
        ++row;
    }
    EVerilen = field(QStringLiteral("EVerilen"));
    LParaUstu = new QLabel(payBox);
    LParaUstu->setObjectName(QStringLiteral("LParaUstu"));
    LParaUstu->setFont(big);
    pay->addWidget(new QLabel(sdm.Translate(QStringLiteral("Verilen")), payBox), row, 0);
    pay->addWidget(EVerilen, row, 1);
    ++row;
    pay->addWidget(new QLabel(sdm.Translate(QStringLiteral("Para Üstü")), payBox), row, 0);
    pay->addWidget(LParaUstu, row, 1);
    ++row;
    EAdisyonNo = field(QStringLiteral("EAdisyonNo"));
    auto *paperLabel = new QLabel(sdm.Translate(QStringLiteral("Adisyon No")), payBox);
    pay->addWidget(paperLabel, row, 0);
    pay->addWidget(EAdisyonNo, row, 1);
    ++row;
    EFaturaUnvani = field(QStringLiteral("EFaturaUnvani"));
    EFaturaUnvani->setMaxLength(50);
    auto *titleLabel = new QLabel(sdm.Translate(QStringLiteral("Fatura Ünvanı")), payBox);
    pay->addWidget(titleLabel, row, 0);
    pay->addWidget(EFaturaUnvani, row, 1, 1, 2);
    pay->setRowStretch(row + 1, 1);
    main->addWidget(payBox, 3);
    // The change is recomputed at every keystroke; passing EVerilen as the field to keep still
    // lets all three share fields be rewritten.
    connect(EVerilen, &QLineEdit::textChanged, this, [this] { refresh(EVerilen); });

    // The keypad and the closing buttons.
    auto *right = new QVBoxLayout;
    auto *keys = new QGridLayout;
    // The keys are laid out three to a row by their index: index 4 goes to row 1, column 1. ","
    // becomes BtnVirgul, "Sil" becomes BtnSil, and any other caption c becomes "Btn" + c, so "7"
    // is Btn7.
    const QStringList captions = CalculatorKeyCaptions(
        {QStringLiteral("0"), QStringLiteral("T"), QStringLiteral(","), QStringLiteral("Sil")});
    for (int i = 0; i < captions.size(); ++i) {
        const QString name = captions.at(i) == QLatin1String(",") ? QStringLiteral("BtnVirgul")
                             : captions.at(i) == QLatin1String("Sil")
                                 ? QStringLiteral("BtnSil")
                                 : QStringLiteral("Btn") + captions.at(i);
        QPushButton *b = button(name, captions.at(i));
        b->setMinimumWidth(80);
        keys->addWidget(b, i / 3, i % 3);
        connect(b, &QPushButton::clicked, this, [this, k = captions.at(i)] { keypad(k); });
    }
    right->addLayout(keys);
    BtnYazdirKapat = button(QStringLiteral("BtnYazdirKapat"), QStringLiteral("&Yazdır+Kapat"));
    BtnYazdirCik = button(QStringLiteral("BtnYazdirCik"), QStringLiteral("&Yazdır && Çık"));
    BtnAraCikti = button(QStringLiteral("BtnAraCikti"), QStringLiteral("&Ara Çıktı"));
    BtnPesinAl = button(QStringLiteral("BtnPesinAl"), QStringLiteral("Peşin Al"));
    BtnIndirim = button(QStringLiteral("BtnIndirim"), QStringLiteral("İndirim Seç/Sil"));
    BtnVazgec = button(QStringLiteral("BtnVazgec"), QStringLiteral("&Vazgeç"));
    // The interim print needs the check print the main screen installs; until then its button
    // stays disabled.
    BtnAraCikti->setEnabled(false);
    for (QPushButton *b :
         {BtnYazdirKapat, BtnYazdirCik, BtnAraCikti, BtnPesinAl, BtnIndirim, BtnVazgec})
        right->addWidget(b);
    right->addStretch(1);
    main->addLayout(right, 2);

    // What the settings show.
    const QString department = sdm.departmentCode;
    // Each of these settings counts as on only when it reads exactly "1"; the third argument is
    // the value used when it is not set.
    BtnPesinAl->setVisible(fdm.tposMode
                           && setting(QStringLiteral("Gorunum"),
                                      QStringLiteral("Peşin Al Tusu Aktif"),
                                      QStringLiteral("1"))
                                  == QLatin1String("1"));
    payBox->setEnabled(setting(QStringLiteral("Gorunum"),
                               QStringLiteral("Hesap Al da Odeme Sekilleri Aktif"),
                               QStringLiteral("1"))
                       == QLatin1String("1"));
    BtnAraCikti->setVisible(
        setting(QStringLiteral("Gorunum"), QStringLiteral("Ara Cıktı Aktif"), QStringLiteral("0"))
        == QLatin1String("1"));
    BtnYazdirCik->setVisible(setting(QStringLiteral("Gorunum"),
                                     QStringLiteral("Odeme Alda Yazdir Cik Aktif"),
                                     QStringLiteral("0"))
                             == QLatin1String("1"));
    // The key carries the department code: for department "10" it reads "10 Kodlu Departmanda
    // Odeme Alda Yazdir Aktif".
    BtnYazdirKapat->setVisible(
        setting(QStringLiteral("Gorunum"),
                department + QStringLiteral(" Kodlu Departmanda Odeme Alda Yazdir Aktif"),
                QStringLiteral("1"))
        == QLatin1String("1"));
    const bool title = setting(QStringLiteral("Gorunum"),
                               QStringLiteral("Odeme Al da Fatura Unvani Goster"),
                               QStringLiteral("0"))
                       == QLatin1String("1");
    EFaturaUnvani->setVisible(title);
    titleLabel->setVisible(title);
    BtnIndirim->setVisible(fdm.tposMode
                           && setting(QStringLiteral("Gorunum"),
                                      QStringLiteral("Manual Indirim Aktif"),
                                      QStringLiteral("0"))
                                  == QLatin1String("1"));
    const bool paper = fdm.tposMode
                       && setting(QStringLiteral("Adisyon"),
                                  QStringLiteral("Evrak No Zorunlu"),
                                  QStringLiteral("0"))
                              == QLatin1String("1");
    EAdisyonNo->setVisible(paper);
    paperLabel->setVisible(paper);
    const bool cardField = setting(QStringLiteral("Odeme"),
                                   QStringLiteral("Tanımlama Butonu Kullan"),
                                   QStringLiteral("1"))
                           == QLatin1String("1");
    EKartNo->setVisible(cardField);

    connect(BtnOdaBul, &QPushButton::clicked, this, &TFOdaNo::BtnOdaBulClick);
    connect(EOdaNo, &QLineEdit::returnPressed, this, &TFOdaNo::BtnOdaBulClick);
    connect(EKartNo, &QLineEdit::returnPressed, this, &TFOdaNo::EKartNoEnter);
    connect(BtnKisiUp, &QPushButton::clicked, this, [this] {
        afterLookup(m_room->StepPerson(EOdaNo->text(), 1));
    });
    connect(BtnKisiDown, &QPushButton::clicked, this, [this] {
        afterLookup(m_room->StepPerson(EOdaNo->text(), -1));
    });
    connect(BtnYazdirKapat, &QPushButton::clicked, this, &TFOdaNo::BtnYazdirKapatClick);
    // After the same close, the login hook runs only when the check was settled and a hook is set.
    connect(BtnYazdirCik, &QPushButton::clicked, this, [this] {
        BtnYazdirKapatClick();
        if (m_settled && m_sdm.loginRequired)
            m_sdm.loginRequired();
    });
    connect(BtnPesinAl, &QPushButton::clicked, this, &TFOdaNo::BtnPesinAlClick);
    connect(BtnAra, &QPushButton::clicked, this, [this] {
        // The chosen row fills the room field and is looked up by its stay, person and account;
        // the card field is cleared first, so a room and a card number never show together.
        TFodaSor2 search(
            m_sdm,
            [this](const GuestSearch::Row &r) {
                EKartNo->clear();
                EOdaNo->setText(r.room);
                afterLookup(m_room->FindChosen(r.stay, r.person, r.account));
            },
            this);
        search.exec();
    });
    connect(BtnVazgec, &QPushButton::clicked, this, &TFOdaNo::BtnVazgecClick);
    connect(BtnAraCikti, &QPushButton::clicked, this, &TFOdaNo::BtnAraCiktiClick);
    // The manual discount definition of the check, applied by the settlement.
    connect(BtnIndirim, &QPushButton::clicked, this, [this] {
        TFIndSec picker(m_sdm, m_fdm, this);
        picker.exec();
    });

    // An empty code is returned when the card kind picker is cancelled.
    m_settlement->chooseCardKind = [this] { return TFKKSec::Choose(m_sdm, this); };
    m_settlement->OpenPaymentScreen();

    // The card readers: open while this screen is, reads go to this screen only.
    m_reader = new PaymentCardReader(sdm, this);
    const PaymentCardReader::Setup reader = m_reader->SetUpCardReader(true);
    BtnKartOku->setVisible(reader.readButton);
    // Reading an RfID card has no action yet: the button is shown, not pressed.
    BtnKartOku->setEnabled(false);
    POkuyucu->setVisible(reader.panel);
    LOkuyucu->setText(reader.portLabel);
    BtnSeriOku->setVisible(m_reader->mifare() != nullptr);
    connect(m_reader, &PaymentCardReader::cardRead, this, &TFOdaNo::CardRead);
    connect(BtnSeriOku, &QPushButton::clicked, this, [this] {
        if (!m_reader->mifare())
            return;
        TFSeriOku window(m_sdm, *m_reader->mifare(), this);
        window.exec();
    });
    // A guest already on the check (MUSTERIKODU not empty) counts as found, so the split is reset
    // for that guest at opening.
    EOdaNo->setText(m_settlement->prefilledRoom());
    afterLookup(!m_fdm.Header(QStringLiteral("MUSTERIKODU")).toString().isEmpty());
    EOdaNo->setFocus();
}

TFOdaNo::~TFOdaNo() = default;

QString TFOdaNo::setting(const QString &section, const QString &key, const QString &def)
{
    return m_sdm.ReadSetting(section, key, def);
}

QPushButton *TFOdaNo::button(const QString &name, const QString &caption)
{
    auto *b = new QPushButton(m_sdm.Translate(caption), this);
    b->setObjectName(name);
    b->setMinimumHeight(touchHeight);
    b->setMinimumWidth(touchHeight);
    // The buttons never take focus, so pressing a keypad key leaves m_lastField on the field being
    // typed into.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLineEdit *TFOdaNo::field(const QString &name)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMinimumHeight(touchHeight);
    QFont f = e->font();
    f.setPointSize(14);
    e->setFont(f);
    // Each field records itself when it gains focus; m_lastField keeps that field after focus
    // moves to something else.
    connect(qApp, &QApplication::focusChanged, this, [this, e](QWidget *, QWidget *now) {
        if (now == e)
            m_lastField = e;
    });
    return e;
}

double TFOdaNo::number(const QString &text) const
{
    // "," and "." both read as the decimal mark, as on the main screen.
    return m_sdm.regional.parseNumber(text.trimmed());
}

QString TFOdaNo::money(double value) const
{
    // Without thousands groups: the fields are typed into, and "1.234" alone would read back
    // as a decimal.
    return m_sdm.regional.formatNumber(value, m_sdm.standardDecimals, false);
}

void TFOdaNo::keypad(const QString &key)
{
    // With no field focused yet, the keypad types into the room field.
    QLineEdit *target = m_lastField ? m_lastField : EOdaNo;
    if (target->isReadOnly())
        return;
    // "Sil" clears the whole field, not a single character; "," inserts the decimal mark from the
    // settings, "," when unset.
    if (key == QLatin1String("Sil"))
        target->clear();
    else if (key == QLatin1String(","))
        target->insert(setting(QStringLiteral("Klavye"),
                               QStringLiteral("Rakamda Kusurat Isareti"),
                               QStringLiteral(",")));
    else
        target->insert(key);
    // A share amount goes to the settlement at every key, and refresh skips the field being typed
    // into, because rewriting it with the formatted amount ("12," becoming "12,00") would put the
    // next digit after the decimals.
    if (target == ENakit || target == EKK || target == EFolyo) {
        m_settlement->SetShareAmount(shareOf(target), number(target->text()));
        refresh(target);
    }
}

Settlement::Share TFOdaNo::shareOf(QLineEdit *edit) const
{
    return edit == ENakit ? Settlement::Share::Cash
           : edit == EKK  ? Settlement::Share::Card
                          : Settlement::Share::Folio;
}

void TFOdaNo::commitEdits()
{
    // Only the focused or last focused share field is pushed; the others already reached the
    // settlement through editingFinished or the keypad.
    for (QLineEdit *e : {ENakit, EKK, EFolyo})
        if (e->hasFocus() || e == m_lastField)
            m_settlement->SetShareAmount(shareOf(e), number(e->text()));
}

void TFOdaNo::shareEdited(QLineEdit *edit)
{
    const Settlement::Share share = shareOf(edit);
    // The amount is set before ShareLeft is asked about that share, and then every field is
    // redrawn, the edited one included.
    m_settlement->SetShareAmount(share, number(edit->text()));
    m_settlement->ShareLeft(share);
    refresh();
}

void TFOdaNo::refresh(QLineEdit *keep)
{
    // The totals come from the check header: STOPLAM before the discount, TOPLAM after it.
    LToplam->setText(money(m_fdm.Header(QStringLiteral("STOPLAM")).toDouble()));
    LInd->setText(money(m_fdm.TotalDiscount()));
    LNet->setText(money(m_fdm.Header(QStringLiteral("TOPLAM")).toDouble()));
    const auto show = [this, keep](QLineEdit *e, Settlement::Share s) {
        if (e != keep)
            e->setText(money(m_settlement->ShareAmount(s)));
    };
    show(ENakit, Settlement::Share::Cash);
    show(EKK, Settlement::Share::Card);
    show(EFolyo, Settlement::Share::Folio);
    EKisiNo->setText(m_fdm.Header(QStringLiteral("FKISINO")).toString());
    const double given = number(EVerilen->text());
    // The change is shown only for a given amount above zero; an empty or zero field leaves the
    // label blank.
    LParaUstu->setText(given > 0 ? money(m_settlement->ChangeDue(given)) : QString());
    const RoomCharge::Panel &p = m_room->panel;
    // A check whose TUR is not the sale type and that has a MUSTERIID above zero shows its account
    // instead of the room details.
    const bool cardHolder = m_fdm.Header(QStringLiteral("TUR")).toString() != RoomCharge::saleType
                            && m_fdm.Header(QStringLiteral("MUSTERIID")).toLongLong() > 0;
    LMisafir->setText(p.name);
    QStringList lines;
    // A value that is empty adds no line, so only the known details are listed.
    const auto add = [&](const char *caption, const QString &value) {
        if (!value.isEmpty())
            lines << m_sdm.Translate(QString::fromUtf8(caption)) + QStringLiteral(": ") + value;
    };
    if (!cardHolder) {
        add("Oda", m_fdm.Header(QStringLiteral("MODANO")).toString());
        add("Rez.Sahibi", m_fdm.Header(QStringLiteral("MODAADI")).toString());
        add("VIP", p.vip);
        add("Pansiyon", p.board);
        add("Acenta", p.agency);
        add("Repeat", p.repeat);
        add("Statu", p.status);
        add("Cout Saati", p.checkOutTime);
        // " / " is what the stay dates read as when both dates are empty, and then no line is
        // shown.
        add("CIn / Cout", p.stayDates == QLatin1String(" / ") ? QString() : p.stayDates);
        add("Uyruğu", p.nationality);
    } else {
        add("Hesap", m_fdm.Header(QStringLiteral("TUR")).toString());
    }
    if (m_room->limits.account > 0)
        add("Hesap Limiti", money(m_room->limits.account));
    // The remaining credit is shown once a guest name is known, or for an account check.
    if (!p.name.isEmpty() || cardHolder)
        add("Kalan Kredi", money(m_fdm.Header(QStringLiteral("KALANKREDI")).toDouble()));
    LDetay->setText(lines.join(u'\n'));
    // While the check is on the cash room, the folio buttons are disabled.
    const bool cashStay = m_fdm.Header(QStringLiteral("MODANO")).toString() == RoomCharge::cashRoom;
    BtnFolyo->setEnabled(!cashStay);
    BtnKalanFolyo->setEnabled(!cashStay);
}

void TFOdaNo::afterLookup(bool found)
{
    // The split is reset only when the look-up found a guest; the screen is redrawn either way, so
    // a failed look-up still shows the current state.
    if (found)
        m_settlement->ResetSplitForGuest();
    refresh();
}

void TFOdaNo::BtnOdaBulClick()
{
    if (!m_sdm.OperationAllowed(QStringLiteral("ODA BUL")))
        return;
    EKartNo->clear();
    afterLookup(m_room->FindGuest(EOdaNo->text(), QString()));
}

void TFOdaNo::EKartNoEnter()
{
    // Both fields are cleared before the look-up, which is made by the cleaned card number alone.
    const QString card = m_room->CleanTypedCard(EKartNo->text());
    EOdaNo->clear();
    // The number stays on screen only while it is looked up.
    EKartNo->clear();
    afterLookup(m_room->FindGuest(QString(), card));
}

void TFOdaNo::BtnPesinAlClick()
{
    if (!m_sdm.OperationAllowed(QStringLiteral("PESIN SATIS YAP")))
        return;
    EKartNo->clear();
    // The cash account from the settings ("T9999" when unset) is written into the room field and
    // looked up as if it had been typed.
    EOdaNo->setText(
        setting(QStringLiteral("Odeme"), QStringLiteral("Nakit Hesabı"), QStringLiteral("T9999")));
    afterLookup(m_room->FindGuest(EOdaNo->text(), QString()));
}

void TFOdaNo::BtnYazdirKapatClick()
{
    commitEdits();
    // ADISYONNO is always written, even while its field is hidden; FUNVANI is written only when
    // its field is shown, so a hidden title never overwrites the header.
    m_fdm.SetHeader(QStringLiteral("ADISYONNO"), EAdisyonNo->text().trimmed());
    if (EFaturaUnvani->isVisible())
        m_fdm.SetHeader(QStringLiteral("FUNVANI"), EFaturaUnvani->text().trimmed());
    // Both closing buttons stay disabled while the check is settled, so a second press cannot
    // start another settlement; they come back whatever the result.
    BtnYazdirKapat->setEnabled(false);
    BtnYazdirCik->setEnabled(false);
    const Settlement::Result r = m_settlement->SettleCheck();
    BtnYazdirKapat->setEnabled(true);
    BtnYazdirCik->setEnabled(true);
    // When the check is not settled, the screen stays open and is redrawn.
    if (r != Settlement::Result::Settled) {
        refresh();
        return;
    }
    m_settled = true;
    accept();
}

void TFOdaNo::setCheckPrint(const CheckPrint &print)
{
    m_print = print;
    // The interim print is enabled only once a print is set; the settlement's own print hook calls
    // the same print with true, and an empty print clears that hook.
    BtnAraCikti->setEnabled(bool(print));
    m_settlement->printCheck
        = print ? Settlement::CheckPrintHook([print](QString *error) { return print(true, error); })
                : Settlement::CheckPrintHook();
}

void TFOdaNo::BtnAraCiktiClick()
{
    if (!m_print)
        return;
    // The print saves the check: the guest's prices of a look-up on this screen are only
    // settled with the check, so the interim print carries the check's own prices.
    m_room->Forget();
    BtnAraCikti->setEnabled(false);
    QString error;
    // Called with false, unlike the hook given to the settlement.
    const Settlement::PrintResult r = m_print(false, &error);
    BtnAraCikti->setEnabled(true);
    if (r == Settlement::PrintResult::Failed) {
        // On failure the error is shown in red for 20 and the screen stays open.
        m_fdm.PosMessage(error, false, 20, QStringLiteral("red"));
        refresh();
        return;
    }
    // Printed: the screen and the check close; the check stays open for its payment.
    m_interimPrinted = true;
    reject();
}

void TFOdaNo::CardRead(const QString &cardNumber)
{
    // Reads are ignored while the screen is hidden, and when the number is the one already in the
    // card field.
    if (!isVisible() || cardNumber == EKartNo->text())
        return;
    EOdaNo->clear();
    EKartNo->setText(cardNumber);
    const bool found = m_room->FindGuest(QString(), cardNumber);
    // The number stays on screen only while it is looked up.
    EKartNo->clear();
    afterLookup(found);
}

void TFOdaNo::done(int result)
{
    // Every close (accept, reject, Esc) passes through done, so the reader is released whichever
    // way the screen closes.
    m_reader->Release();
    QDialog::done(result);
}

void TFOdaNo::BtnVazgecClick()
{
    // The check goes back to what it was before the screen opened.
    m_room->Forget();
    reject();
}

void TFOdaNo::ShowCloseButton(TFSDM &sdm, QPushButton *button, bool checkLoaded)
{
    // The integration setting "0" is read as the hotel mode; in any other mode the button stays
    // disabled and its tooltip says why.
    const bool hotel = sdm.ReadSetting(QStringLiteral("Entegrasyon"),
                                       QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                                       QStringLiteral("0"))
                       == QLatin1String("0");
    // The card payment screen of the other modes is not part of the program yet.
    button->setEnabled(checkLoaded && hotel);
    button->setToolTip(hotel ? QString()
                             : sdm.Translate(QStringLiteral("Kart ile Ödeme Ekranı Henüz Yok")));
}

// Returns true only when the screen settled the check. This RoomCharge and Settlement only decide
// whether the screen opens; the screen builds its own pair in its constructor.
bool TFOdaNo::RunSettlement(
    TFSDM &sdm, TFDM &fdm, QWidget *parent, const CheckPrint &print, const AfterClose &invoice)
{
    RoomCharge room(sdm, fdm);
    Settlement settlement(sdm, fdm, room);
    if (print)
        settlement.printCheck = [print](QString *error) { return print(false, error); };
    // Nothing and Refused end the run quietly; CardScreenMissing shows a message in maroon; only
    // RoomScreen opens the screen.
    switch (settlement.StartSettlement()) {
    case Settlement::Start::Nothing:
    case Settlement::Start::Refused:
        return false;
    case Settlement::Start::CardScreenMissing:
        fdm.PosMessage(QStringLiteral("Kart ile Ödeme Ekranı Bu Sürümde Henüz Kullanılamıyor."),
                       false,
                       20,
                       QStringLiteral("maroon"));
        return false;
    case Settlement::Start::RoomScreen:
        break;
    }
    TFOdaNo screen(sdm, fdm, parent);
    screen.setCheckPrint(print);
    // The invoice hook is set on the screen's settlement, the one that settles the check.
    screen.settlement().printInvoice = invoice;
    screen.exec();
    // After an interim print the check is unloaded but stays open for its payment.
    if (screen.interimPrinted()) {
        fdm.UnloadCheck();
        return false;
    }
    if (!screen.settled()) {
        // A cancelled screen leaves the check as it is in the database.
        const qint64 id = fdm.CheckId();
        // The check is reloaded by its id, so what the screen changed in memory is dropped.
        fdm.OpenCheck(QString(), id);
        return false;
    }
    fdm.UnloadCheck();
    return true;
}
