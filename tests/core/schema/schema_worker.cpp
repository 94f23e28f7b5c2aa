// A station that runs the framework upgrade, for the test of two stations upgrading at once.
//   schema_worker HOST PORT USER DATABASE
// Exits with 0 when the upgrade finished (whatever it had to leave to the other station).

#include "ScriptedUserInteraction.h"
#include "StationFolder.h"
#include "TFSDM.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: schema_worker HOST PORT USER DATABASE\n");
        return 2;
    }
    ConnectionParams params;
    params.kind = SqlDialect::Kind::Server;
    params.host = args.at(0);
    params.port = args.at(1).toInt();
    params.user = args.at(2);
    params.databaseName = args.at(3);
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
