// One evening of one station: 1,000 checks of 10 lines, each through the road the screens take
// (the table dialog opens the check, product taps add the lines, "Sipariş" sends them to four
// preparation printers, the payment screen prints the check and settles it in cash), on a
// fresh SQLite file and, when VELMORA_TEST_PG names a server, on a throwaway PostgreSQL
// database. The printers are local sockets that take every byte. Beside it, in the same run,
// the floor: the same rows written by plain prepared statements, one transaction a check.
// Prints checks per second, milliseconds per check, statements per check and the ratio to the
// floor (the aims: within 1.5 times the floor, under 50 ms a check on PostgreSQL).
//
//   bench_evening [checks]          VELMORA_BENCH_TRACE=1 lists the statements of one check

#include "BenchDatabases.h"
#include "BenchSupport.h"
#include "CheckPrinting.h"
#include "DefaultLayouts.h"
#include "DefaultObjects.h"
#include "OrderEntry.h"
#include "OrderSend.h"
#include "PrintJobRunner.h"
#include "PrinterAssignments.h"
#include "ReportContext.h"
#include "RoomCharge.h"
#include "Settlement.h"
#include "StationFolder.h"
#include "SystemPrinterService.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TVelmoraDB.h"
#include "TableOperations.h"
#include "TextOutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Not const because main may replace it from the first argument, with at least 1.
int checks = 1000;
constexpr int linesPerCheck = 10;
// Check n uses products 1 + (n + l) % 12 for l = 0..9, consecutive and wrapping. For n = 5 that is
// 6..12, 1, 2, 3.
constexpr int products = 12;
// Check n sits at table 1 + n % 40, so the tables are reused in turn.
constexpr int tables = 40;

// A printer that takes whatever it is sent and counts the bytes.
struct Sink
{
    // The server listens on a local port, and bytes sums everything read from its connections.
    QTcpServer server;
    qint64 bytes = 0;
    bool listen()
    {
        // Each accepted socket adds what it reads to bytes and deletes itself on disconnect.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            while (QTcpSocket *c = server.nextPendingConnection()) {
                QObject::connect(
                    c, &QTcpSocket::readyRead, c, [this, c] { bytes += c->readAll().size(); });
                QObject::connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
            }
        });
        // Picks a free local port and returns false when listening fails; uri then builds its
        // address from that port.
        return server.listen(QHostAddress::LocalHost);
    }
    QString uri() const { return QStringLiteral("socket://127.0.0.1:%1").arg(server.serverPort()); }
};

// For example, id 3 gives 3.35 + 3 × 1.17 = 6.86.
double productPrice(int id)
{
    // Prices that need rounding once multiplied and discounted.
    return 3.35 + id * 1.17;
}

// Seeds the fixed rows, then the 40 tables and 12 products. It stops at the first failing insert
// and prints its SQL and error.
bool prepare(TFSDM &sdm)
{
    QList<QPair<QString, QVariantList>> rows{
        {QStringLiteral(
             "INSERT INTO DEPART (KODU,ADI,TUR,ISLEMTURU) VALUES ('10','RESTORAN','B',1)"),
         {}},
        {QStringLiteral("INSERT INTO DEPART (KODU,ADI) VALUES ('090','KASA')"), {}},
        {QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('YIY','YIYECEK')"), {}},
        {QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('ICK','ICECEK')"), {}},
        {QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA) VALUES (1,'I','T9999','S')"),
         {}},
        {QStringLiteral("INSERT INTO GARSON (GKODU,GADI,DEPKODU,GGRUPID) VALUES "
                        "('G01','GARSON AHMET','10',2)"),
         {}},
        {QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES "
                        "('20','İÇECEKLER','URUN',1)"),
         {}},
        {QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (?)"),
         {sdm.DB.dialect().dateValue(QDate::currentDate())}},
    };
    for (int t = 1; t <= tables; ++t)
        rows.append({QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS) VALUES "
                                    "('10',?,0,4)"),
                     {QString::number(t)}});
    // HYERI 1 + p % 4 spreads the products over groups 1–4 (p = 1 → 2, p = 4 → 1). Odd products
    // are YIY and even ones ICK, the same parity Floor uses for its food and drink split.
    for (int p = 1; p <= products; ++p)
        rows.append({QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,HYERI,GRUP,GGRUP,"
                                    "TURU,POSTURU,SDEPART,KDV) VALUES (?,?,?,?,?,'20',?,'Mamul',"
                                    "2,'10',8)"),
                     {p,
                      QString::number(1000 + p),
                      QStringLiteral("ÜRÜN %1 ŞİŞ").arg(p),
                      productPrice(p),
                      1 + p % 4,
                      p % 2 ? QStringLiteral("YIY") : QStringLiteral("ICK")}});
    for (const auto &row : rows) {
        QString error;
        if (!sdm.DB.exec(row.first, row.second, &error)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(row.first), qPrintable(error));
            return false;
        }
    }
    return true;
}

