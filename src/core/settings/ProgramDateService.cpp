/*
 * Reads, repairs and changes the business date kept in the single PTARIH row. ProgramDate() reads
 * the row on every call unless the connection settings say the date does not follow the Z report.
 * A missing row is rewritten with today. SetProgramDate stores the row, in a transaction of its
 * own when none is open, and then writes the INI copies. ChangeProgramDate wraps that with the
 * user's two confirmations and an action trace.
 */
#include "ProgramDateService.h"

#include "ActionTrace.h"
#include "Clock.h"
#include "ConnectionSettings.h"
#include "ErrorLog.h"
#include "RegionalFormat.h"
#include "SessionValues.h"
#include "SettingsStore.h"
#include "SqlExecution.h"
#include "TVelmoraDB.h"
#include "UserMessages.h"

#include <QSqlError>

ProgramDateService::ProgramDateService(TVelmoraDB &db,
                                       SqlExecution &sqlExec,
                                       SettingsStore &settings,
                                       const ConnectionSettings &connection,
                                       UserMessages &messages,
                                       ErrorLog &errorLog,
                                       ActionTrace &actionTrace,
                                       const RegionalFormat &regional,
                                       const Clock &clock,
                                       const SessionValues &session)
    : m_db(db)
    , m_sqlExec(sqlExec)
    , m_settings(settings)
    , m_connection(connection)
    , m_messages(messages)
    , m_errorLog(errorLog)
    , m_actionTrace(actionTrace)
    , m_regional(regional)
    , m_clock(clock)
    , m_session(session)
{}

QString ProgramDateService::serialText(const QDate &date)
{
    // Day 0 is 30 December 1899, so 31 December 1899 gives "1" and 1 January 1900 gives "2".
    return QString::number(QDate(1899, 12, 30).daysTo(date));
}

QDate ProgramDateService::readRow()
{
    // A false answer yields an invalid date, which ProgramDate treats as an unreadable row.
    if (!m_sqlExec.SqlExistsDate(QStringLiteral("SELECT TARIH FROM PTARIH")))
        return QDate();
    QSqlQuery &q = m_sqlExec.work(WorkSet::QRaporTarih);
    if (!q.next())
        return QDate();
    const QDate date = SqlDialect::toDate(q.value(0));
    // Seeking before the first row leaves the shared work query unread for its next user.
    q.seek(-1);
    return date;
}

