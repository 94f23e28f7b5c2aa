// Opens a TDDSet of 10,000 rows and posts 1,000 edits with audit lines, on a fresh SQLite file
// and, when VELMORA_TEST_PG names a server ("host=... port=... user=... [password=...]"), on a
// throwaway PostgreSQL database. Prints rows per second of the open, posts per second, and the
// statements each post sent (the aim: one for the row plus one for its audit line).

#include "BenchDatabases.h"
#include "BenchSupport.h"
#include "DefaultObjects.h"
#include "SqlText.h"
#include "StationFolder.h"
#include "TDDSet.h"
#include "TFSDM.h"
#include "TestStation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

namespace {

// Each post edits row i × (tableRows / posts), so with 10,000 rows and 1,000 posts the stride is
// 10 and the edited rows are 0, 10, …, 9990, spread over the whole table.
constexpr int tableRows = 10000;
constexpr int posts = 1000;

// Creates BENCHSTOK with the dialect's DDL, which may be several statements, then fills it inside
// one transaction with multi-row INSERTs. A failed batch rolls back and returns false, with the
// error left by exec.
bool fillTable(TVelmoraDB &db, QString *error)
{
    using namespace Col;
    const TableDef table{QStringLiteral("BENCHSTOK"),
                         {integer(QStringLiteral("STOKID"), true),
                          text(QStringLiteral("KODU"), 15),
                          text(QStringLiteral("ADI"), 50),
                          currency(QStringLiteral("FIYAT")),
                          flt(QStringLiteral("MIKTAR")),
                          date(QStringLiteral("TARIH")),
                          text(QStringLiteral("GRUP"), 10),
                          memo(QStringLiteral("NOTLAR"))},
                         {QStringLiteral("STOKID")},
                         {}};
    for (const QString &sql : db.dialect().createTableSql(table))
        if (!db.exec(sql, error))
            return false;
    db.transaction();
    const QString date = db.dialect().dateLiteral(QDate(2026, 12, 14));
    // Batches start at 1, 501, …, 9501, which makes 20 INSERT statements of 500 rows each. The id
    // <= tableRows guard cuts the last batch short when the row count is not a multiple of 500.
    for (int start = 1; start <= tableRows; start += 500) {
        QStringList rows;
        // The values are derived from the id. For id 100: price 100 % 97 + 0.5 = 3.5, quantity 100
        // % 13 = 9, group G0. Text values pass through QuotedSql because they are spliced into the
        // SQL text rather than bound.
        for (int id = start; id < start + 500 && id <= tableRows; ++id)
            rows << QStringLiteral("(%1,%2,%3,%4,%5,%6,%7,%8)")
                        .arg(id)
                        .arg(QuotedSql(QStringLiteral("K%1").arg(id)),
                             QuotedSql(QStringLiteral("Ürün numarası %1").arg(id)),
                             QString::number(id % 97 + 0.5),
                             QString::number(id % 13),
                             date,
                             QuotedSql(QStringLiteral("G%1").arg(id % 20)),
                             QuotedSql(QStringLiteral("Açıklama %1").arg(id)));
        if (!db.exec(QStringLiteral("INSERT INTO BENCHSTOK (STOKID,KODU,ADI,FIYAT,MIKTAR,TARIH,"
                                    "GRUP,NOTLAR) VALUES ")
                         + rows.join(u','),
                     error)) {
            db.rollback();
            return false;
        }
    }
    return db.commit();
}

bool run(const char *label, const ConnectionParams &params)
{
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    SilentUserInteraction ui;
    SystemClock clock;
    TFSDM sdm(station, ui, clock);
    QString error;
    if (!sdm.DB.open(params, &error, true) || !DefaultObjects::ensure(sdm.DB, &error)
        || !fillTable(sdm.DB, &error)) {
        std::fprintf(stderr, "%s: %s\n", label, qPrintable(error));
        return false;
    }
    // Posts record this name in their audit lines; the LOG count at the end checks that there is
    // one line per post.
    sdm.auditUser = QStringLiteral("bench (bench-host)");

    TDDSet ds(sdm);
    ds.eTableName = QStringLiteral("BENCHSTOK");
    ds.eOrder = QStringLiteral("STOKID");
    qint64 bestOpen = -1;
    // The open is timed three times and the fastest is kept. Close comes first so that every Open
    // reads the table from scratch; on the first pass the set is not open yet.
    for (int i = 0; i < 3; ++i) {
        ds.Close();
        QElapsedTimer t;
        t.start();
        if (!ds.Open())
            return false;
        const qint64 ns = t.nsecsElapsed();
        if (bestOpen < 0 || ns < bestOpen)
            bestOpen = ns;
    }
    // The rate is only meaningful if every row was read, so a short read fails the run.
    if (ds.RecordCount() != tableRows) {
        std::fprintf(stderr, "%s: %d rows read\n", label, ds.RecordCount());
        return false;
    }

    // The counter is read after the open, so only the posts' statements are counted.
    const quint64 before = sdm.DB.statementCount();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < posts; ++i) {
        // Each post adds 1.25 to FIYAT of its row. A failure in any of the four steps (move, Edit,
        // SetValue, Post) aborts the run.
        if (!ds.SetCurrentRow(i * (tableRows / posts)) || !ds.Edit()
            || !ds.FieldByName(QStringLiteral("FIYAT"))
                    .SetValue(ds.FieldByName(QStringLiteral("FIYAT")).AsFloat() + 1.25)
            || !ds.Post())
            return false;
    }
    const qint64 postNs = t.nsecsElapsed();
    const quint64 statements = sdm.DB.statementCount() - before;
    const int logLines = sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM LOG")).toInt();

    const double openMs = bestOpen / 1e6;
    const double postMs = postNs / 1e6;
    // Rates are count ÷ seconds. For example, an open of 50 ms gives 10,000 / 0.05 = 200,000
    // rows/s.
    std::printf("%s: open of %d rows %.1f ms (%.0f rows/s, best of 3); %d posts %.1f ms "
                "(%.0f posts/s); %.2f statements per post; %d audit lines\n",
                label,
                tableRows,
                openMs,
                tableRows / (openMs / 1000.0),
                posts,
                postMs,
                posts / (postMs / 1000.0),
                double(statements) / posts,
                logLines);
    // Succeeds only when LOG holds exactly one line per post, so a missing or an extra audit line
    // fails the run.
    return logLines == posts;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runOnBothDatabases(run);
}
