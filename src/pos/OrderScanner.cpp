/*
 * Runs a station's background print pass: on a single-shot timer it first sends unsent order lines
 * through OrderDispatch, then prints checks still at DIRTY 0 on their department's check printer.
 * Tick chains ScanOrders into ScanChecks through completion callbacks. ordersFrom and checksFrom
 * walk their list one check at a time, resuming from each print's callback, so only one print is
 * in flight. The connection, report context, text output, slip printer and dispatcher are built
 * together on first use and share that connection. A failing check is recorded in m_backoff
 * against the tick counter, so later ticks skip it for a while.
 */
#include "OrderScanner.h"

#include "CheckPrinting.h"
#include "MemoryDataSet.h"
#include "PrintJobRunner.h"
#include "PrinterAssignments.h"
#include "ReportContext.h"
#include "TFSDM.h"
#include "TVelmoraDB.h"
#include "TextOutput.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Only "1" after trimming turns a switch on, so " 1 " is on; "0", "yes" or any other text is off.
bool isOne(const QString &text)
{
    return text.trimmed() == QLatin1String("1");
}

// A scanner does not wait for a lock: what another station holds is left for the next tick.
constexpr int lockWaitMs = 200;
// A check that keeps failing is tried every 2, 4, ... up to 32 ticks.
constexpr int longestBackoff = 32;

} // namespace

OrderScanner::OrderScanner(TFSDM &sdm, PrintJobRunner &runner, QObject *parent)
    : QObject(parent)
    , m_sdm(sdm)
    , m_runner(runner)
{
    // Single-shot: only a tick's finish restarts the timer, so the interval runs from the end of
    // one tick to the start of the next, and slow printing never stacks ticks.
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [this] { Tick(); });
}

OrderScanner::~OrderScanner()
{
    // The dispatcher holds a reference to m_db, so it goes first; then a claim left open by an
    // unfinished print is rolled back rather than kept.
    m_dispatch.reset();
    if (m_db && m_db->inTransaction())
        m_db->rollback();
}

// Both switches must be "1": the department switch defaults to off and the station switch to on,
// so a station scans only in a department that enables it, unless the station opts out.
bool OrderScanner::Active(TFSDM &sdm)
{
    return isOne(sdm.ReadSetting(
               QStringLiteral("POCKETPOS"),
               sdm.departmentCode + QStringLiteral(" Nolu Departmanda Adisyon ve Siparis Yazdir"),
               QStringLiteral("0")))
           && isOne(sdm.ReadSetting(QStringLiteral("POCKETPOS"),
                                    sdm.stationName
                                        + QStringLiteral(" Terminalde Adisyon ve Siparis Yazdir"),
                                    QStringLiteral("1")));
}

int OrderScanner::IntervalSeconds()
{
    bool ok = false;
    const int seconds = m_sdm
                            .ReadSetting(QStringLiteral("POCKETPOS"),
                                         QStringLiteral("Adisyon ve Sipariş Yazdirma Sn Aralığı"),
                                         QStringLiteral("5"))
                            .trimmed()
                            .toInt(&ok);
    // A non-number, zero or negative value falls back to 5; for example "abc" or "-3" gives 5, and
    // " 10 " gives 10.
    return ok && seconds > 0 ? seconds : 5;
}

bool OrderScanner::ScanOrdersOn()
{
    return isOne(m_sdm.ReadSetting(
        QStringLiteral("POCKET"), QStringLiteral("Siparis Tara ve Yazdir"), QStringLiteral("0")));
}

bool OrderScanner::ScanChecksOn()
{
    return isOne(m_sdm.ReadSetting(QStringLiteral("POCKET"),
                                   QStringLiteral("Adisyonlari da Tara ve Yazdir"),
                                   QStringLiteral("0")));
}

bool OrderScanner::AllDepartments()
{
    return isOne(m_sdm.ReadSetting(QStringLiteral("POCKET"),
                                   QStringLiteral("Tarama Islemini Butun Departmanlarda Yap"),
                                   QStringLiteral("0")));
}

bool OrderScanner::OpenChecksOnly()
{
    return isOne(m_sdm.ReadSetting(QStringLiteral("POCKET"),
                                   QStringLiteral("Sadece Z lenmemisleri Yazdir"),
                                   QStringLiteral("0")));
}

