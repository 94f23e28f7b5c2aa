#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class TFSDM;

// The price dialog "Fiyat": the line's unit price in a field with a touch keypad. "Fiyati
// Değiştir" hands the typed text to the caller, which keeps the dialog open by answering false.
class TFFiyat : public QDialog
{
    Q_OBJECT
public:
    TFFiyat(TFSDM &sdm,
            const QString &price,
            std::function<bool(const QString &)> change,
            QWidget *parent = nullptr);

    QLineEdit *EFiyat = nullptr;
    QPushButton *BtnDegistir = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void BtnDegistirClick();

private:
    std::function<bool(const QString &)> m_change;
};
