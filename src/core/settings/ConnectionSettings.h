#pragma once

#include "TVelmoraDB.h"

#include <QString>
#include <QStringList>

class StationFolder;

// The connection values of the run: from the command line, or from Database.Ini.
struct ConnectionSettings
{
    bool serverKind = true; // "SQL Server 2000" = "1": the server database
    QString password;       // never shown
    QString server;         // "host", "host:port" or a socket folder
    QString login = QStringLiteral("SA");
    QString databaseName = QStringLiteral("VELMORA");
    QString databaseFile = QStringLiteral("DB/VELMORA.db"); // relative to the station folder
    bool programDateFollowsZ = true;
    bool configured = false;
    bool fromCommandLine = false;
    bool hasOverride = false; // set by the database explorer for the rest of the run
    ConnectionParams override;

    // Where to connect, with the file made absolute under the station folder.
    ConnectionParams params(const StationFolder &station) const;
    // "host:port" / "host,port" into host and port.
    static void splitServer(const QString &server, QString *host, int *port);
};

// Reads the database named on the command line: one argument naming a database file, or
// database, server, login and password (the password may be left out to use the server's
// password file). False with a message for the user when the arguments are unusable.
bool ParseDatabaseArguments(const QStringList &args,
                            const StationFolder &station,
                            ConnectionSettings *settings,
                            QString *error);

// The text of a connection as the program shows it: the file, or the server and database.
// It never carries the password.
QString BuildConnectionString(const ConnectionSettings &settings, const StationFolder &station);
// The database of a connection text: the file name of its data source, or its database.
QString DatabaseName(const ConnectionParams &params);
