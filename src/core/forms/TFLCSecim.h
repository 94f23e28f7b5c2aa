#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

// The check list "Liste": the caller fills it and reads the ticks after "Seçili Olanları
// Aktar". "Tümünü Seç" ticks every item, or clears them all when all are ticked.
class TFLCSecim : public QDialog
{
    Q_OBJECT
public:
    TFLCSecim(const QString &caption,
              const QStringList &items,
              const QList<bool> &checked,
              QWidget *parent = nullptr);

    QListWidget *CheckList = nullptr;
    QPushButton *BtnTumunuSec = nullptr;
    QPushButton *BtnAktar = nullptr;
    QPushButton *BtnKapat = nullptr;

    QList<bool> Ticks() const;
    void BtnTumunuSecClick();
};
