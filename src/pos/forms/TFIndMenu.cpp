/*
 * Runs the discount menu dialog, with every value kept in a Discounts::DiscountMenu that holds the
 * rules and the check header. The constructor calls Begin before anything is shown, then builds
 * rate boxes, amount fields, total labels, the note, the quick-rate buttons and a keypad. Each
 * edit path ends in SetField or QuickRate and then showValues. Typing, picking a list entry, a
 * quick rate or a keypad key all take that path. showValues writes the four fields back from the
 * menu and the totals from the TFDM header. Apply accepts, and every rejection goes through the
 * overridden reject, which calls Cancel on the menu first.
 */
#include "TFIndMenu.h"

#include "DigitKeypad.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// These names are both the keys passed to DiscountMenu and the keys fieldEditor maps to widgets.
const QString rateField = QStringLiteral("INDORAN");
const QString amountField = QStringLiteral("INDTUTAR");
const QString serviceRateField = QStringLiteral("SERVISORAN");
const QString serviceAmountField = QStringLiteral("SERVISTUTAR");

// Keypad and quick-rate keys take no focus and are not auto-default. Pressing them leaves focus in
// the field being edited, and Enter never clicks them.
QPushButton *key(QWidget *owner, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, owner);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    MakeTouchTargets({b});
    return b;
}

} // namespace

