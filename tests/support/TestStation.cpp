#include "TestStation.h"

#include "DefaultObjects.h"
#include "IniFile.h"
#include "SqlText.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include <sys/types.h>

// PostgreSQL: a sequence's last value (NULL before its first use) and its start value, by name.
using SequenceValues = std::map<QString, std::pair<QVariant, qint64>>;

// What a template holds: the database a first use starts from and, for a started station, the
// folder and the texts that its start left.
struct TestStation::Template
{
    bool started = false;
    bool ok = true;
    QString folder;         // a copy of the station folder (SQLite: with its DB/TEST.db)
    QString file;           // SQLite, default objects only: the database file
    QString serverDatabase; // PostgreSQL: the template database
    QString stationName;
    ScriptedUserInteraction shown;
    // The settings the data module held in its cache (section, key).
    QList<QPair<QString, QString>> cachedSettings;
    // PostgreSQL: where the sequences of the database stand.
    SequenceValues sequences;
};

namespace {

const QString sqliteDatabase = QStringLiteral("DB/TEST.db");

// Stations live in memory where the machine offers it: their files need not outlast the test,
// and a commit then costs no flush to disk.
QString stationsFolder()
{
    static const QString folder = [] {
        const QFileInfo memory(QStringLiteral("/dev/shm"));
        const bool roomy = QStorageInfo(memory.absoluteFilePath()).bytesAvailable() > (512 << 20);
        return memory.isDir() && memory.isWritable() && roomy ? memory.absoluteFilePath()
                                                              : QDir::tempPath();
    }();
    return folder;
}

// The test server's databases of this program: the templates, copies made ahead of the stations
// that take them, and the drops of finished stations. A thread of its own makes the copies ahead
// and sends the drops beside the tests. Every name carries the process id, so that the next
// program drops what one that crashed or timed out left behind.
class ServerDatabases
{
public:
    static ServerDatabases &instance()
    {
        static ServerDatabases databases;
        return databases;
    }

    // A new name: prefix, the process id and a number.
    QString newName(const char *prefix)
    {
        std::lock_guard lock(m_mutex);
        return nameLocked(prefix);
    }

    void exec(const QString &sql)
    {
        QString error;
        if (!admin().exec(sql, &error))
            qFatal("%s: %s", qPrintable(sql), qPrintable(error));
    }

    void addTemplate(const QString &name) { m_templates << name; }

    // Makes name a copy of the template: one made ahead is renamed where there is one, and the
    // next is made while the station is used.
    void copy(const QString &templateName, const QString &name)
    {
        QString ready;
        {
            std::unique_lock lock(m_mutex);
            m_made.wait(lock, [&] { return !m_making.contains(templateName); });
            QStringList &copies = m_ready[templateName];
            if (!copies.isEmpty())
                ready = copies.takeFirst();
            // A template asked for once is often asked for once only: copies are made ahead
            // from the second on.
            if (++m_taken[templateName] >= 2) {
                m_making.insert(templateName);
                m_ahead.push_back(templateName);
            }
        }
        m_wake.notify_one();
        if (ready.isEmpty())
            exec(QStringLiteral("CREATE DATABASE ") + name + QStringLiteral(" TEMPLATE ")
                 + templateName);
        else
            exec(QStringLiteral("ALTER DATABASE ") + ready + QStringLiteral(" RENAME TO ") + name);
    }

    void drop(const QString &name)
    {
        if (!m_worker.joinable()) {
            admin().exec(dropSql(name));
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_drops.push_back(name);
        }
        m_wake.notify_one();
    }

    // At the end of the program: the queued drops, the copies nobody took and the templates.
    void finish()
    {
        if (m_worker.joinable()) {
            {
                std::lock_guard lock(m_mutex);
                m_stopping = true;
            }
            m_wake.notify_one();
            m_worker.join();
        }
        for (const QString &name : std::as_const(m_templates))
            admin().exec(dropSql(name));
        m_templates.clear();
        m_admin.reset();
    }

    ~ServerDatabases() { finish(); }

private:
    ServerDatabases()
    {
        dropAbandoned();
        // Without an application the destructor finishes.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { instance().finish(); });
        m_worker = std::thread([this] { work(); });
    }

