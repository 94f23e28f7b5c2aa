/*
 * Sends a check's unsent order lines to their preparation groups' printers inside one transaction,
 * and marks a line sent only when every slip carrying it was delivered. Dispatch resolves printers
 * and settings first, then opens the transaction. claim locks the check and records its unsent
 * lines. PrintGroupOrders prints one group at a time and resumes from the slip printer's callback.
 * finish marks the lines and commits, while fail rolls back; both report through Done. A shared
 * Run carries state across callbacks, and m_running allows one dispatch at a time.
 */
#include "OrderDispatch.h"

#include "MemoryDataSet.h"
#include "TFSDM.h"
#include "TVelmoraDB.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>
#include <set>

namespace {

// One list names both the inserted and the selected columns, so each void line's values land in
// the ADSIADE columns of the same name.
const QString voidColumns = QStringLiteral(
    "FISCOUNTER,STOKID,ACIKLAMA,ADET,BIRIMFIYAT,TUTAR,YAZ,GARSONKODU,BARKOD,H,SIP,INDORAN,INDID,"
    "GGRUP,HHOUR,ZAYII");

QString placeholders(int n)
{
    // Returns n question marks joined by commas: 3 gives "?,?,?" and 0 gives an empty string.
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

} // namespace

std::unique_ptr<MemoryDataSet> RowsWithAmount(QSqlQuery &q,
                                              const QStringList &amountFields,
                                              int decimals,
                                              const QHash<QString, ColumnKind> &kinds,
                                              QList<qint64> *counters)
{
    auto set = std::make_unique<MemoryDataSet>();
    const QSqlRecord record = q.record();
    // Field names are upper-cased before comparing, so amountFields must be given in upper case. A
    // result column with such a name is dropped here and rebuilt as a computed column at the end.
    QList<int> kept;
    int quantity = -1, price = -1, counter = -1;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = record.fieldName(i).toUpper();
        if (amountFields.contains(name))
            continue;
        if (name == QLatin1String("ADET"))
            quantity = i;
        else if (name == QLatin1String("BIRIMFIYAT"))
            price = i;
        else if (name == QLatin1String("COUNTER"))
            counter = i;
        int size = 0;
        set->addField(name,
                      kinds.value(name, SqlDialect::kindOfResultField(record.field(i), &size)));
        kept << i;
    }
    for (const QString &f : amountFields)
        set->addField(f, ColumnKind::Currency);
    while (q.next()) {
        QVariantList row;
        for (int i : kept)
            row << q.value(i);
        // Each row gets one amount, rounded to decimals and written into every amount field. For
        // example, ADET 3 and BIRIMFIYAT 12.5 give 37.5.
        const double amount
            = TFSDM::RoundTo(q.value(quantity).toDouble() * q.value(price).toDouble(), decimals);
        for (qsizetype f = 0; f < amountFields.size(); ++f)
            row << amount;
        set->appendRow(row);
        // Counters are collected in row order, so position i matches row i of the set.
        if (counters)
            *counters << q.value(counter).toLongLong();
    }
    set->first();
    return set;
}

QHash<QString, ColumnKind> ColumnKinds(TVelmoraDB &db, const QString &table)
{
    QHash<QString, ColumnKind> kinds;
    for (const ColumnInfo &c : db.columns(table))
        kinds.insert(c.name.toUpper(), c.kind);
    return kinds;
}

std::unique_ptr<TVelmoraDB>
OrderDispatch::OpenConnection(const ConnectionParams &params, int waitMs, QString *error)
{
    auto db = std::make_unique<TVelmoraDB>();
    if (!db->open(params, error))
        return nullptr;
    // Sets how long a statement waits for a lock, in milliseconds: lock_timeout on the server
    // dialect, busy_timeout on the file dialect. If this fails, null is returned and the opened
    // connection is dropped.
    const bool ok = db->kind() == SqlDialect::Kind::Server
                        ? db->exec(QStringLiteral("SET lock_timeout TO %1").arg(waitMs), error)
                        : db->exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(waitMs), error);
    if (!ok)
        return nullptr;
    return db;
}

