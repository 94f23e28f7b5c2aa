/*
 * Cancels a closed check by writing a reversal check. The new check's header copies the original
 * with its payment and tax amounts negated, and its lines repeat the original's with negated
 * quantities, so sums over the two net to zero. Run checks the right, the check's state, the
 * user's confirmation and the reason, then calls build, logs the cancellation to MoneyLog and,
 * outside table mode, hands the reversal to settleReversal. build makes every write in one
 * transaction that first claims the original by raising its version; on failure it rolls back and
 * reloads the original into TFDM.
 */
#include "CheckCancellation.h"

#include "MoneyLog.h"
#include "TFDM.h"
#include "TFSDM.h"

#include <QHash>
#include <QSqlQuery>

#include <cmath>

namespace {

// A MASANO that begins with "Z" marks a closed check throughout this code.
const QString masano = QStringLiteral("MASANO");
const QString reversalColumn = QStringLiteral("IPTALFISCOUNTER");

// Header columns the reversal takes as its own rather than from the original: its id, receipt
// number, version, scanner mark, dates, table, the cashier of this login and the totals that
// its own lines give.
const QStringList ownColumns{QStringLiteral("FISCOUNTER"),
                             QStringLiteral("FISNO"),
                             QStringLiteral("VERSIYON"),
                             QStringLiteral("DIRTY"),
                             QStringLiteral("TARIH"),
                             QStringLiteral("ASAATI"),
                             QStringLiteral("KSAATI"),
                             QStringLiteral("MASANO"),
                             QStringLiteral("KASIYER"),
                             QStringLiteral("YETKILIKODU"),
                             QStringLiteral("YAZCOUNT"),
                             QStringLiteral("IPTALFISCOUNTER"),
                             QStringLiteral("STOPLAM"),
                             QStringLiteral("INDTOPLAM"),
                             QStringLiteral("INDTUTAR"),
                             QStringLiteral("SERVISTUTAR"),
                             QStringLiteral("TOPLAM"),
                             QStringLiteral("INDORAN"),
                             QStringLiteral("SERVISORAN")};

// Amounts of the original that the reversal carries negated: the payments and the shares of
// the total, so every sum over checks nets the two out.
const QStringList negatedColumns{QStringLiteral("ONAKIT"),
                                 QStringLiteral("OKK"),
                                 QStringLiteral("OTICKET"),
                                 QStringLiteral("OTICKET2"),
                                 QStringLiteral("OTICKET3"),
                                 QStringLiteral("OTICKET4"),
                                 QStringLiteral("OACIK"),
                                 QStringLiteral("KDV"),
                                 QStringLiteral("MATRAH"),
                                 QStringLiteral("YTOPLAM"),
                                 QStringLiteral("ITOPLAM"),
                                 QStringLiteral("DTOPLAM"),
                                 QStringLiteral("DOVIZTOPLAM")};

// Line columns copied onto the reversed line as they are.
const QStringList copiedLineColumns{QStringLiteral("GARSONKODU"),
                                    QStringLiteral("BARKOD"),
                                    QStringLiteral("H"),
                                    QStringLiteral("INDORAN"),
                                    QStringLiteral("INDID"),
                                    QStringLiteral("ZAYII")};

} // namespace

CheckCancellation::CheckCancellation(TFSDM &sdm, TFDM &fdm)
    : m_sdm(sdm)
    , m_fdm(fdm)
{}

bool CheckCancellation::refuse(const QString &text, const QString &colour)
{
    // Always returns false, so a caller can return its result as the refusal.
    m_fdm.PosMessage(text, false, 20, colour);
    return false;
}

QStringList CheckCancellation::Reasons()
{
    // The reason stored under the setting key comes first, or its default when the key is unset;
    // the other values of the same CONFIG section follow in key order. Blank values and repeats
    // are dropped, so a section holding the default again plus one blank value still gives a
    // single entry.
    const QString first = m_sdm.ReadSetting(
        reasonSection, QStringLiteral("Adisyon İptal Sebebi"), QStringLiteral("Misafir Itirazı"));
    QStringList reasons;
    if (!first.trimmed().isEmpty())
        reasons << first;
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR=? ORDER BY KEYNAME"),
        {reasonSection});
    while (q.isActive() && q.next()) {
        const QString r = q.value(0).toString();
        if (!r.trimmed().isEmpty() && !reasons.contains(r))
            reasons << r;
    }
    return reasons;
}

