#include "CheckArchive.h"

#include "TFSDM.h"

#include <QSqlQuery>
#include <QStringList>

namespace {

// A closed check's table number begins with "Z". Compared by its first character: the server
// compares table numbers without regard to case, where LIKE is not available.
const char openCheck[] = "SUBSTR(MASANO,1,1)<>'Z'";

} // namespace

CheckArchive::CheckArchive(TFSDM &sdm)
    : m_sdm(sdm)
{}

QString CheckArchive::HeaderTable(Source source)
{
    return source == Source::Archive ? QStringLiteral("TUMADS") : QStringLiteral("ADISYON");
}

QString CheckArchive::LineTable(Source source)
{
    return source == Source::Archive ? QStringLiteral("TUMADSSATIR") : QStringLiteral("ADSSATIR");
}

QString CheckArchive::Condition(const Filter &filter)
{
    QStringList where;
    if (filter.source == Source::DailyOpen)
        where << QString::fromLatin1(openCheck);
    if (filter.withVoids)
        where << QStringLiteral("FISCOUNTER IN (SELECT FISCOUNTER FROM ") + LineTable(filter.source)
                     + QStringLiteral(" WHERE ADET<0)");
    if (filter.onAccount)
        where << QStringLiteral("COALESCE(OACIK,0)<>0");
    if (filter.discounted)
        where << QStringLiteral("(COALESCE(INDTOPLAM,0)+COALESCE(INDTUTAR,0))<>0");
    return where.isEmpty() ? QStringLiteral("1=1") : where.join(QStringLiteral(" AND "));
}

CheckArchive::DeleteResult
CheckArchive::DeleteCheck(qint64 checkId, Source source, bool allowSent, QString *error)
{
    // The archive view also shows checks of past days, whose rows belong to the day close.
    if (source == Source::Archive)
        return DeleteResult::ArchiveMode;
    TVelmoraDB &db = m_sdm.DB;
    if (!db.transaction()) {
        if (error)
            *error = m_sdm.Translate(QStringLiteral("İşlem başlatılamadı"));
        return DeleteResult::Failed;
    }
    const auto undo = [&db](DeleteResult result) {
        db.rollback();
        return result;
    };
    QSqlQuery header = db.query(QStringLiteral("SELECT MASANO,TOPLAM FROM ADISYON WHERE "
                                               "FISCOUNTER=?"),
                                {checkId},
                                error);
    if (!header.isActive())
        return undo(DeleteResult::Failed);
    if (!header.next())
        return undo(DeleteResult::NotFound);
    const QString table = header.value(0).toString();
    const double total = header.value(1).toDouble();
    header.finish();
    if (table.startsWith(u'Z') || table.startsWith(u'z'))
        return undo(DeleteResult::Closed);
    // The header goes first and only while the check is still open: on PostgreSQL the delete
    // holds the check's row, which a sender or a scanner claims before it marks lines, so the
    // count below sees every line marked up to now and none can be marked after it.
    QSqlQuery removed = db.query(QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER=? AND ")
                                     + QString::fromLatin1(openCheck),
                                 {checkId},
                                 error);
    if (!removed.isActive())
        return undo(DeleteResult::Failed);
    const int headers = removed.numRowsAffected();
    removed.finish();
    if (headers != 1)
        return undo(DeleteResult::NotFound);
    const QVariant handled = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE "
                                                      "FISCOUNTER=? AND (COALESCE(SIP,0)<>0 OR "
                                                      "COALESCE(YAZ,0)<>0)"),
                                       {checkId},
                                       error);
    if (!handled.isValid())
        return undo(DeleteResult::Failed);
    const int sentLines = handled.toInt();
    if (sentLines > 0 && !allowSent)
        return undo(DeleteResult::NeedsRight);
    if (!db.exec(QStringLiteral("DELETE FROM ADSSATIR WHERE FISCOUNTER=?"), {checkId}, error))
        return undo(DeleteResult::Failed);
    // Orders the kitchen already has, or a check the guest saw, leave a trace of who removed them.
    if (sentLines > 0
        && !m_sdm.WriteActivityLog(QStringLiteral("ADISYON"),
                                   QString::number(checkId),
                                   QStringLiteral("Adisyon Silindi"),
                                   QStringLiteral("Masa: ") + table + QStringLiteral(" Toplam: ")
                                       + QString::number(total, 'f', 2)
                                       + QStringLiteral(" Gönderilmiş/Yazılmış Satır: ")
                                       + QString::number(sentLines))) {
        if (error)
            *error = m_sdm.Translate(QStringLiteral("Log yazılamadı"));
        return undo(DeleteResult::Failed);
    }
    if (!db.commit()) {
        if (error)
            *error = m_sdm.Translate(QStringLiteral("Kayıt tamamlanamadı"));
        return undo(DeleteResult::Failed);
    }
    return DeleteResult::Deleted;
}

QString CheckArchive::Message(DeleteResult result)
{
    switch (result) {
    case DeleteResult::Deleted:
        return {};
    case DeleteResult::ArchiveMode:
        return QStringLiteral("Arşiv listesinden adisyon silinemez.");
    case DeleteResult::NotFound:
        return QStringLiteral("Adisyon bulunamadı; başka bir istasyonda kapatılmış ya da "
                              "silinmiş olabilir.");
    case DeleteResult::Closed:
        return QStringLiteral("Kapalı adisyon silinemez.");
    case DeleteResult::NeedsRight:
        return QStringLiteral("Adisyonda siparişi gönderilmiş ya da yazdırılmış satırlar var.");
    case DeleteResult::Failed:
        return QStringLiteral("Adisyon silinemedi.");
    }
    return {};
}
