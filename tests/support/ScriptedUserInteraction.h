#pragma once

#include "UserInteraction.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariant>

// Answers questions from a script, in order, and records every text shown. A question the
// script has no answer for is recorded in unexpected and answered No / cancelled.
class ScriptedUserInteraction : public UserInteraction
{
public:
    void showMessage(MessageKind kind, const QString &text) override;
    bool askYesNo(const QString &text) override;
    Answer askYesNoCancel(const QString &text) override;
    // Recorded in questions like any question, its title in questionTitles.
    bool askYesNoTitled(const QString &title, const QString &text) override;
    bool inputText(const QString &caption, const QString &prompt, QString *value) override;
    bool inputPassword(const QString &caption, const QString &prompt, QString *value) override;
    int pickFromList(const QString &caption, const QStringList &items, int current) override;
    // Answered with a QStringList: the items to tick (an invalid QVariant cancels).
    bool
    pickChecked(const QString &caption, const QStringList &items, QList<bool> *checked) override;
    // Recorded in posMessages; with a cancel button the answer is a queued bool (true: OK).
    bool
    posMessage(const QString &text, bool showCancel, int fontSize, const QString &colour) override;
    void setStatus(int panel, const QString &text) override;
    void setBusy(bool busy) override { busyDepth += busy ? 1 : -1; }

    // Queue answers: bool for yes/no, Answer for yes/no/cancel, QString for inputs (an
    // invalid QVariant cancels an input), int for list picks.
    ScriptedUserInteraction &answer(const QVariant &value);
    ScriptedUserInteraction &answer(Answer value)
    {
        return answer(QVariant::fromValue(int(value)));
    }

    QList<QPair<MessageKind, QString>> messages;
    struct PosMessageShown
    {
        QString text;
        bool showCancel;
        int fontSize;
        QString colour;
    };
    QList<PosMessageShown> posMessages;
    QStringList questions;
    QStringList questionTitles;
    QStringList unexpected;
    QString status[2];
    QStringList statusHistory;
    QList<QVariant> pending;
    QStringList offeredItems; // the last check list or pick list, as it was offered
    QList<bool> offeredChecks;
    int busyDepth = 0;

    QStringList messageTexts() const;
    void clear();

private:
    bool take(const QString &what, QVariant *value);
};