struct OrderDispatch::Run
{
    qint64 checkId = 0;
    Options options;
    Done done;
    Outcome outcome;
    std::unique_ptr<MemoryDataSet> header;
    std::map<qint64, int> groupOf;   // claimed line → preparation group
    std::map<qint64, int> carried;   // line → slips that carried it
    std::map<qint64, int> delivered; // line → delivered slips that carried it
    std::map<int, QString> printers; // group → printer, read before the transaction
    int group = 0;                   // the group being printed
    // Kept alive until the slip's print has ended.
    std::unique_ptr<MemoryDataSet> rows;
};

OrderDispatch::OrderDispatch(TVelmoraDB &db, PrinterName printerName, SlipPrinter slipPrinter)
    : m_db(db)
    , m_printerName(std::move(printerName))
    , m_slipPrinter(std::move(slipPrinter))
{}

OrderDispatch::~OrderDispatch()
{
    // A dispatch still waiting for a print callback leaves its transaction open, so it is rolled
    // back here and no line gets marked.
    if (m_running && m_db.inTransaction())
        m_db.rollback();
}

bool OrderDispatch::claim(const std::shared_ptr<Run> &run, bool *busy, QString *error)
{
    *busy = false;
    const qint64 id = run->checkId;
    // Once this succeeds, the transaction holds the check, and no other station can mark its lines
    // until commit or rollback.
    if (m_db.kind() == SqlDialect::Kind::Server) {
        // The header row is the check's lock; a scanner does not wait for a station that holds
        // it.
        QSqlQuery q
            = m_db.query(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE FISCOUNTER=?"
                                        " FOR UPDATE")
                             + (run->options.skipBusy ? QStringLiteral(" SKIP LOCKED") : QString()),
                         {id},
                         error);
        if (!q.isActive())
            return false;
        // No row with skipBusy is reported as busy, and this also covers a check that does not
        // exist. Without skipBusy the run goes on with no header and no lines, so finish commits
        // nothing.
        if (!q.next()) {
            *busy = run->options.skipBusy;
            return !*busy;
        }
    } else {
        // The first statement writes, so the transaction holds the file's write lock from here
        // on.
        QSqlQuery q = m_db.query(
            QStringLiteral("UPDATE ADISYON SET VERSIYON=VERSIYON WHERE FISCOUNTER=?"), {id}, error);
        // A failure counts as busy only when the dialect recognises the native error code as a
        // lock refusal. Any other failure is a plain error.
        if (!q.isActive()) {
            *busy = m_db.dialect().isBusyRefusal(q.lastError().nativeErrorCode());
            return false;
        }
    }
    // NULL counts as unsent: written as 0 first, so every later statement reads one value.
    if (!m_db.exec(QStringLiteral("UPDATE ADSSATIR SET SIP=0 WHERE SIP IS NULL AND FISCOUNTER=?"),
                   {id},
                   error))
        return false;
    QSqlQuery h = m_db.query(QStringLiteral("SELECT ADISYON.*,(SELECT ADI FROM DEPART WHERE "
                                            "DEPART.KODU=ADISYON.DEPKODU) AS DEPADI FROM ADISYON"
                                            " WHERE FISCOUNTER=?"),
                             {id},
                             error);
    if (!h.isActive())
        return false;
    run->header = MemoryDataSet::fromQuery(h);
    run->header->first();
    // A check with no header row gets no lines claimed, so the run finishes with nothing marked.
    if (run->header->rowCount() == 0)
        return true;
    for (int f = 0; f < run->header->fieldCount(); ++f) {
        const QString name = run->header->fieldName(f).toUpper();
        if (name == QLatin1String("MASANO"))
            run->outcome.tableNo = run->header->value(f).toString();
        else if (name == QLatin1String("DEPKODU"))
            run->outcome.department = run->header->value(f).toString();
    }
    // This is the claimed set: each unsent line with its product's preparation group. The group is
    // 0 when the product or its HYERI is missing.
    QSqlQuery lines
        = m_db.query(QStringLiteral("SELECT L.COUNTER,COALESCE(U.HYERI,0) FROM ADSSATIR L"
                                    " LEFT JOIN STOK U ON U.STOKID=L.STOKID"
                                    " WHERE L.FISCOUNTER=? AND L.SIP=0"),
                     {id},
                     error);
    if (!lines.isActive())
        return false;
    while (lines.next())
        run->groupOf[lines.value(0).toLongLong()] = lines.value(1).toInt();
    return true;
}

