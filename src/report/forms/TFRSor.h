#pragma once

#include "ReportRunner.h"

#include <QDialog>

// The chooser of the report runners: preview, cancel, design or print without preview.
class TFRSor : public QDialog
{
    Q_OBJECT

public:
    explicit TFRSor(const QString &reportName, QWidget *parent = nullptr);

    Report::RunChoice choice() const { return m_choice; }
    // Shows the chooser and returns what was picked (closing the window is "&Vazgeç").
    static Report::RunChoice Ask(const QString &reportName, QWidget *parent);

private:
    Report::RunChoice m_choice = Report::RunChoice::Cancel;
};
