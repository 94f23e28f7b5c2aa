#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// "Şifre Giriş": the password dialog of the system and named passwords. It only collects the
// entry; the caller compares it with the stored hash.
class TFSifreGir : public QDialog
{
    Q_OBJECT
public:
    explicit TFSifreGir(QWidget *parent = nullptr);

    QLabel *LblMesaj = nullptr;
    QLineEdit *EdSifre = nullptr;
    QPushButton *BtnTamam = nullptr;

    // Shows the dialog with a title and prompt; true with the entry on "&Tamam".
    static bool Ask(QWidget *parent, const QString &title, const QString &prompt, QString *value);
};
