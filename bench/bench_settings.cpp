// Prints the time of one million cached ReadSetting calls and the start-up time of the program
// to its main window (when the path of velmora-pos is given), on a fresh SQLite station.

#include "BenchSupport.h"
#include "Clock.h"
#include "DemoData.h"
#include "StationFolder.h"
#include "TFSDM.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

// Prepares a demo station in a temporary folder, times cached setting reads, and can then start
// the program three times against the same folder.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    SystemClock clock;
    QString error;
    // DemoData::Prepare fills the station folder, and sdm.Start then opens it.
    if (!DemoData::Prepare(station, clock, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    SilentUserInteraction ui;
    {
        TFSDM sdm(station, ui, clock);
        if (!sdm.Start({}))
            return 1;
        // An untimed first read, so the timed loop measures only the cached path.
        sdm.ReadSetting(
            QStringLiteral("Sistem"), QStringLiteral("Bench Ayari"), QStringLiteral("1"));
        const int n = 1000000;
        QElapsedTimer t;
        t.start();
        qsizetype sink = 0;
        for (int i = 0; i < n; ++i)
            sink += sdm.ReadSetting(QStringLiteral("Sistem"),
                                    QStringLiteral("Bench Ayari"),
                                    QStringLiteral("1"))
                        .size();
        const double ns = double(t.nsecsElapsed()) / n;
        std::printf("cached ReadSetting: %.0f ns per call (%d calls, %lld ms)\n",
                    ns,
                    n,
                    static_cast<long long>(t.elapsed()));
        // Each call should return a value of length one, as the default "1" has, so the sum must
        // equal n. Any other total ends the run with 1.
        if (sink != n)
            return 1;
    }
    // The program path is optional. Without it only the settings figure is printed.
    if (argc > 1) {
        const QString program = QString::fromLocal8Bit(argv[1]);
        for (int run = 0; run < 3; ++run) {
            QProcess p;
            QElapsedTimer t;
            t.start();
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.setProcessEnvironment(BenchProgramEnvironment());
            // The child gets the temporary folder as its home and is asked to quit once its window
            // shows, so its exit ends the timing.
            p.start(program,
                    {QStringLiteral("--home"), dir.path(), QStringLiteral("--quit-when-shown")});
            // A program that did not start or did not reach its window gives no figure.
            if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit
                || p.exitCode() != 0) {
                std::fprintf(stderr,
                             "run %d: %s did not start (%s)\n",
                             run + 1,
                             qPrintable(program),
                             qPrintable(p.errorString()));
                return 1;
            }
            // Prints the child's own standard output, trimmed and followed by a space, before the
            // wall time measured here.
            std::printf("run %d: %s(process wall time %lld ms)\n",
                        run + 1,
                        p.readAllStandardOutput().trimmed().append(' ').constData(),
                        static_cast<long long>(t.elapsed()));
        }
    }
    return 0;
}