// The floor: the rows one evening's check leaves (header, lines, the closing stamp with its
// receipt number, the revenue and cash postings, the two activity log lines), written by
// statements prepared once.
class Floor
{
public:
    // Seeds two counters and prepares six statements once on the main connection. m_ok is true
    // only if all six prepare.
    explicit Floor(TFSDM &sdm)
        : m_sdm(sdm)
        , m_counter(sdm.DB.database())
        , m_header(sdm.DB.database())
        , m_line(sdm.DB.database())
        , m_close(sdm.DB.database())
        , m_folio(sdm.DB.database())
        , m_log(sdm.DB.database())
    {
        m_sdm.DB.exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES "
                                     "('FLOORCHECK',0)"));
        m_sdm.DB.exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES "
                                     "('FLOORRECEIPT',0)"));
        // RETURNING lets a single statement both bump a counter and hand back its new value.
        m_ok = m_counter.prepare(QStringLiteral("UPDATE SAYACLAR SET SIRANO=SIRANO+1 WHERE "
                                                "TABLENAME=? RETURNING SIRANO"))
               && m_header.prepare(QStringLiteral(
                   "INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TARIH,ASAATI,TUR,KISI,"
                   "GARSONKODU,TOPLAM,INDORAN,SERVISORAN,INDTUTAR,SERVISTUTAR,VERSIYON) "
                   "VALUES (?,'10',?,?,?,'SATIS',2,'G01',?,0,0,0,0,1)"))
               && m_line.prepare(QStringLiteral(
                   "INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,TUTAR,SIP,YAZ,H) "
                   "VALUES (?,?,1,?,?,1,1,0)"))
               && m_close.prepare(QStringLiteral("UPDATE ADISYON SET MASANO='Z'||MASANO,FISNO=?,"
                                                 "ONAKIT=TOPLAM,VERSIYON=VERSIYON+1 WHERE "
                                                 "FISCOUNTER=?"))
               && m_folio.prepare(QStringLiteral(
                   "INSERT INTO FOLYOISL (GELIRGRUBU,FOLYONO,ILKKNO,DEPT,BORC,DOVIZTUTAR,"
                   "DOVIZKODU,INDTUTAR,IADE,TARIH,ADISYON,KISINO,SAAT,YIYECEK,ICECEK,YETKILI,ENO) "
                   "VALUES (?,1,1,?,?,?,'TL',0,0,?,?,1,?,0,0,'R',?)"))
               && m_log.prepare(QStringLiteral("INSERT INTO LOG (TARIH,SAAT,\"table\",\"user\","
                                               "ISLEM,KAYITNO,DEGISIKLIK) VALUES "
                                               "(?,?,'ADISYON','(KASA1)',?,?,?)"));
        if (!m_ok)
            std::fprintf(stderr, "floor: %s\n", qPrintable(m_counter.lastError().text()));
    }
    bool ok() const { return m_ok; }

    // One check of the evening; statements counts what was sent.
    bool Write(int n, quint64 *statements)
    {
        // One check is one transaction. sent comes to 21: begin, counter, header, log, 10 lines,
        // receipt counter, close, 3 postings, log, commit.
        const QVariant today = m_sdm.DB.dialect().dateValue(QDate::currentDate());
        const QVariant now = m_sdm.DB.dialect().dateTimeValue(QDateTime::currentDateTime());
        quint64 sent = 0;
        bool ok = m_sdm.DB.database().transaction();
        ++sent;
        // The offset keeps the floor's ids apart from the evening's; the final count filters on
        // FISCOUNTER < 90000000.
        const qint64 id = 90000000 + next(QStringLiteral("FLOORCHECK"), &ok);
        ++sent;
        // Uses the same product choice as the evening, summed by parity into food and drink and
        // rounded to cents.
        double food = 0.0;
        double drink = 0.0;
        for (int l = 0; l < linesPerCheck; ++l) {
            const int p = 1 + (n + l) % products;
            (p % 2 ? food : drink) += productPrice(p);
        }
        food = std::round(food * 100) / 100;
        drink = std::round(drink * 100) / 100;
        m_header.addBindValue(id);
        m_header.addBindValue(QString::number(1 + n % tables));
        m_header.addBindValue(today);
        m_header.addBindValue(now);
        m_header.addBindValue(food + drink);
        // ok is chained so every later statement is still attempted, and sent stays the same even
        // after a failure.
        ok = m_header.exec() && ok;
        ++sent;
        ok = log(today, QStringLiteral("CEK ACMA"), id) && ok;
        ++sent;
        for (int l = 0; l < linesPerCheck; ++l) {
            const int p = 1 + (n + l) % products;
            m_line.addBindValue(id);
            m_line.addBindValue(p);
            m_line.addBindValue(productPrice(p));
            // Unit price and amount are the same because the quantity is bound as 1.
            m_line.addBindValue(productPrice(p));
            ok = m_line.exec() && ok;
            ++sent;
        }
        // The receipt number comes from the second counter and goes to FISNO and to every
        // posting's ENO.
        const qint64 receipt = next(QStringLiteral("FLOORRECEIPT"), &ok);
        ++sent;
        m_close.addBindValue(receipt);
        m_close.addBindValue(id);
        // The 'Z' prefix on MASANO is the mark the final count takes as a closed check.
        ok = m_close.exec() && ok;
        ++sent;
        const QVariant time = m_sdm.DB.dialect().timeValue(QTime::currentTime());
        // Three postings: food and drink to department 10, and minus their total to 090 with a
        // null group, so the three sum to zero.
        for (const auto &[group, dept, amount] :
             {std::tuple{QVariant(QStringLiteral("YIY")), QStringLiteral("10"), food},
              std::tuple{QVariant(QStringLiteral("ICK")), QStringLiteral("10"), drink},
              std::tuple{QVariant(), QStringLiteral("090"), -(food + drink)}}) {
            // The bind order follows the placeholders: GELIRGRUBU, DEPT, BORC, DOVIZTUTAR, TARIH,
            // ADISYON, SAAT, ENO.
            for (const QVariant &v : {group,
                                      QVariant(dept),
                                      QVariant(amount),
                                      QVariant(amount),
                                      today,
                                      QVariant(id),
                                      time,
                                      QVariant(QString::number(receipt))})
                m_folio.addBindValue(v);
            ok = m_folio.exec() && ok;
            ++sent;
        }
        ok = log(today, QStringLiteral("ODEME ALINDI"), id) && ok;
        ++sent;
        ok = m_sdm.DB.database().commit() && ok;
        ++sent;
        *statements += sent;
        if (!ok)
            std::fprintf(stderr, "floor: %s\n", qPrintable(m_sdm.DB.database().lastError().text()));
        return ok;
    }

