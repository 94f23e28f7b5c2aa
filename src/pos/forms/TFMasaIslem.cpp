/*
 * Modal table dialog that either opens a new check on a table or sets the table's status, leaving
 * the rules to TableOperations. Its four fields (table number, persons, name and waiter) can be
 * typed on the keyboard or on an on-screen keypad whose buttons never take focus. m_lastField,
 * updated by the event filter and by focusField, tells KeyClick and BtnSilClick which field to
 * edit. Enter moves through the fields instead of closing the dialog. Each action sets outcome
 * before accepting, and the caller then reads outcome and tableNo().
 */
#include "TFMasaIslem.h"

#include "TFSDM.h"
#include "TouchTargets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFMasaIslem::TFMasaIslem(TFSDM &sdm, TFDM &fdm, const QString &tableNo, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_ops(sdm, fdm)
{
    setObjectName(QStringLiteral("FMasaIslem"));
    setWindowTitle(sdm.Translate(QStringLiteral("Masa İşlem")));
    setModal(true);
    auto *v = new QVBoxLayout(this);
    LBaslik = new QLabel(sdm.Translate(QStringLiteral("İstediğiniz İşlemi Seçiniz")), this);
    LBaslik->setObjectName(QStringLiteral("LBaslik"));
    QFont big = LBaslik->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    LBaslik->setFont(big);
    LBaslik->setAlignment(Qt::AlignCenter);
    v->addWidget(LBaslik);

    QFont fieldFont = font();
    fieldFont.setPointSize(fieldFont.pointSize() + 4);
    auto *fields = new QGridLayout;
    const auto label = [&](const char *text, int row) {
        auto *l = new QLabel(sdm.Translate(QString::fromUtf8(text)), this);
        l->setFont(fieldFont);
        fields->addWidget(l, row, 0);
    };
    label("Masa No", 0);
    EMasaNo = new QLineEdit(tableNo, this);
    EMasaNo->setObjectName(QStringLiteral("EMasaNo"));
    EMasaNo->setMaxLength(TableOperations::maxTableNumberLength);
    fields->addWidget(EMasaNo, 0, 1);
    label("Kişi", 1);
    CBKisi = new QComboBox(this);
    CBKisi->setObjectName(QStringLiteral("CBKisi"));
    CBKisi->setEditable(true);
    // Persons is an editable combo with presets 1 to 20, so any text can still be typed. It starts
    // at "1" unless personsRequired() empties it further down.
    for (int i = 1; i <= 20; ++i)
        CBKisi->addItem(QString::number(i));
    CBKisi->setEditText(QStringLiteral("1"));
    fields->addWidget(CBKisi, 1, 1);
    label("Adı", 2);
    EAdisyonNo = new QLineEdit(this);
    EAdisyonNo->setObjectName(QStringLiteral("EAdisyonNo"));
    EAdisyonNo->setMaxLength(15);
    fields->addWidget(EAdisyonNo, 2, 1);
    BtnAdSil = new QPushButton(sdm.Translate(QStringLiteral("Sil")), this);
    BtnAdSil->setObjectName(QStringLiteral("BtnAdSil"));
    BtnAdSil->setFocusPolicy(Qt::NoFocus);
    fields->addWidget(BtnAdSil, 2, 2);
    label("Garson", 3);
    CBGarson = new QComboBox(this);
    CBGarson->setObjectName(QStringLiteral("CBGarson"));
    // A blank first item lets the waiter stay unset, and BtnSilClick returns the non-editable
    // combo to this index.
    CBGarson->addItem(QString());
    CBGarson->addItems(m_ops.WaiterChoices());
    fields->addWidget(CBGarson, 3, 1);
    // This clear key sits beside the table number but acts on whichever field was focused last.
    BtnSil = new QPushButton(sdm.Translate(QStringLiteral("Sil")), this);
    BtnSil->setObjectName(QStringLiteral("BtnSil"));
    BtnSil->setFocusPolicy(Qt::NoFocus);
    fields->addWidget(BtnSil, 0, 2);
    for (QWidget *w : {static_cast<QWidget *>(EMasaNo),
                       static_cast<QWidget *>(CBKisi),
                       static_cast<QWidget *>(EAdisyonNo),
                       static_cast<QWidget *>(CBGarson)}) {
        w->setFont(fieldFont);
        // For each field, the filter records focus and intercepts Enter.
        w->installEventFilter(this);
    }
    // An editable combo passes its focus to its inner line edit, so the filter must watch that
    // edit too; eventFilter maps it back to CBKisi.
    CBKisi->lineEdit()->installEventFilter(this);
    fields->setColumnStretch(1, 1);
    v->addLayout(fields);

    // Digits, "/" and the letters, ten to a row.
    auto *keys = new QGridLayout;
    QStringList captions;
    for (char c = '1'; c <= '9'; ++c)
        captions << QString(QLatin1Char(c));
    captions << QStringLiteral("0") << QStringLiteral("/");
    for (char c = 'A'; c <= 'Z'; ++c)
        captions << QString(QLatin1Char(c));
    QList<QWidget *> targets;
    for (int i = 0; i < captions.size(); ++i) {
        const QString caption = captions.at(i);
        auto *b = new QPushButton(caption, this);
        b->setObjectName(caption == QLatin1String("/") ? QStringLiteral("BtnBolu")
                                                       : QStringLiteral("Btn") + caption);
        // Keypad buttons take no focus, so tapping one leaves both m_lastField and the field's
        // focus intact.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setMinimumSize(touchTargetSize + 4, touchTargetSize);
        connect(b, &QPushButton::clicked, this, [this, caption] { KeyClick(caption); });
        // The captions are 9 digits, 0, "/" and 26 letters: 37 keys in four rows. "A" at index 11
        // lands at row 1, column 1, and the last row holds seven keys.
        keys->addWidget(b, i / 10, i % 10);
    }
    v->addLayout(keys);

    auto *row = new QHBoxLayout;
    BtnYeniCek = new QPushButton(sdm.Translate(QStringLiteral("&Yeni Çek Aç")), this);
    BtnYeniCek->setObjectName(QStringLiteral("BtnYeniCek"));
    BtnRezerv = new QPushButton(sdm.Translate(QStringLiteral("Masa &Rezerv ")), this);
    BtnRezerv->setObjectName(QStringLiteral("BtnRezerv"));
    BtnTemizle = new QPushButton(sdm.Translate(QStringLiteral("Masa &Temizle")), this);
    BtnTemizle->setObjectName(QStringLiteral("BtnTemizle"));
    BtnKapat = new QPushButton(sdm.Translate(QStringLiteral("Masa &Kapat   ")), this);
    BtnKapat->setObjectName(QStringLiteral("BtnKapat"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    for (QPushButton *b : {BtnYeniCek, BtnRezerv, BtnTemizle, BtnKapat, BtnVazgec}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(fieldFont);
        row->addWidget(b);
    }
    v->addLayout(row);
    MakeTouchTargets({EMasaNo,
                      CBKisi,
                      EAdisyonNo,
                      CBGarson,
                      BtnAdSil,
                      BtnSil,
                      BtnYeniCek,
                      BtnRezerv,
                      BtnTemizle,
                      BtnKapat,
                      BtnVazgec});

    connect(BtnYeniCek, &QPushButton::clicked, this, &TFMasaIslem::BtnYeniCekClick);
    // Each status button passes its own fixed code to StatusClick.
    connect(BtnRezerv, &QPushButton::clicked, this, [this] { StatusClick(4); });
    connect(BtnTemizle, &QPushButton::clicked, this, [this] { StatusClick(0); });
    connect(BtnKapat, &QPushButton::clicked, this, [this] { StatusClick(5); });
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnAdSil, &QPushButton::clicked, this, [this] { EAdisyonNo->backspace(); });
    connect(BtnSil, &QPushButton::clicked, this, &TFMasaIslem::BtnSilClick);

    if (m_ops.personsRequired())
        CBKisi->setEditText(QString());
    // The logged-in waiter is chosen when it is in the list, or appended and then chosen when it
    // is missing. An empty value leaves the blank item selected.
    if (m_ops.preselectWaiter()) {
        const QString me = m_ops.LoggedInWaiterChoice();
        const int at = CBGarson->findText(me);
        if (at >= 0)
            CBGarson->setCurrentIndex(at);
        else if (!me.isEmpty()) {
            CBGarson->addItem(me);
            CBGarson->setCurrentIndex(CBGarson->count() - 1);
        }
    }
    // When a table number is already given, typing starts at persons. The focus itself is set in
    // showEvent, once the window is shown.
    m_lastField
        = tableNo.isEmpty() ? static_cast<QWidget *>(EMasaNo) : static_cast<QWidget *>(CBKisi);
}

QString TFMasaIslem::tableNo() const
{
    return EMasaNo->text().trimmed();
}

void TFMasaIslem::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus is requested only after the base class has shown the dialog.
    m_lastField->setFocus();
}

