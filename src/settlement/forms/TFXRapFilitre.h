#pragma once

#include "XReport.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TFSDM;

// "X Raporu Saat Aralığını Giriniz...": the closing-time window of an X report, typed or
// tapped on the keypad (digits and ":" go into the field last tapped, "Sil" empties it).
class TFXRapFilitre : public QDialog
{
    Q_OBJECT

public:
    TFXRapFilitre(TFSDM &sdm, const XReportWindow &window, QWidget *parent = nullptr);

    // The confirmed window: each field read as a time, else 00:00 or 23:59.
    XReportWindow window() const { return m_window; }

    QLabel *LblDepartman = nullptr;
    QLineEdit *EdBaslangic = nullptr;
    QLineEdit *EdBitis = nullptr;
    QPushButton *BtnRaporuHazirla = nullptr;
    QPushButton *BtnVazgec = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BtnRaporuHazirlaClick();
    void key(const QString &text);

    XReportWindow m_window;
    QLineEdit *m_field = nullptr; // where the keypad types
};
