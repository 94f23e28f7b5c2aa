#pragma once

#include "LogCommands.h"
#include "TFStdDev.h"

// The activity log list ("Log Listesi"), newest first and read-only, with its two commands:
// put a deleted record back, and hand an SQL line to the report designer.
class TFLog : public TFStdDev
{
    Q_OBJECT

public:
    explicit TFLog(TFSDM &sdm, QWidget *parent = nullptr);

    QAction *MnGeriAl = nullptr;     // "Silinen Kayıdı Geri Al"
    QAction *MnSqlTasarim = nullptr; // "SQL Rapor Tasarıma Gönder"

    void MnGeriAlClick();
    void MnSqlTasarimClick();

private:
    qint64 currentLogId() const;

    LogCommands m_commands;
};
