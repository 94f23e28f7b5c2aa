/*
 * Declares the raw printer choice dialog, with its widgets as public members that callers reach
 * directly.
 */
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class TFSDM;

// "Yazici Seçimi": the raw printer to print on.
class TFDosCikti : public QDialog
{
    Q_OBJECT
public:
    TFDosCikti(TFSDM &sdm, const QStringList &printers, QWidget *parent = nullptr);

    // The current row's text, or an empty string when there is no current row.
    QString SelectedPrinter() const;

    QLabel *LblYazici = nullptr;
    QListWidget *LbYazicilar = nullptr;
    QPushButton *BtnYazdir = nullptr;
    QPushButton *BtnVazgec = nullptr;
    QProgressBar *PbDurum = nullptr;
};
