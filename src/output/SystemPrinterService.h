#pragma once

#include "PrinterService.h"

// The printers of this computer: CUPS queues (raw jobs), network printers at
// socket://host[:port] (9100 when no port is given) and character devices under /dev/.
// Any other name with a path in it is refused, so a setting can never make a print write a file.
class SystemPrinterService : public PrinterService
{
public:
    struct Target
    {
        enum class Kind { Invalid, Queue, Socket, Device };
        Kind kind = Kind::Invalid;
        std::string name; // the queue, host or device path
        int port = 0;
        std::string error;
    };

    explicit SystemPrinterService(PrintTimeouts timeouts = {});

    static Target parseTarget(const std::string &printer);

    std::vector<std::string> printers() override;
    PrintResult send(const PrintJob &job) override;

private:
    PrintResult sendToQueue(const PrintJob &job, const std::string &queue);
    PrintResult sendToSocket(const PrintJob &job, const std::string &host, int port);
    PrintResult sendToDevice(const PrintJob &job, const std::string &path);

    PrintTimeouts m_timeouts;
};
