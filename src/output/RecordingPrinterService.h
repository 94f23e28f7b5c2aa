#pragma once

#include "PrinterService.h"

#include <condition_variable>
#include <map>
#include <mutex>

// A printer service that keeps every job instead of printing it: for tests and for trying
// layouts. Each printer answers delivered unless told otherwise.
class RecordingPrinterService : public PrinterService
{
public:
    std::vector<std::string> printers() override;
    PrintResult send(const PrintJob &job) override;

    void setPrinters(std::vector<std::string> names);
    // The answer of one printer from now on (status and reason; the printer is filled in).
    void setResult(const std::string &printer,
                   PrintResult::Status status,
                   const std::string &reason = {});
    // Holds every job inside send() until release() (to look at the screen meanwhile).
    void hold();
    void release();

    std::vector<PrintJob> jobs() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
    std::vector<std::string> m_printers;
    std::map<std::string, PrintResult> m_results;
    std::vector<PrintJob> m_jobs;
};
