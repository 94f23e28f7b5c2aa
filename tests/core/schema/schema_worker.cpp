// A station that runs the framework upgrade, for the test of two stations upgrading at once.
//   schema_worker server HOST PORT USER DATABASE
// Exits with 0 when the upgrade finished (whatever it had to leave to the other station).

#include "ScriptedUserInteraction.h"
#include "StationFolder.h"
#include "TFSDM.h"
#include "TestStation.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    ConnectionParams params;
    if (!TestStation::takeWorkerConnection(&args, &params) || !args.isEmpty()) {
        std::fprintf(stderr, "usage: schema_worker server HOST PORT USER DATABASE\n");
        return 2;
    }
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
    sdm.schema.RunFrameworkUpgrade();
    return 0;
}