void OrderDispatch::Dispatch(qint64 checkId, const Options &options, Done done)
{
    auto run = std::make_shared<Run>();
    run->checkId = checkId;
    run->options = options;
    run->done = std::move(done);
    run->outcome.checkId = checkId;
    // A second Dispatch while one is running is answered Busy at once. It does not touch the
    // database or the running dispatch's state.
    if (m_running) {
        run->outcome.kind = Outcome::Kind::Busy;
        run->done(run->outcome);
        return;
    }
    m_running = true;
    // Settings first: nothing inside the transaction reads one for the first time.
    if (m_lineKinds.isEmpty())
        m_lineKinds = ColumnKinds(m_db, QStringLiteral("ADSSATIR"));
    {
        QString department;
        QSqlQuery h = m_db.query(QStringLiteral("SELECT DEPKODU FROM ADISYON WHERE FISCOUNTER=?"),
                                 {checkId});
        if (h.next())
            department = h.value(0).toString();
        // The lookup is finished so its result set is released before the transaction begins.
        h.finish();
        // A printer is resolved for every group in range before claiming. When not printing, every
        // printer is left empty.
        for (int g = options.firstGroup; g <= options.lastGroup; ++g)
            run->printers[g]
                = options.printing ? m_printerName(department, g).trimmed() : QString();
        if (readSettings && options.printing)
            readSettings();
    }
    if (!m_db.transaction()) {
        fail(run, m_db.lastError());
        return;
    }
    bool busy = false;
    QString error;
    if (!claim(run, &busy, &error)) {
        // Busy ends with a rollback, m_running cleared and a Busy outcome, rather than going
        // through fail.
        if (busy) {
            m_db.rollback();
            m_running = false;
            run->outcome.kind = Outcome::Kind::Busy;
            run->done(run->outcome);
            return;
        }
        fail(run, error);
        return;
    }
    if (run->groupOf.empty() || !options.printing) {
        finish(run);
        return;
    }
    // This starts one below the first group because PrintGroupOrders increments before use.
    run->group = options.firstGroup - 1;
    PrintGroupOrders(run);
}

void OrderDispatch::PrintGroupOrders(const std::shared_ptr<Run> &run)
{
    const Options &o = run->options;
    while (++run->group <= o.lastGroup) {
        const int g = run->group;
        const QString printer = run->printers[g];
        // A group without a printer never carries its lines, so while printing, finish releases
        // them.
        if (printer.isEmpty())
            continue;
        QString sql
            = QStringLiteral("SELECT URUN.ADI AS URUNADI,UG.ADI AS GA,UG.KODU AS GK,ADSSATIR.*"
                             " FROM ADSSATIR INNER JOIN STOK URUN ON ADSSATIR.STOKID=URUN.STOKID"
                             " LEFT JOIN STOKGRUP UG ON UG.KODU=URUN.GRUP AND UG.TURU='URUN'"
                             " WHERE ADSSATIR.FISCOUNTER=? AND ADSSATIR.SIP=0");
        QVariantList values{run->checkId};
        // With allPrinters every group's printer gets all unsent lines, so one line can be carried
        // by several slips.
        if (!o.allPrinters) {
            sql += QStringLiteral(" AND URUN.HYERI=?");
            values << g;
        }
        sql += o.byPerson
                   ? QStringLiteral(" ORDER BY ADSSATIR.H,ADSSATIR.COUNTER")
                   : QStringLiteral(" ORDER BY COALESCE(UG.ADI,''),URUN.ADI,ADSSATIR.COUNTER");
        QString error;
        QSqlQuery q = m_db.query(sql, values, &error);
        if (!q.isActive()) {
            fail(run, error);
            return;
        }
        QList<qint64> counters;
        run->rows = RowsWithAmount(q, {QStringLiteral("TUTAR")}, decimals, m_lineKinds, &counters);
        // Only what this transaction claimed goes on the slip.
        QList<qint64> claimed;
        // Rows whose COUNTER is not in groupOf are left out of claimed, so they are never counted
        // as carried or delivered.
        for (qint64 c : counters)
            if (run->groupOf.count(c))
                claimed << c;
        // A group with no claimed line prints nothing, and the loop moves on to the next group.
        if (claimed.isEmpty())
            continue;
        // Lines are counted as carried before printing, so a slip that reports no delivery leaves
        // them carried but not delivered.
        for (qint64 c : claimed)
            ++run->carried[c];
        // The print is handed off and this call returns. The callback records the slip and
        // re-enters PrintGroupOrders, which continues with the next group.
        m_slipPrinter(printer,
                      run->header.get(),
                      run->rows.get(),
                      [this, run, g, printer, claimed](const PrintResult &r) {
                          run->outcome.slips << Slip{g, printer, int(claimed.size()), r};
                          if (r.delivered())
                              for (qint64 c : claimed)
                                  ++run->delivered[c];
                          PrintGroupOrders(run);
                      });
        return;
    }
    finish(run);
}

