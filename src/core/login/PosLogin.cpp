/*
 * Logs a waiter into a POS department with a card or typed code. Begin runs when the window opens,
 * ConfirmCard checks a card and offers departments, and Confirm checks everything again and writes
 * the waiter into TFSDM. Each of these, and the department lists, first rereads the station's
 * settings into stationAllowedList and autoDepartment. An empty list at the station or on the
 * waiter means no restriction from that side. Codes are matched and stored through WaiterSecret,
 * which keeps them as keyed hashes.
 */
#include "PosLogin.h"

#include "SqlText.h"
#include "TFSDM.h"
#include "WaiterSecret.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

PosLogin::PosLogin(TFSDM &sdm)
    : m_sdm(sdm)
{}

void PosLogin::Begin(bool departmentChange)
{
    // A department change keeps the current department and waiter, which a fresh login clears.
    if (!departmentChange) {
        m_sdm.departmentCode.clear();
        m_sdm.waiterCode.clear();
        m_sdm.waiterGroupId = 0;
    }
    // Codes left in clear by an older database are hashed before anyone types one.
    WaiterSecret(m_sdm.DB, m_sdm.settings).protectClearValues();
}

QString PosLogin::CleanCard(const QString &card)
{
    QString cleaned = card;
    // The "Kart Okuyucu" station settings can name two strings that are removed everywhere in the
    // read card; e.g. settings ";" and "?" turn ";12345?" into "12345", and an empty setting
    // removes nothing.
    for (const QString &key : {QStringLiteral(" 1. Temizlenecek Karakter"),
                               QStringLiteral(" 2. Temizlenecek Karakter")}) {
        const QString text
            = m_sdm.ReadStationSetting(QStringLiteral("Kart Okuyucu"), key, QString());
        if (!text.isEmpty())
            cleaned.remove(text);
    }
    return cleaned;
}

QStringList PosLogin::PosDepartments()
{
    QStringList codes;
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT KODU FROM DEPART WHERE TUR='B' AND ISLEMTURU>0 ORDER BY KODU"));
    while (q.isActive() && q.next())
        codes << q.value(0).toString();
    return codes;
}

QList<PosLogin::Department> PosLogin::AllDepartments()
{
    QList<Department> list;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT KODU,ADI FROM DEPART ORDER BY ADI"));
    while (q.isActive() && q.next())
        list << Department{q.value(0).toString(), q.value(1).toString()};
    return list;
}

QList<PosLogin::Department> PosLogin::StationDepartments()
{
    ReadStationDepartments();
    // An empty Waiter leaves only the station list as a filter.
    return AllowedDepartments(Waiter{});
}

void PosLogin::ReadStationDepartments()
{
    const QStringList pos = PosDepartments();
    // With nothing stored, the station allows every POS department and opens the first one; with
    // no POS department both values are empty, meaning no station restriction and no automatic
    // department.
    stationAllowedList = m_sdm.ReadSetting(
        m_sdm.stationName, QStringLiteral("POS un Calısabildigi Departmanlar"), pos.join(u','));
    autoDepartment = m_sdm.ReadSetting(
        m_sdm.stationName, QStringLiteral("POS un Otomatik Acilan Departman Kodu"), pos.value(0));
}

