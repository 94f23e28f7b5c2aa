#pragma once

#include <initializer_list>

class QWidget;

// The POS screens are worked with fingers: each key, button and field a waiter taps is at
// least this many pixels high (and keys as wide), at 96 dpi.
inline constexpr int touchTargetSize = 60;

// Gives the widgets at least the touch height; buttons also the touch width.
void MakeTouchTargets(std::initializer_list<QWidget *> widgets);
