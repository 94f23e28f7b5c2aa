/*
 * Turns the run's connection values into ConnectionParams and connection text.
 * ParseDatabaseArguments fills a ConnectionSettings from the command line. params() then picks the
 * explorer's override, a file connection or a server connection. BuildConnectionString and
 * DatabaseName both work from params(), so they see the same override and the same
 * station-relative file path.
 */
#include "ConnectionSettings.h"

#include "StationFolder.h"

#include <QDir>
#include <QFileInfo>

void ConnectionSettings::splitServer(const QString &server, QString *host, int *port)
{
    *host = server.trimmed();
    *port = 0;
    // The later of ':' and ',' splits off the port, so "db1:1433" and "db1,1433" both give host
    // "db1" and port 1433. A mark at position 0, or a tail that is not a number, leaves the whole
    // trimmed text as the host with port 0.
    const int sep = std::max(host->lastIndexOf(u':'), host->lastIndexOf(u','));
    if (sep > 0) {
        bool ok = false;
        const int p = host->mid(sep + 1).toInt(&ok);
        if (ok) {
            *port = p;
            host->truncate(sep);
        }
    }
}

ConnectionParams ConnectionSettings::params(const StationFolder &station) const
{
    // An override replaces every other field, serverKind included.
    if (hasOverride)
        return override;
    ConnectionParams p;
    if (serverKind) {
        p.kind = SqlDialect::Kind::Server;
        splitServer(server, &p.host, &p.port);
        p.user = login;
        p.password = password;
        p.databaseName = databaseName;
    } else {
        p.kind = SqlDialect::Kind::File;
        // A relative file such as the default "DB/VELMORA.db" is resolved under the station
        // folder.
        p.fileName = QDir::isAbsolutePath(databaseFile) ? databaseFile : station.path(databaseFile);
    }
    return p;
}

static bool looksLikeFile(const QString &arg)
{
    const QString lower = arg.toLower();
    return lower.endsWith(QLatin1String(".db")) || lower.endsWith(QLatin1String(".sqlite"))
           || lower.endsWith(QLatin1String(".mdb")) || QFileInfo(arg).isFile();
}

bool ParseDatabaseArguments(const QStringList &args,
                            const StationFolder &station,
                            ConnectionSettings *settings,
                            QString *error)
{
    if (args.isEmpty())
        return true;
    // These flags are set before the arguments are checked, so they stay set even when false is
    // returned.
    settings->fromCommandLine = true;
    settings->programDateFollowsZ = true;
    // One argument counts as a file only by its extension or by naming an existing file. Any other
    // single argument falls through to the count check below and fails.
    if (args.size() == 1 && looksLikeFile(args.first())) {
        const QString arg = args.first();
        QString found;
        // Searched as given (relative to the working directory), then under the station folder,
        // then under its DB subfolder; the first existing file wins and is stored absolute.
        if (QFileInfo(arg).isFile())
            found = QFileInfo(arg).absoluteFilePath();
        else if (QFileInfo(station.path(arg)).isFile())
            found = station.path(arg);
        else if (QFileInfo(station.path(QStringLiteral("DB/") + arg)).isFile())
            found = station.path(QStringLiteral("DB/") + arg);
        if (found.isEmpty()) {
            *error = QStringLiteral("Database db/velmora.db seklinde Exe den sonra "
                                    "yazılmalıdır.");
            return false;
        }
        settings->serverKind = false;
        settings->databaseFile = found;
        settings->configured = true;
        return true;
    }
    // The order is database, server, login and an optional password; with three arguments the
    // password stays empty.
    if (args.size() == 3 || args.size() == 4) {
        settings->serverKind = true;
        settings->databaseName = args.at(0);
        settings->server = args.at(1);
        settings->login = args.at(2);
        settings->password = args.size() == 4 ? args.at(3) : QString();
        settings->configured = true;
        return true;
    }
    *error = QStringLiteral("Database db/velmora.db seklinde Exe den sonra yazılmalıdır.");
    return false;
}

QString BuildConnectionString(const ConnectionSettings &settings, const StationFolder &station)
{
    const ConnectionParams p = settings.params(station);
    if (p.kind == SqlDialect::Kind::File)
        return QStringLiteral("Data Source=") + p.fileName;
    return QStringLiteral("User ID=") + p.user + QStringLiteral(";Initial Catalog=")
           + p.databaseName + QStringLiteral(";Data Source=") + p.host
           + (p.port > 0 ? u':' + QString::number(p.port) : QString());
}

QString DatabaseName(const ConnectionParams &params)
{
    if (params.kind == SqlDialect::Kind::File)
        return QFileInfo(params.fileName).fileName();
    return params.databaseName;
}
