#include "TestStation.h"

#include "DefaultObjects.h"
#include "IniFile.h"

#include <QFile>
#include <QUuid>

void TestStation::addBackendRows()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgres") << QStringLiteral("postgres");
}

bool TestStation::postgresAvailable()
{
    return !qEnvironmentVariableIsEmpty("VELMORA_TEST_PG");
}

ConnectionParams TestStation::postgresAdmin()
{
    ConnectionParams p;
    p.kind = SqlDialect::Kind::Server;
    p.databaseName = QStringLiteral("postgres");
    const QStringList parts = qEnvironmentVariable("VELMORA_TEST_PG").split(u' ', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const QString key = part.section(u'=', 0, 0);
        const QString value = part.section(u'=', 1);
        if (key == QLatin1String("host"))
            p.host = value;
        else if (key == QLatin1String("port"))
            p.port = value.toInt();
        else if (key == QLatin1String("user"))
            p.user = value;
        else if (key == QLatin1String("password"))
            p.password = value;
    }
    return p;
}

TestStation::Backend TestStation::backendFromName(const QString &name)
{
    return name == QLatin1String("postgres") ? Backend::Postgres : Backend::Sqlite;
}

TestStation::TestStation(Backend b, bool createDatabase)
    : backend(b)
    , station(dir.path())
{
    if (backend == Backend::Sqlite) {
        params.kind = SqlDialect::Kind::File;
        params.fileName = station.pathForWriting(QStringLiteral("DB/TEST.db"));
        TVelmoraDB db;
        QString error;
        if (!db.open(params, &error, true)
            || (createDatabase && !DefaultObjects::ensure(db, &error)))
            qFatal("test database: %s", qPrintable(error));
    } else {
        params = postgresAdmin();
        m_pgDatabase = QStringLiteral("vt_")
                       + QUuid::createUuid().toString(QUuid::Id128).left(12).toLower();
        TVelmoraDB admin;
        QString error;
        if (!admin.open(params, &error)
            || !admin.exec(QStringLiteral("CREATE DATABASE ") + m_pgDatabase
                               + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"),
                           &error))
            qFatal("test database: %s", qPrintable(error));
        params.databaseName = m_pgDatabase;
        if (createDatabase) {
            TVelmoraDB db;
            if (!db.open(params, &error) || !DefaultObjects::ensure(db, &error))
                qFatal("test database: %s", qPrintable(error));
        }
    }
    writeConnectionIni();
}

TestStation::~TestStation()
{
    sdm.reset();
    if (!m_pgDatabase.isEmpty()) {
        TVelmoraDB admin;
        QString error;
        if (admin.open(postgresAdmin(), &error))
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgDatabase
                       + QStringLiteral(" WITH (FORCE)"));
    }
}

void TestStation::writeConnectionIni()
{
    IniFile ini(station.path(QStringLiteral("Database.Ini")));
    ini.load();
    if (backend == Backend::Sqlite) {
        ini.setValue(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
        ini.setValue(QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"),
                     QStringLiteral("DB/TEST.db"));
    } else {
        ini.setValue(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"));
        QString server = params.host;
        if (params.port > 0)
            server += u':' + QString::number(params.port);
        ini.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), server);
        ini.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Login Name"), params.user);
        ini.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted"),
                     params.password);
        ini.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Database Name"),
                     params.databaseName);
    }
    ini.save(true);
}

TFSDM &TestStation::newSdm(const QString &stationName)
{
    sdm.reset();
    TFSDM::Options options;
    options.stationName = stationName;
    options.systemUser = QStringLiteral("tester");
    sdm = std::make_unique<TFSDM>(station, ui, clock, options);
    return *sdm;
}

bool TestStation::start(const QString &stationName)
{
    return newSdm(stationName).Start({});
}

bool TestStation::startQuiet(const QString &stationName)
{
    if (!start(stationName))
        return false;
    QFile::remove(station.path(QStringLiteral("Errors/ErrorLog.Txt")));
    ui.clear();
    ui.status[0].clear();
    return true;
}

std::unique_ptr<TVelmoraDB> TestStation::openDirect()
{
    auto db = std::make_unique<TVelmoraDB>();
    QString error;
    if (!db->open(params, &error))
        qFatal("direct connection: %s", qPrintable(error));
    return db;
}

QStringList TestStation::workerConnectionArgs(const ConnectionParams &params)
{
    if (params.kind == SqlDialect::Kind::File)
        return {QStringLiteral("file"), params.fileName};
    return {QStringLiteral("server"), params.host, QString::number(params.port), params.user,
            params.databaseName};
}

bool TestStation::takeWorkerConnection(QStringList *args, ConnectionParams *params)
{
    if (args->size() >= 2 && args->at(0) == QLatin1String("file")) {
        params->kind = SqlDialect::Kind::File;
        params->fileName = args->at(1);
        *args = args->mid(2);
        return true;
    }
    if (args->size() >= 5 && args->at(0) == QLatin1String("server")) {
        params->kind = SqlDialect::Kind::Server;
        params->host = args->at(1);
        params->port = args->at(2).toInt();
        params->user = args->at(3);
        params->databaseName = args->at(4);
        *args = args->mid(5);
        return true;
    }
    return false;
}
