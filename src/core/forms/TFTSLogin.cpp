/*
 * A touch login dialog around PosLogin. On first show, Begin prepares the login, loads the
 * picture, clears the fields and starts the card reader. Card numbers can come from the reader,
 * the keypad or typing. CardConfirm checks the card, fills the department list with the
 * departments it allows, preselects one and may confirm at once. BtnTamamClick confirms the
 * department and card pair, stores showMainMenu and accepts. done closes the reader however the
 * dialog ends.
 */
#include "TFTSLogin.h"

#include "CardReaderService.h"
#include "DigitKeypad.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// departmentChange is kept and passed both to Begin and to every ConfirmCard call.
TFTSLogin::TFTSLogin(TFSDM &sdm, bool departmentChange, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_login(sdm)
    , m_departmentChange(departmentChange)
{
    setObjectName(QStringLiteral("FTSLogin"));
    setWindowTitle(QStringLiteral("Velmora TPOS "));
    auto *layout = new QVBoxLayout(this);
    ImgGiris = new QLabel(this);
    ImgGiris->setObjectName(QStringLiteral("ImgGiris"));
    ImgGiris->setAlignment(Qt::AlignCenter);
    layout->addWidget(ImgGiris);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(sdm.Translate(QStringLiteral("Kasiyer")), this), 0, 0);
    Kasiyer = new QLineEdit(this);
    Kasiyer->setObjectName(QStringLiteral("Kasiyer"));
    // The card number is masked like a password.
    Kasiyer->setEchoMode(QLineEdit::Password);
    fields->addWidget(Kasiyer, 0, 1);
    fields->addWidget(new QLabel(sdm.Translate(QStringLiteral("Departman")), this), 1, 0);
    Departman = new QComboBox(this);
    Departman->setObjectName(QStringLiteral("Departman"));
    fields->addWidget(Departman, 1, 1);
    BtnDepartmanSec = new QPushButton(QStringLiteral("..."), this);
    BtnDepartmanSec->setObjectName(QStringLiteral("BtnDepartmanSec"));
    BtnDepartmanSec->setAutoDefault(false);
    fields->addWidget(BtnDepartmanSec, 1, 2);
    layout->addLayout(fields);

    LblMesaj = new QLabel(sdm.Translate(QStringLiteral("Kartınızı Okutunuz....")), this);
    LblMesaj->setObjectName(QStringLiteral("LblMesaj"));
    layout->addWidget(LblMesaj);

    auto *keys = new QGridLayout;
    // Each digit on the keypad is appended to Kasiyer through DigitClick.
    BtnSil = AddDigitKeypad(this,
                            keys,
                            sdm.Translate(QStringLiteral("Sil")),
                            [this](const QString &d) { DigitClick(d); });
    layout->addLayout(keys);

    auto *buttons = new QHBoxLayout;
    BtnLogin = new QPushButton(QStringLiteral("Login"), this);
    BtnLogin->setObjectName(QStringLiteral("BtnLogin"));
    BtnTamam = new QPushButton(sdm.Translate(QStringLiteral("&Tamam")), this);
    BtnTamam->setObjectName(QStringLiteral("BtnTamam"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("&Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    BtnTanimlar
        = new QPushButton(sdm.Translate(QStringLiteral("Salon Masa ve Garson Tanımları")), this);
    BtnTanimlar->setObjectName(QStringLiteral("BtnTanimlar"));
    // With autoDefault off, Return in Kasiyer only triggers CardConfirm and presses no button.
    for (QPushButton *b : {BtnLogin, BtnTamam, BtnVazgec, BtnTanimlar}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    MakeTouchTargets(
        {Kasiyer, Departman, BtnDepartmanSec, BtnLogin, BtnTamam, BtnVazgec, BtnTanimlar});

    // Return in the card field and the Login button take the same path.
    connect(Kasiyer, &QLineEdit::returnPressed, this, &TFTSLogin::CardConfirm);
    connect(BtnLogin, &QPushButton::clicked, this, &TFTSLogin::CardConfirm);
    connect(BtnTamam, &QPushButton::clicked, this, &TFTSLogin::BtnTamamClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnDepartmanSec, &QPushButton::clicked, this, &TFTSLogin::BtnDepartmanSecClick);
    connect(BtnTanimlar, &QPushButton::clicked, this, &TFTSLogin::BtnTanimlarClick);
    // The effect of Sil depends on focus. With the department list focused it drops only the
    // selection and keeps the entries; otherwise it empties the card field.
    connect(BtnSil, &QPushButton::clicked, this, [this]() {
        if (Departman->hasFocus())
            Departman->setCurrentIndex(-1);
        else
            Kasiyer->clear();
    });
}

// m_reader has this dialog as its parent, so Qt deletes it together with the dialog.
TFTSLogin::~TFTSLogin() = default;

void TFTSLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Begin runs once per dialog, on the first show.
    if (!m_begun) {
        m_begun = true;
        Begin();
    }
}

void TFTSLogin::Begin()
{
    // The button's enabled state is read from openDefinitions here, at first show, so the callback
    // must be set before the dialog is shown.
    m_login.Begin(m_departmentChange);
    // Without a screen given for the hall, table and waiter definitions the button stays
    // visible but cannot be pressed.
    BtnTanimlar->setEnabled(bool(openDefinitions));
    // The picture name is read from the Login section and resolved against the station path. A
    // missing or unreadable file leaves the label empty.
    const QString picture
        = m_sdm.ReadSetting(QStringLiteral("Login"), QStringLiteral("Giris Resmi"), QString());
    if (!picture.isEmpty()) {
        const QPixmap pixmap(m_sdm.station.path(picture));
        if (!pixmap.isNull())
            ImgGiris->setPixmap(pixmap);
    }
    Kasiyer->clear();
    Kasiyer->setFocus();
    Departman->clear();
    // The reader is set up only when ReaderActive: it reads its card rule, connects, and opens
    // COM1 at 9600 baud. If opening fails, the error goes to the status line and the keypad and
    // typing still work.
    m_reader = new CardReaderService(m_sdm, this);
    if (m_reader->ReaderActive()) {
        m_reader->ReadCardRule();
        connect(m_reader, &CardReaderService::cardRead, this, &TFTSLogin::CardRead);
        ReaderPortSettings port;
        port.port = QStringLiteral("COM1");
        port.baudRate = 9600;
        if (!m_reader->Open(port))
            m_sdm.ShowStatus(m_reader->errorText());
    }
}

// A read card fills the field and is checked at once, without waiting for Login.
void TFTSLogin::CardRead(const QString &cardNumber)
{
    Kasiyer->setText(cardNumber);
    CardConfirm();
}

void TFTSLogin::DigitClick(const QString &digits)
{
    Kasiyer->setText(Kasiyer->text() + digits);
}

void TFTSLogin::CardConfirm()
{
    // The message is shown whether the card is accepted or refused.
    const PosLogin::CardResult result = m_login.ConfirmCard(Kasiyer->text(), m_departmentChange);
    LblMesaj->setText(result.message);
    if (!result.accepted) {
        Kasiyer->clear();
        Kasiyer->setFocus();
        return;
    }
    // The list is rebuilt for each accepted card, with the department code as item data and its
    // name as text.
    Departman->clear();
    for (const PosLogin::Department &d : result.departments)
        Departman->addItem(d.name, d.code);
    // findData gives -1 when the department is empty or not in the list, which leaves nothing
    // selected.
    Departman->setCurrentIndex(Departman->findData(result.department));
    Departman->setFocus();
    // With confirmNow set, no manual pick is needed.
    if (result.confirmNow) {
        BtnTamamClick();
        return;
    }
    // When no department is preselected, the list opens by itself, but only on a visible dialog.
    if (result.department.isEmpty() && isVisible())
        Departman->showPopup();
}

void TFTSLogin::BtnTamamClick()
{
    // The department code is the item data, so it is empty when nothing is selected.
    const QString department = Departman->currentData().toString();
    // Without both a department and a card, the card is checked again, which also refills the
    // list.
    if (department.isEmpty() || Kasiyer->text().isEmpty()) {
        CardConfirm();
        return;
    }
    const PosLogin::ConfirmResult result = m_login.Confirm(department, Kasiyer->text());
    if (!result.accepted) {
        LblMesaj->setText(result.message);
        // Whether to clear the card and where to put focus are both decided by PosLogin.
        if (result.clearCard)
            Kasiyer->clear();
        if (result.focusDepartment)
            Departman->setFocus();
        else
            Kasiyer->setFocus();
        return;
    }
    // showMainMenu is stored before accept so the caller can read it after exec.
    m_showMainMenu = result.showMainMenu;
    accept();
}

void TFTSLogin::BtnDepartmanSecClick()
{
    // Before a card the picker offers the departments of this station; the confirmation then
    // checks that the waiter may work in the one chosen.
    if (Departman->count() == 0) {
        // The station departments fill the list only when it is still empty.
        for (const PosLogin::Department &d : m_login.StationDepartments())
            Departman->addItem(d.name, d.code);
        // After filling, nothing is preselected.
        Departman->setCurrentIndex(-1);
    }
    // When the station has no departments, no picker is shown.
    if (Departman->count() == 0)
        return;
    QStringList names;
    for (int i = 0; i < Departman->count(); ++i)
        names << Departman->itemText(i);
    // pickFromList starts on the current index, which may be -1. A negative return means no pick
    // and keeps the current choice.
    const int picked = m_sdm.ui.pickFromList(
        m_sdm.Translate(QStringLiteral("Departman Seç")), names, Departman->currentIndex());
    if (picked >= 0)
        Departman->setCurrentIndex(picked);
}

void TFTSLogin::BtnTanimlarClick()
{
    // The named password is asked first; a refusal stops here. If it passes but openDefinitions is
    // empty, nothing opens.
    if (!m_sdm.AskNamedPassword(QStringLiteral("Salon Masa Garson")))
        return;
    if (openDefinitions)
        openDefinitions();
}

// accept, reject and Vazgeç all end in done, so the reader is closed on every exit. m_reader is
// null if the dialog ends before its first show.
void TFTSLogin::done(int result)
{
    if (m_reader)
        m_reader->Close();
    QDialog::done(result);
}
