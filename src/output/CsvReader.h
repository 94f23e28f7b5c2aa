#pragma once

#include "MemoryDataSet.h"

#include <QString>

#include <memory>

// Data sets from CSV files, for rendering layouts without a database. The first record names
// the fields, each optionally with its kind: "TUTAR:Currency", "TARIH:Date", "ADI" (text).
// Kinds: SmallInt, Integer, BigInt, AutoInc, Float, Currency, Text, Memo, Date (2026-12-14),
// DateTime (2026-12-14 21:05:09), Time (21:05:09), Flag (1/0, true/false). Numbers use ".".
// An empty cell is a null value. Fields are separated by ","; quotes as in RFC 4180.
class CsvReader
{
public:
    // Null with the reason in error (file name and line) when the file cannot be used.
    static std::unique_ptr<MemoryDataSet> readFile(const QString &path, QString *error);
    static std::unique_ptr<MemoryDataSet> parse(const QString &text, QString *error);
};