bool OrderScanner::ReportLayoutChecks()
{
    // Unlike the other switches, any text other than exactly "0" counts as on, so "2" turns it on.
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Taranan Adisyonlari FR3 Yazdir"),
                             QStringLiteral("0"))
           != QLatin1String("0");
}

TVelmoraDB *OrderScanner::connection()
{
    // Built on the first scan that needs it. A failed open is logged and leaves m_db null, so the
    // next tick tries again.
    if (!m_db) {
        QString error;
        m_db = OrderDispatch::OpenConnection(m_sdm.DB.params(), lockWaitMs, &error);
        if (!m_db) {
            m_sdm.WriteErrorLog(error);
            return nullptr;
        }
        // The order matters: TextOutput takes the context by reference, and OrderSlipPrinter takes
        // the TextOutput.
        m_context = std::make_unique<ReportContext>();
        // No windows: the scanner prints on the named printer or fails, it never asks.
        m_text = std::make_unique<TextOutput>(m_sdm, *m_context, m_runner, nullptr);
        m_slips = std::make_unique<OrderSlipPrinter>(m_sdm, *m_text);
        m_dispatch = std::make_unique<OrderDispatch>(
            *m_db,
            [this](const QString &department, int group) {
                PrinterAssignments assignments(m_sdm);
                // The printer is looked up on each call for the check's own department and group,
                // so a change in the assignments takes effect on the next slip.
                return assignments.Read(department, PrinterAssignments::groupSlot(group)).printer;
            },
            [this](const QString &printer,
                   OutputDataSet *header,
                   OutputDataSet *rows,
                   OrderDispatch::SlipDone done) {
                m_slips->PrintOrderSlip(printer, header, rows, std::move(done));
            });
        m_dispatch->decimals = m_sdm.standardDecimals;
        m_dispatch->readSettings = [this] { m_slips->ReadPrintSettings(); };
    }
    return m_db.get();
}

bool OrderScanner::Start()
{
    // Active is read again on each call, so Start also switches the scanner off when the settings
    // no longer allow it.
    m_started = Active(m_sdm);
    if (!m_started) {
        timer.stop();
        return false;
    }
    // Seconds to milliseconds: the default of 5 gives 5000.
    timer.start(IntervalSeconds() * 1000);
    return true;
}

void OrderScanner::Stop()
{
    m_started = false;
    // Clearing m_started stops a tick that is already running from restarting the timer in its
    // finish; the tick itself still completes.
    timer.stop();
}

void OrderScanner::Tick(std::function<void()> done)
{
    // The timer is off while a tick runs, and a tick never starts inside another.
    timer.stop();
    // A call that arrives while a tick runs, for example a direct call, scans nothing and only
    // reports done.
    if (m_running) {
        if (done)
            done();
        return;
    }
    m_running = true;
    // m_tick is the clock for backoff: it advances once per tick that actually runs.
    ++m_tick;
    auto finish = [this, done] {
        m_running = false;
        if (m_started)
            timer.start(IntervalSeconds() * 1000);
        if (done)
            done();
    };
    // Orders go before checks, and the checks pass starts only after the last order dispatch has
    // answered.
    ScanOrders([this, finish] { ScanChecks(finish); });
}

bool OrderScanner::waiting(qint64 id) const
{
    const auto it = m_backoff.find(id);
    // A check with no entry is never waiting; one with an entry waits until the tick count reaches
    // nextTick.
    return it != m_backoff.end() && m_tick < it->second.nextTick;
}

void OrderScanner::failed(qint64 id, const QString &text)
{
    Backoff &b = m_backoff[id];
    // Told once; the check is tried again less and less often while it fails.
    if (b.failures == 0)
        m_sdm.ShowStatus(text);
    ++b.failures;
    // The wait doubles up to a limit: failures 1, 2, 3, 4, 5 give 2, 4, 8, 16 and 32 ticks, and a
    // sixth or later failure stays at 32. For example, a first failure at tick 10 sets nextTick
    // 12, so tick 11 skips the check and tick 12 tries it again.
    b.nextTick = m_tick + std::min(1 << std::min(b.failures, 5), longestBackoff);
}

void OrderScanner::succeeded(qint64 id)
{
    // Erasing also resets the count, so a later failure is shown on the status bar again.
    m_backoff.erase(id);
}

void OrderScanner::setPrinting(bool on)
{
    if (printingChanged)
        printingChanged(on);
}

