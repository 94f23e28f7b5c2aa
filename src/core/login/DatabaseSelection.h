#pragma once

#include <QString>
#include <QStringList>

class TFSDM;

// What the database selection window does: lists the file databases of the station and the
// databases of a server, and makes the choice the station's database.
class DatabaseSelection
{
public:
    enum Kind { FileKind = 0, ServerKind = 1 };

    explicit DatabaseSelection(TFSDM &sdm);

    // On show: the connection counts as not configured until a choice completes.
    void Begin();
    int InitialKind();
    QString StoredDatabaseName();
    QStringList FileDatabases() const;
    // Lists the databases of a server; false with the message shown.
    bool ListServerDatabases(const QString &server,
                             const QString &user,
                             const QString &password,
                             QStringList *names);
    // "&Seç": asks, writes the choice to Database.Ini and opens it. True when done.
    bool Choose(int kind,
                const QString &server,
                const QString &user,
                const QString &password,
                const QString &choice,
                bool listLoaded);
    // "Yeni Şirket Kur": a new company database on the server, then opened. True when done.
    bool CreateCompany(const QString &server, const QString &user, const QString &password);

private:
    bool CheckServerInputs(const QString &server, const QString &user);
    void WriteServerSettings(const QString &server, const QString &user, const QString &password);
    void OpenChosenDatabase();

    TFSDM &m_sdm;
};
