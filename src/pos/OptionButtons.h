#pragma once

#include <QList>
#include <QString>

class TFDM;

// The buttons of the two options windows and when each may be pressed. Three facts about the
// loaded check decide it: loaded (L), closed (C: its table number begins with "Z") and all
// printed (P: every line printed; also true with no lines or no check).
struct OptionButtons
{
    struct State
    {
        bool loaded = false;
        bool closed = false;
        bool allPrinted = true;
    };

    enum class Rule {
        Always,
        Loaded,              // L
        LoadedOpen,          // L and not C
        LoadedPrintedOpen,   // L, P and not C
        LoadedPrintedClosed, // L, P and C
        ClosedOrPrinted,     // C or P
        Printed,             // P
    };

    struct Button
    {
        QString name; // object name
        QString caption;
        QString right; // operation right; empty: none
        Rule rule;
    };

    // "TFOpsiyonlar", shown in print-and-leave mode.
    static const QList<Button> &PrintAndLeave();
    // "TFOpsiyon2", the table-mode window.
    static const QList<Button> &TableMode();

    static bool Enabled(Rule rule, const State &state);
    // The facts of the check loaded in fdm.
    static State StateOf(const TFDM &fdm);
};
