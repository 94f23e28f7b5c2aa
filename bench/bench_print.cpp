// Raw printing through the printer service: 1,000 jobs of a 40-line check to a printer on
// 127.0.0.1 (a socket that reads and drops what it gets). Prints jobs per second and the time
// each job holds the user interface thread (paging, encoding, hand-over and the result); that
// should stay under 1 ms.

#include "PrintJobRunner.h"
#include "RawOutput.h"
#include "SystemPrinterService.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

// Sends 1,000 raw print jobs to a local socket and exits with 0 only when every job reported
// delivery.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int jobs = 1000;

    // The printer: accepts each connection and reads it to the end.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at zero, so bind takes any free port. getsockname then writes the chosen
    // port back into addr, and the print target below is built from it.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr *>(&addr), len) != 0
        || ::listen(listener, 64) != 0
        || ::getsockname(listener, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        std::fprintf(stderr, "no local socket\n");
        return 1;
    }
    // Written by the printer thread and read by the main thread, hence atomic. It is read only
    // after join.
    std::atomic<long long> received{0};
    // Takes one connection for each job and drains it until the peer closes. It returns early if
    // accept fails.
    std::thread printer([&] {
        char buffer[65536];
        for (int i = 0; i < jobs; ++i) {
            const int c = ::accept(listener, nullptr, nullptr);
            if (c < 0)
                return;
            ssize_t n;
            while ((n = ::read(c, buffer, sizeof buffer)) > 0)
                received += n;
            ::close(c);
        }
    });

    QStringList check;
    check << QStringLiteral(" VELMORA OTEL - TERAS") << QStringLiteral(" Masa: 12  Garson: AYŞE")
          << QString() << QStringLiteral(" Ürün                 Adet     Tutar")
          << QStringLiteral(" -------------------- ---- ---------");
    // Five header lines plus 33 product lines reach 38, and the two footer lines make 40. The arg
    // calls pad the index to width 3 and the amount to 8 characters with two decimals, for example
    // 12.5 * 4 gives "   50.00".
    for (int i = 0; check.size() < 38; ++i)
        check << QStringLiteral(" Çoban Salata %1          2     %2 €")
                     .arg(i, 3)
                     .arg(12.5 * i, 8, 'f', 2);
    check << QStringLiteral(" ==================================")
          << QStringLiteral(" TOPLAM   1.234,50 €");

    SystemPrinterService service;
    PrintJobRunner runner(service);
    RawPrintSettings settings;
    RawOutput output(runner, settings);
    const QString target = QStringLiteral("socket://127.0.0.1:%1").arg(ntohs(addr.sin_port));

    // Sums both the time each PrintRawLines call takes and the time spent inside each result
    // callback. Both run on this thread.
    qint64 uiNs = 0;
    int delivered = 0, done = 0;
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < jobs; ++i) {
        QElapsedTimer t;
        t.start();
        // The callback counts a job as delivered only when its result says so. done counts every
        // result, delivered or not.
        output.PrintRawLines(target, check, {}, {}, [&](const PrintResult &r) {
            QElapsedTimer c;
            c.start();
            delivered += r.delivered() ? 1 : 0;
            ++done;
            uiNs += c.nsecsElapsed();
        });
        uiNs += t.nsecsElapsed();
    }
    // Results come back through the event loop, so it is pumped, waiting up to 50 ms a pass, until
    // every job has reported.
    while (done < jobs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // The wall time ends after the last result, so jobs per second includes delivery and not only
    // hand-over.
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    // The printer thread accepts exactly jobs connections, so it finishes once every job has
    // connected and closed.
    printer.join();
    ::close(listener);
    std::printf("raw jobs: %d of %d delivered, %lld bytes received\n",
                delivered,
                jobs,
                static_cast<long long>(received));
    std::printf("jobs per second: %.0f\n", jobs / seconds);
    std::printf("user interface thread per job: %.3f ms\n", double(uiNs) / jobs / 1e6);
    return delivered == jobs ? 0 : 1;
}
