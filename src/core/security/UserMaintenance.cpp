/*
 * Keeps the USER table's users and groups and their USERD rights rows consistent behind the rights
 * windows. PrepareUserSet hangs handlers on a data set so that a delete first removes the row's
 * USERD rows and a changed KODU carries its USERD rows and a group's members along.
 * beginTransaction and endTransaction share m_holding, so a transaction opened in a Before handler
 * is committed or rolled back in the matching After or failure handler. DeleteUsers drives those
 * handlers row by row. The rights functions edit USERD through their own data set or by plain SQL,
 * and AddAllModules fills a group's rows from the station's Users.Cfg list.
 */
#include "UserMaintenance.h"

#include "PasswordHash.h"
#include "SecretMask.h"
#include "SettingsStore.h"
#include "SqlExecution.h"
#include "SqlText.h"
#include "StationFolder.h"
#include "TDDSet.h"
#include "TVelmoraDB.h"
#include "UserMessages.h"

#include <QFile>
#include <QSet>
#include <QTextStream>

UserMaintenance::UserMaintenance(TVelmoraDB &db,
                                 SqlExecution &sqlExec,
                                 SettingsStore &settings,
                                 UserMessages &messages,
                                 const StationFolder &station)
    : m_db(db)
    , m_sqlExec(sqlExec)
    , m_settings(settings)
    , m_messages(messages)
    , m_station(station)
{}

UserMaintenance::~UserMaintenance()
{
    // A delete that never finished must not leave its transaction open behind the window.
    endTransaction(false);
}

const QStringList &UserMaintenance::RightColumns()
{
    // The INSERTs of addMissing and AddAllModules list these same nine columns in this same order,
    // so a column added here must be added there too.
    static const QStringList columns{QStringLiteral("LISTE"),
                                     QStringLiteral("EKLE"),
                                     QStringLiteral("YENILE"),
                                     QStringLiteral("SIL"),
                                     QStringLiteral("SEC"),
                                     QStringLiteral("COGALT"),
                                     QStringLiteral("YAZDIR"),
                                     QStringLiteral("DETAY"),
                                     QStringLiteral("RAPOR")};
    return columns;
}

bool UserMaintenance::IsRightColumn(const QString &field)
{
    // The field name is upper-cased first, so "sil" and "SIL" both count as right columns.
    return RightColumns().contains(field.toUpper());
}

void UserMaintenance::LabelRightsFields(TDDSet &rights)
{
    static const QList<QPair<QString, QString>> labels{
        {QStringLiteral("KODU"), QStringLiteral("Kodu")},
        {QStringLiteral("FORM"), QStringLiteral("Form")},
        {QStringLiteral("LISTE"), QStringLiteral("Liste")},
        {QStringLiteral("EKLE"), QStringLiteral("Ekle")},
        {QStringLiteral("YENILE"), QStringLiteral("Yenile")},
        {QStringLiteral("SIL"), QStringLiteral("Sil")},
        {QStringLiteral("SEC"), QStringLiteral("Seç")},
        {QStringLiteral("COGALT"), QStringLiteral("Çoğalt")},
        {QStringLiteral("YAZDIR"), QStringLiteral("Yazdır")},
        {QStringLiteral("DETAY"), QStringLiteral("Detay")},
        {QStringLiteral("RAPOR"), QStringLiteral("Rapor")}};
    // Fields the set does not have are skipped, so a set over only some USERD columns still gets
    // labels for the rest.
    for (const auto &l : labels)
        if (TDDField *f = rights.FindField(l.first))
            f->SetDisplayLabel(l.second);
}

// ---------------------------------------------------------------------------------------------
// Users and groups

