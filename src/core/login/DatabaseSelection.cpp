/*
 * Supplies the data and the actions of the database selection window on top of TFSDM. Begin clears
 * connection.configured, InitialKind and StoredDatabaseName prefill the window from the settings,
 * and FileDatabases or ListServerDatabases fill its list. Choose and CreateCompany write the
 * choice to the connection settings and end in OpenChosenDatabase, which rereads them, opens the
 * database and decides whether the current user stays logged in. The kind is stored as the "SQL
 * Server 2000" value under "Database": 0 for a file, 1 for a server.
 */
#include "DatabaseSelection.h"

#include "CompanyDatabase.h"
#include "TFSDM.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

DatabaseSelection::DatabaseSelection(TFSDM &sdm)
    : m_sdm(sdm)
{}

void DatabaseSelection::Begin()
{
    m_sdm.connection.configured = false;
}

int DatabaseSelection::InitialKind()
{
    return m_sdm.ReadServerKindSetting() ? ServerKind : FileKind;
}

QString DatabaseSelection::StoredDatabaseName()
{
    return m_sdm.ReadServerDatabaseSetting();
}

QStringList DatabaseSelection::FileDatabases() const
{
    const QDir dir(m_sdm.station.path(QStringLiteral("DB")));
    // Lists files only, without subfolders, in name order ignoring case; the template file is
    // removed whatever its case, so it can never be chosen.
    QStringList files = dir.entryList({QStringLiteral("*.db"), QStringLiteral("*.sqlite")},
                                      QDir::Files,
                                      QDir::Name | QDir::IgnoreCase);
    files.removeIf([](const QString &f) {
        return f.compare(TFSDM::templateDatabaseFile, Qt::CaseInsensitive) == 0;
    });
    return files;
}

bool DatabaseSelection::CheckServerInputs(const QString &server, const QString &user)
{
    if (server.trimmed().isEmpty()) {
        m_sdm.ShowInfo(QStringLiteral("Önce Server Adını Yazınız"));
        return false;
    }
    if (user.trimmed().isEmpty()) {
        m_sdm.ShowInfo(QStringLiteral("Önce User Adını Yazınız"));
        return false;
    }
    return true;
}

bool DatabaseSelection::ListServerDatabases(const QString &server,
                                            const QString &user,
                                            const QString &password,
                                            QStringList *names)
{
    // The list is emptied first, so on false the caller always holds an empty list.
    names->clear();
    if (!CheckServerInputs(server, user))
        return false;
    ConnectionParams p;
    p.kind = SqlDialect::Kind::Server;
    ConnectionSettings::splitServer(server, &p.host, &p.port);
    p.user = user.trimmed();
    p.password = password;
    // Connects to "postgres" only to read pg_database: templates and "postgres" itself are left
    // out, only databases the login may connect to remain, at most 100, in name order.
    p.databaseName = QStringLiteral("postgres");
    TVelmoraDB work;
    QString error;
    m_sdm.ui.setBusy(true);
    if (!work.open(p, &error)) {
        m_sdm.ui.setBusy(false);
        m_sdm.ShowError(error);
        return false;
    }
    QSqlQuery q = work.query(QStringLiteral("SELECT datname FROM pg_database "
                                            "WHERE NOT datistemplate AND datname <> 'postgres' "
                                            "AND has_database_privilege(datname, 'CONNECT') "
                                            "ORDER BY datname LIMIT 100"),
                             &error);
    // The busy state is turned off before the query is checked, so both outcomes leave it off.
    m_sdm.ui.setBusy(false);
    if (!q.isActive()) {
        m_sdm.ShowError(error);
        return false;
    }
    while (q.next())
        names->append(q.value(0).toString());
    return true;
}

void DatabaseSelection::WriteServerSettings(const QString &server,
                                            const QString &user,
                                            const QString &password)
{
    m_sdm.WriteConnectionSetting(
        QStringLiteral("SQL Server Params"), QStringLiteral("Server Name"), server.trimmed());
    m_sdm.WriteConnectionSetting(
        QStringLiteral("SQL Server Params"), QStringLiteral("Login Name"), user.trimmed());
    m_sdm.WriteConnectionSetting(
        QStringLiteral("SQL Server Params"), QStringLiteral("Numeric Pswd Encrypted"), password);
}

