/*
 * Runs print jobs one at a time on a single pool thread, in the order submit() queues them. Each
 * job's result is posted back through a queued call to the runner's own thread, where the pending
 * count drops, the callback runs and idle() is emitted once nothing is left.
 */
#include "PrintJobRunner.h"

#include <QPointer>

PrintJobRunner::PrintJobRunner(PrinterService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
    // One job at a time: parts of a document reach a printer in their order.
    m_pool.setMaxThreadCount(1);
    // No expiry, so the one worker thread stays alive between jobs.
    m_pool.setExpiryTimeout(-1);
}

PrintJobRunner::~PrintJobRunner()
{
    // Waits for queued and running jobs, which use m_service and this, before the runner goes
    // away.
    m_pool.waitForDone();
}

void PrintJobRunner::submit(PrintJob job, Done done)
{
    ++m_pending;
    QPointer<PrintJobRunner> self(this);
    m_pool.start([this, self, job = std::move(job), done = std::move(done)]() {
        const PrintResult result = m_service.send(job);
        QMetaObject::invokeMethod(
            this,
            [self, result, done]() {
                // Skips the result if the runner has been destroyed before the queued call runs.
                if (!self)
                    return;
                --self->m_pending;
                if (done)
                    done(result);
                // Checked again because the callback itself may have destroyed the runner.
                if (self && self->m_pending == 0)
                    emit self->idle();
            },
            Qt::QueuedConnection);
    });
}

void PrintJobRunner::waitForDone()
{
    m_pool.waitForDone();
}