void OrderScanner::afterScan()
{
    // Tables are re-read only when no check is loaded, meaning loadedCheck is unset or returns 0,
    // so the screen of a check in use is left alone.
    if (refreshTables && !(loadedCheck && loadedCheck() != 0))
        refreshTables();
}

void OrderScanner::ScanOrders(std::function<void()> done)
{
    // When the switch is off or there is no connection, the tick goes straight on to the checks.
    if (!ScanOrdersOn() || !connection()) {
        done();
        return;
    }
    // One query while there is nothing to print. A header without lines is not listed.
    QString sql = QStringLiteral("SELECT DISTINCT L.FISCOUNTER FROM ADSSATIR L INNER JOIN ADISYON H"
                                 " ON H.FISCOUNTER=L.FISCOUNTER WHERE COALESCE(L.SIP,0)=0"
                                 " AND SUBSTR(H.MASANO,1,1)<>'Z'");
    QVariantList values;
    // In single-department mode the department code is bound as a parameter and not pasted into
    // the SQL.
    if (!AllDepartments()) {
        sql += QStringLiteral(" AND H.DEPKODU=?");
        values << m_sdm.departmentCode;
    }
    sql += QStringLiteral(" ORDER BY L.FISCOUNTER");
    QString error;
    QSqlQuery q = m_db->query(sql, values, &error);
    if (!q.isActive()) {
        m_sdm.WriteErrorLog(error);
        done();
        return;
    }
    // Shared so that the list outlives this call and stays valid inside each dispatch callback.
    auto ids = std::make_shared<QList<qint64>>();
    while (q.next())
        ids->append(q.value(0).toLongLong());
    // No statement stays open on the connection the claims run on.
    q.finish();
    if (ids->isEmpty()) {
        done();
        return;
    }
    // The printing picture is switched on only when there is at least one check to work on.
    setPrinting(true);
    ordersFrom(ids, 0, [this, done] {
        setPrinting(false);
        afterScan();
        done();
    });
}

void OrderScanner::ordersFrom(std::shared_ptr<QList<qint64>> ids,
                              int index,
                              std::function<void()> done)
{
    for (; index < ids->size(); ++index) {
        const qint64 id = ids->at(index);
        // Checks still backing off, and the check loaded on this station, are passed over for this
        // pass.
        if (waiting(id) || (loadedCheck && loadedCheck() == id))
            continue;
        OrderDispatch::Options o;
        o.firstGroup = 1;
        o.lastGroup = PrinterAssignments::groupCount;
        o.byPerson = false;
        // Every group is dispatched, and a check another station holds is skipped instead of
        // waited for.
        o.skipBusy = true;
        m_dispatch->Dispatch(id, o, [this, ids, index, done](const OrderDispatch::Outcome &d) {
            // The id is read again from the shared list, because the loop variable no longer
            // exists when the callback runs.
            const qint64 id = ids->at(index);
            if (d.kind == OrderDispatch::Outcome::Kind::Failed) {
                failed(id,
                       m_sdm.Translate(QStringLiteral("Sipariş taranamadı")) + QStringLiteral(": ")
                           + d.error);
            } else if (d.kind == OrderDispatch::Outcome::Kind::Done && d.anyFailed()) {
                for (const OrderDispatch::Slip &s : d.slips) {
                    if (s.result.delivered())
                        continue;
                    failed(id,
                           m_sdm.Translate(QStringLiteral("Masa ")) + d.tableNo
                               + QStringLiteral(": ") + QString::number(s.group)
                               + m_sdm.Translate(QStringLiteral(" Nolu Grubun Siparişi "))
                               + s.printer
                               + m_sdm.Translate(QStringLiteral(" Adlı Yazıcıya Gönderilemedi."))
                               + QStringLiteral(" ") + QString::fromStdString(s.result.reason));
                    break;
                }
            } else if (d.kind == OrderDispatch::Outcome::Kind::Done) {
                // Only a full success clears the backoff; an outcome that is neither Failed nor
                // Done leaves it unchanged.
                succeeded(id);
            }
            // The walk resumes from the callback at the next index, so dispatches never overlap.
            ordersFrom(ids, index + 1, done);
        });
        return;
    }
    done();
}

void OrderScanner::ScanChecks(std::function<void()> done)
{
    if (!ScanChecksOn() || !connection()) {
        done();
        return;
    }
    PrintScannedChecks(done);
}

