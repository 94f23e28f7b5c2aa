#pragma once

#include <QString>
#include <QStringList>

// Everything the program says to or asks of the user passes through this interface: the
// program installs the window implementation, tests a scripted one. Texts arrive translated.
class UserInteraction
{
public:
    enum class Answer { Yes, No, Cancel };
    enum class MessageKind { Info, Warning, Error };

    virtual ~UserInteraction() = default;

    virtual void showMessage(MessageKind kind, const QString &text) = 0;
    virtual bool askYesNo(const QString &text) = 0;
    virtual Answer askYesNoCancel(const QString &text) = 0;
    // A yes/no question under a title of its own (where the implementation shows titles).
    virtual bool askYesNoTitled(const QString &title, const QString &text)
    {
        Q_UNUSED(title)
        return askYesNo(text);
    }
    // A line of text; false when the user cancelled.
    virtual bool inputText(const QString &caption, const QString &prompt, QString *value) = 0;
    // A secret: shown hidden, never recorded anywhere.
    virtual bool inputPassword(const QString &caption, const QString &prompt, QString *value) = 0;
    // One entry of a list; -1 when cancelled.
    virtual int pickFromList(const QString &caption, const QStringList &items, int current) = 0;
    // A check list: checked holds the ticks on the way in and out. False when cancelled.
    // (Implementations that never show one answer "cancelled".)
    virtual bool pickChecked(const QString &caption, const QStringList &items, QList<bool> *checked)
    {
        Q_UNUSED(caption)
        Q_UNUSED(items)
        Q_UNUSED(checked)
        return false;
    }
    // The POS's large message: the text word-wrapped and centred in the given point size and
    // colour (an SVG colour name such as "red", "maroon", "blue"), an OK button and, when asked,
    // a cancel button. True for OK. Implementations without such a dialog show a message.
    virtual bool
    posMessage(const QString &text, bool showCancel, int fontSize, const QString &colour)
    {
        Q_UNUSED(fontSize)
        Q_UNUSED(colour)
        showMessage(MessageKind::Info, text);
        return !showCancel;
    }
    // Status bar panel 0 (messages) or 1 (the login line).
    virtual void setStatus(int panel, const QString &text) = 0;
    // Long work: a wait cursor while busy.
    virtual void setBusy(bool busy) = 0;
};
