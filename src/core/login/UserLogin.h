#pragma once

#include <QString>

#include <functional>

class TFSDM;

// The full login of the back office: a user of table USER with code and password. It sets
// the user, rights code, level and language of the run.
class UserLogin
{
public:
    explicit UserLogin(TFSDM &sdm);

    // On show: the login schema step, the access record "P", nobody logged in. Returns the
    // code to offer in the code field (the user of the run so far).
    QString Begin();
    // "&Ok": true when the user is logged in; otherwise *error holds the message to raise and
    // *wrongPassword tells whether the password field should be selected.
    bool Confirm(const QString &code,
                 const QString &password,
                 QString *error,
                 bool *wrongPassword = nullptr);
    // "&Cancel": true when the user confirmed that the program ends.
    bool Cancel();

    // Opens the message list with its filter; absent: the question is asked but nothing opens.
    std::function<void(const QString &filter)> openMessages;
    // Translates the main screen's menu captions after a change of language.
    std::function<void()> translateMenus;

private:
    void CreateFirstUser();

    TFSDM &m_sdm;
};
