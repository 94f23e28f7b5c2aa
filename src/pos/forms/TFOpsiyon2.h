/*
 * Table-mode options window: an OptionsWindow built with the table-mode button set, named
 * "FOpsiyon2".
 */
#pragma once

#include "OptionsWindow.h"

// The window of table mode.
class TFOpsiyon2 : public OptionsWindow
{
    Q_OBJECT
public:
    TFOpsiyon2(TFSDM &sdm, TFDM &fdm, QWidget *parent = nullptr)
        : OptionsWindow(sdm, fdm, OptionButtons::TableMode(), QStringLiteral("FOpsiyon2"), parent)
    {}
};
