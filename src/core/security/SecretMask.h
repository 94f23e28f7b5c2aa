#pragma once

#include <QString>

// What the program shows or keeps about its own work (the SQL echo in the status bar, SQL lines
// in LOG, trace files, the error log) never carries a secret. These functions make the copy
// that is shown or kept; the statement that runs is never changed.
//
// Secret values are: values given to, inserted into or compared with a password or card column
// (SIFRESI, GSIFRE, KARTNO, ... any name holding SIFRE, PASSWORD, PSWD, PAROLA), the value of a
// password setting (a CONFIG row whose key names a password, "Numeric Pswd Encrypted"), and
// anything that looks like a stored password hash.
class SecretMask
{
public:
    static inline const QString mask = QStringLiteral("***");

    // The statement with its secret values replaced by '***'.
    static QString maskSql(const QString &sql);
    // A message that may quote SQL or the details of a database error.
    static QString maskText(const QString &text);
    // Record listings ("NAME : value" lines): the values of secret fields replaced by ***.
    static QString maskFieldLines(const QString &text);

    // A card number or raw reader frame shown for diagnosis: every character but the last
    // keep ones replaced by '*'.
    static QString maskAllButLast(const QString &text, int keep = 4);

    static bool isSecretColumn(const QString &name);
    static bool isSecretSettingKey(const QString &key);
};