void UserMaintenance::PrepareUserSet(TDDSet &users, bool groups)
{
    // New users and groups both start at level 7, and YGRUBU 1 marks a group row while 0 marks a
    // user.
    users.OnNewRecord = [groups](TDDSet &set) {
        set.FieldByName(QStringLiteral("YETKISI")).SetValue(7);
        set.FieldByName(QStringLiteral("YGRUBU")).SetValue(groups ? 1 : 0);
    };
    users.BeforeDelete = [this](TDDSet &set) {
        m_deleteCancelled = false;
        const QString code = set.FieldByName(QStringLiteral("KODU")).AsString();
        // m_deleteCancelled tells DeleteUsers that the user has already been told, so it leaves
        // its *error empty.
        if (!m_messages.AskYesNo(deleteQuestion)) {
            m_deleteCancelled = true;
            m_messages.ShowInfo(cancelledText);
            return false;
        }
        // The rights rows and the user row go together or not at all.
        if (!beginTransaction(set))
            return false;
        TVelmoraDB &db = set.Connection();
        QString error;
        // The rights rows go first, inside the transaction. AfterDelete then commits them together
        // with the user row, while a failed row delete in DeleteUsers rolls the rights delete
        // back.
        if (!db.exec(QStringLiteral("DELETE FROM USERD WHERE KODU=?"), {code}, &error)) {
            endTransaction(false);
            m_messages.ShowError(SecretMask::maskText(error));
            m_deleteCancelled = true; // already told
            return false;
        }
        return true;
    };
    users.AfterDelete = [this](TDDSet &) { endTransaction(true); };
    // A changed code is moved in USERD before the row is posted. AfterPost commits that
    // transaction together with the row, and PostFailed rolls it back.
    users.BeforePost = [this, groups](TDDSet &set) { return renameAlong(set, groups); };
    users.AfterPost = [this](TDDSet &) { endTransaction(true); };
    users.PostFailed = [this](TDDSet &) { endTransaction(false); };
}

bool UserMaintenance::renameAlong(TDDSet &users, bool groups)
{
    // Only an edit can change an existing code, so inserts and other states pass straight through.
    if (users.State() != TDDSet::DataSetState::Edit)
        return true;
    TDDField &code = users.FieldByName(QStringLiteral("KODU"));
    const QString from = code.OldValue().toString();
    const QString to = code.AsString();
    // An empty old code or an unchanged code needs nothing moved. For example, renaming "KASA" to
    // "KASA2" updates the USERD rows with KODU 'KASA' and, for a group, every user whose GRUBU is
    // 'KASA'.
    if (from.isEmpty() || from == to)
        return true;
    if (!beginTransaction(users))
        return false;
    TVelmoraDB &db = users.Connection();
    // The rights are found by the code, and so are a group's members: they follow the row.
    QString error;
    bool ok = db.exec(QStringLiteral("UPDATE USERD SET KODU=? WHERE KODU=?"), {to, from}, &error);
    // Members are moved when the set is the groups set or when the edited row itself has YGRUBU
    // set, so a group edited through a users set keeps its members.
    if (ok && (groups || users.FieldByName(QStringLiteral("YGRUBU")).AsBoolean()))
        ok = db.exec(
            QStringLiteral("UPDATE \"user\" SET GRUBU=? WHERE GRUBU=?"), {to, from}, &error);
    // On failure the transaction opened here is rolled back at once and false stops the post. A
    // transaction owned by the caller is left to the caller, since m_holding was not set.
    if (!ok) {
        endTransaction(false);
        m_messages.ShowError(SecretMask::maskText(error));
    }
    return ok;
}

bool UserMaintenance::beginTransaction(TDDSet &set)
{
    TVelmoraDB &db = set.Connection();
    // An open transaction belongs to a caller, so nothing is recorded in m_holding and
    // endTransaction will neither commit nor roll it back.
    if (db.inTransaction())
        return true; // the caller's: it decides
    if (!db.transaction()) {
        m_messages.ShowError(db.lastError());
        return false;
    }
    m_holding = &set;
    return true;
}

void UserMaintenance::endTransaction(bool keep)
{
    if (!m_holding)
        return;
    TVelmoraDB &db = m_holding->Connection();
    // m_holding is cleared before the commit or rollback, so a second call does nothing. This
    // covers PostFailed after renameAlong's own rollback, and the destructor.
    m_holding = nullptr;
    if (!db.inTransaction())
        return;
    // A failed commit falls through to a rollback, so the transaction is never left open.
    if (keep && db.commit())
        return;
    db.rollback();
}

