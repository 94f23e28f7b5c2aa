/*
 * Edits the invoice address in the open check's header through TFDM and exchanges it with
 * current-account cards through InvoiceAddress. showHeader copies header columns into the line
 * edits, and saveFields writes them back and saves the check. Each card button either copies a
 * card into the header and redraws the fields, or saves the fields first and then writes them to a
 * card. loadCards fills the card combo with an empty entry first and selects the check's customer.
 * "&Fatura Kes" accepts only after a successful save.
 */
#include "TFFBilgi.h"

#include "SchemaCatalog.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFFBilgi::TFFBilgi(TFSDM &sdm, TFDM &fdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_fdm(fdm)
    , m_rules(sdm, fdm)
{
    setObjectName(QStringLiteral("FFBilgi"));
    setWindowTitle(sdm.Translate(QStringLiteral("Fatura Bilgisi")));
    resize(900, 640);
    auto *v = new QVBoxLayout(this);
    Label1 = new QLabel(
        sdm.Translate(QStringLiteral("Lütfen Fatura Bilgilerini Giriniz  veya Listeden Seçiniz ")),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    big.setPointSize(big.pointSize() + 3);
    Label1->setFont(big);
    v->addWidget(Label1);

    auto *pick = new QHBoxLayout;
    CBCari = new QComboBox(this);
    CBCari->setObjectName(QStringLiteral("CBCari"));
    CBCari->setFont(big);
    BtnKarttanOku = new QPushButton(sdm.Translate(QStringLiteral("Karttan Oku")), this);
    BtnKarttanOku->setObjectName(QStringLiteral("BtnKarttanOku"));
    pick->addWidget(CBCari, 1);
    pick->addWidget(BtnKarttanOku);
    v->addLayout(pick);

    auto *grid = new QGridLayout;
    // Puts a translated caption in column 0 of the given grid row. It captures grid and big by
    // reference, so it is only used inside this constructor.
    auto caption = [&](const QString &text, int row) {
        auto *l = new QLabel(sdm.Translate(text), this);
        l->setFont(big);
        grid->addWidget(l, row, 0);
    };
    // Each edit is limited to its ADISYON column. The grid rows are: title 0, address 1 and 2, tax
    // office and its number 3, code 4, contact 5.
    EUnvani = field(QStringLiteral("EUnvani"), QStringLiteral("FUNVANI"));
    EAdresi1 = field(QStringLiteral("EAdresi1"), QStringLiteral("FADRESI1"));
    EAdresi2 = field(QStringLiteral("EAdresi2"), QStringLiteral("FADRESI2"));
    EVD = field(QStringLiteral("EVD"), QStringLiteral("FVD"));
    EVDNo = field(QStringLiteral("EVDNo"), QStringLiteral("FVDNO"));
    // EKodu has no column, so it gets no length limit; the validator admits only whole numbers
    // from 0 up to the int maximum.
    EKodu = field(QStringLiteral("EKodu"), QString());
    EKodu->setValidator(new QIntValidator(0, 2147483647, EKodu));
    EYetkili = field(QStringLiteral("EYetkili"), QStringLiteral("MUSTERIADI"));
    caption(QStringLiteral("Ünvanı"), 0);
    grid->addWidget(EUnvani, 0, 1, 1, 2);
    caption(QStringLiteral("Adresi"), 1);
    grid->addWidget(EAdresi1, 1, 1, 1, 2);
    grid->addWidget(EAdresi2, 2, 1, 1, 2);
    caption(QStringLiteral("VD/ VDNo"), 3);
    grid->addWidget(EVD, 3, 1);
    grid->addWidget(EVDNo, 3, 2);
    caption(QStringLiteral("Kodu"), 4);
    grid->addWidget(EKodu, 4, 1);
    caption(QStringLiteral("Yetkili"), 5);
    grid->addWidget(EYetkili, 5, 1, 1, 2);
    v->addLayout(grid);

    auto *cardRow = new QHBoxLayout;
    Btn2Oku = new QPushButton(sdm.Translate(QStringLiteral("2. Fatura Bilgilerini Oku")), this);
    Btn2Oku->setObjectName(QStringLiteral("Btn2Oku"));
    Btn2Guncelle
        = new QPushButton(sdm.Translate(QStringLiteral("2. Fatura Bilgilerini Güncelle")), this);
    Btn2Guncelle->setObjectName(QStringLiteral("Btn2Guncelle"));
    BtnKartGuncelle = new QPushButton(
        sdm.Translate(QStringLiteral("Karttaki Adresi Güncelle veya Ekle")), this);
    BtnKartGuncelle->setObjectName(QStringLiteral("BtnKartGuncelle"));
    cardRow->addWidget(Btn2Oku);
    cardRow->addWidget(Btn2Guncelle);
    cardRow->addWidget(BtnKartGuncelle);
    v->addLayout(cardRow);
    // Only the two second-address buttons depend on the rules; BtnKartGuncelle is always shown.
    const bool second = m_rules.SecondAddressButtons();
    Btn2Oku->setVisible(second);
    Btn2Guncelle->setVisible(second);

    v->addStretch(1);
    auto *bottom = new QHBoxLayout;
    BtnKaydet = new QPushButton(sdm.Translate(QStringLiteral("Kaydet")), this);
    BtnKaydet->setObjectName(QStringLiteral("BtnKaydet"));
    BtnFaturaKes = new QPushButton(sdm.Translate(QStringLiteral("&Fatura Kes")), this);
    BtnFaturaKes->setObjectName(QStringLiteral("BtnFaturaKes"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("&Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    bottom->addWidget(BtnKaydet);
    bottom->addWidget(BtnFaturaKes);
    bottom->addWidget(BtnVazgec);
    v->addLayout(bottom);

    // With autoDefault off, Return in a line edit does not press a button such as "&Fatura Kes".
    for (QPushButton *b : {BtnKarttanOku,
                           Btn2Oku,
                           Btn2Guncelle,
                           BtnKartGuncelle,
                           BtnKaydet,
                           BtnFaturaKes,
                           BtnVazgec})
        b->setAutoDefault(false);
    MakeTouchTargets({CBCari,
                      BtnKarttanOku,
                      Btn2Oku,
                      Btn2Guncelle,
                      BtnKartGuncelle,
                      BtnKaydet,
                      BtnFaturaKes,
                      BtnVazgec});

    connect(BtnKarttanOku, &QPushButton::clicked, this, &TFFBilgi::BtnKarttanOkuClick);
    connect(Btn2Oku, &QPushButton::clicked, this, &TFFBilgi::Btn2OkuClick);
    connect(Btn2Guncelle, &QPushButton::clicked, this, &TFFBilgi::Btn2GuncelleClick);
    connect(BtnKartGuncelle, &QPushButton::clicked, this, &TFFBilgi::BtnKartGuncelleClick);
    connect(BtnKaydet, &QPushButton::clicked, this, &TFFBilgi::BtnKaydetClick);
    connect(BtnFaturaKes, &QPushButton::clicked, this, &TFFBilgi::BtnFaturaKesClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);

    // The account a staff or member check is charged to is not typed over here.
    EKodu->setReadOnly(m_rules.IsSettledOnAccount());
    // Both read the check's MUSTERIID: the combo selects that card, and EKodu shows it.
    loadCards();
    showHeader();
}

QLineEdit *TFFBilgi::field(const QString &name, const QString &column)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    QFont f = e->font();
    f.setPointSize(f.pointSize() + 3);
    e->setFont(f);
    // As long as the check's field is wide, so nothing typed is cut off on saving.
    const TableDef *table = SchemaCatalog::table(QStringLiteral("ADISYON"));
    // A length limit applies only when the table and a named column are found with a positive
    // size; otherwise the default length stays.
    const ColumnDef *c = table && !column.isEmpty() ? table->column(column) : nullptr;
    if (c && c->size > 0)
        e->setMaxLength(c->size);
    MakeTouchTargets({e});
    return e;
}

void TFFBilgi::loadCards()
{
    CBCari->clear();
    // The empty first entry carries id 0 and means no card; chosenCard returns 0 for it.
    CBCari->addItem(QString(), QVariant(qint64(0)));
    for (const InvoiceAddress::Card &c : m_rules.Cards())
        CBCari->addItem(c.listText(), QVariant(c.id));
    const qint64 current = m_fdm.Header(QStringLiteral("MUSTERIID")).toLongLong();
    const int at = CBCari->findData(QVariant(current));
    // The check's customer is selected; with no customer, or one not in the list, the empty entry
    // is selected.
    CBCari->setCurrentIndex(current > 0 && at >= 0 ? at : 0);
}

void TFFBilgi::showHeader()
{
    auto text = [this](const QString &column) { return m_fdm.Header(column).toString(); };
    EUnvani->setText(text(QStringLiteral("FUNVANI")));
    EAdresi1->setText(text(QStringLiteral("FADRESI1")));
    EAdresi2->setText(text(QStringLiteral("FADRESI2")));
    EVD->setText(text(QStringLiteral("FVD")));
    EVDNo->setText(text(QStringLiteral("FVDNO")));
    const qint64 id = m_fdm.Header(QStringLiteral("MUSTERIID")).toLongLong();
    // A customer id of 0 or less shows an empty code instead of "0".
    EKodu->setText(id > 0 ? QString::number(id) : QString());
    EYetkili->setText(text(QStringLiteral("MUSTERIADI")));
}

qint64 TFFBilgi::chosenCard() const
{
    return CBCari->currentData().toLongLong();
}

bool TFFBilgi::saveFields()
{
    // toLongLong gives 0 for empty or unreadable text, so such a code is stored as a null
    // MUSTERIID.
    const qint64 id = EKodu->text().trimmed().toLongLong();
    // The && chain stops at the first refused SetHeader: later columns are not set, and the check
    // is not saved.
    bool ok = m_fdm.SetHeader(QStringLiteral("FUNVANI"), EUnvani->text().trimmed())
              && m_fdm.SetHeader(QStringLiteral("FADRESI1"), EAdresi1->text().trimmed())
              && m_fdm.SetHeader(QStringLiteral("FADRESI2"), EAdresi2->text().trimmed())
              && m_fdm.SetHeader(QStringLiteral("FVD"), EVD->text().trimmed())
              && m_fdm.SetHeader(QStringLiteral("FVDNO"), EVDNo->text().trimmed())
              && m_fdm.SetHeader(QStringLiteral("MUSTERIID"), id > 0 ? QVariant(id) : QVariant())
              && m_fdm.SetHeader(QStringLiteral("MUSTERIADI"), EYetkili->text().trimmed());
    return ok && m_fdm.SaveCheck();
}

void TFFBilgi::BtnKarttanOkuClick()
{
    // Only a successful copy redraws the fields; the empty entry passes id 0 to the rules.
    if (m_rules.CopyFromCard(chosenCard()))
        showHeader();
}

void TFFBilgi::Btn2OkuClick()
{
    // The added true argument is the only difference from "Karttan Oku".
    if (m_rules.CopyFromCard(chosenCard(), true))
        showHeader();
}

void TFFBilgi::Btn2GuncelleClick()
{
    // The typed fields go into the check and are saved before WriteSecondAddress runs; a refused
    // save stops here.
    if (!saveFields())
        return;
    if (m_rules.WriteSecondAddress())
        m_sdm.ShowInfo(
            m_sdm.Translate(QStringLiteral("Cari kartın 2. fatura bilgileri güncellendi")));
}

void TFFBilgi::BtnKartGuncelleClick()
{
    if (!saveFields())
        return;
    // A new card needs a code: the check's customer code, else the one asked for here.
    QString code;
    InvoiceAddress::Card card;
    const qint64 id = m_fdm.Header(QStringLiteral("MUSTERIID")).toLongLong();
    // A code is asked for only when the check has no readable card and no MUSTERIKODU; cancelling
    // the input returns without touching a card. Otherwise code stays empty.
    if ((id <= 0 || !m_rules.ReadCard(id, &card))
        && m_fdm.Header(QStringLiteral("MUSTERIKODU")).toString().trimmed().isEmpty()
        && !m_sdm.ui.inputText(m_sdm.Translate(QStringLiteral("Yeni Cari Kart")),
                               m_sdm.Translate(QStringLiteral("Cari Kodu")),
                               &code))
        return;
    QString message;
    // On Refused, a warning appears only when there is a message. Any other result shows the
    // message and reloads the combo and the fields, as the card list or the customer may have
    // changed.
    const InvoiceAddress::Stored stored = m_rules.StoreOnCard(code, &message);
    if (stored == InvoiceAddress::Stored::Refused) {
        if (!message.isEmpty())
            m_sdm.ShowWarning(message);
        return;
    }
    m_sdm.ShowInfo(message);
    loadCards();
    showHeader();
}

void TFFBilgi::BtnKaydetClick()
{
    // The save result is not used here; the form stays open either way.
    saveFields();
}

void TFFBilgi::BtnFaturaKesClick()
{
    // The form closes with accept only when every field was set and the check was saved.
    if (saveFields())
        accept();
}
