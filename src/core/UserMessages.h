#pragma once

#include "UserInteraction.h"

#include <QString>

#include <functional>

struct SessionValues;

// The messages of the program to the user, in the user's language: the texts are written in
// Turkish and pass through the translator for any other language (AskYesNoCancel never does).
// The prompts that need more than a message are reached through ui().
class UserMessages
{
public:
    UserMessages(UserInteraction &ui, const SessionValues &session);

    // The text in the current language; absent translator: the text as it is.
    QString Translate(const QString &text) const;
    void ShowInfo(const QString &text);
    void ShowWarning(const QString &text);
    void ShowError(const QString &text);
    bool AskYesNo(const QString &text);
    bool AskYesNoTitled(const QString &title, const QString &text);
    UserInteraction::Answer AskYesNoCancel(const QString &text);
    // Panel 0: transient notices; panel 1: the login line. Other panels are ignored.
    void ShowStatus(const QString &text, int panel = 0);

    UserInteraction &ui() const { return m_ui; }

    // Turns a Turkish text into the current language; set by the system data module.
    std::function<QString(const QString &)> translator;

private:
    QString messageText(const QString &text) const;

    UserInteraction &m_ui;
    const SessionValues &m_session;
};
