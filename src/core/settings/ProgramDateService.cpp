#include "ProgramDateService.h"

#include "SqlExecution.h"
#include "TFSDM.h"

#include <QSqlError>

ProgramDateService::ProgramDateService(TFSDM &sdm)
    : m_sdm(sdm)
{}

QString ProgramDateService::serialText(const QDate &date)
{
    return QString::number(QDate(1899, 12, 30).daysTo(date));
}

QDate ProgramDateService::readRow()
{
    if (!m_sdm.SqlExistsDate(QStringLiteral("SELECT TARIH FROM PTARIH")))
        return QDate();
    QSqlQuery &q = m_sdm.sqlExec.work(WorkSet::QRaporTarih);
    if (!q.next())
        return QDate();
    const QDate date = SqlDialect::toDate(q.value(0));
    q.seek(-1);
    return date;
}

QDate ProgramDateService::ProgramDate()
{
    const QDate today = m_sdm.clock.today();
    if (!m_sdm.connection.programDateFollowsZ)
        return today;
    QDate date = readRow();
    if (date.isValid())
        return date;
    m_sdm.ShowInfo(QStringLiteral("Tarih Okunamıyor; Yeniden Denenecek"));
    date = readRow();
    if (date.isValid())
        return date;
    const QString shown = m_sdm.regional.formatDate(today);
    m_sdm.ShowInfo(QStringLiteral("Tarih Programdan Okunmadı; Değeri ") + shown
                   + QStringLiteral(" Olarak Ayarlanacak."));
    TVelmoraDB &db = m_sdm.DB;
    const bool own = !db.inTransaction() && db.transaction();
    bool ok = m_sdm.RunSql(QStringLiteral("DELETE FROM  PTARIH "))
              && m_sdm.RunSql(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES(")
                              + m_sdm.SqlDateLiteral(today) + u')');
    if (own) {
        if (ok)
            ok = db.commit();
        else
            db.rollback();
    }
    // Only a repair that was stored is announced as done; a failed one has been reported.
    if (ok) {
        m_sdm.ShowInfo(QStringLiteral("Tarih Değeri ") + shown
                       + QStringLiteral(" Olarak Ayarlandı. \rYanlış ise Sistem-Kuruluş-Program "
                                        "Tarihi Değiştir den Düzeltiniz..."));
        m_sdm.ReportError(QStringLiteral("Günün Tarihi Okunmadı ve Yeni Tarih ") + shown
                          + QStringLiteral(" Olarak Set Edildi."));
    }
    return today;
}

bool ProgramDateService::storeRow(const QDate &date)
{
    TVelmoraDB &db = m_sdm.DB;
    // The old row goes and the new one comes together: a failure keeps the old date.
    const bool own = !db.inTransaction() && db.transaction();
    bool ok = m_sdm.RunSql(QStringLiteral("DELETE FROM PTARIH"))
              && m_sdm.RunSql(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES(")
                              + m_sdm.SqlDateLiteral(date) + u')');
    if (!own)
        return ok;
    if (!ok) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        m_sdm.ReportError(db.database().lastError().text());
        return false;
    }
    return true;
}

bool ProgramDateService::SetProgramDate(const QDate &date)
{
    if (!date.isValid() || !storeRow(date))
        return false;
    const QString serial = serialText(date);
    const QString section = QStringLiteral("Otel");
    const QString key = QStringLiteral("Program Tarihi");
    m_sdm.WriteIniSetting(QStringLiteral("Date"), section, key, serial);
    m_sdm.WriteConnectionSetting(section, key, serial);
    m_sdm.WriteIniSetting(QStringLiteral("Hotel"), section, key, m_sdm.regional.formatDate(date));
    m_sdm.ReadConnectionSettings(false);
    return true;
}

QString ProgramDateService::ProgramDateLiteral()
{
    return m_sdm.SqlDateLiteral(ProgramDate());
}

QString ProgramDateService::ServerDateLiteral()
{
    TVelmoraDB &db = m_sdm.DB;
    if (db.dialect().hasServerClock() && db.isOpen()) {
        const QDate server = SqlDialect::toDate(db.scalar(QStringLiteral("SELECT CURRENT_DATE")));
        if (server.isValid())
            return m_sdm.SqlDateLiteral(server);
    }
    return m_sdm.SqlDateLiteral(m_sdm.clock.today());
}

ProgramDateService::Change ProgramDateService::ChangeProgramDate(const QDate &picked)
{
    const QDate current = ProgramDate();
    const QString shown = m_sdm.regional.formatDate(picked);
    if (!picked.isValid() || shown == m_sdm.regional.formatDate(current))
        return Change::Unchanged;
    if (m_sdm.AskYesNoCancel(shown + u' '
                             + m_sdm.Translate(QStringLiteral("olarak değiştirilecektir; Emin "
                                                              "misiniz ?")))
        != UserInteraction::Answer::Yes)
        return Change::Declined;
    // The question asks whether to abandon: Yes stops.
    if (m_sdm.AskYesNo(QStringLiteral("Bu tüm sistemdeki işlemlerin tarihini etkileyecektir ; "
                                      "Vazgeçmek İster misiniz ?")))
        return Change::Abandoned;
    if (!m_sdm.SetProgramDate(picked))
        return Change::Failed;
    m_sdm.ShowInfo(QStringLiteral("Program tarihi ") + shown
                   + QStringLiteral(" olarak değiştirildi"));
    m_sdm.WriteActionTrace(QStringLiteral("TARIH.ACT"),
                           m_sdm.currentUser + QStringLiteral(" KODLU KULLANICI PROGRAM TARIHINI ")
                               + m_sdm.regional.formatDate(current) + QStringLiteral(" DEN ")
                               + shown + QStringLiteral(" GüNüNE DEĞİŞTİRDİ"));
    return Change::Changed;
}