bool TFMasaIslem::eventFilter(QObject *watched, QEvent *event)
{
    // Every watched field becomes the keypad's target when it gains focus. The combo's inner line
    // edit is recorded as the combo itself, so KeyClick sees a QComboBox.
    if (event->type() == QEvent::FocusIn) {
        if (watched == CBKisi->lineEdit())
            m_lastField = CBKisi;
        else if (auto *w = qobject_cast<QWidget *>(watched))
            m_lastField = w;
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves on to the next field, as on the keypad terminals.
            focusNextChild();
            // Returning true consumes the key, so the dialog never treats Enter as accept.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFMasaIslem::focusField(QWidget *field)
{
    // The keypad types into it even before the window system reports the focus.
    m_lastField = field;
    field->setFocus();
}

QWidget *TFMasaIslem::typedField() const
{
    // Falls back to the table number field when nothing has been recorded.
    return m_lastField ? m_lastField : EMasaNo;
}

void TFMasaIslem::KeyClick(const QString &caption)
{
    QWidget *field = typedField();
    // A line edit inserts at the cursor, replacing any selection. An editable combo appends to the
    // end of its text, and the non-editable waiter combo ignores keypad input. Focus is then put
    // back, so keyboard typing continues in the same field.
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        edit->insert(caption);
    } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        if (combo->isEditable())
            combo->setEditText(combo->currentText() + caption);
    }
    field->setFocus();
}

