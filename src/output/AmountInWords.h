#pragma once

#include <QString>

#include <functional>

// Turkish words for numbers and money amounts, as commercial documents print them. Both work on
// the shortest decimal text of the value (12.995 is twelve point nine nine five, not the binary
// double just below it), so amounts round the way they were typed.

// The words of the whole number nearest to value (halves away from zero), words joined without
// blanks ("BinİkiYüzElli"); empty when the value is not above 0, and from 10^21 up, where the
// group names run out.
QString NumberToWords(double value);

// "YALNIZ:" + lira words + "TL-" + kuruş words + "KR" + " tur. "; kuruş are rounded half to
// even. A negative amount has "Eksi" before its words. The two fixed phrases go through
// translate when given.
QString AmountToWords(double amount, const std::function<QString(const QString &)> &translate = {});
