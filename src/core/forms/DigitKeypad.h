#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QGridLayout;
class QPushButton;
class QWidget;

// The touch keypad of the code prompts: "1" to "9", "0", "00" (objectNames "Btn1" ... "Btn00")
// and the clear key "BtnSil", in a grid of three columns. The keys take no focus, so the field
// being typed into keeps it. Every key is a touch target. Returns the clear key; the caller
// connects it.
QPushButton *AddDigitKeypad(QWidget *owner,
                            QGridLayout *keys,
                            const QString &clearCaption,
                            const std::function<void(const QString &digits)> &onDigits);

// The captions of a calculator-order pad: "7" "8" "9", "4" "5" "6", "1" "2" "3", then the
// window's own last keys.
QStringList CalculatorKeyCaptions(const QStringList &lastKeys);
