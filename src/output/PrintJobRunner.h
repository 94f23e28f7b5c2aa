#pragma once

#include "PrinterService.h"

#include <QObject>
#include <QThreadPool>

#include <functional>

// Runs print jobs off the user interface thread, one after another, and hands each result back
// on the thread that owns the runner. The caller disables what started the job until its
// callback runs.
class PrintJobRunner : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(const PrintResult &)>;

    explicit PrintJobRunner(PrinterService &service, QObject *parent = nullptr);
    ~PrintJobRunner() override;

    PrinterService &service() { return m_service; }

    // Queues the job; done runs later on this object's thread (never inside submit()).
    void submit(PrintJob job, Done done);
    // Jobs queued or running.
    int pending() const { return m_pending; }
    // Waits for every queued job (shutting down, tests).
    void waitForDone();

signals:
    void idle();

private:
    PrinterService &m_service;
    QThreadPool m_pool;
    int m_pending = 0;
};