QString CheckCancellation::FreeTableName(const QString &closedTable, const QString &department)
{
    QString base = closedTable.startsWith(u'Z') ? closedTable.mid(1) : closedTable;
    const auto taken = [&](const QString &table) {
        return m_sdm.DB
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE DEPKODU=? AND "
                                          "MASANO=?"),
                           {department, table})
                   .toInt()
               > 0;
    };
    // The closed table's name without its "Z" is used as it stands when no check of the department
    // holds it.
    if (!base.isEmpty() && !taken(base))
        return base;
    // A split check of the table shows on it and is settled like any other.
    for (int n = 1; n < 1000; ++n) {
        // Names stay within ten characters because the base is cut to leave room for the suffix:
        // "ABCDEFGHIJ" with "/1" becomes "ABCDEFGH/1", and "12" becomes "12/1". An empty base
        // tries "/1" onward; once 999 names are all taken, the empty result makes build fail.
        const QString suffix = u'/' + QString::number(n);
        const QString name = base.left(10 - int(suffix.size())) + suffix;
        if (!taken(name))
            return name;
    }
    return QString();
}

bool CheckCancellation::isReversal(qint64 id)
{
    // A reversal carries its original's id in IPTALFISCOUNTER, so any non-zero value marks the
    // loaded check as one. The fallback sum below must fall under -0.0005, so quantities 2 and
    // -2.5 (sum -0.5) count as a reversal, while a sum of exactly 0 does not.
    const QVariant original = m_fdm.Header(reversalColumn);
    if (!original.isNull() && original.toLongLong() != 0)
        return true;
    // A check written before reversals named their original: its quantities sum below zero
    // (fractions too).
    return m_sdm.DB
               .scalar(QStringLiteral("SELECT SUM(COALESCE(ADET,0)) FROM ADSSATIR WHERE "
                                      "FISCOUNTER=?"),
                       {id})
               .toDouble()
           < -0.0005;
}

bool CheckCancellation::hasReversal(qint64 id)
{
    // Counts reversals naming this id among the checks in ADISYON and in FISARSIV, so a reversal
    // already moved to FISARSIV still counts.
    return m_sdm.DB
               .scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM ADISYON WHERE "
                                      "IPTALFISCOUNTER=?)+(SELECT COUNT(*) FROM FISARSIV WHERE "
                                      "IPTALFISCOUNTER=?)"),
                       {id, id})
               .toInt()
           > 0;
}

CheckCancellation::Result CheckCancellation::Run(Mode mode)
{
    // Cleared first, so a caller reading the id after any result other than Created does not see
    // an earlier run's id.
    m_reversalId = 0;
    QString approver;
    // The right is checked before anything else; approver receives the name that goes into the log
    // entry.
    if (!MoneyLog::Allowed(m_sdm, right, &approver))
        return Result::Refused;
    m_fdm.manualHappyHour = false;
    // Only a loaded, closed check can be cancelled; anything else returns Nothing without a
    // message.
    if (!m_fdm.CheckLoaded() || !m_fdm.Header(masano).toString().startsWith(u'Z'))
        return Result::Nothing;
    const qint64 id = m_fdm.CheckId();

    const bool hotelMode = m_sdm.ReadSetting(QStringLiteral("Entegrasyon"),
                                             QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                                             QStringLiteral("0"))
                           == QLatin1String("0");
    const qint64 stay = qint64(m_fdm.Header(QStringLiteral("MKNO")).toDouble());
    // A sales check tied to a stay (MKNO above 0) is refused when no CIN row with that KNO
    // remains, in print-and-leave mode or whenever the integration setting reads "0".
    if (m_fdm.Header(QStringLiteral("TUR")).toString() == QLatin1String("SATIS") && stay > 0
        && (mode == Mode::PrintAndLeave || hotelMode)
        && m_sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM CIN WHERE KNO=?"), {stay}).toInt()
               == 0) {
        refuse(stayLeftText, QStringLiteral("maroon"));
        return Result::Refused;
    }
    // Both tests run each time. The message calls the check a reversal only when it is one and the
    // mode is Table, and otherwise says it was cancelled before; the check is unloaded either way.
    if (isReversal(id) || hasReversal(id)) {
        const bool reversal = isReversal(id);
        refuse(reversal && mode == Mode::Table ? isReversalText : cancelledBeforeText);
        m_fdm.UnloadCheck();
        return Result::Refused;
    }
    // Only an answer of 1 proceeds; any other answer unloads the check and cancels.
    if (m_fdm.PosMessage(
            m_fdm.Header(masano).toString() + confirmText, true, 20, QStringLiteral("red"))
        != 1) {
        m_fdm.UnloadCheck();
        return Result::Cancelled;
    }
    const QStringList reasons = Reasons();
    // Without a chooser the first reason is used, and with no reasons at all the reason is empty.
    // A chooser that returns no value cancels the run.
    QString reason = reasons.value(0);
    if (chooseReason && !reasons.isEmpty()) {
        const std::optional<QString> chosen = chooseReason(reasons);
        if (!chosen) {
            m_fdm.UnloadCheck();
            return Result::Cancelled;
        }
        reason = *chosen;
    }

    QString error;
    bool refused = false;
    // refused separates a lost race or an existing reversal (Refused) from a database failure
    // (Failed). An empty error, as after a failed SaveCheck, shows no message here.
    if (!build(mode, reason, &error, &refused)) {
        if (!error.isEmpty())
            m_sdm.ShowError(error);
        return refused ? Result::Refused : Result::Failed;
    }

    // After build, TFDM holds the reversal it saved, so the quantity summed and the TOPLAM logged
    // are the reversal's negated figures; for example, original lines of 2 and 1 log -3.
    double quantity = 0.0;
    for (int row = 0; row < m_fdm.LineCount(); ++row)
        quantity += m_fdm.Line(row, QStringLiteral("ADET")).toDouble();
    MoneyLog::Entry entry;
    entry.operation = QStringLiteral("KAPALI CEK IPTAL");
    entry.checkId = id;
    entry.product = QStringLiteral("İptal Çeki ") + QString::number(m_reversalId);
    // The 'g' format with 10 digits prints -3 as "-3" and keeps fractions such as -1.5.
    entry.quantity = QString::number(quantity, 'g', 10);
    entry.amount = QString::number(
        m_fdm.Header(QStringLiteral("TOPLAM")).toDouble(), 'f', m_sdm.standardDecimals);
    entry.reason = reason;
    entry.approver = approver;
    MoneyLog::Write(m_sdm, entry);

    // In table mode the reversal stays on its table to be settled later. Otherwise settleReversal,
    // when set, settles it now, and a failure only reports the table where it stays open.
    if (mode == Mode::Table) {
        m_sdm.ShowInfo(m_sdm.Translate(createdText));
        return Result::Created;
    }
    m_fdm.PosMessage(insertCheckText, false, 20, QStringLiteral("green"));
    if (settleReversal && !settleReversal())
        m_sdm.ShowError(QStringLiteral("İptal Çeki Kapatılamadı; Masasında Açık Duruyor: ")
                        + m_fdm.Header(masano).toString());
    return Result::Created;
}

