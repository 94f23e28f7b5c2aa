#pragma once

#include "OutputWindows.h"

class PrinterService;
class QWidget;
class TFSDM;

// The windows of text output in the running program.
class QtOutputWindows : public OutputWindows
{
public:
    QtOutputWindows(TFSDM &sdm, PrinterService &service, QWidget *parent);

    void ShowTextOutput(const QString &title, const QStringList &lines) override;
    QString AskSaveFileName(const QString &caption,
                            const QString &folder,
                            const QString &suggestedName,
                            const QString &filter) override;
    QString ChoosePrinter(const QStringList &printers) override;
    bool OpenInEditor(const QString &path) override;

private:
    TFSDM &m_sdm;
    PrinterService &m_service;
    QWidget *m_parent;
};

// The text preview window with the lines (modal).
void ShowTextOutput(TFSDM &sdm, const QString &title, const QStringList &lines, QWidget *parent);