bool OrderDispatch::MarkOrdersSent(qint64 checkId,
                                   const QList<qint64> &lines,
                                   int *marked,
                                   QString *error)
{
    *marked = 0;
    if (lines.isEmpty())
        return true;
    QVariantList values{checkId};
    for (qint64 c : lines)
        values << c;
    // SIP=0 in the shared condition keeps a line that is already marked from being logged or
    // counted again.
    const QString which = QStringLiteral(" WHERE FISCOUNTER=? AND SIP=0 AND COUNTER IN (")
                          + placeholders(int(lines.size())) + u')';
    // A void goes to the void log with the mark that ends its sending: once, whatever failed
    // before.
    if (!m_db.exec(QStringLiteral("INSERT INTO ADSIADE (") + voidColumns
                       + QStringLiteral(") SELECT ") + voidColumns
                       + QStringLiteral(" FROM ADSSATIR") + which + QStringLiteral(" AND ADET<0"),
                   values,
                   error))
        return false;
    // The insert must run before this update, because once SIP is 1 the shared condition no longer
    // matches the lines to log.
    QSqlQuery q = m_db.query(QStringLiteral("UPDATE ADSSATIR SET SIP=1") + which, values, error);
    if (!q.isActive())
        return false;
    *marked = q.numRowsAffected();
    return true;
}

void OrderDispatch::finish(const std::shared_ptr<Run> &run)
{
    Outcome &out = run->outcome;
    const Options &o = run->options;
    QList<qint64> sent, released;
    // Example: a line carried by two slips, only one of them delivered, stays unsent and counts as
    // pending. A line no slip carried is released when printing or markUnprinted is set, and is
    // pending otherwise.
    for (const auto &[line, group] : run->groupOf) {
        const int carried = run->carried.count(line) ? run->carried.at(line) : 0;
        const int delivered = run->delivered.count(line) ? run->delivered.at(line) : 0;
        if (carried > 0) {
            // Every slip that carried the line must have reached its printer.
            if (delivered == carried)
                sent << line;
            else
                ++out.pending;
        } else if (o.printing || o.markUnprinted) {
            released << line;
        } else {
            ++out.pending;
        }
    }
    QString error;
    int marked = 0, freed = 0;
    // Released lines get the same treatment as sent ones: SIP is set to 1 and voids are logged.
    // The two counts are reported separately.
    if (!MarkOrdersSent(run->checkId, sent, &marked, &error)
        || !MarkOrdersSent(run->checkId, released, &freed, &error)) {
        fail(run, error);
        return;
    }
    out.marked = marked;
    out.released = freed;
    // The version bump and the table status are written only when at least one line changed.
    if (marked + freed > 0) {
        if (!m_db.exec(QStringLiteral("UPDATE ADISYON SET VERSIYON=COALESCE(VERSIYON,0)+1 WHERE "
                                      "FISCOUNTER=?"),
                       {run->checkId},
                       &error)
            || !m_db.exec(QStringLiteral("UPDATE MASALAR SET STATU=1 WHERE MASANO=? AND DEPART=?"),
                          {out.tableNo, out.department},
                          &error)) {
            fail(run, error);
            return;
        }
    }
    if (!m_db.commit()) {
        // The commit's error text is kept before rolling back and is passed on to fail.
        const QString why = m_db.database().lastError().text();
        m_db.rollback();
        fail(run, why);
        return;
    }
    // m_running is cleared before done runs, so the callback may start another dispatch.
    m_running = false;
    out.kind = Outcome::Kind::Done;
    run->done(out);
}

void OrderDispatch::fail(const std::shared_ptr<Run> &run, const QString &error)
{
    if (m_db.inTransaction())
        m_db.rollback();
    m_running = false;
    run->outcome.kind = Outcome::Kind::Failed;
    run->outcome.error = error;
    // Both counts are zeroed because the rollback undid any marking finish had done.
    run->outcome.marked = 0;
    run->outcome.released = 0;
    run->done(run->outcome);
}