    QString nameLocked(const char *prefix)
    {
        return QString::fromLatin1(prefix) + u'_'
               + QString::number(QCoreApplication::applicationPid()) + u'_'
               + QString::number(++m_names);
    }

    static QString dropSql(const QString &name)
    {
        return QStringLiteral("DROP DATABASE IF EXISTS ") + name + QStringLiteral(" WITH (FORCE)");
    }

    // One connection to the server's maintenance database, for this thread.
    TVelmoraDB &admin()
    {
        if (!m_admin || !m_admin->isOpen()) {
            m_admin = std::make_unique<TVelmoraDB>();
            QString error;
            if (!m_admin->open(TestStation::postgresAdmin(), &error))
                qFatal("test server: %s", qPrintable(error));
        }
        return *m_admin;
    }

    void dropAbandoned()
    {
        static const QRegularExpression ours(QStringLiteral("^vt[tp]?_([0-9]+)_[0-9]+$"));
        QSqlQuery q = admin().query(QStringLiteral("SELECT datname FROM pg_database"));
        QStringList abandoned;
        while (q.next()) {
            const QString name = q.value(0).toString();
            const QRegularExpressionMatch m = ours.match(name);
            const qint64 pid = m.hasMatch() ? m.captured(1).toLongLong() : 0;
            if (pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
                abandoned << name;
        }
        for (const QString &name : std::as_const(abandoned))
            exec(dropSql(name));
    }

    void work()
    {
        TVelmoraDB db;
        QString error;
        if (!db.open(TestStation::postgresAdmin(), &error))
            qFatal("test server: %s", qPrintable(error));
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock,
                        [this] { return m_stopping || !m_ahead.empty() || !m_drops.empty(); });
            // No station asks for a copy any more.
            if (m_stopping)
                m_ahead.clear();
            if (!m_ahead.empty()) {
                const QString templateName = m_ahead.front();
                m_ahead.pop_front();
                const QString name = nameLocked("vtp");
                lock.unlock();
                // A copy that cannot be made ahead is made when a station asks for it.
                const bool made = db.exec(QStringLiteral("CREATE DATABASE ") + name
                                              + QStringLiteral(" TEMPLATE ") + templateName,
                                          &error);
                lock.lock();
                if (made)
                    m_ready[templateName] << name;
                m_making.remove(templateName);
                m_made.notify_all();
            } else if (!m_drops.empty()) {
                const QString name = m_drops.front();
                m_drops.pop_front();
                lock.unlock();
                db.exec(dropSql(name));
                lock.lock();
            } else if (m_stopping) {
                break;
            }
        }
        for (const QStringList &copies : std::as_const(m_ready))
            for (const QString &name : copies)
                db.exec(dropSql(name));
        m_ready.clear();
    }

    std::unique_ptr<TVelmoraDB> m_admin;
    QStringList m_templates;
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_made;
    std::deque<QString> m_ahead;
    std::deque<QString> m_drops;
    QSet<QString> m_making;
    QHash<QString, QStringList> m_ready;
    QHash<QString, int> m_taken;
    int m_names = 0;
    bool m_stopping = false;
};

void copyFile(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    if (!QFile::copy(from, to))
        qFatal("cannot copy %s to %s", qPrintable(from), qPrintable(to));
}

// Copies the files and folders under from into to, replacing files of the same name.
void copyTree(const QString &from, const QString &to)
{
    const QDir root(from);
    QDirIterator it(
        from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + u'/' + root.relativeFilePath(source);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            copyFile(source, target);
    }
}

// A closed SQLite database is one file: a journal beside it means a connection is still open.
void checkClosed(const QString &file)
{
    for (const char *suffix : {"-wal", "-journal"})
        if (QFileInfo::exists(file + QLatin1String(suffix)))
            qFatal("template database still open: %s", qPrintable(file));
}

