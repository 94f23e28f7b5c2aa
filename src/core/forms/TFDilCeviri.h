#pragma once

#include "TFStdDev.h"

// The caption translation table ("Dil Çeviri Tablosu") over LANGCAPT. Its detail command
// copies the current row's translations to every row with the same caption.
class TFDilCeviri : public TFStdDev
{
    Q_OBJECT

public:
    explicit TFDilCeviri(TFSDM &sdm, QWidget *parent = nullptr);

    QAction *MnTumAlanlar = nullptr; // "Tüm Alanları Ekle"

    void ADetayExecute() override;
};