TFIndMenu::TFIndMenu(TFSDM &sdm, TFDM &fdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_fdm(fdm)
    , m_menu(sdm, fdm)
{
    setObjectName(QStringLiteral("FIndMenu"));
    setWindowTitle(sdm.Translate(QStringLiteral("İndirim Menüsü")));
    // Begin runs before the first showValues and before Note is read further down.
    m_menu.Begin();
    QFont big = font();
    big.setPointSize(big.pointSize() + 4);
    setFont(big);

    auto *v = new QVBoxLayout(this);
    auto *fields = new QGridLayout;
    const auto label
        = [&](const QString &caption) { return new QLabel(sdm.Translate(caption), this); };
    const auto rateBox = [&](const char *name) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        // Typed rates are taken as values but never added to the list of choices.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->addItems(Discounts::DiscountMenu::rateChoices);
        c->setMinimumWidth(3 * touchTargetSize);
        return c;
    };
    CBIndOran = rateBox("CBIndOran");
    CBServisOran = rateBox("CBServisOran");
    EIndTutar = new QLineEdit(this);
    EIndTutar->setObjectName(QStringLiteral("EIndTutar"));
    EServisTutar = new QLineEdit(this);
    EServisTutar->setObjectName(QStringLiteral("EServisTutar"));
    LSatirToplam = new QLabel(this);
    LSatirToplam->setObjectName(QStringLiteral("LSatirToplam"));
    LNetToplam = new QLabel(this);
    LNetToplam->setObjectName(QStringLiteral("LNetToplam"));
    QFont bold = big;
    bold.setBold(true);
    for (QLabel *l : {LSatirToplam, LNetToplam}) {
        l->setFont(bold);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    EIndSebep = new QLineEdit(this);
    EIndSebep->setObjectName(QStringLiteral("EIndSebep"));
    EIndSebep->setMaxLength(50);
    fields->addWidget(label(QStringLiteral("İndirim Oranı %")), 0, 0);
    fields->addWidget(CBIndOran, 0, 1);
    fields->addWidget(label(QStringLiteral("İndirim Tutarı")), 0, 2);
    fields->addWidget(EIndTutar, 0, 3);
    fields->addWidget(label(QStringLiteral("Servis Oranı %")), 1, 0);
    fields->addWidget(CBServisOran, 1, 1);
    fields->addWidget(label(QStringLiteral("Servis Tutarı")), 1, 2);
    fields->addWidget(EServisTutar, 1, 3);
    fields->addWidget(label(QStringLiteral("Satır Toplamı")), 2, 0);
    fields->addWidget(LSatirToplam, 2, 1);
    fields->addWidget(label(QStringLiteral("Net Toplam")), 2, 2);
    fields->addWidget(LNetToplam, 2, 3);
    fields->addWidget(label(QStringLiteral("İndirim Açıklama")), 3, 0);
    fields->addWidget(EIndSebep, 3, 1, 1, 3);
    v->addLayout(fields);
    MakeTouchTargets({CBIndOran, CBServisOran, EIndTutar, EServisTutar, EIndSebep});

    // The quick rates.
    auto *quick = new QHBoxLayout;
    quick->addWidget(label(QStringLiteral("% İnd Oranını Seçiniz")));
    for (const QString &rate : Discounts::DiscountMenu::quickRates) {
        QPushButton *b = key(this, QStringLiteral("BtnOran") + rate, rate);
        connect(b, &QPushButton::clicked, this, [this, rate] {
            // The caption text becomes the rate, for example "10" gives 10.
            m_menu.QuickRate(rate.toInt());
            showValues();
        });
        quick->addWidget(b);
    }
    v->addLayout(quick);

    // The keypad types into the focused field.
    auto *keys = new QGridLayout;
    // Keys fill a three-wide grid, so key i goes to row i/3 and column i%3; the fifth key (i=4)
    // lands at row 1, column 1.
    const QStringList captions = CalculatorKeyCaptions({QStringLiteral("0"), QStringLiteral(",")});
    for (int i = 0; i < captions.size(); ++i) {
        const QString caption = captions.at(i);
        QPushButton *b = key(this,
                             caption == QLatin1String(",") ? QStringLiteral("BtnVirgul")
                                                           : QStringLiteral("Btn") + caption,
                             caption);
        connect(b, &QPushButton::clicked, this, [this, caption] { keyPressed(caption); });
        keys->addWidget(b, i / 3, i % 3);
    }
    QPushButton *clear = key(this, QStringLiteral("BtnSil"), sdm.Translate(QStringLiteral("Sil")));
    connect(clear, &QPushButton::clicked, this, &TFIndMenu::clearFocused);
    keys->addWidget(clear, 3, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addLayout(keys, 1);
    auto *actions = new QVBoxLayout;
    BtnUygula = new QPushButton(sdm.Translate(QStringLiteral("İndirimi &Uygula")), this);
    BtnUygula->setObjectName(QStringLiteral("BtnUygula"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("&Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    for (QPushButton *b : {BtnUygula, BtnVazgec}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(2 * touchTargetSize);
        b->setMinimumWidth(4 * touchTargetSize);
        b->setFocusPolicy(Qt::NoFocus);
        actions->addWidget(b);
    }
    actions->addStretch(1);
    bottom->addLayout(actions);
    v->addLayout(bottom);

    connect(BtnUygula, &QPushButton::clicked, this, &TFIndMenu::BtnUygulaClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &TFIndMenu::BtnVazgecClick);
    // Typing and choosing a list entry both feed edited. textEdited does not fire on setText, so
    // showValues' writes do not loop back.
    connect(CBIndOran->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
        edited(rateField, t);
    });
    connect(CBIndOran, &QComboBox::textActivated, this, [this](const QString &t) {
        edited(rateField, t);
    });
    connect(CBServisOran->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
        edited(serviceRateField, t);
    });
    connect(CBServisOran, &QComboBox::textActivated, this, [this](const QString &t) {
        edited(serviceRateField, t);
    });
    connect(EIndTutar, &QLineEdit::textEdited, this, [this](const QString &t) {
        edited(amountField, t);
    });
    connect(EServisTutar, &QLineEdit::textEdited, this, [this](const QString &t) {
        edited(serviceAmountField, t);
    });
    // The note uses textChanged, so the setText below also reaches SetNote.
    connect(
        EIndSebep, &QLineEdit::textChanged, this, [this](const QString &t) { m_menu.SetNote(t); });
    // The keypad's target: the last of the fields that had the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (QLineEdit *e :
             {CBIndOran->lineEdit(), EIndTutar, CBServisOran->lineEdit(), EServisTutar, EIndSebep})
            if (now == e)
                m_focused = e;
    });
    EIndSebep->setText(m_menu.Note());
    showValues();
    // The first rate field is the keypad's target until another field gets focus.
    m_focused = CBIndOran->lineEdit();
    CBIndOran->setFocus();
}

