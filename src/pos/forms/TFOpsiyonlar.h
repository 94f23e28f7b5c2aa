#pragma once

#include "OptionsWindow.h"

// The window of print-and-leave mode.
class TFOpsiyonlar : public OptionsWindow
{
    Q_OBJECT
public:
    TFOpsiyonlar(TFSDM &sdm, TFDM &fdm, QWidget *parent = nullptr)
        : OptionsWindow(
            sdm, fdm, OptionButtons::PrintAndLeave(), QStringLiteral("FOpsiyonlar"), parent)
    {}
};
