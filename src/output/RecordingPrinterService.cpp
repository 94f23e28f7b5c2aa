/*
 * Records print jobs in memory behind one mutex, so the runner's thread and a test can use it
 * together. hold and release pause send on a condition variable.
 */
#include "RecordingPrinterService.h"

std::vector<std::string> RecordingPrinterService::printers()
{
    std::lock_guard lock(m_mutex);
    return m_printers;
}

PrintResult RecordingPrinterService::send(const PrintJob &job)
{
    std::unique_lock lock(m_mutex);
    // While send is waiting, the wait releases the mutex, so release, jobs and setResult still
    // run.
    m_released.wait(lock, [this] { return !m_held; });
    const auto it = m_results.find(job.printer);
    // A non-delivered result set for this printer is returned and the job is not recorded. A
    // result set as Delivered records the job and answers without its reason.
    if (it != m_results.end() && it->second.status != PrintResult::Status::Delivered)
        return it->second;
    m_jobs.push_back(job);
    return PrintResult::Delivered(job.printer);
}

void RecordingPrinterService::setPrinters(std::vector<std::string> names)
{
    std::lock_guard lock(m_mutex);
    m_printers = std::move(names);
}

void RecordingPrinterService::setResult(const std::string &printer,
                                        PrintResult::Status status,
                                        const std::string &reason)
{
    std::lock_guard lock(m_mutex);
    m_results[printer] = PrintResult{status, printer, reason};
}

void RecordingPrinterService::hold()
{
    std::lock_guard lock(m_mutex);
    m_held = true;
}

void RecordingPrinterService::release()
{
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_released.notify_all();
}

std::vector<PrintJob> RecordingPrinterService::jobs() const
{
    std::lock_guard lock(m_mutex);
    return m_jobs;
}

// Only the recorded jobs are cleared; the printer list, the results and the hold flag stay.
void RecordingPrinterService::clear()
{
    std::lock_guard lock(m_mutex);
    m_jobs.clear();
}
