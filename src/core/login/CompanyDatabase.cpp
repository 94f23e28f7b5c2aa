/*
 * Creates a new company database, either on a PostgreSQL server or as a local SQLite file,
 * depending on connection.serverKind. The server path asks for a code and connects to the
 * "postgres" database. It runs the setup script with OTELADI and DATADIR replaced, batch by batch,
 * then opens the new database to add default objects and today's business date. The file path
 * builds or reuses a template file, copies it beside the target under ".new", stamps the date
 * there and renames it into place; the main database is closed meanwhile and reopened from the
 * settings afterwards. Both paths end by rereading the connection settings.
 */
#include "CompanyDatabase.h"

#include "DefaultObjects.h"
#include "TFSDM.h"
#include "TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

CompanyDatabase::CompanyDatabase(TFSDM &sdm)
    : m_sdm(sdm)
{}

bool CompanyDatabase::IsValidCompanyCode(const QString &code)
{
    // Allows up to 60 characters; QChar::isLetter follows Unicode, so a code may start with a
    // non-ASCII letter. "Otel_2" passes, while "2Otel" and "Otel 2" fail.
    if (code.isEmpty() || code.size() > 60 || !code.at(0).isLetter())
        return false;
    for (const QChar c : code)
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    return true;
}

QString CompanyDatabase::ReplacePlaceholders(const QString &line,
                                             const QString &company,
                                             const QString &dataFolder)
{
    static const QString company0 = QStringLiteral("OTELADI");
    static const QString folder0 = QStringLiteral("DATADIR");
    QString out;
    // Scans left to right and checks the company placeholder first at each position, so appended
    // text is never scanned again; e.g. with company "DATADIRX", "CREATE DATABASE OTELADI" becomes
    // "CREATE DATABASE DATADIRX" and the folder is not put inside it.
    int i = 0;
    while (i < line.size()) {
        if (line.mid(i, company0.size()) == company0) {
            out += company;
            i += company0.size();
        } else if (line.mid(i, folder0.size()) == folder0) {
            out += dataFolder;
            i += folder0.size();
        } else {
            out += line.at(i++);
        }
    }
    return out;
}

bool CompanyDatabase::RunBatchScript(const QStringList &lines,
                                     const std::function<bool(const QString &, QString *)> &execute,
                                     QString *error)
{
    QStringList batch;
    for (const QString &line : lines) {
        // "  go " ends a batch as well; a batch that is blank after joining is skipped without
        // calling execute, and the error text comes from execute.
        if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
            const QString text = batch.join(u'\n');
            batch.clear();
            if (text.trimmed().isEmpty())
                continue;
            if (!execute(text, error))
                return false;
        } else {
            batch << line;
        }
    }
    return true;
}