QDate ProgramDateService::ProgramDate()
{
    const QDate today = m_clock.today();
    // With the Database.Ini flag off, PTARIH is neither read nor repaired.
    if (!m_connection.programDateFollowsZ)
        return today;
    QDate date = readRow();
    if (date.isValid())
        return date;
    // The row is read once more after the notice; only a second failure leads to the repair below.
    m_messages.ShowInfo(QStringLiteral("Tarih Okunamıyor; Yeniden Denenecek"));
    date = readRow();
    if (date.isValid())
        return date;
    const QString shown = m_regional.formatDate(today);
    m_messages.ShowInfo(QStringLiteral("Tarih Programdan Okunmadı; Değeri ") + shown
                        + QStringLiteral(" Olarak Ayarlanacak."));
    TVelmoraDB &db = m_db;
    // A transaction is opened only when none is running. Inside a caller's transaction, commit or
    // rollback is left to that caller. If opening one fails, own is false and the statements run
    // without one.
    const bool own = !db.inTransaction() && db.transaction();
    bool ok = m_sqlExec.RunSql(QStringLiteral("DELETE FROM  PTARIH "))
              && m_sqlExec.RunSql(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES(")
                                  + m_db.dialect().dateLiteral(today) + u')');
    if (own) {
        if (ok)
            ok = db.commit();
        else
            db.rollback();
    }
    // Only a repair that was stored is announced as done; a failed one has been reported.
    if (ok) {
        m_messages.ShowInfo(
            QStringLiteral("Tarih Değeri ") + shown
            + QStringLiteral(" Olarak Ayarlandı. \rYanlış ise Sistem-Kuruluş-Program "
                             "Tarihi Değiştir den Düzeltiniz..."));
        m_errorLog.ReportError(QStringLiteral("Günün Tarihi Okunmadı ve Yeni Tarih ") + shown
                               + QStringLiteral(" Olarak Set Edildi."));
    }
    // Today is returned whether or not the repair was stored.
    return today;
}

bool ProgramDateService::storeRow(const QDate &date)
{
    TVelmoraDB &db = m_db;
    // The old row goes and the new one comes together: a failure keeps the old date.
    const bool own = !db.inTransaction() && db.transaction();
    bool ok = m_sqlExec.RunSql(QStringLiteral("DELETE FROM PTARIH"))
              && m_sqlExec.RunSql(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES(")
                                  + m_db.dialect().dateLiteral(date) + u')');
    // Inside a caller's transaction the result goes back uncommitted and the caller decides.
    if (!own)
        return ok;
    if (!ok) {
        db.rollback();
        return false;
    }
    // A failed commit is reported with the database's error text before false is returned.
    if (!db.commit()) {
        m_errorLog.ReportError(db.database().lastError().text());
        return false;
    }
    return true;
}

bool ProgramDateService::SetProgramDate(const QDate &date)
{
    // An invalid date stops before any SQL runs; a failed store leaves the INI copies untouched.
    if (!date.isValid() || !storeRow(date))
        return false;
    StoreDateCopies(date);
    return true;
}

void ProgramDateService::StoreDateCopies(const QDate &date)
{
    const QString serial = serialText(date);
    const QString section = QStringLiteral("Otel");
    const QString key = QStringLiteral("Program Tarihi");
    // Date.Ini and Database.Ini get the serial day number, while Hotel.Ini gets the regional text,
    // such as 14.12.2026.
    m_settings.WriteIniSetting(QStringLiteral("Date"), section, key, serial);
    m_settings.WriteIniSetting(QStringLiteral("Database"), section, key, serial);
    m_settings.WriteIniSetting(QStringLiteral("Hotel"), section, key, m_regional.formatDate(date));
    // The hook runs after all three writes and is skipped when unset.
    if (connectionFileWritten)
        connectionFileWritten();
}

QString ProgramDateService::ProgramDateLiteral()
{
    return m_db.dialect().dateLiteral(ProgramDate());
}

QString ProgramDateService::ServerDateLiteral()
{
    TVelmoraDB &db = m_db;
    // The server is asked only by a dialect with a server clock on an open connection. An invalid
    // answer falls through to this computer's date.
    if (db.dialect().hasServerClock() && db.isOpen()) {
        const QDate server = SqlDialect::toDate(db.scalar(QStringLiteral("SELECT CURRENT_DATE")));
        if (server.isValid())
            return m_db.dialect().dateLiteral(server);
    }
    return m_db.dialect().dateLiteral(m_clock.today());
}

ProgramDateService::Change ProgramDateService::ChangeProgramDate(const QDate &picked)
{
    const QDate current = ProgramDate();
    const QString shown = m_regional.formatDate(picked);
    // Dates are compared by their shown text, so the regional format decides what counts as the
    // same day; an invalid pick is also Unchanged.
    if (!picked.isValid() || shown == m_regional.formatDate(current))
        return Change::Unchanged;
    // Only an explicit Yes continues; No and Cancel both give Declined.
    if (m_messages.AskYesNoCancel(
            shown + u' '
            + m_messages.Translate(QStringLiteral("olarak değiştirilecektir; Emin "
                                                  "misiniz ?")))
        != UserInteraction::Answer::Yes)
        return Change::Declined;
    // The question asks whether to abandon: Yes stops.
    if (m_messages.AskYesNo(QStringLiteral("Bu tüm sistemdeki işlemlerin tarihini etkileyecektir ; "
                                           "Vazgeçmek İster misiniz ?")))
        return Change::Abandoned;
    if (!SetProgramDate(picked))
        return Change::Failed;
    m_messages.ShowInfo(QStringLiteral("Program tarihi ") + shown
                        + QStringLiteral(" olarak değiştirildi"));
    // The trace is written only after a stored change, with the date read before the change as the
    // old value.
    m_actionTrace.WriteActionTrace(QStringLiteral("TARIH.ACT"),
                                   m_session.currentUser
                                       + QStringLiteral(" KODLU KULLANICI PROGRAM TARIHINI ")
                                       + m_regional.formatDate(current) + QStringLiteral(" DEN ")
                                       + shown + QStringLiteral(" GüNüNE DEĞİŞTİRDİ"));
    return Change::Changed;
}
