/*
 * Reads the database after an evening, together with the bytes the order printers received, and
 * turns every broken rule into a "<name>: detail" string on a Report, alongside counts of checks,
 * lines and slip rows. Check runs a fixed series of SQL queries through a local helper. When a
 * query fails, the helper records a "query failed" violation and lets the remaining queries run.
 * For the slip checks, each sink file is parsed by SlipRows into a map of line id to times
 * printed. Every product line is then matched against those maps, and ids left unmatched count as
 * rows of removed lines.
 */
#include "Invariants.h"

#include "EveningPlayer.h"
#include "TVelmoraDB.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// Two amounts are equal when they differ by less than half a cent.
bool sameMoney(double a, double b)
{
    // Half a cent absorbs the rounding of summed floating-point prices: 10.004 and 10.0 count as
    // equal, 10.006 and 10.0 do not.
    return std::abs(a - b) < 0.005;
}

} // namespace

// Matching the name plus the colon that fail in Check writes keeps a name that is a prefix of a
// longer one from matching that longer one's entries.
bool Invariants::Report::names(const QString &invariant) const
{
    for (const QString &v : violations)
        if (v.startsWith(invariant + u':'))
            return true;
    return false;
}

QString Invariants::Report::summary() const
{
    QString text = QStringLiteral("checks %1 (closed %2, open %3), lines %4 (sent %5, unsent %6), "
                                  "slip rows %7, reprints %8, printed but not marked %9, "
                                  "slip rows of removed lines %10: ")
                       .arg(checks)
                       .arg(closed)
                       .arg(open)
                       .arg(lines)
                       .arg(sentLines)
                       .arg(unsentLines)
                       .arg(slipRows)
                       .arg(reprints)
                       .arg(printedUnsent)
                       .arg(unknownSlipRows);
    // The count covers all violations, but only the first 30 are listed, so a broken run cannot
    // flood the output.
    if (violations.isEmpty())
        return text + QStringLiteral("every invariant holds");
    return text + QString::number(violations.size()) + QStringLiteral(" violations\n  ")
           + violations.mid(0, 30).join(QStringLiteral("\n  "));
}

QMap<qint64, int> Invariants::SlipRows(const QByteArray &bytes)
{
    QMap<qint64, int> rows;
    // Built once for all calls; the captured id must start with a digit and may contain dots.
    static const QRegularExpression row(EveningPlayer::slipRowMark
                                        + QStringLiteral(":(\\d[\\d.]*)"));
    // The mark and the digits are plain ASCII in every code page a printer is set to.
    const QString text = QString::fromLatin1(bytes);
    auto it = row.globalMatch(text);
    // Each occurrence adds one, so a line printed twice maps to 2; dots are dropped before
    // parsing, so "1.055" becomes 1055.
    while (it.hasNext())
        ++rows[it.next().captured(1).remove(u'.').toLongLong()]; // "1.055": thousands grouped
    return rows;
}

