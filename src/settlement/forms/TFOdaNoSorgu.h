#pragma once

#include <QDialog>

class QGridLayout;
class QLineEdit;
class QPushButton;
class TFSDM;

// The room and card inquiry: who a room or card belongs to, its limit and balance, without
// touching any check.
class TFOdaNoSorgu : public QDialog
{
    Q_OBJECT

public:
    explicit TFOdaNoSorgu(TFSDM &sdm, QWidget *parent = nullptr);

    QLineEdit *EOdaNo = nullptr;
    QLineEdit *EKartNo = nullptr;
    QPushButton *BtnOdaBul = nullptr;
    QPushButton *BtnYeniden = nullptr;
    QPushButton *BtnVazgec = nullptr;
    QWidget *PBilgi = nullptr;

    void OdaBulClick();
    void YenidenClick();
    // The values shown, caption and value, for tests and the screen alike.
    QList<QPair<QString, QString>> shown() const { return m_shown; }

private:
    void showValues(const QList<QPair<QString, QString>> &values);

    TFSDM &m_sdm;
    QGridLayout *m_values = nullptr;
    QLineEdit *m_lastField = nullptr;
    QList<QPair<QString, QString>> m_shown;
};