bool UserMaintenance::DeleteUsers(TDDSet &users, QList<int> rows, QString *error)
{
    error->clear();
    // An inactive or empty set deletes nothing, and *error stays empty.
    if (!users.Active() || users.IsEmpty())
        return false;
    if (rows.isEmpty())
        rows << users.CurrentRow();
    // Rows are deleted from the highest index down, so removing one row does not shift the indices
    // still to come; for example, [2,5,3] runs as 5, 3, 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    if (!m_messages.AskYesNo(QString::number(rows.size()) + u' '
                             + m_messages.Translate(QStringLiteral(
                                 "Adet Seçili Kayıt Silinecektir. Emin misiniz ? "))))
        return false;
    // The set's own error display is off during the loop, so a failure reaches the caller only
    // through *error.
    users.SetShowErrors(false);
    bool ok = true;
    for (int row : std::as_const(rows)) {
        m_deleteCancelled = false;
        // Each Delete runs the BeforeDelete and AfterDelete handlers, so each row gets its own
        // question and its own transaction.
        if (users.SetCurrentRow(row) && users.Delete())
            continue;
        // The user row could not go: its rights rows stay too.
        endTransaction(false);
        // A cancel, or an error already shown by BeforeDelete, leaves *error empty. Rows deleted
        // before the failing one stay deleted.
        if (!m_deleteCancelled)
            *error = users.LastError();
        ok = false;
        break;
    }
    users.SetShowErrors(true);
    return ok;
}

bool UserMaintenance::SetPassword(TDDSet &users, const QString &password)
{
    if (!users.Active())
        return false;
    // A row being browsed is put into edit first, while a row already in insert or edit gets the
    // hash directly.
    if (users.State() == TDDSet::DataSetState::Browse) {
        if (users.IsEmpty() || !users.Edit())
            return false;
    }
    const QString hashed = PasswordHash::hash(password);
    if (hashed.isEmpty())
        return false; // never fall back to keeping the password itself
    // The hash is only set in the field here and is saved when the row is posted.
    return users.FieldByName(QStringLiteral("SIFRESI")).SetValue(hashed);
}

// ---------------------------------------------------------------------------------------------
// Rights rows

bool UserMaintenance::ToggleRight(TDDSet &rights, const QList<int> &rows, const QString &column)
{
    // Only the nine right columns can be toggled, so KODU or FORM is refused.
    if (!rights.Active() || !IsRightColumn(column) || !rights.CheckBrowseMode())
        return false;
    for (int row : rows) {
        // Indices outside the set are skipped silently, but a failed edit or post stops the loop
        // and leaves the earlier rows already posted.
        if (row < 0 || row >= rights.RecordCount())
            continue;
        if (!rights.SetCurrentRow(row) || !rights.Edit())
            return false;
        TDDField &f = rights.FieldByName(column);
        // -1 (true written by older databases) counts as granted like 1.
        if (!f.SetValue(f.AsBoolean() ? 0 : 1) || !rights.Post()) {
            // Cancel discards only the failing row's edit.
            rights.Cancel();
            return false;
        }
    }
    return true;
}

bool UserMaintenance::SetAllRights(TDDSet &rights, bool granted)
{
    if (!rights.Active() || rights.IsEmpty() || !rights.CheckBrowseMode())
        return false;
    if (!rights.Edit())
        return false;
    for (const QString &column : RightColumns()) {
        if (!rights.FieldByName(column).SetValue(granted ? 1 : 0)) {
            rights.Cancel();
            return false;
        }
    }
    if (!rights.Post()) {
        rights.Cancel();
        return false;
    }
    // Moving on after the post lets repeated calls walk down the list one row at a time.
    rights.Next();
    return true;
}

