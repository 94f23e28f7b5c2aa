#pragma once

#include <QString>

// The openers of the back-office windows. The system data module knows them through this
// interface (the windows live in a library above it); the program installs the real one.
class FormService
{
public:
    virtual ~FormService() = default;

    // A FORMLAR definition on a generic form, or a registered window class by its form name.
    virtual int OpenFormByName(const QString &name, int mode) = 0;
    virtual void OpenDefinedForm(const QString &name, int mode) = 0;
    // A throw-away list over a table name or a SELECT text, shown modally.
    virtual int
    OpenTableList(const QString &tableOrSelect, const QString &filter, const QString &caption)
        = 0;
};