bool PosLogin::ListHolds(const QString &list, const QString &code)
{
    // An empty code never matches; items are trimmed and compared ignoring case, so "B1, b2" holds
    // "B2".
    if (code.isEmpty())
        return false;
    for (const QString &item : list.split(u','))
        if (item.trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QList<PosLogin::Department> PosLogin::AllowedDepartments(const Waiter &waiter)
{
    QList<Department> allowed;
    for (const Department &d : AllDepartments()) {
        // A department must pass both lists that are not empty, and the result keeps the name
        // order of AllDepartments.
        if (!waiter.departments.trimmed().isEmpty() && !ListHolds(waiter.departments, d.code))
            continue;
        if (!stationAllowedList.trimmed().isEmpty() && !ListHolds(stationAllowedList, d.code))
            continue;
        allowed << d;
    }
    return allowed;
}

void PosLogin::EnsureDefaultWaiter()
{
    // Nobody could log in without a waiter who has a card or code (the sample waiters of a
    // new database have none), so that case counts as an empty table too.
    if (m_sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM GARSON WHERE GSIFRE<>''")).toInt() > 0)
        return;
    // The first code comes from a setting, never from the program; it must be changed at the
    // first login.
    const QString code = defaultCodeSetting();
    const QString hashed = WaiterSecret(m_sdm.DB, m_sdm.settings).keyedHash(code);
    // An empty hash leaves the table untouched and the must-change flag unset.
    if (hashed.isEmpty())
        return;
    const bool exists = m_sdm.DB
                            .scalar(QStringLiteral("SELECT COUNT(*) FROM GARSON WHERE GKODU=")
                                    + QuotedSql(defaultWaiterCode))
                            .toInt()
                        > 0;
    // An existing default waiter only gets the new code; otherwise one is inserted with level 7
    // and group 0. The must-change flag is set only when that write succeeded.
    const bool ok
        = exists ? m_sdm.RunSql(QStringLiteral("UPDATE GARSON SET GSIFRE=") + QuotedSql(hashed)
                                + QStringLiteral(" WHERE GKODU=") + QuotedSql(defaultWaiterCode))
                 : m_sdm.RunSql(
                     QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GYETKI,GSIFRE,GGRUPID) "
                                    "VALUES (")
                     + QuotedSql(defaultWaiterCode) + QStringLiteral(",'STANDART GARSON',7,")
                     + QuotedSql(hashed) + QStringLiteral(",0)"));
    if (ok)
        m_sdm.WriteSetting(defaultPasswordSection, mustChangeKey, QStringLiteral("1"));
}

bool PosLogin::FindWaiter(const QString &card, Waiter *waiter)
{
    WaiterSecret secrets(m_sdm.DB, m_sdm.settings);
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT GKODU,GADI,GYETKI,GGRUPID,DEPKODU FROM GARSON WHERE ")
        + secrets.matchClause(card));
    // When several waiters match, the first row is used.
    if (!q.isActive() || !q.next())
        return false;
    waiter->code = q.value(0).toString();
    waiter->name = q.value(1).toString();
    waiter->level = q.value(2).isNull() ? QString() : q.value(2).toString();
    waiter->groupId = q.value(3).toInt();
    waiter->departments = q.value(4).toString();
    // The query is finished before protectClearValue runs, so no open result is held on GARSON
    // then.
    q.finish();
    secrets.protectClearValue(card);
    return true;
}

PosLogin::CardResult PosLogin::ConfirmCard(const QString &card, bool departmentChange)
{
    CardResult result;
    ReadStationDepartments();
    const QString cleaned = CleanCard(card);
    // Runs before the lookup, so on a table with no coded waiter the code from the setting is
    // accepted on the first try.
    EnsureDefaultWaiter();
    Waiter waiter;
    if (!FindWaiter(cleaned, &waiter)) {
        result.message = m_sdm.Translate(QStringLiteral("Kart Onaylanmadı..."));
        return result;
    }
    result.accepted = true;
    result.departments = AllowedDepartments(waiter);
    const bool waiterMay
        = waiter.departments.trimmed().isEmpty() || ListHolds(waiter.departments, autoDepartment);
    const bool stationMay
        = stationAllowedList.trimmed().isEmpty() || ListHolds(stationAllowedList, autoDepartment);
    // The automatic department must be allowed by both lists and also appear in
    // result.departments, compared ignoring case; otherwise department stays empty.
    if (!autoDepartment.isEmpty() && waiterMay && stationMay) {
        for (const Department &d : result.departments)
            if (d.code.compare(autoDepartment, Qt::CaseInsensitive) == 0)
                result.department = d.code;
    }
    result.message = m_sdm.Translate(QStringLiteral("Kartınız Onaylandı. Departman Seçiniz...."));
    // Only a fresh login with an automatic department is confirmed without asking; a department
    // change always lets the waiter pick.
    result.confirmNow = !departmentChange && !result.department.isEmpty();
    return result;
}

