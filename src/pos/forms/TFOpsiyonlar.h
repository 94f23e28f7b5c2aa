#pragma once

#include "OptionsWindow.h"

#include <QPushButton>

// The window of print-and-leave mode.
class TFOpsiyonlar : public OptionsWindow
{
    Q_OBJECT
public:
    TFOpsiyonlar(TFSDM &sdm, TFDM &fdm, QWidget *parent = nullptr)
        : OptionsWindow(
            sdm, fdm, OptionButtons::PrintAndLeave(), QStringLiteral("FOpsiyonlar"), parent)
    {
        // The waiter-only change is not part of the delivered layout.
        Button(QStringLiteral("BtnGarsonDegistir"))->setVisible(false);
    }
};