// The settings a data module holds in its cache: those whose reading sends no statement.
QList<QPair<QString, QString>> cachedSettings(TFSDM &sdm)
{
    QList<QPair<QString, QString>> settings;
    QSqlQuery q
        = sdm.DB.query(QStringLiteral("SELECT SECTIONSTR,KEYNAME FROM CONFIG WHERE PROGNAME=")
                       + QuotedSql(TFSDM::programName));
    while (q.next())
        settings.append({q.value(0).toString(), q.value(1).toString()});
    QList<QPair<QString, QString>> cached;
    for (const auto &[section, key] : std::as_const(settings)) {
        const quint64 before = sdm.DB.statementCount();
        sdm.ReadSetting(section, key, QString());
        if (sdm.DB.statementCount() == before)
            cached.append({section, key});
    }
    return cached;
}

void showAgain(ScriptedUserInteraction &ui, const ScriptedUserInteraction &shown)
{
    ui.messages = shown.messages;
    ui.posMessages = shown.posMessages;
    ui.questions = shown.questions;
    ui.unexpected = shown.unexpected;
    ui.status[0] = shown.status[0];
    ui.status[1] = shown.status[1];
    ui.statusHistory = shown.statusHistory;
    ui.offeredItems = shown.offeredItems;
    ui.offeredChecks = shown.offeredChecks;
    ui.busyDepth = shown.busyDepth;
}

bool nothingShown(const ScriptedUserInteraction &ui)
{
    return ui.messages.isEmpty() && ui.posMessages.isEmpty() && ui.questions.isEmpty()
           && ui.unexpected.isEmpty() && ui.status[0].isEmpty() && ui.status[1].isEmpty()
           && ui.statusHistory.isEmpty() && ui.pending.isEmpty() && ui.offeredItems.isEmpty()
           && ui.offeredChecks.isEmpty() && ui.busyDepth == 0;
}

// PostgreSQL hands out sequence numbers outside transactions: the numbers a rolled-back start
// drew are given back, so the next rows are numbered as after a first start.
SequenceValues sequenceValues(TVelmoraDB &db)
{
    SequenceValues out;
    if (db.kind() != SqlDialect::Kind::Server)
        return out;
    QSqlQuery q = db.query(QStringLiteral("SELECT quote_ident(schemaname) || '.' || "
                                          "quote_ident(sequencename), last_value, start_value "
                                          "FROM pg_sequences"));
    while (q.next())
        out[q.value(0).toString()] = {q.value(1), q.value(2).toLongLong()};
    return out;
}

void restoreSequences(TVelmoraDB &db, const SequenceValues &before)
{
    const SequenceValues now = sequenceValues(db);
    for (const auto &[name, value] : before) {
        const auto it = now.find(name);
        if (it == now.end() || it->second.first == value.first)
            continue;
        const QString sql
            = value.first.isNull()
                  ? QStringLiteral("SELECT setval('%1', %2, false)").arg(name).arg(value.second)
                  : QStringLiteral("SELECT setval('%1', %2, true)")
                        .arg(name)
                        .arg(value.first.toLongLong());
        QString error;
        if (!db.query(sql, &error).isActive())
            qFatal("%s: %s", qPrintable(sql), qPrintable(error));
    }
}

} // namespace

void TestStation::forEachBackend(const std::function<void(const char *backend)> &fn)
{
    for (const char *backend : {"sqlite", "postgres"})
        fn(backend);
}

