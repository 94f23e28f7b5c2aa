#include "SystemPrinterService.h"

#include <cups/cups.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string systemError(int error)
{
    return std::strerror(error);
}

// Clamps to 0 because a negative timeout makes poll wait without end.
int remainingMs(Clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Writes everything to a non-blocking descriptor, waiting at most until the deadline.
// A socket is written with send() so that a printer closing the connection gives an error
// rather than a SIGPIPE that ends the program.
bool writeAll(int fd,
              bool isSocket,
              const std::vector<unsigned char> &bytes,
              Clock::time_point deadline,
              std::string *error)
{
    // Advances on each partial write. A zero count, EAGAIN or EINTR falls through to a bounded
    // poll before retrying, while any other error fails at once. Empty bytes succeed without a
    // write.
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = isSocket
                              ? ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL)
                              : ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            *error = "Yazıcıya yazılamadı: " + systemError(errno);
            return false;
        }
        const int wait = remainingMs(deadline);
        if (wait == 0) {
            *error = "Yazıcı zamanında yanıt vermedi (yazma)";
            return false;
        }
        pollfd p{fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, wait);
        if (r == 0) {
            *error = "Yazıcı zamanında yanıt vermedi (yazma)";
            return false;
        }
        // EINTR from poll only loops back to another write attempt.
        if (r < 0 && errno != EINTR) {
            *error = "Yazıcıya yazılamadı: " + systemError(errno);
            return false;
        }
        if (r > 0 && (p.revents & (POLLERR | POLLHUP))) {
            *error = "Yazıcı bağlantıyı kapattı";
            return false;
        }
    }
    return true;
}

// Owns a descriptor and closes it at scope end; setting fd to -1 hands it to another owner.
struct Fd
{
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct HttpDeadline
{
    Clock::time_point deadline;
};

// CUPS calls this when its per-wait timeout runs out; returning 1 keeps waiting, 0 gives up, so
// the total wait ends at the deadline.
int keepWaiting(http_t *, void *data)
{
    return Clock::now() < static_cast<HttpDeadline *>(data)->deadline ? 1 : 0;
}

} // namespace

SystemPrinterService::SystemPrinterService(PrintTimeouts timeouts)
    : m_timeouts(timeouts)
{}

SystemPrinterService::Target SystemPrinterService::parseTarget(const std::string &printer)
{
    Target t;
    static const std::string socketPrefix = "socket://";
    if (printer.empty()) {
        t.error = "Yazıcı seçilmemiş";
        return t;
    }
    if (printer.compare(0, socketPrefix.size(), socketPrefix) == 0) {
        std::string rest = printer.substr(socketPrefix.size());
        while (!rest.empty() && rest.back() == '/')
            rest.pop_back();
        int port = 9100;
        std::string host = rest;
        // [v6]:port, host:port or host
        if (!rest.empty() && rest.front() == '[') {
            const auto close = rest.find(']');
            if (close == std::string::npos) {
                t.error = "Geçersiz yazıcı adresi";
                return t;
            }
            host = rest.substr(1, close - 1);
            rest = rest.substr(close + 1);
            if (!rest.empty() && rest.front() != ':') {
                t.error = "Geçersiz yazıcı adresi";
                return t;
            }
            rest = rest.empty() ? std::string() : rest.substr(1);
            if (!rest.empty())
                port = -1;
        } else {
            const auto colon = rest.rfind(':');
            if (colon != std::string::npos) {
                host = rest.substr(0, colon);
                rest = rest.substr(colon + 1);
                port = -1;
            } else {
                rest.clear();
            }
        }
        if (port < 0) {
            char *end = nullptr;
            const long value = std::strtol(rest.c_str(), &end, 10);
            if (rest.empty() || *end != '\0' || value <= 0 || value > 65535) {
                t.error = "Geçersiz yazıcı portu";
                return t;
            }
            port = int(value);
        }
        if (host.empty() || host.find('/') != std::string::npos) {
            t.error = "Geçersiz yazıcı adresi";
            return t;
        }
        t.kind = Target::Kind::Socket;
        t.name = host;
        t.port = port;
        return t;
    }
    if (printer.compare(0, 5, "/dev/") == 0) {
        if (printer.find("/..") != std::string::npos || printer.find("//") != std::string::npos) {
            t.error = "Geçersiz yazıcı aygıtı";
            return t;
        }
        t.kind = Target::Kind::Device;
        t.name = printer;
        return t;
    }
    if (printer.find_first_of("/\\") != std::string::npos) {
        t.error = "Yazıcı adı bir dosya yolu olamaz";
        return t;
    }
    t.kind = Target::Kind::Queue;
    t.name = printer;
    return t;
}