private:
    // Binds date, clock time as text, action, check id and a fixed detail, then prints the error
    // if the insert fails.
    bool log(const QVariant &today, const QString &what, qint64 id)
    {
        m_log.addBindValue(today);
        m_log.addBindValue(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
        m_log.addBindValue(what);
        m_log.addBindValue(QString::number(id));
        m_log.addBindValue(QStringLiteral("Grs:G01 Dept:10"));
        if (m_log.exec())
            return true;
        std::fprintf(stderr, "floor: %s\n", qPrintable(m_log.lastError().text()));
        return false;
    }

    // Bumps the named counter and returns its new value. On failure it sets *ok to false and
    // returns 0.
    qint64 next(const QString &counter, bool *ok)
    {
        m_counter.addBindValue(counter);
        if (!m_counter.exec() || !m_counter.next()) {
            *ok = false;
            return 0;
        }
        const qint64 v = m_counter.value(0).toLongLong();
        // Releases the result so the same prepared query can run again for the next counter.
        m_counter.finish();
        return v;
    }

    TFSDM &m_sdm;
    QSqlQuery m_counter;
    QSqlQuery m_header;
    QSqlQuery m_line;
    QSqlQuery m_close;
    QSqlQuery m_folio;
    QSqlQuery m_log;
    bool m_ok = false;
};

