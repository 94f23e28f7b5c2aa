/*
 * Implements the scripted answers declared in the header: each ask, input or pick method routes
 * through take(), which pops answers queued by answer() in first-in order, and every call appends
 * what was shown to the public lists. Tests read these lists afterwards. clear() empties the lists
 * and the queue between steps.
 */
#include "ScriptedUserInteraction.h"

// Returns *this so a test can queue several answers in one chained expression.
ScriptedUserInteraction &ScriptedUserInteraction::answer(const QVariant &value)
{
    pending.append(value);
    return *this;
}

// The question is logged before the queue is checked, so unanswered questions appear in both
// questions and unexpected; a false result is what callers turn into No, Cancel or -1.
bool ScriptedUserInteraction::take(const QString &what, QVariant *value)
{
    questions << what;
    if (pending.isEmpty()) {
        unexpected << what;
        return false;
    }
    *value = pending.takeFirst();
    return true;
}

void ScriptedUserInteraction::showMessage(MessageKind kind, const QString &text)
{
    messages.append({kind, text});
}

bool ScriptedUserInteraction::askYesNo(const QString &text)
{
    QVariant v;
    return take(text, &v) && v.toBool();
}

bool ScriptedUserInteraction::askYesNoTitled(const QString &title, const QString &text)
{
    questionTitles << title;
    return askYesNo(text);
}

UserInteraction::Answer ScriptedUserInteraction::askYesNoCancel(const QString &text)
{
    QVariant v;
    if (!take(text, &v))
        return Answer::Cancel;
    // A bool answer maps to Yes or No; anything else is read as an int, which is how
    // answer(Answer) stored it, so answer(Answer::Cancel) round-trips to Cancel.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? Answer::Yes : Answer::No;
    return Answer(v.toInt());
}

bool ScriptedUserInteraction::inputText(const QString &caption,
                                        const QString &prompt,
                                        QString *value)
{
    QVariant v;
    // The recorded question is caption, " / ", prompt; a queued invalid QVariant is still
    // consumed, yet returns false as a cancel.
    if (!take(caption + QStringLiteral(" / ") + prompt, &v) || !v.isValid())
        return false;
    *value = v.toString();
    return true;
}

bool ScriptedUserInteraction::inputPassword(const QString &caption,
                                            const QString &prompt,
                                            QString *value)
{
    // Shares inputText, so password prompts are logged and answered exactly like text prompts.
    return inputText(caption, prompt, value);
}

int ScriptedUserInteraction::pickFromList(const QString &caption, const QStringList &items, int)
{
    offeredItems = items;
    QVariant v;
    if (!take(caption, &v) || !v.isValid())
        return -1;
    return v.toInt();
}

bool ScriptedUserInteraction::pickChecked(const QString &caption,
                                          const QStringList &items,
                                          QList<bool> *checked)
{
    offeredItems = items;
    offeredChecks = *checked;
    QVariant v;
    if (!take(caption, &v) || !v.isValid())
        return false;
    // Ticks are matched by item text: with items A, B, C and an answer of {"C"} the result is
    // false, false, true, while offeredChecks keeps the state that was passed in.
    const QStringList ticked = v.toStringList();
    checked->clear();
    for (const QString &item : items)
        checked->append(ticked.contains(item));
    return true;
}

bool ScriptedUserInteraction::posMessage(const QString &text,
                                         bool showCancel,
                                         int fontSize,
                                         const QString &colour)
{
    posMessages.append({text, showCancel, fontSize, colour});
    // Without a cancel button no answer is consumed and the message counts as confirmed.
    if (!showCancel)
        return true;
    QVariant v;
    return take(text, &v) && v.toBool();
}

void ScriptedUserInteraction::setStatus(int panel, const QString &text)
{
    // Only panels 0 and 1 are stored; every text, any panel, still goes to statusHistory.
    if (panel >= 0 && panel < 2)
        status[panel] = text;
    statusHistory << text;
}

QStringList ScriptedUserInteraction::messageTexts() const
{
    QStringList out;
    for (const auto &m : messages)
        out << m.second;
    return out;
}

void ScriptedUserInteraction::clear()
{
    messages.clear();
    posMessages.clear();
    questions.clear();
    questionTitles.clear();
    unexpected.clear();
    statusHistory.clear();
    // status, offeredItems, offeredChecks and busyDepth are not reset here.
    pending.clear();
}