// A failed connection gives an empty list. Destinations with an instance are skipped, so each
// queue appears once.
std::vector<std::string> SystemPrinterService::printers()
{
    std::vector<std::string> names;
    http_t *http = httpConnect2(cupsServer(),
                                ippPort(),
                                nullptr,
                                AF_UNSPEC,
                                cupsEncryption(),
                                1,
                                int(m_timeouts.connect.count()),
                                nullptr);
    if (!http)
        return names;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    for (int i = 0; i < count; ++i) {
        if (!dests[i].instance)
            names.emplace_back(dests[i].name);
    }
    cupsFreeDests(count, dests);
    httpClose(http);
    return names;
}

PrintResult SystemPrinterService::send(const PrintJob &job)
{
    const Target target = parseTarget(job.printer);
    switch (target.kind) {
    case Target::Kind::Queue:
        return sendToQueue(job, target.name);
    case Target::Kind::Socket:
        return sendToSocket(job, target.name, target.port);
    case Target::Kind::Device:
        return sendToDevice(job, target.name);
    case Target::Kind::Invalid:
        break;
    }
    // Only an Invalid target reaches this line, carrying the error parseTarget set.
    return PrintResult::Failed(job.printer, target.error);
}

PrintResult SystemPrinterService::sendToQueue(const PrintJob &job, const std::string &queue)
{
    const auto fail
        = [&](const std::string &reason) { return PrintResult::Failed(job.printer, reason); };
    // One deadline covers the whole queue job, connecting and writing together.
    HttpDeadline deadline{Clock::now() + m_timeouts.connect + m_timeouts.write};
    http_t *http = httpConnect2(cupsServer(),
                                ippPort(),
                                nullptr,
                                AF_UNSPEC,
                                cupsEncryption(),
                                1,
                                int(m_timeouts.connect.count()),
                                nullptr);
    if (!http)
        return fail("Yazdırma sistemine bağlanılamadı");
    // Closes the connection on every return path below.
    struct Closer
    {
        http_t *http;
        ~Closer() { httpClose(http); }
    } closer{http};
    httpSetTimeout(http, double(m_timeouts.write.count()) / 1000.0, keepWaiting, &deadline);

    cups_dest_t *dest = cupsGetNamedDest(http, queue.c_str(), nullptr);
    if (!dest)
        return fail("Yazıcı bulunamadı");
    // In IPP, printer-state 5 means stopped.
    const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char *accepting
        = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    // The name is copied before cupsFreeDests frees dest.
    const std::string queueName = dest->name;
    const bool stopped = state && std::strcmp(state, "5") == 0;
    const bool rejecting = accepting && std::strcmp(accepting, "false") == 0;
    cupsFreeDests(1, dest);
    if (stopped)
        return fail("Yazıcı durdurulmuş");
    if (rejecting)
        return fail("Yazıcı iş kabul etmiyor");

    const std::string title = job.document.empty() ? std::string("Velmora") : job.document;
    const int id = cupsCreateJob(http, queueName.c_str(), title.c_str(), 0, nullptr);
    if (id <= 0)
        return fail(std::string("Yazdırma işi açılamadı: ") + cupsLastErrorString());
    // The raw format asks CUPS to pass the bytes through unfiltered. A job that cannot start is
    // cancelled so it does not stay open on the server.
    if (cupsStartDocument(http, queueName.c_str(), id, title.c_str(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(http, queueName.c_str(), id, 0);
        return fail(std::string("Yazdırma işi başlatılamadı: ") + cupsLastErrorString());
    }
    // Empty jobs skip the write and go straight to finishing the document.
    if (!job.bytes.empty()
        && cupsWriteRequestData(
               http, reinterpret_cast<const char *>(job.bytes.data()), job.bytes.size())
               != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(http, queueName.c_str());
        cupsCancelJob2(http, queueName.c_str(), id, 0);
        return fail(std::string("Yazıcıya yazılamadı: ") + cupsLastErrorString());
    }
    // IPP status codes above OK_EVENTS_COMPLETE are errors; lower ones are the successful
    // statuses.
    if (cupsFinishDocument(http, queueName.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return fail(std::string("Yazdırma işi bitirilemedi: ") + cupsLastErrorString());
    return PrintResult::Delivered(job.printer);
}

PrintResult
SystemPrinterService::sendToSocket(const PrintJob &job, const std::string &host, int port)
{
    const auto fail
        = [&](const std::string &reason) { return PrintResult::Failed(job.printer, reason); };
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const std::string service = std::to_string(port);
    // AF_UNSPEC lets the host resolve to IPv4 or IPv6 addresses, which are tried in order.
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        return fail("Yazıcı adresi bulunamadı");
    std::string error = "Yazıcıya bağlanılamadı";
    Fd sock;
    // The deadline is shared by all addresses, so later ones get only what time is left; once it
    // has passed, poll returns at once.
    const auto connectDeadline = Clock::now() + m_timeouts.connect;
    for (addrinfo *a = found; a; a = a->ai_next) {
        Fd s;
        s.fd
            = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s.fd < 0)
            continue;
        // A non-blocking connect usually returns EINPROGRESS, and the outcome is then read from
        // SO_ERROR after the socket becomes writable.
        if (::connect(s.fd, a->ai_addr, a->ai_addrlen) != 0) {
            if (errno != EINPROGRESS) {
                error = "Yazıcıya bağlanılamadı: " + systemError(errno);
                continue;
            }
            pollfd p{s.fd, POLLOUT, 0};
            const int r = ::poll(&p, 1, remainingMs(connectDeadline));
            if (r <= 0) {
                error = "Yazıcı zamanında yanıt vermedi (bağlantı)";
                continue;
            }
            int soError = 0;
            socklen_t len = sizeof soError;
            ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &soError, &len);
            if (soError != 0) {
                error = "Yazıcıya bağlanılamadı: " + systemError(soError);
                continue;
            }
        }
        // Moving the descriptor and clearing s.fd keeps s's destructor from closing the connected
        // socket.
        sock.fd = s.fd;
        s.fd = -1;
        break;
    }
    ::freeaddrinfo(found);
    if (sock.fd < 0)
        return fail(error);
    if (!writeAll(sock.fd, true, job.bytes, Clock::now() + m_timeouts.write, &error))
        return fail(error);
    ::shutdown(sock.fd, SHUT_WR);
    return PrintResult::Delivered(job.printer);
}

PrintResult SystemPrinterService::sendToDevice(const PrintJob &job, const std::string &path)
{
    Fd dev;
    // O_NONBLOCK keeps open and write from blocking on a busy port, leaving writeAll's poll to
    // bound the wait.
    dev.fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (dev.fd < 0)
        return PrintResult::Failed(job.printer, "Yazıcı aygıtı açılamadı: " + systemError(errno));
    struct stat st
    {
    };
    // Regular files and other non-character paths under /dev/ are refused.
    if (::fstat(dev.fd, &st) != 0 || !S_ISCHR(st.st_mode))
        return PrintResult::Failed(job.printer, "Yazıcı aygıtı bir karakter aygıtı değil");
    std::string error;
    if (!writeAll(dev.fd, false, job.bytes, Clock::now() + m_timeouts.write, &error))
        return PrintResult::Failed(job.printer, error);
    return PrintResult::Delivered(job.printer);
}