// Takes its input by value and sorts the copy. The index is floor(p × size) capped at the last
// element, so for 1,000 values p = 0.99 gives index 990 and p = 0.5 gives index 500.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

bool run(const char *label, const ConnectionParams &params)
{
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    DefaultLayouts::InstallDefaultLayouts(station);
    SilentUserInteraction ui;
    SystemClock clock;
    TFSDM sdm(station, ui, clock, {QStringLiteral("KASA1"), QStringLiteral("bench")});
    QString error;
    if (!sdm.DB.open(params, &error, true) || !DefaultObjects::ensure(sdm.DB, &error)) {
        std::fprintf(stderr, "%s: %s\n", label, qPrintable(error));
        return false;
    }
    if (!sdm.schema.RunFrameworkUpgrade() || !prepare(sdm))
        return false;
    // As on a running station: settings from the cache, the login done.
    sdm.settings.setCacheActive(true);
    sdm.departmentCode = QStringLiteral("10");
    sdm.departmentName = QStringLiteral("RESTORAN");
    sdm.waiterCode = QStringLiteral("G01");
    sdm.waiterName = QStringLiteral("GARSON AHMET");
    sdm.cashier = QStringLiteral("KASA");

    // Four preparation printers and the check printer, all local sockets.
    std::vector<std::unique_ptr<Sink>> sinks;
    QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
    QStringList uris;
    // g = 0 becomes the check printer's slot; g = 1 to 4 become the preparation group slots.
    for (int g = 0; g <= 4; ++g) {
        sinks.push_back(std::make_unique<Sink>());
        if (!sinks.back()->listen())
            return false;
        uris << sinks.back()->uri();
        if (g == 0)
            assigned[PrinterAssignments::checkSlot].printer = uris.last();
        else
            assigned[PrinterAssignments::groupSlot(g)].printer = uris.last();
    }
    PrinterAssignments(sdm).Save(QStringLiteral("10"), assigned);
    sdm.WriteStationSetting(
        QStringLiteral("Printer"), QStringLiteral("Ağ Yazıcıları"), uris.join(u';'));
    sdm.WriteSetting(QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin"), "1");
    sdm.WriteSetting(
        QStringLiteral("Sipariş"), QStringLiteral("Gönderince Garsona Mesaj Ver"), "0");
    sdm.WriteSetting(QStringLiteral("Adisyon"),
                     sdm.stationName + QStringLiteral(" Ara Hesapta Adisyon Yaz"),
                     "0");

    SystemPrinterService service;
    PrintJobRunner runner(service);
    ReportContext context;
    TextOutput text(sdm, context, runner, nullptr);
    OrderSlipPrinter slips(sdm, text);
    TFDM fdm(sdm);
    CheckPrinter checkPrinter(sdm, fdm, text, context);
    OrderSend send(sdm, fdm, slips, &checkPrinter);
    TableOperations tableOps(sdm, fdm);
    OrderEntry entry(sdm, fdm);

    // Adds the send's claim connection to the main one once that connection exists.
    const auto statementsNow = [&] {
        return sdm.DB.statementCount()
               + (send.claimConnection() ? send.claimConnection()->statementCount() : 0);
    };
    // Installs, or clears with an empty hook, a printer of each statement on both connections.
    const auto traceTo = [&](bool on) {
        std::function<void(const QString &)> hook;
        if (on)
            hook = [](const QString &sql) { std::printf("  %s\n", qPrintable(sql.simplified())); };
        sdm.DB.setWillExecute(hook);
        if (send.claimConnection())
            send.claimConnection()->setWillExecute(hook);
    };
    const bool trace = qEnvironmentVariableIsSet("VELMORA_BENCH_TRACE");

    // The phases of one check, in milliseconds, for the profile line.
    double phase[4] = {0, 0, 0, 0};
    // Accumulates phase[0] for the table and taps, phase[1] for the send and phase[2] for the
    // payment, each in milliseconds.
    const auto oneCheck = [&](int n) -> bool {
        QElapsedTimer t;
        t.start();
        // The table dialog.
        const TableOperations::Result opened
            = tableOps.OpenNewCheck({QString::number(1 + n % tables),
                                     QStringLiteral("2"),
                                     QString(),
                                     QStringLiteral("G01:GARSON AHMET")});
        if (opened != TableOperations::Result::Opened) {
            std::fprintf(stderr, "%s: check %d: table not opened (%d)\n", label, n, int(opened));
            return false;
        }
        // Kept because the send unloads the check and the payment reopens it by this id.
        const qint64 id = fdm.CheckId();
        // Product taps.
        for (int l = 0; l < linesPerCheck; ++l) {
            const OrderEntry::Tap tap = entry.AddProduct(1 + (n + l) % products, QString());
            if (tap.kind != OrderEntry::Tap::Added) {
                std::fprintf(stderr, "%s: check %d: tap refused\n", label, n);
                return false;
            }
        }
        phase[0] += t.nsecsElapsed() / 1e6;
        t.restart();
        // "Sipariş": saved, sent to the preparation printers, unloaded.
        bool done = false;
        OrderSend::Outcome sent;
        QEventLoop loop;
        // If the callback fires before SendOrders returns, done is already set and the loop is
        // skipped, since an exec after the quit would never end.
        send.SendOrders([&](const OrderSend::Outcome &o) {
            sent = o;
            done = true;
            loop.quit();
        });
        if (!done)
            loop.exec();
        // A send counts only if its outcome is Sent and no printer dispatch failed.
        if (sent.kind != OrderSend::Outcome::Kind::Sent || sent.dispatch.anyFailed()) {
            std::fprintf(stderr, "%s: check %d: not sent\n", label, n);
            return false;
        }
        phase[1] += t.nsecsElapsed() / 1e6;
        t.restart();
        // The table again, the payment screen: everything in cash, printed and closed.
        if (!fdm.OpenCheck(QString(), id))
            return false;
        // Both are rebuilt for each check around the check just reopened.
        RoomCharge room(sdm, fdm);
        Settlement settlement(sdm, fdm, room);
        // Makes the check print synchronous for Settlement: it waits on a local loop, reports
        // Printed as Printed, and reports anything else as Failed with the outcome's status as the
        // error.
        settlement.printCheck = [&](QString *printError) {
            CheckPrinter::Outcome outcome;
            bool finished = false;
            QEventLoop wait;
            checkPrinter.PrintCheck(true, [&](const CheckPrinter::Outcome &o) {
                outcome = o;
                finished = true;
                wait.quit();
            });
            if (!finished)
                wait.exec();
            if (outcome.kind == CheckPrinter::Outcome::Kind::Printed)
                return Settlement::PrintResult::Printed;
            *printError = outcome.status;
            return Settlement::PrintResult::Failed;
        };
        if (settlement.StartSettlement() != Settlement::Start::RoomScreen)
            return false;
        settlement.OpenPaymentScreen();
        settlement.PayAll(Settlement::Share::Cash);
        if (settlement.SettleCheck() != Settlement::Result::Settled) {
            std::fprintf(stderr, "%s: check %d: not settled\n", label, n);
            return false;
        }
        fdm.UnloadCheck();
        phase[2] += t.nsecsElapsed() / 1e6;
        return true;
    };

    // Warm-up: the first check stores the default settings and opens the send's connection.
    if (!oneCheck(checks))
        return false;
    // Cleared so the profile line covers only the timed checks.
    std::fill(std::begin(phase), std::end(phase), 0.0);

    std::vector<double> ms;
    ms.reserve(size_t(checks));
    const quint64 before = statementsNow();
    QElapsedTimer total;
    total.start();
    for (int n = 0; n < checks; ++n) {
        // Tracing covers only the second timed check, after the first one has run.
        if (trace && n == 1)
            traceTo(true);
        QElapsedTimer t;
        t.start();
        if (!oneCheck(n))
            return false;
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (trace && n == 1)
            traceTo(false);
    }
    const double spent = total.nsecsElapsed() / 1e9;
    const double statements = double(statementsNow() - before) / checks;

    // The floor, in the same run on the same database.
    Floor floor(sdm);
    if (!floor.ok())
        return false;
    quint64 floorStatements = 0;
    std::vector<double> floorMs;
    QElapsedTimer floorTotal;
    floorTotal.start();
    for (int n = 0; n < checks; ++n) {
        QElapsedTimer t;
        t.start();
        if (!floor.Write(n, &floorStatements))
            return false;
        floorMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const double floorSpent = floorTotal.nsecsElapsed() / 1e9;

    // Counts rows whose MASANO starts with 'Z', excluding the floor's ids, so only the evening's
    // checks are counted.
    const int closed = sdm.DB
                           .scalar(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE "
                                                  "SUBSTR(MASANO,1,1)='Z' AND FISCOUNTER<90000000"))
                           .toInt();
    // Sums the bytes taken by all five sinks, the check printer included.
    qint64 printed = 0;
    for (const auto &s : sinks)
        printed += s->bytes;
    // For example, 1,000 checks in 20 s gives 50 checks/s and 20.0 ms a check.
    std::printf("%s: %d checks of %d lines (table, taps, send to 4 printers, check print, cash "
                "settlement): %.0f checks/s, %.1f ms a check (median %.1f, 99th percentile "
                "%.1f), %.1f statements a check\n",
                label,
                checks,
                linesPerCheck,
                checks / spent,
                spent * 1000 / checks,
                percentile(ms, 0.5),
                percentile(ms, 0.99),
                statements);
    std::printf("%s:   of which: table and taps %.1f ms, send %.1f ms, payment %.1f ms; %d checks "
                "closed, %lld bytes printed\n",
                label,
                phase[0] / checks,
                phase[1] / checks,
                phase[2] / checks,
                closed,
                printed);
    // The ratio is evening time ÷ floor time. For example, 20 s against 8 s prints 2.50.
    std::printf("%s: floor (the same rows by plain prepared statements, one transaction a check): "
                "%.0f checks/s, %.2f ms a check, %.1f statements a check; the evening is %.2f "
                "times the floor\n",
                label,
                checks / floorSpent,
                floorSpent * 1000 / checks,
                double(floorStatements) / checks,
                spent / floorSpent);
    // Succeeds only if the warm-up and every timed check ended closed.
    return closed == checks + 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument parses as 0 and is raised to 1.
    if (argc > 1)
        checks = std::max(1, QByteArray(argv[1]).toInt());
    return runOnBothDatabases(run);
}