bool CheckCancellation::build(Mode mode, const QString &reason, QString *error, bool *refused)
{
    Q_UNUSED(mode)
    // The original as it stands in memory: its header and its priced lines.
    const CheckRowSet &header = m_fdm.HeaderRows();
    // Column names are upper-cased so the upper-case lookups below find them whatever case the row
    // set reports.
    QHash<QString, QVariant> original;
    for (int c = 0; c < header.columns().size(); ++c)
        original.insert(header.columns().at(c).name.toUpper(), header.value(0, c));
    struct Line
    {
        qint64 product;
        double quantity;
        double price;
        bool happyHour;
        QString revenueGroup;
        QString note;
        QVariantList copied;
    };
    QList<Line> lines;
    for (int row = 0; row < m_fdm.LineCount(); ++row) {
        // Info lines carry only text and are not reversed.
        const qint64 product = m_fdm.Line(row, QStringLiteral("STOKID")).toLongLong();
        if (product == TFDM::infoLineProduct)
            continue;
        Line l{product,
               m_fdm.Line(row, QStringLiteral("ADET")).toDouble(),
               m_fdm.Line(row, QStringLiteral("BIRIMFIYAT")).toDouble(),
               m_fdm.Line(row, QStringLiteral("HHOUR")).toInt() != 0,
               m_fdm.Line(row, QStringLiteral("GGRUP")).toString(),
               m_fdm.Line(row, QStringLiteral("ACIKLAMA")).toString(),
               {}};
        for (const QString &f : copiedLineColumns)
            l.copied << m_fdm.Line(row, f);
        lines << l;
    }
    const qint64 originalId = m_fdm.CheckId();
    const QString department = original.value(QStringLiteral("DEPKODU")).toString();

    TVelmoraDB &db = m_sdm.DB;
    // An open transaction refuses the run, because the claim, the reversal and its lines have to
    // commit or roll back as one unit of their own.
    if (db.inTransaction()) {
        *error = QStringLiteral("Açık bir veritabanı işlemi var; İptal Çeki Oluşturulmadı.");
        return false;
    }
    if (!db.transaction()) {
        *error = db.lastError();
        return false;
    }
    // Used only after the transaction has begun. It keeps the first error already set, so a
    // query's own message wins over the text passed in, rolls back, and reloads the original so
    // that TFDM no longer holds a half-built reversal.
    const auto fail = [&](const QString &text) {
        if (error->isEmpty())
            *error = text;
        db.rollback();
        // The database is the truth after a rollback: the original is read again.
        m_fdm.UnloadCheck();
        m_fdm.OpenCheck(QString(), originalId);
        return false;
    };
    // The claim on the original comes first: it is still closed and still the version this
    // station read. A second station cancelling it waits here and then finds it changed.
    {
        // Succeeds only while the original is still closed and still at the VERSIYON read into
        // memory; RETURNING yields a row exactly when the update happened. No row means another
        // station changed it, which counts as a refusal rather than a failure.
        QSqlQuery q = db.query(
            QStringLiteral("UPDATE ADISYON SET VERSIYON=COALESCE(VERSIYON,0)+1 WHERE FISCOUNTER=? "
                           "AND COALESCE(VERSIYON,0)=? AND SUBSTR(MASANO,1,1)='Z' "
                           "RETURNING FISCOUNTER"),
            {originalId, original.value(TFDM::versionColumn).toLongLong()},
            error);
        if (!q.isActive())
            return fail(db.lastError());
        if (!q.next()) {
            *refused = true;
            return fail(QStringLiteral("Bu Adisyon Başka Bir Terminalde Değiştirilmiş; İptal "
                                       "Edilmedi. Adisyonu Yeniden Açınız."));
        }
    }
    // Tested again inside the transaction, after the claim, so a reversal committed by another
    // station since Run's test is seen here.
    if (hasReversal(originalId)) {
        *refused = true;
        return fail(cancelledBeforeText);
    }
    // The reason goes on the original as an info line where checks carry them.
    if (m_fdm.tposMode && m_fdm.printAndLeave
        && !db.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ACIKLAMA,ADET,"
                                   "BIRIMFIYAT,TUTAR,YAZ,SIP,H,GARSONKODU) VALUES "
                                   "(?,?,?,0,0,0,0,0,0,?)"),
                    {originalId,
                     TFDM::infoLineProduct,
                     (QString::number(originalId) + QStringLiteral(" Nolu Çek İptali :") + reason)
                         .left(100),
                     m_sdm.waiterCode.left(5)},
                    error))
        return fail(db.lastError());

    // The reversal gets a free table name in the original's department. After NewCheck, the
    // SetHeader and AddPricedLine calls below go to the new check.
    const QString table = FreeTableName(original.value(masano).toString(), department);
    if (table.isEmpty())
        return fail(QStringLiteral("İptal Çeki İçin Boş Masa Adı Bulunamadı."));
    if (!m_fdm.NewCheck(table))
        return fail(QStringLiteral("Yeni Adisyon Bulunamadı."));
    // Every other header column is copied. A negated column is flipped only when it is set, so
    // ONAKIT 150 becomes -150 while a NULL OKK stays NULL.
    for (auto it = original.cbegin(); it != original.cend(); ++it) {
        if (ownColumns.contains(it.key()))
            continue;
        QVariant value = it.value();
        if (negatedColumns.contains(it.key()) && !value.isNull())
            value = -value.toDouble();
        m_fdm.SetHeader(it.key(), value);
    }
    // The link to the original is set after the copy loop, which skips this column.
    m_fdm.SetHeader(reversalColumn, originalId);
    for (const Line &l : std::as_const(lines)) {
        TFDM::LinePrice price;
        price.price = l.price;
        price.happyHour = l.happyHour;
        price.revenueGroup = l.revenueGroup;
        // Each line keeps its original unit price, happy-hour flag and revenue group and takes the
        // negated quantity, so 2 at 15.00 becomes -2 at 15.00.
        const int row = m_fdm.AddPricedLine(l.product, price, -l.quantity);
        if (row < 0)
            return fail(QStringLiteral("Yeni Adisyon Bulunamadı."));
        if (!l.note.isEmpty())
            m_fdm.SetLine(row, QStringLiteral("ACIKLAMA"), l.note);
        // Only non-null values are copied, so a NULL in the original leaves the new line's own
        // value in place.
        for (int i = 0; i < copiedLineColumns.size(); ++i)
            if (!l.copied.at(i).isNull())
                m_fdm.SetLine(row, copiedLineColumns.at(i), l.copied.at(i));
    }
    // The header's rates apply to the negated lines, which gives the totals negated.
    m_fdm.SetHeader(QStringLiteral("SERVISORAN"),
                    original.value(QStringLiteral("SERVISORAN")).toDouble());
    m_fdm.SetHeader(QStringLiteral("INDORAN"),
                    original.value(QStringLiteral("INDORAN")).toDouble());
    m_fdm.RecalculateTotals();
    // A failed save passes an empty text, which leaves any error already set in place.
    if (!m_fdm.SaveCheck())
        return fail(QString());
    // beforeCommit, when set, runs inside the same transaction and can stop the commit by
    // returning false.
    if (beforeCommit && !beforeCommit(error))
        return fail(QStringLiteral("İptal Çeki Oluşturulamadı."));
    if (!db.commit())
        return fail(db.lastError());
    // Read after the commit: the loaded check is the saved reversal, whose id Run puts in the log.
    m_reversalId = m_fdm.CheckId();
    return true;
}
