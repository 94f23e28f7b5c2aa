/*
 * Shows a dialog of large keys, one for each OptionButtons::Button, laid out four to a row. Each
 * key stays disabled until an action is attached under its name. UpdateButtons enables a key only
 * when it has an action and its rule holds for the state read from the check in TFDM.
 * UpdateButtons runs after every SetAction, and after a key's action while the window is still
 * visible. Pressing a key checks its right with TFSDM, when it names one, before running the
 * action.
 */
#include "OptionsWindow.h"

#include "TFDM.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OptionsWindow::OptionsWindow(TFSDM &sdm,
                             TFDM &fdm,
                             const QList<OptionButtons::Button> &buttons,
                             const QString &name,
                             QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_fdm(fdm)
    , m_buttons(buttons)
{
    setObjectName(name);
    setWindowTitle(sdm.Translate(QStringLiteral("İşlem Seçiniz")));
    // The dialog takes the parent's size, or 1280 by 800 when it has no parent.
    if (parent)
        resize(parent->size());
    else
        resize(1280, 800);
    auto *v = new QVBoxLayout(this);
    LBaslik = new QLabel(sdm.Translate(QStringLiteral("O p s i y o n l a r")), this);
    LBaslik->setObjectName(QStringLiteral("LBaslik"));
    QFont title = LBaslik->font();
    title.setPointSize(title.pointSize() + 12);
    title.setBold(true);
    LBaslik->setFont(title);
    LBaslik->setAlignment(Qt::AlignCenter);
    v->addWidget(LBaslik);
    auto *grid = new QGridLayout;
    grid->setSpacing(8);
    const int columns = 4;
    int i = 0;
    for (const OptionButtons::Button &b : m_buttons) {
        auto *key = new QPushButton(sdm.Translate(b.caption), this);
        key->setObjectName(b.name);
        key->setAutoDefault(false);
        QFont f = key->font();
        f.setPointSize(f.pointSize() + 5);
        f.setBold(true);
        key->setFont(f);
        MakeTouchTargets({key});
        key->setMinimumHeight(90);
        key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // Every key starts disabled; the SetAction call at the end of the constructor runs
        // UpdateButtons for the first time.
        key->setEnabled(false);
        // With four columns, the sixth button (i = 5) goes to row 1, column 1.
        grid->addWidget(key, i / columns, i % columns);
        m_keys.insert(b.name, key);
        const OptionButtons::Button button = b;
        // The lambda holds its own copy of the button, which press() receives on each click.
        connect(key, &QPushButton::clicked, this, [this, button] { press(button); });
        ++i;
    }
    v->addLayout(grid, 1);
    // BtnGeriDon closes the dialog as rejected; if the button list has no key of that name, this
    // action has no key to press.
    SetAction(QStringLiteral("BtnGeriDon"), [this] { reject(); });
}

void OptionsWindow::SetAction(const QString &name, std::function<void()> action)
{
    m_actions.insert(name, std::move(action));
    UpdateButtons();
}

void OptionsWindow::UpdateButtons()
{
    const OptionButtons::State state = OptionButtons::StateOf(m_fdm);
    for (const OptionButtons::Button &b : m_buttons)
        if (QPushButton *key = m_keys.value(b.name))
            key->setEnabled(m_actions.contains(b.name) && OptionButtons::Enabled(b.rule, state));
}

void OptionsWindow::press(const OptionButtons::Button &button)
{
    const auto action = m_actions.value(button.name);
    if (!action)
        return;
    // A right that is named and refused stops the action; an empty right needs no check.
    if (!button.right.isEmpty() && !m_sdm.OperationAllowed(button.right))
        return;
    action();
    // The action may close the window; the keys are re-evaluated only while it is still shown,
    // since the action may have changed the check.
    if (isVisible())
        UpdateButtons();
}