bool PosLogin::ShowsMainMenu(const QString &waiterLevel)
{
    // Compares text, not numbers: "6" and "7" show the menu, while "10" (since '1' < '5'), "5" and
    // an empty level do not.
    return waiterLevel.compare(QStringLiteral("5")) > 0;
}

void PosLogin::EnterDepartment(const Department &department)
{
    // The happy hour flag is read per department when it is entered.
    m_sdm.departmentHappyHour = m_sdm.ReadHappyHourInDepartment(department.code) ? 1 : 0;
    m_sdm.departmentCode = department.code;
    m_sdm.departmentName = department.name;
}

QList<PosLogin::Department> PosLogin::WaiterDepartments()
{
    ReadStationDepartments();
    Waiter waiter;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT DEPKODU FROM GARSON WHERE GKODU=?"),
                                 {m_sdm.waiterCode});
    // An empty waiterCode or no matching row gives an empty list, so SwitchDepartment then refuses
    // every code.
    if (m_sdm.waiterCode.isEmpty() || !q.isActive() || !q.next())
        return {};
    waiter.departments = q.value(0).toString();
    q.finish();
    return AllowedDepartments(waiter);
}

bool PosLogin::SwitchDepartment(const QString &departmentCode)
{
    for (const Department &d : WaiterDepartments()) {
        if (d.code.compare(departmentCode, Qt::CaseInsensitive) == 0) {
            EnterDepartment(d);
            m_sdm.ShowLoginStatus();
            return true;
        }
    }
    return false;
}

QString PosLogin::defaultCodeSetting()
{
    return m_sdm.ReadSetting(defaultPasswordSection, defaultPasswordKey, defaultPasswordValue);
}

bool PosLogin::AskNewDefaultCode(const Waiter &waiter)
{
    // Only the default waiter, and only while the flag is "1", must change the code; everyone else
    // passes at once.
    if (waiter.code.compare(defaultWaiterCode, Qt::CaseInsensitive) != 0
        || m_sdm.ReadSetting(defaultPasswordSection, mustChangeKey, QStringLiteral("0"))
               != QLatin1String("1"))
        return true;
    const QString caption = m_sdm.Translate(QStringLiteral("Standart Garson Şifresi"));
    const QString current = defaultCodeSetting();
    WaiterSecret secrets(m_sdm.DB, m_sdm.settings);
    for (;;) {
        QString first;
        QString second;
        if (!m_sdm.ui.inputPassword(
                caption,
                m_sdm.Translate(QStringLiteral("İlk girişte şifre değiştirilmelidir. Yeni şifre:")),
                &first))
            return false;
        // Asks again until the code is valid or a dialog is cancelled, which returns false.
        if (first.size() < 4 || first == current) {
            m_sdm.ShowWarning(QStringLiteral("Yeni şifre en az 4 karakter olmalı ve eskisinden "
                                             "farklı olmalıdır."));
            continue;
        }
        // FindWaiter takes the first matching row, so a code that any waiter already has is
        // refused.
        if (m_sdm.DB
                .scalar(QStringLiteral("SELECT COUNT(*) FROM GARSON WHERE ")
                        + secrets.matchClause(first))
                .toInt()
            > 0) {
            m_sdm.ShowWarning(QStringLiteral("Bu şifre başka bir garsona ait; başka bir şifre "
                                             "seçiniz."));
            continue;
        }
        if (!m_sdm.ui.inputPassword(
                caption, m_sdm.Translate(QStringLiteral("Yeni şifreyi tekrar giriniz:")), &second))
            return false;
        if (second != first) {
            m_sdm.ShowWarning(QStringLiteral("Şifreler aynı değil."));
            continue;
        }
        const QString hashed = secrets.keyedHash(first);
        if (hashed.isEmpty()
            || !m_sdm.RunSql(QStringLiteral("UPDATE GARSON SET GSIFRE=") + QuotedSql(hashed)
                             + QStringLiteral(" WHERE GKODU=") + QuotedSql(waiter.code)))
            return false;
        // The flag is cleared only after the new hash is stored.
        m_sdm.WriteSetting(defaultPasswordSection, mustChangeKey, QStringLiteral("0"));
        return true;
    }
}