bool UserMaintenance::addMissing(const QString &caption, const QString &which)
{
    // The caption goes in as a quoted SQL literal, while which is pasted in as raw SQL; only the
    // two fixed conditions below are passed as which.
    const QString form = QuotedSql(caption);
    // For example, AddMissingUsers("Stok") inserts (KODU,'Stok',1,…,1) for each user row whose
    // YGRUBU is 0 or NULL and that has no USERD row for form 'Stok'.
    return m_sqlExec.RunSql(
        QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,"
                       "COGALT,YAZDIR,DETAY,RAPOR)  SELECT KODU,")
        + form + QStringLiteral(",1,1,1,1,1,1,1,1,1 FROM \"user\" WHERE ") + which
        + QStringLiteral(" AND  KODU NOT IN (SELECT KODU FROM USERD WHERE FORM=") + form + u')');
}

bool UserMaintenance::AddMissingUsers(const QString &caption)
{
    return addMissing(caption, QStringLiteral("(YGRUBU=0 OR YGRUBU IS NULL )"));
}

bool UserMaintenance::AddMissingGroups(const QString &caption)
{
    // Any non-zero YGRUBU counts as a group, so -1 matches as well as 1.
    return addMissing(caption, QStringLiteral("YGRUBU<>0"));
}

QString UserMaintenance::UsersCfgPath() const
{
    return m_station.path(QStringLiteral("Users.Cfg"));
}

int UserMaintenance::AddAllModules(const QString &group, int level)
{
    QFile file(UsersCfgPath());
    // A missing or unreadable file gives -1 rather than 0, so callers can tell it apart from a
    // file whose captions all have rows already.
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    QStringList captions;
    {
        QTextStream in(&file);
        QSet<QString> seen;
        while (!in.atEnd()) {
            // Lines are trimmed, blank lines are dropped, and a repeated line is kept once, in
            // file order.
            const QString line = in.readLine().trimmed();
            if (!line.isEmpty() && !seen.contains(line)) {
                seen.insert(line);
                captions << line;
            }
        }
    }
    // The setting defaults to "1", so the level-based rights apply unless it holds something else;
    // any other value makes every right of the new rows 0.
    const bool byLevel
        = m_settings.ReadSetting(QStringLiteral("Yetkilendirme"),
                                 QStringLiteral("Hakların Sil haric hepsi TRUE gelsin"),
                                 QStringLiteral("1"))
          == QLatin1String("1");
    const QString insert = QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE,EKLE,YENILE,SIL,SEC,"
                                          "COGALT,YAZDIR,DETAY,RAPOR) VALUES "
                                          "(?,?,?,?,?,?,?,?,?,?,?)");
    auto hasRow = [this, &group](const QString &form) {
        return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM USERD WHERE KODU=? AND FORM=?"),
                           {group, form})
                   .toInt()
               > 0;
    };
    auto flag = [](bool b) { return QVariant(b ? 1 : 0); };
    int added = 0;
    for (const QString &caption : std::as_const(captions)) {
        if (hasRow(caption))
            continue;
        // With byLevel the first four rights follow the level and the other five are granted. For
        // example, level 2 gives LISTE=1, EKLE=1, YENILE=0, SIL=0, then 1 for SEC through RAPOR.
        const QVariantList rights = byLevel ? QVariantList{flag(level > 0),
                                                           flag(level > 1),
                                                           flag(level > 2),
                                                           flag(level > 3),
                                                           1,
                                                           1,
                                                           1,
                                                           1,
                                                           1}
                                            : QVariantList{0, 0, 0, 0, 0, 0, 0, 0, 0};
        // A caption the table cannot hold is skipped; the others still get their rows.
        if (!m_db.exec(insert, QVariantList{group, caption} + rights))
            continue;
        ++added;
        // The menu row ("Stok Menu" for "Stok") is tried only after its form's row was added and
        // gets every right. It does not count in added, and its failure is ignored.
        const QString menu = caption + QStringLiteral(" Menu");
        if (!hasRow(menu))
            m_db.exec(insert, QVariantList{group, menu} + QVariantList{1, 1, 1, 1, 1, 1, 1, 1, 1});
    }
    return added;
}
