/*
 * Runs the back-office login against table "user". Begin clears the run's user values and returns
 * the previous user code for the code field. Confirm checks code and password, creates the first
 * users when the table is empty, then fills the session: user, audit name, rights code, level,
 * language, job title, and branch values reset to none. It then runs two optional steps chosen by
 * settings: switching to the user's language and offering the unread messages. Cancel zeroes the
 * level and asks whether the program should close.
 */
#include "UserLogin.h"

#include "PasswordHash.h"
#include "SqlText.h"
#include "TFSDM.h"

#include <QSqlQuery>

#include <cmath>

UserLogin::UserLogin(TFSDM &sdm)
    : m_sdm(sdm)
{}

QString UserLogin::Begin()
{
    m_sdm.schema.RunLoginSteps();
    const QString remembered = m_sdm.currentUser;
    m_sdm.ShowLoginStatus();
    // Access record "P" marks the login form being shown; a successful Confirm writes "A".
    m_sdm.TrackAccess(QStringLiteral("P"));
    m_sdm.userLevel = 0;
    m_sdm.currentUser.clear();
    m_sdm.rightsCode.clear();
    m_sdm.userFullName.clear();
    m_sdm.loggedIn = false;
    return remembered;
}

void UserLogin::CreateFirstUser()
{
    // The group row 'GENEL' gets level 7 and every module flag set to 1.
    m_sdm.RunSql(QStringLiteral(
        "INSERT INTO \"user\" (KODU,ADI,YETKISI,YGRUBU,SUBEID,ONBURO,STOK,SANTRAL,POS,WINTOM,"
        "MUHASEBE,PERSONEL,KRM,KRMGIRISIZNI,RAPORLAR,SATINALMA) "
        "VALUES ('GENEL','GENEL',7,1,1,1,1,1,1,1,1,1,1,1,1,1)"));
    // 'S' has GRUBU 'GENEL', so Confirm takes its rights code and level from the GENEL row.
    m_sdm.RunSql(QStringLiteral(
        "INSERT INTO \"user\" (KODU,ADI,GRUBU,YETKISI,YGRUBU,SUBEID,ONBURO,KRM,PERSONEL,SIFRESI) "
        "VALUES ('S','Supervisor','GENEL',7,0,1,1,1,1,'')"));
    m_sdm.ShowInfo(QStringLiteral("İlk Kullanıcı Kodu S Olarak Eklenmiştir !"));
}

