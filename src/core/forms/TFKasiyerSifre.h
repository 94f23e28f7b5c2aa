#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// "Kasiyer Şifre": a refused POS operation waits here for the card or code of a waiter who may
// perform it. The check is PosRights::AcceptOverride; a refused entry is cleared and the
// dialog stays.
class TFKasiyerSifre : public QDialog
{
    Q_OBJECT
public:
    TFKasiyerSifre(const QString &operation,
                   std::function<bool(const QString &)> accept,
                   QWidget *parent = nullptr);

    QLabel *LblMesaj = nullptr;
    QLabel *LblIslem = nullptr;
    QLineEdit *EdSifre = nullptr;
    QPushButton *BtnDevam = nullptr;
    QPushButton *BtnIptal = nullptr;

    void BtnDevamClick();

private:
    std::function<bool(const QString &)> m_accept;
};
