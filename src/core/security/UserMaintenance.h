#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class SettingsStore;
class SqlExecution;
class StationFolder;
class TDDSet;
class TVelmoraDB;
class UserMessages;

// The work behind the user, group and rights windows: users and groups are rows of USER, their
// rights rows of USERD are found by KODU and the form's caption. Deleting a user takes its
// rights along in one transaction; passwords are kept only as their hashes.
class UserMaintenance
{
public:
    // Rights rows are written on the connection; Users.Cfg is the station's.
    UserMaintenance(TVelmoraDB &db,
                    SqlExecution &sqlExec,
                    SettingsStore &settings,
                    UserMessages &messages,
                    const StationFolder &station);
    ~UserMaintenance();
    UserMaintenance(const UserMaintenance &) = delete;
    UserMaintenance &operator=(const UserMaintenance &) = delete;

    // The nine rights of a USERD row, in the order the rights windows list them.
    static const QStringList &RightColumns();
    static bool IsRightColumn(const QString &field);
    // Column captions of a data set over USERD.
    static void LabelRightsFields(TDDSet &rights);

    // The handlers of a data set over USER: a new row is a user (or a group) of level 7;
    // deleting a row asks first and removes its USERD rows with it; a new code takes the row's
    // USERD rows (and a group's members) along, in the same transaction as the row.
    void PrepareUserSet(TDDSet &users, bool groups);
    // Deletes the given rows of such a data set after the usual question; false when nothing
    // or not everything was deleted. *error then holds the database's reason for the caller to
    // show; it is empty when the user cancelled or has been told already.
    bool DeleteUsers(TDDSet &users, QList<int> rows, QString *error);

    // Puts the hash of a new password into the current row (saved with the row).
    bool SetPassword(TDDSet &users, const QString &password);

    // Turns the right column round in each of the rows and posts them.
    bool ToggleRight(TDDSet &rights, const QList<int> &rows, const QString &column);
    // Grants or revokes all nine rights of the current row, posts it and moves to the next.
    bool SetAllRights(TDDSet &rights, bool granted);

    // Rights rows for a form caption for every user / group that has none yet, all granted.
    bool AddMissingUsers(const QString &caption);
    bool AddMissingGroups(const QString &caption);

    // Rights rows of a group for every caption of Users.Cfg it has none for: one by the level
    // and one for the form's menu. -1 when Users.Cfg is missing, else the captions added.
    int AddAllModules(const QString &group, int level);
    QString UsersCfgPath() const;

    static inline const QString deleteQuestion
        = QStringLiteral("Kullanıcı Yetkileriyle Birlikte Silinecektir; Emin misiniz ?");
    static inline const QString cancelledText = QStringLiteral("İşlem iptal Edildi");
    static inline const QString missingUsersCfgError = QStringLiteral(
        "Modül Tanımlama Dosyası Users.Cfg Bulunamıyor, Çalışma Parametrelerinden Form Adı "
        "Kaydet Modunu Aktif hale getiriniz.");

private:
    bool addMissing(const QString &caption, const QString &which);
    bool renameAlong(TDDSet &users, bool groups);
    // Opens a transaction for set's delete or post unless the caller has one; endTransaction
    // closes only one opened here.
    bool beginTransaction(TDDSet &set);
    void endTransaction(bool keep);

    TVelmoraDB &m_db;
    SqlExecution &m_sqlExec;
    SettingsStore &m_settings;
    UserMessages &m_messages;
    const StationFolder &m_station;
    TDDSet *m_holding = nullptr; // the set whose delete or new code holds the open transaction
    bool m_deleteCancelled = false;
};