bool UserLogin::Confirm(const QString &code,
                        const QString &password,
                        QString *error,
                        bool *wrongPassword)
{
    // Reset first, so the flag is true only for the wrong-password refusal.
    if (wrongPassword)
        *wrongPassword = false;
    // error is written on every refusal without a null check, so callers must pass it.
    if (code.isEmpty()) {
        *error = m_sdm.Translate(QStringLiteral("Kullanıcı Kodunu Giriniz"));
        return false;
    }
    // The two users are inserted before the lookup, so a first login with code S on an empty table
    // finds its row.
    if (m_sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM \"user\"")).toInt() == 0)
        CreateFirstUser();

    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT KODU,SIFRESI,DIL,GRUBU,SKODU,GOREVI,ADI FROM \"user\" WHERE KODU=")
        + QuotedSql(code));
    // A failed query is reported like an unknown code.
    if (!q.isActive() || !q.next()) {
        *error = m_sdm.Translate(QStringLiteral("Kullanıcı Kodunuz Bulunamadı."));
        return false;
    }
    const QString userCode = q.value(0).toString();
    const QString stored = q.value(1).toString();
    const QString language = q.value(2).toString().trimmed();
    const QString group = q.value(3).toString().trimmed();
    const QString branches = q.value(4).toString();
    const QString jobTitle = q.value(5).toString();
    const QString fullName = q.value(6).toString();
    // Releases the result before further statements run on the connection.
    q.finish();
    if (!PasswordHash::verify(stored, password)) {
        *error = m_sdm.Translate(QStringLiteral("Şifreniz Hatalı"));
        if (wrongPassword)
            *wrongPassword = true;
        return false;
    }
    // A password an older database kept in clear is replaced by its hash once it matched.
    if (!stored.isEmpty() && !PasswordHash::isHash(stored)) {
        const QString hashed = PasswordHash::hash(password);
        if (!hashed.isEmpty())
            m_sdm.DB.exec(QStringLiteral("UPDATE \"user\" SET SIFRESI=") + QuotedSql(hashed)
                          + QStringLiteral(" WHERE KODU=") + QuotedSql(userCode));
    }

    m_sdm.language = QStringLiteral("TURKISH");
    m_sdm.currentUser = userCode;
    // Only while the database log is active, e.g. "S (HOST1)"; otherwise empty.
    m_sdm.auditUser = m_sdm.ReadDatabaseLogActive()
                          ? m_sdm.currentUser + QStringLiteral(" (") + m_sdm.hostName + u')'
                          : QString();
    if (!language.isEmpty())
        m_sdm.language = language;
    // The level is read from the group's row, or from the user's own row when GRUBU is blank. For
    // user S with group GENEL, YETKISI 7 gives level 7. lround rounds a fractional value to the
    // nearest whole number, so 6.5 becomes 7.
    m_sdm.rightsCode = group.isEmpty() ? m_sdm.currentUser : group;
    m_sdm.userLevel
        = int(std::lround(m_sdm.DB
                              .scalar(QStringLiteral("SELECT YETKISI FROM \"user\" WHERE KODU=")
                                      + QuotedSql(m_sdm.rightsCode))
                              .toDouble()));
    // No branch is chosen at login: id 0, empty code and name, and a clause "1=1" that matches
    // every row.
    m_sdm.allowedBranches = branches;
    m_sdm.branchId = 0;
    m_sdm.branchCode.clear();
    m_sdm.branchName.clear();
    m_sdm.branchClause = QStringLiteral("1=1");
    m_sdm.jobTitle = jobTitle;
    m_sdm.userFullName = fullName;
    m_sdm.loggedIn = true;

    // Only the value "1" turns this on. translationActive is set for any language but TURKISH, and
    // the menus are retranslated only when translateMenus is set.
    if (m_sdm.ReadSetting(QStringLiteral("DIL"),
                          QStringLiteral("Program Dili Kullanıcıya Göre Değişsin"),
                          QStringLiteral("0"))
        == QLatin1String("1")) {
        m_sdm.language = language.isEmpty() ? QStringLiteral("TURKISH") : language;
        m_sdm.translationActive = m_sdm.language != QLatin1String("TURKISH");
        if (translateMenus)
            translateMenus();
    }

    if (m_sdm.ReadSetting(QStringLiteral("Mesaj"),
                          QStringLiteral("Login Yaptığında Mesajları Kontrol Et"),
                          QStringLiteral("0"))
        == QLatin1String("1")) {
        // Counts messages addressed to this user with OKUNDU = 0. The filter passed to
        // openMessages names only the user, not the unread flag.
        const int unread
            = m_sdm.DB
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM MESAJ WHERE ALAN=")
                          + QuotedSql(m_sdm.currentUser) + QStringLiteral(" AND OKUNDU = 0 "))
                  .toInt();
        if (unread > 0
            && m_sdm.AskYesNoCancel(QString::number(unread) + u' '
                                    + m_sdm.Translate(QStringLiteral(
                                        "Adet Okunmamış Mesajınız Var; Görmek İster misiniz ?")))
                   == UserInteraction::Answer::Yes
            && openMessages)
            openMessages(QStringLiteral("ALAN = ") + QuotedSql(m_sdm.currentUser));
    }

    m_sdm.TrackAccess(QStringLiteral("A"));
    m_sdm.ShowLoginStatus();
    return true;
}

bool UserLogin::Cancel()
{
    // The level is zeroed whatever the answer is.
    m_sdm.userLevel = 0;
    return m_sdm.AskYesNo(QStringLiteral("Program Kapanacaktır ; Emin misiniz ?"));
}
