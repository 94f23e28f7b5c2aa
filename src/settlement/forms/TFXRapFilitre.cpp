/*
 * Edits the start and end time of an X report window. The two fields start from the given window
 * as HH:mm. An on-screen digit keypad, a ":" key and "Sil" all act on m_field, which the event
 * filter moves to whichever field was last focused or pressed. "Raporu Hazırla" reads both texts
 * through XReportWindow::parseTime, falling back to 00:00 for the start and 23:59 for the end,
 * writes the times it took back into the fields and accepts, after which window() returns them.
 * "Vazgeç" rejects, and m_window keeps the window passed in.
 */
#include "TFXRapFilitre.h"

#include "DigitKeypad.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFXRapFilitre::TFXRapFilitre(TFSDM &sdm, const XReportWindow &window, QWidget *parent)
    : QDialog(parent)
    , m_window(window)
{
    setObjectName(QStringLiteral("FXRapFilitre"));
    setWindowTitle(sdm.Translate(QStringLiteral("X Raporu Saat Aralığını Giriniz...")));
    QFont big = font();
    big.setPointSize(16);
    setFont(big);
    auto *layout = new QVBoxLayout(this);
    LblDepartman = new QLabel(sdm.departmentName, this);
    LblDepartman->setObjectName(QStringLiteral("LblDepartman"));
    LblDepartman->setAlignment(Qt::AlignCenter);
    layout->addWidget(LblDepartman);
    auto *times = new QHBoxLayout;
    auto *caption = new QLabel(sdm.Translate(QStringLiteral("Rapor Saati")), this);
    caption->setObjectName(QStringLiteral("LblRaporSaati"));
    times->addWidget(caption);
    EdBaslangic = new QLineEdit(window.start.toString(QStringLiteral("HH:mm")), this);
    EdBaslangic->setObjectName(QStringLiteral("EdBaslangic"));
    EdBitis = new QLineEdit(window.end.toString(QStringLiteral("HH:mm")), this);
    EdBitis->setObjectName(QStringLiteral("EdBitis"));
    for (QLineEdit *e : {EdBaslangic, EdBitis}) {
        e->setAlignment(Qt::AlignCenter);
        e->setMaxLength(8);
        // The filter on both fields lets eventFilter track which one the keypad should type into.
        e->installEventFilter(this);
        MakeTouchTargets({e});
        times->addWidget(e);
    }
    layout->addLayout(times);
    // key() and the clear handler dereference m_field, so it must name a field before any key can
    // be pressed.
    m_field = EdBaslangic;

    auto *keys = new QGridLayout;
    // The keypad hands each key's digits to key() and returns its clear button, captioned "Sil",
    // which is wired just below.
    QPushButton *clear = AddDigitKeypad(this,
                                        keys,
                                        sdm.Translate(QStringLiteral("Sil")),
                                        [this](const QString &digits) { key(digits); });
    connect(clear, &QPushButton::clicked, this, [this] {
        m_field->clear();
        m_field->setFocus();
    });
    auto *colon = new QPushButton(QStringLiteral(":"), this);
    colon->setObjectName(QStringLiteral("BtnIkiNokta"));
    colon->setAutoDefault(false);
    // Without focus the colon key leaves the cursor in the field, so insert() lands at the same
    // position.
    colon->setFocusPolicy(Qt::NoFocus);
    MakeTouchTargets({colon});
    keys->addWidget(colon, 4, 0, 1, 3);
    connect(colon, &QPushButton::clicked, this, [this] { key(QStringLiteral(":")); });
    layout->addLayout(keys);

    auto *buttons = new QHBoxLayout;
    BtnRaporuHazirla = new QPushButton(sdm.Translate(QStringLiteral("&Raporu Hazırla")), this);
    BtnRaporuHazirla->setObjectName(QStringLiteral("BtnRaporuHazirla"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("&Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    for (QPushButton *b : {BtnRaporuHazirla, BtnVazgec}) {
        // With no auto-default button, Enter in a time field presses neither button.
        b->setAutoDefault(false);
        MakeTouchTargets({b});
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(BtnRaporuHazirla, &QPushButton::clicked, this, &TFXRapFilitre::BtnRaporuHazirlaClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    EdBaslangic->setFocus();
}

bool TFXRapFilitre::eventFilter(QObject *watched, QEvent *event)
{
    // A tap picks the field even where the window has not got the keyboard focus.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress)
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            m_field = edit;
    return QDialog::eventFilter(watched, event);
}

void TFXRapFilitre::key(const QString &text)
{
    // insert() replaces any selection at the cursor; focus goes back so typing on a hardware
    // keyboard continues in the same field.
    m_field->insert(text);
    m_field->setFocus();
}

void TFXRapFilitre::BtnRaporuHazirlaClick()
{
    // An empty or unreadable start becomes 00:00, and an empty or unreadable end becomes 23:59.
    m_window.start = XReportWindow::parseTime(EdBaslangic->text(), QTime(0, 0));
    m_window.end = XReportWindow::parseTime(EdBitis->text(), QTime(23, 59));
    // The fields show the times actually taken, e.g. an empty end field now reads "23:59".
    EdBaslangic->setText(m_window.start.toString(QStringLiteral("HH:mm")));
    EdBitis->setText(m_window.end.toString(QStringLiteral("HH:mm")));
    accept();
}