QString CompanyDatabase::LoadServerScript()
{
    const QString path = m_sdm.station.path(QStringLiteral("DB/dbscript.sql"));
    // A script file in the station wins when present; otherwise the built-in resource is written
    // out to that path so later runs read the file, and its text is returned even if that write
    // fails.
    if (!QFileInfo::exists(path)) {
        // The program's own script: the database, owned by the connecting login.
        QFile res(QStringLiteral(":/velmora/dbscript.sql"));
        if (res.open(QIODevice::ReadOnly)) {
            const QByteArray text = res.readAll();
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile out(path);
            if (out.open(QIODevice::WriteOnly))
                out.write(text);
            return QString::fromUtf8(text);
        }
        // With neither file nor resource readable the script is empty, and RunBatchScript then has
        // no batch to run.
        return QString();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    // The station file is decoded by TextEncoding::decodeSiteText, while the resource text is read
    // as UTF-8.
    return TextEncoding::decodeSiteText(f.readAll());
}

bool CompanyDatabase::CreateCompanyDatabase()
{
    return m_sdm.connection.serverKind ? CreateOnServer() : CreateFile();
}

bool CompanyDatabase::CreateOnServer()
{
    QString code;
    if (!m_sdm.ui.inputText(m_sdm.Translate(QStringLiteral("Şirket Kodunu Giriniz")),
                            m_sdm.Translate(QStringLiteral("Boşluk veya Noktalama İşareti "
                                                           "Olmamalıdır")),
                            &code))
        return false;
    // A cancelled dialog or a blank code returns false without any message.
    code = code.trimmed();
    if (code.isEmpty())
        return false;
    if (!IsValidCompanyCode(code)) {
        m_sdm.ShowError(QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır"));
        return false;
    }

    // Keeps the login of the current settings, but takes host and port from the stored server name
    // and works in "postgres", since the new company database does not exist yet.
    ConnectionParams work = m_sdm.connection.params(m_sdm.station);
    work.kind = SqlDialect::Kind::Server;
    ConnectionSettings::splitServer(m_sdm.ReadServerNameSetting(), &work.host, &work.port);
    work.databaseName = QStringLiteral("postgres");
    // Every exit below turns the busy state off again before showing its message.
    m_sdm.ui.setBusy(true);
    TVelmoraDB master;
    QString error;
    if (!master.open(work, &error)) {
        m_sdm.ui.setBusy(false);
        m_sdm.ShowError(error);
        return false;
    }
    QString dataFolder;
    {
        // Only a privileged login may read it; others keep the empty default.
        QSqlQuery q = master.query(QStringLiteral("SHOW data_directory"));
        // The empty default reaches DATADIR unchanged, so a script using it then gets an empty
        // folder.
        if (q.isActive() && q.next() && !q.value(0).toString().isEmpty())
            dataFolder = q.value(0).toString();
    }
    const QString script = LoadServerScript();
    QStringList lines;
    for (const QString &line : script.split(u'\n'))
        lines << ReplacePlaceholders(QString(line).remove(u'\r'), code, dataFolder);
    const bool ran = RunBatchScript(
        lines, [&master](const QString &sql, QString *e) { return master.exec(sql, e); }, &error);
    master.close();
    if (!ran) {
        m_sdm.ui.setBusy(false);
        m_sdm.ShowError(error);
        return false;
    }
    // The new database gets the program's default objects and today's business date.
    TVelmoraDB company;
    // The same login opens the new company using the typed code as its database name.
    work.databaseName = code;
    if (!company.open(work, &error) || !DefaultObjects::ensure(company, &error)) {
        m_sdm.ui.setBusy(false);
        m_sdm.ShowError(error);
        return false;
    }
    // The result of the date insert is not checked.
    company.exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (")
                 + company.dialect().dateLiteral(m_sdm.clock.today()) + u')');
    company.close();
    m_sdm.ui.setBusy(false);

    // Only a yes stores the code as the database name in the shared settings; the settings are
    // reread either way.
    if (m_sdm.AskYesNo(QStringLiteral("Bu şirketin tüm sistemde geçerli olmasını ister misiniz?")))
        m_sdm.WriteConnectionSetting(
            QStringLiteral("SQL Server Params"), QStringLiteral("Database Name"), code);
    m_sdm.ShowInfo(code
                   + m_sdm.Translate(QStringLiteral(" Kodlu Şirket Başarıyla Yaratılmıştır.")));
    m_sdm.ReadConnectionSettings(false);
    return true;
}

bool CompanyDatabase::EnsureTemplate(QString *error)
{
    const QString path = m_sdm.station.path(QStringLiteral("DB/") + TFSDM::templateDatabaseFile);
    if (QFileInfo::exists(path))
        return true;
    m_sdm.station.ensureFolder(QStringLiteral("DB"));
    // The template is built under ".new" and renamed only when complete, so a failed build leaves
    // no template file and the next call builds it again.
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    {
        TVelmoraDB db;
        ConnectionParams p;
        p.kind = SqlDialect::Kind::File;
        p.fileName = temp;
        if (!db.open(p, error, true) || !DefaultObjects::ensure(db, error)) {
            db.close();
            QFile::remove(temp);
            return false;
        }
        // SQLite's DELETE journal mode leaves no separate journal file beside the closed database,
        // so the template is one file to copy.
        db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.close();
    }
    if (!QFile::rename(temp, path)) {
        *error = QStringLiteral("%1 yazılamadı.").arg(path);
        return false;
    }
    return true;
}

bool CompanyDatabase::CreateFile()
{
    QString name;
    if (!m_sdm.ui.inputText(m_sdm.Translate(QStringLiteral("Yeni Database Adını Giriniz")),
                            m_sdm.Translate(QStringLiteral("Boşluk veya Noktalama Işareti "
                                                           "Kullanmayınız")),
                            &name))
        return false;
    name = name.trimmed();
    if (name.isEmpty())
        return false;
    if (!IsValidCompanyCode(name)) {
        m_sdm.ShowError(QStringLiteral("Boşluk veya Noktalama Işareti Kullanmayınız"));
        return false;
    }
    // The name becomes "DB/<name>.db" under the station, and this relative form is what the
    // settings store.
    const QString relative = QStringLiteral("DB/") + name + QStringLiteral(".db");
    const QString target = m_sdm.station.path(relative);
    if (QFileInfo::exists(target)) {
        m_sdm.ShowError(name + u' '
                        + m_sdm.Translate(QStringLiteral("Kodlu Database Zaten Var !")));
        return false;
    }
    QString error;
    if (!EnsureTemplate(&error)) {
        m_sdm.ShowError(QStringLiteral("DB/") + TFSDM::templateDatabaseFile
                        + m_sdm.Translate(QStringLiteral(" Bulunamadi ; Database Yaratilmaz."))
                        + u' ' + error);
        return false;
    }
    if (!m_sdm.AskYesNo(QStringLiteral("Database Yaratilacaktir ; Devam Etmek Için Onaylayiniz")))
        return false;

    // The main database stays closed from here until ReadConnectionSettings and OpenDatabase below
    // reopen it, on failure and success alike.
    m_sdm.DB.close();
    // Copied beside the target first, so a failure never leaves half a database.
    const QString temp = target + QStringLiteral(".new");
    QFile::remove(temp);
    bool copied = QFile::copy(
        m_sdm.station.path(QStringLiteral("DB/") + TFSDM::templateDatabaseFile), temp);
    if (copied) {
        TVelmoraDB company;
        ConnectionParams p;
        p.kind = SqlDialect::Kind::File;
        p.fileName = temp;
        // copied turns false when the copy cannot be opened or dated, with the reason in error.
        copied = company.open(p, &error)
                 && company.exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (")
                                     + company.dialect().dateLiteral(m_sdm.clock.today()) + u')',
                                 &error);
        // Runs whether or not the insert succeeded, so the file is left in rollback-journal mode
        // before the rename.
        company.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        company.close();
    }
    if (!copied || !QFile::rename(temp, target)) {
        QFile::remove(temp);
        // A failed copy or rename leaves error empty (EnsureTemplate succeeded), which gives the
        // "%1 yazılamadı." message with the target path.
        m_sdm.ShowError(error.isEmpty() ? QStringLiteral("%1 yazılamadı.").arg(target) : error);
        m_sdm.ReadConnectionSettings(false);
        if (m_sdm.connection.configured)
            m_sdm.OpenDatabase();
        return false;
    }
    if (m_sdm.AskYesNo(QStringLiteral("Bu sirketin tüm sistemde kullanilan sirket olmasini ister "
                                      "misiniz?"))) {
        // Kind "0" marks the file kind, and the relative "DB/<name>.db" becomes the database file
        // of the application.
        m_sdm.WriteConnectionSetting(
            QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QStringLiteral("0"));
        m_sdm.WriteConnectionSetting(
            TFSDM::applicationSection, QStringLiteral("Veri Tabanı Dosyası"), relative);
    }
    m_sdm.ShowInfo(target + m_sdm.Translate(QStringLiteral(": Database Basariyla Yaratilmistir.")));
    m_sdm.ReadConnectionSettings(false);
    // The login status is shown only when the reread settings are complete and the database
    // reopens.
    if (m_sdm.connection.configured && m_sdm.OpenDatabase())
        m_sdm.ShowLoginStatus();
    return true;
}