void TFMasaIslem::BtnSilClick()
{
    QWidget *field = typedField();
    // The non-editable waiter combo is cleared by returning to its blank first item.
    if (auto *edit = qobject_cast<QLineEdit *>(field))
        edit->clear();
    else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        if (combo->isEditable())
            combo->setEditText(QString());
        else
            combo->setCurrentIndex(0);
    }
    field->setFocus();
}

void TFMasaIslem::BtnYeniCekClick()
{
    TableOperations::NewCheck request;
    // The table number is trimmed; persons, name and waiter are sent exactly as displayed.
    request.tableNo = tableNo();
    request.persons = CBKisi->currentText();
    request.name = EAdisyonNo->text();
    request.waiter = CBGarson->currentText();
    switch (m_ops.OpenNewCheck(request)) {
    // FocusTable empties a typed number before sending focus back to it, while FocusPersons and
    // Refused only move focus; all three keep the dialog open. Only the last three results fall
    // through to accept, after outcome is set.
    case TableOperations::Result::FocusTable:
        if (!request.tableNo.isEmpty())
            EMasaNo->clear();
        focusField(EMasaNo);
        return;
    case TableOperations::Result::FocusPersons:
        focusField(CBKisi);
        return;
    case TableOperations::Result::Refused:
        focusField(EMasaNo);
        return;
    case TableOperations::Result::WaiterPage:
        outcome = Outcome::WaiterPage;
        break;
    case TableOperations::Result::Opened:
    case TableOperations::Result::OpenedExisting:
        outcome = Outcome::CheckOpened;
        break;
    }
    accept();
}

void TFMasaIslem::StatusClick(int status)
{
    const QString table = tableNo();
    // A non-empty problem text means the number is rejected. It is translated and shown, and the
    // dialog stays open on the table field.
    const QString problem = TableOperations::TableNumberProblem(table);
    if (!problem.isEmpty()) {
        m_sdm.ShowError(m_sdm.Translate(problem));
        focusField(EMasaNo);
        return;
    }
    // When the status change fails, the dialog stays open, and no message is shown from here.
    if (!m_ops.SetTableStatus(table, status))
        return;
    outcome = Outcome::StatusChanged;
    accept();
}
