#pragma once

#include <chrono>
#include <string>
#include <vector>

// What became of one print job. A job that was not delivered names the printer and the reason,
// so the caller can tell the user (or log it and retry) and mark nothing as printed.
struct PrintResult
{
    enum class Status { Delivered, Cancelled, Failed };

    Status status = Status::Failed;
    std::string printer;
    std::string reason;

    bool delivered() const { return status == Status::Delivered; }
    static PrintResult Delivered(const std::string &printer)
    {
        return {Status::Delivered, printer, {}};
    }
    static PrintResult Cancelled(const std::string &printer, const std::string &reason = {})
    {
        return {Status::Cancelled, printer, reason};
    }
    static PrintResult Failed(const std::string &printer, const std::string &reason)
    {
        return {Status::Failed, printer, reason};
    }
};

// One job of bytes for one printer: sent as it stands, nothing converted on the way.
struct PrintJob
{
    std::string printer;  // a CUPS queue, socket://host[:port] or a device under /dev/
    std::string document; // the job's title in the queue
    std::vector<unsigned char> bytes;
};

struct PrintTimeouts
{
    std::chrono::milliseconds connect{3000};
    std::chrono::milliseconds write{5000};
};

// The way to the printers. send() blocks until the job is delivered or has failed within the
// time-outs, so it is called off the user interface thread; implementations are safe to call
// from any thread.
class PrinterService
{
public:
    virtual ~PrinterService() = default;

    // The queues the print system offers, by name.
    virtual std::vector<std::string> printers() = 0;
    virtual PrintResult send(const PrintJob &job) = 0;
};
