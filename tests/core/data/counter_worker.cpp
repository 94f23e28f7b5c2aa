// A station that takes numbers from one counter, for the test of numbering across processes.
//   counter_worker file PATH NAME COUNT alone|transaction
//   counter_worker server HOST PORT USER DATABASE NAME COUNT alone|transaction
// Prints one number a line; exits with 1 and the messages on stderr when anything was shown.

#include "ScriptedUserInteraction.h"
#include "StationFolder.h"
#include "TFSDM.h"
#include "TestStation.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    ConnectionParams params;
    if (!TestStation::takeWorkerConnection(&args, &params) || args.size() != 3) {
        std::fprintf(stderr, "usage: see counter_worker.cpp\n");
        return 2;
    }
    const QString name = args.at(0);
    const int count = args.at(1).toInt();
    const bool inTransaction = args.at(2) == QLatin1String("transaction");

    QTemporaryDir dir;
    const StationFolder station(dir.path());
    ScriptedUserInteraction ui;
    SystemClock clock;
    TFSDM sdm(station, ui, clock);
    QString error;
    if (!sdm.DB.open(params, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        if (inTransaction && !sdm.DB.transaction()) {
            std::fprintf(stderr, "BEGIN: %s\n", qPrintable(sdm.DB.database().lastError().text()));
            return 1;
        }
        const qint64 n = sdm.NextCounterValue(name);
        if (inTransaction && !sdm.DB.commit()) {
            std::fprintf(stderr, "COMMIT: %s\n", qPrintable(sdm.DB.database().lastError().text()));
            return 1;
        }
        out += QByteArray::number(n) + '\n';
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    if (!ui.messages.isEmpty()) {
        for (const QString &m : ui.messageTexts())
            std::fprintf(stderr, "%s\n", qPrintable(m));
        return 1;
    }
    return 0;
}