bool DatabaseSelection::Choose(int kind,
                               const QString &server,
                               const QString &user,
                               const QString &password,
                               const QString &choice,
                               bool listLoaded)
{
    if (kind == ServerKind) {
        if (!CheckServerInputs(server, user))
            return false;
        // A server choice counts only after the list was loaded, so a name typed without loading
        // is refused.
        if (!listLoaded || choice.isEmpty()) {
            m_sdm.ShowInfo(QStringLiteral("Önce Databaseleri Seçiniz"));
            return false;
        }
    } else if (choice.isEmpty()) {
        m_sdm.ShowInfo(QStringLiteral("Önce Databaseleri Seçiniz"));
        return false;
    }
    // Answering no leaves the settings and the open database as they were.
    if (!m_sdm.AskYesNo(QStringLiteral("Açılıştaki Varsayılan Şirketi ") + choice
                        + QStringLiteral(" Olarak Seçtiniz ;\r Tüm Kullanıcılar Sisteme Tekrar "
                                         "Girdiğinde Bu Şirkette Çalışacaklar ! \rEmin misiniz ?")))
        return false;
    // The main database is closed before the settings change; OpenChosenDatabase reopens it from
    // the new values.
    m_sdm.DB.close();
    m_sdm.WriteConnectionSetting(
        QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QString::number(kind));
    if (kind == ServerKind) {
        WriteServerSettings(server, user, password);
        m_sdm.WriteConnectionSetting(
            QStringLiteral("SQL Server Params"), QStringLiteral("Database Name"), choice);
    } else {
        // A file choice is stored relative to the station, e.g. "otel.db" becomes "DB/otel.db".
        m_sdm.WriteConnectionSetting(TFSDM::applicationSection,
                                     QStringLiteral("Veri Tabanı Dosyası"),
                                     QStringLiteral("DB/") + choice);
    }
    OpenChosenDatabase();
    return true;
}

bool DatabaseSelection::CreateCompany(const QString &server,
                                      const QString &user,
                                      const QString &password)
{
    if (!CheckServerInputs(server, user))
        return false;
    if (!m_sdm.AskYesNo(QStringLiteral("Yeni Şirket Kurulacaktır ; Emin misiniz")))
        return false;
    // The server kind and inputs are written before CreateOnServer, which reads the server name
    // and login from the settings, and they stay written even if creation fails.
    m_sdm.WriteConnectionSetting(
        QStringLiteral("Database"), QStringLiteral("SQL Server 2000"), QString::number(ServerKind));
    WriteServerSettings(server, user, password);
    m_sdm.ClearSettingsCache();
    m_sdm.commandLine.clear();
    // The settings cache and command line are cleared first, so the reread takes the values just
    // written.
    m_sdm.ReadConnectionSettings(false);
    CompanyDatabase company(m_sdm);
    if (!company.CreateOnServer())
        return false;
    m_sdm.DB.close();
    OpenChosenDatabase();
    return true;
}

void DatabaseSelection::OpenChosenDatabase()
{
    // The choice made here wins over a database named on the command line.
    m_sdm.commandLine.clear();
    // The cache is cleared so the reread sees the values Choose or CreateCompany just wrote.
    m_sdm.ClearSettingsCache();
    m_sdm.ReadConnectionSettings(false);
    if (!m_sdm.connection.configured) {
        m_sdm.ShowError(QStringLiteral("Seçilen veritabanı bulunamadı."));
        return;
    }
    // configured is reset, so the connection counts as not chosen until a later choice opens.
    if (!m_sdm.OpenDatabase()) {
        m_sdm.connection.configured = false;
        return;
    }
    // The security setting is reread, since it can differ between databases.
    m_sdm.securityActive = m_sdm.ReadSecuritySystemActive();
    m_sdm.ShowLoginStatus();
    // The user goes on in the new database only where the same user exists there without a
    // password; anyone else logs in again.
    if (m_sdm.currentUser.isEmpty())
        return;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT GRUBU,ADI,YETKISI,SIFRESI FROM \"user\" "
                                                "WHERE KODU=?"),
                                 {m_sdm.currentUser});
    // SIFRESI must be empty: a user with a password in the new database is logged out below.
    if (q.isActive() && q.next() && q.value(3).toString().isEmpty()) {
        const QString group = q.value(0).toString();
        // The rights come from the user's group when it has one, otherwise from the user code
        // itself.
        m_sdm.rightsCode = group.isEmpty() ? m_sdm.currentUser : group;
        m_sdm.userFullName = q.value(1).toString();
        m_sdm.userLevel = q.value(2).toInt();
    } else {
        m_sdm.currentUser.clear();
        m_sdm.rightsCode.clear();
        m_sdm.userFullName.clear();
        m_sdm.userLevel = 0;
        // The login callback is optional and is called only when set.
        if (m_sdm.loginRequired)
            m_sdm.loginRequired();
    }
}
