#pragma once

#include "OptionButtons.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QLabel;
class QPushButton;
class TFDM;
class TFSDM;

// The full-screen window of large keys behind "Opsiyonlar": "İşlem Seçiniz", headed
// "O p s i y o n l a r". Each key asks its operation right, runs the action the main screen
// gave it and re-evaluates every key against the loaded check. A key without an action (its
// work is not part of this program yet) stays disabled.
class OptionsWindow : public QDialog
{
    Q_OBJECT
public:
    OptionsWindow(TFSDM &sdm,
                  TFDM &fdm,
                  const QList<OptionButtons::Button> &buttons,
                  const QString &name,
                  QWidget *parent);

    QLabel *LBaslik = nullptr;

    QPushButton *Button(const QString &name) const { return m_keys.value(name); }
    void SetAction(const QString &name, std::function<void()> action);
    // Enables the keys that have an action and whose rule the loaded check meets.
    void UpdateButtons();

private:
    void press(const OptionButtons::Button &button);

    TFSDM &m_sdm;
    TFDM &m_fdm;
    QList<OptionButtons::Button> m_buttons;
    QHash<QString, QPushButton *> m_keys;
    QHash<QString, std::function<void()>> m_actions;
};