void OrderScanner::PrintScannedChecks(std::function<void()> done)
{
    // The join with DEPART leaves out checks whose department code has no DEPART row.
    QString sql = QStringLiteral("SELECT H.FISCOUNTER,H.DEPKODU FROM ADISYON H INNER JOIN DEPART D"
                                 " ON D.KODU=H.DEPKODU WHERE COALESCE(H.DIRTY,0)=0");
    QVariantList values;
    if (!AllDepartments()) {
        sql += QStringLiteral(" AND H.DEPKODU=?");
        values << m_sdm.departmentCode;
    }
    // Table numbers starting with Z are either excluded (OpenChecksOnly) or the only ones taken.
    sql += OpenChecksOnly() ? QStringLiteral(" AND SUBSTR(H.MASANO,1,1)<>'Z'")
                            : QStringLiteral(" AND SUBSTR(H.MASANO,1,1)='Z'");
    sql += QStringLiteral(" ORDER BY H.FISCOUNTER");
    QString error;
    QSqlQuery q = m_db->query(sql, values, &error);
    if (!q.isActive()) {
        m_sdm.WriteErrorLog(error);
        done();
        return;
    }
    auto checks = std::make_shared<QList<QPair<qint64, QString>>>();
    // Departments without a check printer are left alone: nothing there could print them.
    std::map<QString, QString> printers;
    PrinterAssignments assignments(m_sdm);
    while (q.next()) {
        const QString department = q.value(1).toString();
        // Each department's check printer is read once per pass and then taken from the map.
        auto it = printers.find(department);
        if (it == printers.end())
            it = printers
                     .emplace(department,
                              assignments.Read(department, PrinterAssignments::checkSlot)
                                  .printer.trimmed())
                     .first;
        if (!it->second.isEmpty())
            checks->append({q.value(0).toLongLong(), it->second});
    }
    q.finish();
    if (checks->isEmpty()) {
        done();
        return;
    }
    // Line column kinds are read once for the scanner's life and reused by RowsWithAmount on every
    // check.
    if (m_lineKinds.isEmpty())
        m_lineKinds = ColumnKinds(*m_db, QStringLiteral("ADSSATIR"));
    // Read before any claim (see OrderDispatch::readSettings).
    ReportLayoutChecks();
    // Text print settings are loaded before the first claim, so the claim's transaction is not
    // kept open while they are read.
    m_text->ReadPrintSettings();
    setPrinting(true);
    checksFrom(checks, 0, [this, done] {
        setPrinting(false);
        afterScan();
        done();
    });
}

void OrderScanner::checksFrom(std::shared_ptr<QList<QPair<qint64, QString>>> checks,
                              int index,
                              std::function<void()> done)
{
    for (; index < checks->size(); ++index) {
        const qint64 id = checks->at(index).first;
        // The same skip rules apply as for orders, so a backed-off check or the loaded check is
        // left for a later pass.
        if (waiting(id) || (loadedCheck && loadedCheck() == id))
            continue;
        printCheck(id, checks->at(index).second, [this, checks, index, done] {
            checksFrom(checks, index + 1, done);
        });
        return;
    }
    done();
}