Invariants::Report Invariants::Check(TVelmoraDB &db, const QMap<int, QString> &slips)
{
    Report r;
    // Violations are only collected here; nothing stops the checking, so one report shows every
    // invariant that broke.
    const auto fail = [&r](const QString &name, const QString &detail) {
        r.violations << name + QStringLiteral(": ") + detail;
    };
    // Queries take no bound values; on failure the callback never runs, so that invariant's rows
    // are simply absent from the report.
    const auto rows = [&](const QString &sql, const std::function<void(QSqlQuery &)> &each) {
        QString error;
        QSqlQuery q = db.query(sql, {}, &error);
        if (!error.isEmpty()) {
            r.violations << QStringLiteral("query failed: ") + error;
            return;
        }
        while (q.next())
            each(q);
    };

    r.checks = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADISYON")).toInt();
    // A check counts as closed when its table number starts with 'Z'; every other check counts as
    // open.
    r.closed
        = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE SUBSTR(MASANO,1,1)='Z'"))
              .toInt();
    r.open = r.checks - r.closed;
    r.lines = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")).toInt();

    rows(QStringLiteral("SELECT FISCOUNTER,COUNT(*) FROM ADISYON GROUP BY FISCOUNTER "
                        "HAVING COUNT(*)>1"),
         [&](QSqlQuery &q) {
             fail(checkIds,
                  QStringLiteral("%1 appears %2 times")
                      .arg(q.value(0).toLongLong())
                      .arg(q.value(1).toInt()));
         });
    // Checks with a null or zero receipt number are left out, so only issued numbers must be
    // distinct within a department.
    rows(QStringLiteral("SELECT DEPKODU,FISNO,COUNT(*) FROM ADISYON WHERE FISNO IS NOT NULL AND "
                        "FISNO<>0 GROUP BY DEPKODU,FISNO HAVING COUNT(*)>1"),
         [&](QSqlQuery &q) {
             fail(receiptNumbers,
                  QStringLiteral("receipt %1 of department %2 on %3 checks")
                      .arg(q.value(1).toLongLong())
                      .arg(q.value(0).toString())
                      .arg(q.value(2).toInt()));
         });
    rows(QStringLiteral("SELECT L.COUNTER,L.FISCOUNTER FROM ADSSATIR L WHERE NOT EXISTS (SELECT 1 "
                        "FROM ADISYON A WHERE A.FISCOUNTER=L.FISCOUNTER)"),
         [&](QSqlQuery &q) {
             fail(orphanLines,
                  QStringLiteral("line %1 of check %2")
                      .arg(q.value(0).toLongLong())
                      .arg(q.value(1).toLongLong()));
         });
    // Only open checks are grouped, since closed ones carry 'Z' table numbers.
    rows(QStringLiteral("SELECT DEPKODU,MASANO,COUNT(*) FROM ADISYON WHERE SUBSTR(MASANO,1,1)<>'Z' "
                        "GROUP BY DEPKODU,MASANO HAVING COUNT(*)>1"),
         [&](QSqlQuery &q) {
             fail(tableTwice,
                  QStringLiteral("table %1 of department %2: %3 checks")
                      .arg(q.value(1).toString(), q.value(0).toString())
                      .arg(q.value(2).toInt()));
         });

    // Settled checks: the stamp, and folio rows that add up to the check, posted once. The
    // revenue rows (with a revenue group) of a check are its total wherever they went; the
    // rows on the cash stay's folio (revenue and payments) balance.
    const qint64 cashStay
        = db.scalar(QStringLiteral("SELECT MIN(KNO) FROM RES WHERE ODANO='T9999'")).toLongLong();
    // Columns 6 to 9 are the check's revenue-row sum, the sum of its rows on the cash stay's
    // folio, its folio row count and the number of distinct ENO values among those rows.
    rows(QStringLiteral(
             "SELECT A.FISCOUNTER,A.MASANO,A.FISNO,A.KSAATI,A.KASIYER,A.TOPLAM,"
             "(SELECT SUM(F.BORC) FROM FOLYOISL F WHERE F.ADISYON=A.FISCOUNTER AND "
             "F.GELIRGRUBU IS NOT NULL),"
             "(SELECT SUM(F.BORC) FROM FOLYOISL F WHERE F.ADISYON=A.FISCOUNTER AND F.FOLYONO=")
             + QString::number(cashStay)
             + QStringLiteral("),"
                              "(SELECT COUNT(*) FROM FOLYOISL F WHERE F.ADISYON=A.FISCOUNTER),"
                              "(SELECT COUNT(DISTINCT F.ENO) FROM FOLYOISL F WHERE "
                              "F.ADISYON=A.FISCOUNTER) FROM ADISYON A"),
         [&](QSqlQuery &q) {
             const qint64 id = q.value(0).toLongLong();
             const bool closed = q.value(1).toString().startsWith(u'Z');
             const int folioRows = q.value(8).toInt();
             // An open check must have no folio rows at all; any posting before closing is
             // reported, and the remaining checks apply only to closed checks.
             if (!closed) {
                 if (folioRows > 0)
                     fail(closingStamp,
                          QStringLiteral("check %1 has %2 folio rows but is open")
                              .arg(id)
                              .arg(folioRows));
                 return;
             }
             // A closed check needs a nonzero receipt number, a closing time and a cashier.
             if (q.value(2).toLongLong() == 0 || q.value(3).isNull()
                 || q.value(4).toString().isEmpty())
                 fail(
                     closingStamp,
                     QStringLiteral("check %1 (receipt, closing time or cashier missing)").arg(id));
             const double total = q.value(5).toDouble();
             const double revenue = q.value(6).toDouble();
             // A zero-total check may close without folio rows. Otherwise the revenue rows must
             // match the total: a total of 12.50 with revenue rows of 7.50 and 5.00 holds, while
             // 7.50 alone is reported.
             if (folioRows == 0 && !sameMoney(total, 0.0))
                 fail(folioSum,
                      QStringLiteral("closed check %1 of %2 has no folio rows").arg(id).arg(total));
             else if (!sameMoney(revenue, total))
                 fail(folioSum,
                      QStringLiteral("check %1: revenue rows %2, total %3")
                          .arg(id)
                          .arg(revenue)
                          .arg(total));
             // The cash stay's rows for one check must sum to zero, i.e. its revenue and payments
             // there cancel out.
             if (!sameMoney(q.value(7).toDouble(), 0.0))
                 fail(folioSum,
                      QStringLiteral("check %1: the cash stay's rows leave %2")
                          .arg(id)
                          .arg(q.value(7).toDouble()));
             // More than one distinct ENO on a check's rows is reported as the check being posted
             // by that many settlements.
             if (q.value(9).toInt() > 1)
                 fail(folioOnce,
                      QStringLiteral("check %1 posted by %2 settlements")
                          .arg(id)
                          .arg(q.value(9).toInt()));
         });
    // One payment row per payment kind, and no revenue row twice (a split posts its revenue
    // once per share, in different amounts).
    rows(QStringLiteral("SELECT ADISYON,DEPT,COUNT(*) FROM FOLYOISL WHERE ADISYON IS NOT NULL AND "
                        "GELIRGRUBU IS NULL GROUP BY ADISYON,DEPT HAVING COUNT(*)>1"),
         [&](QSqlQuery &q) {
             // Rows without a revenue group are payments; two of the same DEPT for one check break
             // the one-row-per-kind rule.
             fail(folioOnce,
                  QStringLiteral("check %1: %2 payment rows of %3")
                      .arg(q.value(0).toLongLong())
                      .arg(q.value(2).toInt())
                      .arg(q.value(1).toString()));
         });
    // Zero amounts are excluded; two equal nonzero amounts of the same revenue group on the same
    // folio of one check are taken as a double posting.
    rows(QStringLiteral(
             "SELECT ADISYON,FOLYONO,GELIRGRUBU,BORC,COUNT(*) FROM FOLYOISL WHERE "
             "ADISYON IS NOT NULL AND GELIRGRUBU IS NOT NULL AND BORC<>0 GROUP BY ADISYON,"
             "FOLYONO,GELIRGRUBU,BORC HAVING COUNT(*)>1"),
         [&](QSqlQuery &q) {
             fail(folioOnce,
                  QStringLiteral("check %1: %2 revenue rows of %3 for %4 on folio %5")
                      .arg(q.value(0).toLongLong())
                      .arg(q.value(4).toInt())
                      .arg(q.value(2).toString())
                      .arg(q.value(3).toDouble())
                      .arg(q.value(1).toLongLong()));
         });
    // Voids are negative quantities; rows with a nonzero ZAYII are left out. Grouping by product
    // and unit price means selling 2 and voiding 3 leaves -1, which is reported; the -0.0001 bound
    // tolerates float noise.
    rows(QStringLiteral("SELECT FISCOUNTER,STOKID,BIRIMFIYAT,SUM(ADET) FROM ADSSATIR WHERE "
                        "STOKID>0 AND COALESCE(ZAYII,0)=0 GROUP BY FISCOUNTER,STOKID,BIRIMFIYAT "
                        "HAVING SUM(ADET)<-0.0001"),
         [&](QSqlQuery &q) {
             fail(voidsExceed,
                  QStringLiteral("check %1, product %2 at %3: %4 left")
                      .arg(q.value(0).toLongLong())
                      .arg(q.value(1).toLongLong())
                      .arg(q.value(2).toDouble())
                      .arg(q.value(3).toDouble()));
         });

    // The order slips: every sent line of a group with a printer once on that printer's paper.
    QMap<int, QMap<qint64, int>> printed;
    // operator[] inserts an empty map even when the file cannot be opened, so that group still has
    // its sent lines looked for and reported missing.
    for (auto it = slips.cbegin(); it != slips.cend(); ++it) {
        QFile f(it.value());
        if (f.open(QIODevice::ReadOnly))
            printed[it.key()] = SlipRows(f.readAll());
        for (int n : std::as_const(printed[it.key()]))
            r.slipRows += n;
    }
    // A working copy: ids are removed as lines claim them, and whatever stays was printed for
    // lines no longer in ADSSATIR.
    QMap<int, QMap<qint64, int>> unmatched = printed;
    // The LEFT JOIN gives lines whose product is not in STOK group 0; a SIP of 1 means the line
    // was sent.
    rows(QStringLiteral("SELECT L.COUNTER,L.FISCOUNTER,COALESCE(U.HYERI,0),COALESCE(L.SIP,0) FROM "
                        "ADSSATIR L LEFT JOIN STOK U ON U.STOKID=L.STOKID WHERE L.STOKID>0"),
         [&](QSqlQuery &q) {
             const qint64 line = q.value(0).toLongLong();
             const int group = q.value(2).toInt();
             const bool sent = q.value(3).toInt() == 1;
             sent ? ++r.sentLines : ++r.unsentLines;
             // Every product line is counted as sent or unsent, but only groups given a slip file
             // are checked on paper.
             if (!slips.contains(group))
                 return;
             const int times = printed[group].value(line);
             // A line found on another group's printer is removed only from its own group here, so
             // that stray row also counts as unknown.
             unmatched[group].remove(line);
             // A printed but unsent line is only counted, not a violation.
             if (!sent) {
                 if (times > 0)
                     ++r.printedUnsent;
                 return;
             }
             // A sent line printed 3 times adds 2 reprints.
             if (times > 1)
                 r.reprints += times - 1;
             if (times > 0)
                 return;
             // A sent line missing from its own printer is looked for on the others; the first one
             // found is reported as the wrong printer, otherwise the line is reported missing.
             for (auto it = printed.cbegin(); it != printed.cend(); ++it)
                 if (it.key() != group && it.value().contains(line)) {
                     fail(slipWrongPrinter,
                          QStringLiteral("line %1 of check %2 (group %3) printed for group %4")
                              .arg(line)
                              .arg(q.value(1).toLongLong())
                              .arg(group)
                              .arg(it.key()));
                     return;
                 }
             fail(slipMissing,
                  QStringLiteral("line %1 of check %2 (group %3)")
                      .arg(line)
                      .arg(q.value(1).toLongLong())
                      .arg(group));
         });
    // Counts distinct leftover ids per group, not how often each was printed.
    for (const auto &left : std::as_const(unmatched))
        r.unknownSlipRows += int(left.size());
    return r;
}