void TestStation::addBackendRows()
{
    QTest::addColumn<QString>("backend");
    forEachBackend(
        [](const char *backend) { QTest::newRow(backend) << QString::fromLatin1(backend); });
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
    const QStringList parts
        = qEnvironmentVariable("VELMORA_TEST_PG").split(u' ', Qt::SkipEmptyParts);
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

TestStation::TestStation(Backend b, Build build)
    : TestStation(b, build, QString())
{}

TestStation::TestStation(Backend b, Build build, const QString &serverDatabase)
    : backend(b)
    , dir(stationsFolder() + QStringLiteral("/velmora-station-XXXXXX"))
    , station(dir.path())
    , m_build(build)
{
    if (backend == Backend::Sqlite) {
        m_params.kind = SqlDialect::Kind::File;
        m_params.fileName = station.pathForWriting(sqliteDatabase);
    } else {
        m_params = postgresAdmin();
        m_pgDatabase = !serverDatabase.isEmpty() ? serverDatabase
                                                 : ServerDatabases::instance().newName("vt");
        m_params.databaseName = m_pgDatabase;
    }
    if (build != Build::Template)
        createDatabase(build == Build::Scratch);
    writeConnectionIni();
    m_entries = folderEntries();
    QFile ini(station.path(QStringLiteral("Database.Ini")));
    if (ini.open(QIODevice::ReadOnly))
        m_ini = ini.readAll();
}

TestStation::~TestStation()
{
    sdm.reset();
    if (m_made && !m_pgDatabase.isEmpty())
        ServerDatabases::instance().drop(m_pgDatabase);
}

void TestStation::createDatabase(bool withDefaultObjects)
{
    QString error;
    if (backend == Backend::Sqlite) {
        TVelmoraDB db;
        if (!db.open(m_params, &error, true)
            || (withDefaultObjects && !DefaultObjects::ensure(db, &error)))
            qFatal("test database: %s", qPrintable(error));
    } else {
        ServerDatabases::instance().exec(QStringLiteral("CREATE DATABASE ") + m_pgDatabase
                                         + QStringLiteral(" TEMPLATE template0 ENCODING 'UTF8'"));
        TVelmoraDB db;
        if (withDefaultObjects
            && (!db.open(m_params, &error) || !DefaultObjects::ensure(db, &error)))
            qFatal("test database: %s", qPrintable(error));
    }
    m_made = true;
}

const TestStation::Template &
TestStation::templateFor(Backend backend, const QString &kind, const Preparation &prepare)
{
    static std::map<QString, std::unique_ptr<Template>> made;
    static QTemporaryDir files(stationsFolder() + QStringLiteral("/velmora-templates-XXXXXX"));
    static int count = 0;
    const QString key = QString::number(int(backend)) + u'/' + kind;
    if (const auto it = made.find(key); it != made.end())
        return *it->second;

    auto t = std::make_unique<Template>();
    const QString folder = files.filePath(QString::number(++count));
    const QString serverName
        = backend == Backend::Postgres ? ServerDatabases::instance().newName("vtt") : QString();
    {
        // A preparation starts its station from the started template (made meanwhile if need
        // be) and builds on that.
        TestStation maker(backend, prepare ? Build::Template : Build::Scratch, serverName);
        if (prepare) {
            t->started = true;
            t->ok = prepare(maker);
            if (!maker.sdm)
                qFatal("the preparation of \"%s\" started no station", qPrintable(kind));
            t->stationName = maker.sdm->stationName;
            showAgain(t->shown, maker.ui);
            t->cachedSettings = cachedSettings(*maker.sdm);
            t->sequences = sequenceValues(maker.sdm->DB);
        }
        maker.sdm.reset();
        if (backend == Backend::Sqlite)
            checkClosed(maker.m_params.fileName);
        if (t->started) {
            t->folder = folder;
            copyTree(maker.dir.path(), folder);
        } else if (backend == Backend::Sqlite) {
            t->file = folder + QStringLiteral("/TEST.db");
            copyFile(maker.m_params.fileName, t->file);
        }
        if (backend == Backend::Postgres) {
            // The maker leaves its database behind: it is the template.
            t->serverDatabase = maker.m_pgDatabase;
            maker.m_pgDatabase.clear();
            ServerDatabases::instance().addTemplate(t->serverDatabase);
        }
    }
    return *made.emplace(key, std::move(t)).first->second;
}

QStringList TestStation::folderEntries() const
{
    QStringList out;
    const QDir root(dir.path());
    QDirIterator it(dir.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << root.relativeFilePath(it.next());
    out.sort();
    return out;
}

bool TestStation::untouched() const
{
    if (m_build != Build::Template || m_made || sdm || clock.time != FixedClock().time
        || !nothingShown(ui) || folderEntries() != m_entries)
        return false;
    QFile ini(station.path(QStringLiteral("Database.Ini")));
    return ini.open(QIODevice::ReadOnly) && ini.readAll() == m_ini;
}

void TestStation::makeDatabase()
{
    if (!m_made)
        copyDatabase(templateFor(backend, QStringLiteral("default objects"), {}));
}

void TestStation::copyDatabase(const Template &source)
{
    if (!source.folder.isEmpty())
        copyTree(source.folder, dir.path());
    if (backend == Backend::Sqlite) {
        if (!source.file.isEmpty())
            copyFile(source.file, m_params.fileName);
    } else {
        ServerDatabases::instance().copy(source.serverDatabase, m_pgDatabase);
    }
    m_made = true;
    // The folder's Database.Ini named the template's database.
    if (!source.folder.isEmpty())
        writeConnectionIni();
}

bool TestStation::startCopy(const Template &source)
{
    copyDatabase(source);
    TFSDM &s = newSdm(source.stationName);
    // Connected as its start would connect it, so that the start can run in a transaction.
    s.ReadConnectionSettings(false);
    QString error;
    if (!s.connection.configured || !s.DB.open(s.connection.params(s.station), &error))
        qFatal("test database: %s", qPrintable(error));
    // The copy holds all a start writes; the start runs again only for the values the data
    // module keeps, and whatever it writes anew is taken back.
    s.DB.transaction();
    const bool ok = s.Start({});
    s.DB.rollback();
    restoreSequences(s.DB, source.sequences);
    // A first start keeps in its cache what it read and did not write afterwards; a start on
    // the copy read more (the flags of the steps the first one ran).
    s.ClearSettingsCache();
    for (const auto &[section, key] : source.cachedSettings)
        s.ReadSetting(section, key, QString());
    if (!ui.messages.isEmpty() || !ui.questions.isEmpty())
        qFatal("a start on a copy of a started database said: %s",
               qPrintable((ui.messageTexts() + ui.questions).join(u'|')));
    showAgain(ui, source.shown);
    return ok && source.ok;
}

const ConnectionParams &TestStation::params()
{
    makeDatabase();
    return m_params;
}

void TestStation::writeConnectionIni()
{
    IniFile ini(station.path(QStringLiteral("Database.Ini")));
    ini.load();
    if (backend == Backend::Sqlite) {
        ini.setValue(
            QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
        ini.setValue(
            QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"), sqliteDatabase);
    } else {
        ini.setValue(
            QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("1"));
        QString server = m_params.host;
        if (m_params.port > 0)
            server += u':' + QString::number(m_params.port);
        ini.setValue(QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), server);
        ini.setValue(
            QStringLiteral("SQL Server Params"), QStringLiteral("Login Name"), m_params.user);
        ini.setValue(QStringLiteral("SQL Server Params"),
                     QStringLiteral("Numeric Pswd Encrypted"),
                     m_params.password);
        ini.setValue(QStringLiteral("SQL Server Params"),
                     QStringLiteral("Database Name"),
                     m_params.databaseName);
    }
    ini.save(true);
}

TFSDM &TestStation::newSdm(const QString &stationName)
{
    makeDatabase();
    sdm.reset();
    TFSDM::Options options;
    options.stationName = stationName;
    options.systemUser = QStringLiteral("tester");
    sdm = std::make_unique<TFSDM>(station, ui, clock, options);
    return *sdm;
}

bool TestStation::start(const QString &stationName)
{
    if (untouched())
        return startCopy(templateFor(
            backend, QStringLiteral("start ") + stationName, [stationName](TestStation &st) {
                // A real first start, on a database made from scratch.
                st.createDatabase(true);
                return st.newSdm(stationName).Start({});
            }));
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

bool TestStation::startPrepared(const QString &kind, const Preparation &prepare)
{
    if (untouched())
        return startCopy(templateFor(backend, kind, prepare));
    return prepare(*this);
}

std::unique_ptr<TVelmoraDB> TestStation::openDirect()
{
    makeDatabase();
    auto db = std::make_unique<TVelmoraDB>();
    QString error;
    if (!db->open(m_params, &error))
        qFatal("direct connection: %s", qPrintable(error));
    return db;
}

QStringList TestStation::workerConnectionArgs(const ConnectionParams &params)
{
    if (params.kind == SqlDialect::Kind::File)
        return {QStringLiteral("file"), params.fileName};
    return {QStringLiteral("server"),
            params.host,
            QString::number(params.port),
            params.user,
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