void OrderScanner::printCheck(qint64 id, const QString &printer, std::function<void()> done)
{
    TVelmoraDB &db = *m_db;
    QString error;
    // Every failure path goes through here: it rolls back any open claim, backs the check off and
    // continues the walk.
    const auto abandon = [&](const QString &text) {
        if (db.inTransaction())
            db.rollback();
        failed(id, text);
        done();
    };
    if (!db.transaction()) {
        abandon(db.lastError());
        return;
    }
    // The claim: DIRTY goes to 1 in this transaction, which commits only once the printer has
    // the check. Another scanner's claim waits for (or skips) the row and then finds it done;
    // a failure or a crash rolls back and the check waits for the next tick.
    QString claim = QStringLiteral("UPDATE ADISYON SET DIRTY=1,VERSIYON=COALESCE(VERSIYON,0)+1"
                                   " WHERE FISCOUNTER=? AND COALESCE(DIRTY,0)=0");
    QVariantList values{id};
    // On a server dialect the claim also locks the row with SKIP LOCKED, so a row another station
    // holds updates nothing; id is bound a second time for the subquery's placeholder.
    if (db.kind() == SqlDialect::Kind::Server) {
        claim += QStringLiteral(" AND FISCOUNTER IN (SELECT FISCOUNTER FROM ADISYON WHERE"
                                " FISCOUNTER=? FOR UPDATE SKIP LOCKED)");
        values << id;
    }
    QSqlQuery c = db.query(claim, values, &error);
    if (!c.isActive()) {
        // A busy refusal is not a failure: there is no backoff, and the check is simply tried
        // again on the next tick.
        if (db.dialect().isBusyRefusal(c.lastError().nativeErrorCode())) {
            db.rollback();
            done();
            return;
        }
        abandon(error);
        return;
    }
    // A claim that did not change exactly one row is not printed and is not backed off.
    if (c.numRowsAffected() != 1) {
        // Printed by another station meanwhile, or held by one now.
        db.rollback();
        done();
        return;
    }
    // The header is read inside the claiming transaction, so it sees this claim's own update.
    QSqlQuery h
        = db.query(QStringLiteral("SELECT DEPART.ADI AS DEPADI,ADISYON.* FROM ADISYON,DEPART"
                                  " WHERE DEPART.KODU=ADISYON.DEPKODU AND FISCOUNTER=?"),
                   {id},
                   &error);
    if (!h.isActive()) {
        abandon(error);
        return;
    }
    struct Sets
    {
        std::unique_ptr<MemoryDataSet> header, lines;
        QString table, department;
    };
    auto sets = std::make_shared<Sets>();
    sets->header = MemoryDataSet::fromQuery(h);
    sets->header->first();
    for (int f = 0; f < sets->header->fieldCount(); ++f) {
        // Field names are matched without regard to case. The table number is kept for the failure
        // message.
        if (sets->header->fieldName(f).compare(QLatin1String("MASANO"), Qt::CaseInsensitive) == 0)
            sets->table = sets->header->value(f).toString();
        if (sets->header->fieldName(f).compare(QLatin1String("DEPKODU"), Qt::CaseInsensitive) == 0)
            sets->department = sets->header->value(f).toString();
    }
    // The inner join with STOK means a line whose STOKID has no STOK row does not print.
    QSqlQuery l = db.query(QStringLiteral("SELECT URUN.ADI AS URUNADI,ADSSATIR.* FROM ADSSATIR,STOK"
                                          " URUN WHERE ADSSATIR.STOKID=URUN.STOKID AND"
                                          " FISCOUNTER=? ORDER BY ADSSATIR.COUNTER"),
                           {id},
                           &error);
    if (!l.isActive()) {
        abandon(error);
        return;
    }
    // Lines are copied with TUTAR and STUTAR worked out to the station's standard decimals, using
    // the cached column kinds.
    sets->lines = RowsWithAmount(l,
                                 {QStringLiteral("TUTAR"), QStringLiteral("STUTAR")},
                                 m_sdm.standardDecimals,
                                 m_lineKinds);
    // Without the report engine the check prints through its text layout.
    if (ReportLayoutChecks())
        m_sdm.WriteErrorLog(
            QStringLiteral("ADSSIP.FR3: ")
            + m_sdm.Translate(QStringLiteral("rapor tasarımı henüz kullanılamıyor; adisyon metin "
                                             "şablonuyla basıldı")));
    // The check prints through the ADISYON.RPF text template on the department's check printer;
    // the claim stays open until the result arrives.
    m_text->PrintTextTemplate(
        QStringLiteral("ADISYON.RPF"),
        sets->header.get(),
        sets->lines.get(),
        printer,
        [this, id, sets, printer, done](const PrintResult &r) {
            TVelmoraDB &db = *m_db;
            if (r.delivered()) {
                // The commit is what makes DIRTY=1 stay; if it fails, the claim is rolled back and
                // the check backs off with the database error.
                if (db.commit()) {
                    succeeded(id);
                } else {
                    db.rollback();
                    failed(id, db.database().lastError().text());
                }
            } else {
                // Not delivered: the rollback leaves DIRTY at 0, and the check is backed off with
                // the table, printer and reason.
                db.rollback();
                failed(id,
                       m_sdm.Translate(QStringLiteral("Masa ")) + sets->table + QStringLiteral(": ")
                           + m_sdm.Translate(QStringLiteral("Adisyon yazdırılamadı"))
                           + QStringLiteral(" (") + printer + QStringLiteral(") ")
                           + QString::fromStdString(r.reason));
            }
            // Called on every path, so the walk in checksFrom always continues.
            done();
        });
}
