#pragma once

#include "TableOperations.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFSDM;
class TFDM;

// The table dialog "Masa İşlem": a new check on a typed (or tapped) table, or the table's
// status set by hand. A keypad of digits, "/" and letters types into the focused field.
class TFMasaIslem : public QDialog
{
    Q_OBJECT
public:
    // What the main screen does after the dialog.
    enum class Outcome { None, CheckOpened, WaiterPage, StatusChanged };

    TFMasaIslem(TFSDM &sdm, TFDM &fdm, const QString &tableNo, QWidget *parent = nullptr);

    QLabel *LBaslik = nullptr;
    QLineEdit *EMasaNo = nullptr;
    QComboBox *CBKisi = nullptr;
    QLineEdit *EAdisyonNo = nullptr;
    QComboBox *CBGarson = nullptr;
    QPushButton *BtnAdSil = nullptr;
    QPushButton *BtnSil = nullptr;
    QPushButton *BtnYeniCek = nullptr;
    QPushButton *BtnRezerv = nullptr;
    QPushButton *BtnTemizle = nullptr;
    QPushButton *BtnKapat = nullptr;
    QPushButton *BtnVazgec = nullptr;

    Outcome outcome = Outcome::None;
    // The table the dialog worked on.
    QString tableNo() const;

    void BtnYeniCekClick();
    void StatusClick(int status);
    void KeyClick(const QString &caption);
    void BtnSilClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *typedField() const;
    void focusField(QWidget *field);

    TFSDM &m_sdm;
    TableOperations m_ops;
    QWidget *m_lastField = nullptr;
};
