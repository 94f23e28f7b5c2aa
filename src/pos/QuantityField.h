#pragma once

#include <QString>

// The quantity field of the menu page: what its keys write and which quantity a product tap
// takes from it. A comma and a point are both read as the decimal separator, since the preset
// keys write one and the decimal key may write the other.
namespace QuantityField {

// A typed number with either separator; ok is false for anything else (letters, two
// separators, an empty text).
double ParseNumber(const QString &text, bool *ok);
// The quantity a tap takes: 1 for an empty or unreadable text, -1 for "-" alone.
double Value(const QString &text);
bool IsWhole(double quantity);
// The text after a digit, decimal or minus key. Letters from the letter search are replaced.
QString AfterKey(const QString &text, const QString &key);

} // namespace QuantityField
