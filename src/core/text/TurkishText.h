#pragma once

#include <QString>

// Case rules of Turkish text: I pairs with ı and İ with i. Codes and names of the program
// compare without regard to case under these rules, on every database and in memory.
namespace TurkishText {

QString toUpper(const QString &text);
QString toLower(const QString &text);
// A key for case-insensitive comparison: equal keys mean equal texts ignoring case.
QString fold(const QString &text);
bool equalsIgnoreCase(const QString &a, const QString &b);
// Ordering for collations: case-insensitive, then by code points so the order is total.
int compareIgnoreCase(const QString &a, const QString &b);

} // namespace TurkishText
