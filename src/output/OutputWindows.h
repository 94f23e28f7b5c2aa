#pragma once

#include <QString>
#include <QStringList>

// The windows text output opens: the program installs the real ones, tests scripted ones.
// Unattended printing has none, and then no window is ever opened.
class OutputWindows
{
public:
    virtual ~OutputWindows() = default;

    // The text preview, modal.
    virtual void ShowTextOutput(const QString &title, const QStringList &lines) = 0;
    // A file name to save under (folder and suggested name given); empty: cancelled.
    virtual QString AskSaveFileName(const QString &caption,
                                    const QString &folder,
                                    const QString &suggestedName,
                                    const QString &filter)
        = 0;
    // The printer choice; empty: cancelled.
    virtual QString ChoosePrinter(const QStringList &printers) = 0;
    // Opens a file in the desktop's text editor (never through a shell).
    virtual bool OpenInEditor(const QString &path) = 0;
};