PosLogin::ConfirmResult PosLogin::Confirm(const QString &departmentCode, const QString &card)
{
    ConfirmResult result;
    ReadStationDepartments();
    const QString cleaned = CleanCard(card);
    Waiter waiter;
    if (!FindWaiter(cleaned, &waiter)) {
        result.message = m_sdm.Translate(QStringLiteral("Kart Onaylanmadı..."));
        result.clearCard = true;
        return result;
    }
    // The department must be allowed for this waiter at this station, compared ignoring case.
    const QList<Department> allowed = AllowedDepartments(waiter);
    const auto department
        = std::find_if(allowed.begin(), allowed.end(), [&departmentCode](const Department &d) {
              return d.code.compare(departmentCode, Qt::CaseInsensitive) == 0;
          });
    if (department == allowed.end()) {
        result.message = m_sdm.Translate(QStringLiteral("Bu terminalde geçersiz departman..."));
        result.clearCard = true;
        result.focusDepartment = true;
        return result;
    }
    // The code change comes before any state is written, so a refusal leaves the earlier login
    // untouched.
    if (!AskNewDefaultCode(waiter)) {
        result.message = m_sdm.Translate(
            QStringLiteral("Standart garson şifresi değiştirilmeden giriş yapılamaz."));
        result.clearCard = true;
        result.passwordChangeRefused = true;
        return result;
    }

    EnterDepartment(*department);
    m_sdm.waiterCode = waiter.code;
    m_sdm.waiterGroupId = waiter.groupId;
    m_sdm.waiterName = waiter.name;
    m_sdm.waiterLevel = waiter.level;
    // The waiter's name serves as both the current user and the rights code.
    m_sdm.currentUser = waiter.name;
    m_sdm.rightsCode = waiter.name;
    if (m_sdm.posWaiterChanged)
        m_sdm.posWaiterChanged();

    // A waiter who is also a user of the program takes the user's level (none set: 7). One who
    // is not takes the level of the waiter card, so a floor waiter never gets a manager's level
    // (and with it the statements echoed on the status bar).
    const QString userWhere
        = QStringLiteral(" FROM \"user\" WHERE KODU = ") + QuotedSql(waiter.code);
    if (m_sdm.SqlExistsQuiet(QStringLiteral("SELECT KODU") + userWhere)) {
        m_sdm.userLevel
            = int(std::lround(m_sdm.SqlNumber(QStringLiteral("SELECT YETKISI") + userWhere)));
        if (m_sdm.userLevel == 0)
            m_sdm.userLevel = 7;
    } else {
        // A card level of " 3" gives 3; an empty or non-numeric level gives 0.
        m_sdm.userLevel = waiter.level.trimmed().toInt();
    }
    // The audit name, "name (host)", is set only while the database log is active; otherwise it is
    // empty.
    m_sdm.auditUser = m_sdm.ReadDatabaseLogActive()
                          ? m_sdm.currentUser + QStringLiteral(" (") + m_sdm.hostName + u')'
                          : QString();
    result.accepted = true;
    // The menu decision uses the card level, even when userLevel came from the user table.
    result.showMainMenu = ShowsMainMenu(waiter.level);
    m_sdm.ShowLoginStatus();
    return result;
}
