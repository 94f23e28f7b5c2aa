#pragma once

#include <QString>

// One field tag of a layout line, "[...]": the columns it covers and what its markers ask for.
struct TemplateTag
{
    enum class Align { Left, Right, Centre };
    enum class Computed { None, Arithmetic, Difference };

    int start = 0; // column of the "["
    int width = 0; // "[" to "]", both included
    Align align = Align::Left;
    bool currencyMarker = false; // "$" or the euro sign in front
    bool totalled = false;       // "$", euro, "+", "~": shown on total lines
    int decimals = -1;           // from "~d" or "|d"; -1: not given
    bool timesMillion = false;   // "*M"
    bool perMillion = false;     // "/M"
    bool inWords = false;        // "%" (header lines)
    bool groupColumn = false;    // "^"
    bool subgroupColumn = false; // "_"
    bool rowNumber = false;      // "#" in the second place
    Computed computed = Computed::None;
    int left = 0; // computed columns: column numbers (1 for the first tag)
    int right = 0;
    QChar op;
    bool debitCredit = false; // "BA" in a computed column
    QString name;             // blanks and markers removed
    int fieldNumber = -1;     // a name with "." selects the field at this index (0: first)
    bool nameMarksCurrency = false;

    // The tag text between the brackets, read by the rules of header lines or of detail bands.
    static TemplateTag parseHeader(QStringView inner);
    static TemplateTag parseBand(QStringView inner);

    bool numberedField() const { return name.contains(u'.'); }
    // The name asks for the time of day of its field.
    bool namesTime() const;
};
