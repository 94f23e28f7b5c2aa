#pragma once

#include "TFStdDev.h"

class QLabel;

// The settings list ("Konfigürasyon Tablosu"): the CONFIG rows of this program. Closing it
// clears the settings cache, so what was edited is read again.
class TFConfig : public TFStdDev
{
    Q_OBJECT

public:
    explicit TFConfig(TFSDM &sdm, QWidget *parent = nullptr);

    QLabel *LblDatabase = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
};
