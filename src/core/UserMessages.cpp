/*
 * Sends the program's messages to the user interaction: info, warning, error and yes/no texts pass
 * through messageText to reach the user in the session's language, while status texts go to their
 * panel unchanged.
 */
#include "UserMessages.h"

#include "SessionValues.h"

UserMessages::UserMessages(UserInteraction &ui, const SessionValues &session)
    : m_ui(ui)
    , m_session(session)
{}

QString UserMessages::Translate(const QString &text) const
{
    return translator ? translator(text) : text;
}

// Message texts are written in Turkish: they are translated only for another language.
QString UserMessages::messageText(const QString &text) const
{
    // Compared without regard to case, so "Turkish" or "turkish" in the session also keeps the
    // text unchanged; any other language, an empty one included, goes through Translate.
    if (m_session.language.compare(QLatin1String("TURKISH"), Qt::CaseInsensitive) == 0)
        return text;
    return Translate(text);
}

void UserMessages::ShowInfo(const QString &text)
{
    m_ui.showMessage(UserInteraction::MessageKind::Info, messageText(text));
}

void UserMessages::ShowWarning(const QString &text)
{
    m_ui.showMessage(UserInteraction::MessageKind::Warning, messageText(text));
}

void UserMessages::ShowError(const QString &text)
{
    m_ui.showMessage(UserInteraction::MessageKind::Error, messageText(text));
}

bool UserMessages::AskYesNo(const QString &text)
{
    return m_ui.askYesNo(messageText(text));
}

bool UserMessages::AskYesNoTitled(const QString &title, const QString &text)
{
    return m_ui.askYesNoTitled(messageText(title), messageText(text));
}

UserInteraction::Answer UserMessages::AskYesNoCancel(const QString &text)
{
    return m_ui.askYesNoCancel(text);
}

void UserMessages::ShowStatus(const QString &text, int panel)
{
    if (panel == 0 || panel == 1)
        m_ui.setStatus(panel, text);
}
