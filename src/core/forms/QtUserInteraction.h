#pragma once

#include "UserInteraction.h"

#include <QPointer>
#include <QStatusBar>

class QLabel;

// The user interaction of the running program: message boxes, input dialogs, the main
// window's status bar.
class QtUserInteraction : public UserInteraction
{
public:
    void showMessage(MessageKind kind, const QString &text) override;
    bool askYesNo(const QString &text) override;
    Answer askYesNoCancel(const QString &text) override;
    bool askYesNoTitled(const QString &title, const QString &text) override;
    bool inputText(const QString &caption, const QString &prompt, QString *value) override;
    bool inputPassword(const QString &caption, const QString &prompt, QString *value) override;
    int pickFromList(const QString &caption, const QStringList &items, int current) override;
    bool
    pickChecked(const QString &caption, const QStringList &items, QList<bool> *checked) override;
    bool
    posMessage(const QString &text, bool showCancel, int fontSize, const QString &colour) override;
    void setStatus(int panel, const QString &text) override;
    void setBusy(bool busy) override;

    // The labels of the status bar panels 0 and 1; texts set earlier are shown at once.
    void setStatusPanels(QLabel *panel0, QLabel *panel1);

private:
    QPointer<QLabel> m_panels[2];
    QString m_pending[2];
};