// Any name other than the three matched falls through to the service-amount editor.
QLineEdit *TFIndMenu::fieldEditor(const QString &field) const
{
    if (field == rateField)
        return CBIndOran->lineEdit();
    if (field == serviceRateField)
        return CBServisOran->lineEdit();
    if (field == amountField)
        return EIndTutar;
    return EServisTutar;
}

void TFIndMenu::showValues(QLineEdit *keep)
{
    const auto number = [this](const QString &field, int decimals) {
        return m_sdm.regional.formatNumber(m_menu.Value(field), decimals, false);
    };
    // A rate shows as it was chosen ("15"), or with two decimals when an amount set it.
    const auto rate = [this](const QString &field) {
        const double value = m_menu.Value(field);
        // A whole value shows as an integer, for example 15.0 gives "15"; 12.5 shows with two
        // decimals.
        return value == std::round(value) ? QString::number(qint64(value))
                                          : m_sdm.regional.formatNumber(value, 2, false);
    };
    const QList<QPair<QString, QString>> values{
        {rateField, rate(rateField)},
        {serviceRateField, rate(serviceRateField)},
        {amountField, number(amountField, m_sdm.standardDecimals)},
        {serviceAmountField, number(serviceAmountField, m_sdm.standardDecimals)}};
    for (const auto &[field, text] : values) {
        QLineEdit *e = fieldEditor(field);
        // The kept field is not rewritten under the cursor, and unchanged texts are left alone so
        // other fields keep their cursors.
        if (e != keep && e->text() != text)
            e->setText(text);
    }
    // The row total is STOPLAM minus INDTOPLAM, for example 200 - 20 gives 180; the net is TOPLAM
    // itself.
    LSatirToplam->setText(
        m_sdm.regional.formatNumber(m_fdm.Header(QStringLiteral("STOPLAM")).toDouble()
                                        - m_fdm.Header(QStringLiteral("INDTOPLAM")).toDouble(),
                                    2));
    LNetToplam->setText(
        m_sdm.regional.formatNumber(m_fdm.Header(QStringLiteral("TOPLAM")).toDouble(), 2));
}

void TFIndMenu::edited(const QString &field, const QString &text)
{
    // What was typed stays in its field while it is accepted; a refusal shows the header again.
    const bool ok = m_menu.SetField(field, text);
    // On refusal nothing is kept, so the edited field too is rewritten from the menu and the typed
    // text is undone.
    showValues(ok ? fieldEditor(field) : nullptr);
}

void TFIndMenu::keyPressed(const QString &caption)
{
    // With no tracked field yet, keys go to the first rate field.
    QLineEdit *e = m_focused ? m_focused : CBIndOran->lineEdit();
    // Focus is set first so the insert goes in at that field's cursor and later keys follow it.
    e->setFocus();
    e->insert(caption);
    // The note needs no edited call; its textChanged connection already passes it to SetNote.
    if (e == EIndSebep)
        return;
    if (e == CBIndOran->lineEdit())
        edited(rateField, e->text());
    else if (e == CBServisOran->lineEdit())
        edited(serviceRateField, e->text());
    else if (e == EIndTutar)
        edited(amountField, e->text());
    else
        edited(serviceAmountField, e->text());
}

void TFIndMenu::clearFocused()
{
    // Clearing goes through keyPressed with empty text, so the empty value reaches the menu like
    // any edit.
    QLineEdit *e = m_focused ? m_focused : CBIndOran->lineEdit();
    e->clear();
    if (e != EIndSebep)
        keyPressed(QString());
}

void TFIndMenu::BtnUygulaClick()
{
    // A refused Apply keeps the dialog open and moves focus to the discount note.
    if (m_menu.Apply())
        accept();
    else
        EIndSebep->setFocus();
}

void TFIndMenu::BtnVazgecClick()
{
    reject();
}

void TFIndMenu::reject()
{
    // Cancel runs before the dialog closes, so every way out without Apply puts the header back.
    m_menu.Cancel();
    QDialog::reject();
}
