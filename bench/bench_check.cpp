// The check model's costs: adding 50 lines to a new check and saving it, and reopening a check
// of 200 lines, on a fresh SQLite file and, when VELMORA_TEST_PG names a server ("host=...
// port=... user=... [password=...]"), on a throwaway PostgreSQL database. Prints milliseconds
// and statements (the aim for a save: the header plus one per changed line, inside one
// transaction).

#include "BenchDatabases.h"
#include "BenchSupport.h"
#include "DefaultObjects.h"
#include "StationFolder.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TestStation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

namespace {

constexpr int addedLines = 50;
constexpr int reopenedLines = 200;

bool run(const char *label, const ConnectionParams &params)
{
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    SilentUserInteraction ui;
    SystemClock clock;
    TFSDM sdm(station, ui, clock);
    QString error;
    if (!sdm.DB.open(params, &error, true) || !DefaultObjects::ensure(sdm.DB, &error)) {
        std::fprintf(stderr, "%s: %s\n", label, qPrintable(error));
        return false;
    }
    if (!sdm.schema.RunFrameworkUpgrade())
        return false;
    // As in the running program: settings come from the cache, the business date is set.
    sdm.settings.setCacheActive(true);
    sdm.DB.exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (?)"),
                {sdm.DB.dialect().dateValue(QDate::currentDate())});
    for (int id = 1; id <= 20; ++id)
        sdm.DB.exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,POSTURU,TURU) "
                                   "VALUES (?,?,?,?,'YIY',1,'Mamul')"),
                    {id, QString::number(1000 + id), QStringLiteral("ÜRÜN %1").arg(id), 5.0 + id});
    sdm.departmentCode = QStringLiteral("01");
    sdm.waiterCode = QStringLiteral("01");
    sdm.cashier = QStringLiteral("01");
    TFDM fdm(sdm);

    // Adding and saving.
    quint64 before = sdm.DB.statementCount();
    QElapsedTimer t;
    t.start();
    if (!fdm.NewCheck(QStringLiteral("1")))
        return false;
    for (int i = 0; i < addedLines; ++i)
        if (fdm.AddLine(1 + i % 20) < 0)
            return false;
    fdm.RecalculateTotals();
    const qint64 addNs = t.nsecsElapsed();
    const quint64 addStatements = sdm.DB.statementCount() - before;
    before = sdm.DB.statementCount();
    t.restart();
    if (!fdm.SaveCheck())
        return false;
    const qint64 saveNs = t.nsecsElapsed();
    const quint64 saveStatements = sdm.DB.statementCount() - before;

    // A check of 200 lines, reopened.
    if (!fdm.NewCheck(QStringLiteral("2")))
        return false;
    for (int i = 0; i < reopenedLines; ++i)
        fdm.AddLine(1 + i % 20);
    fdm.RecalculateTotals();
    if (!fdm.SaveCheck())
        return false;
    const qint64 id = fdm.CheckId();
    fdm.UnloadCheck();
    qint64 bestOpen = -1;
    quint64 openStatements = 0;
    for (int i = 0; i < 5; ++i) {
        before = sdm.DB.statementCount();
        t.restart();
        if (!fdm.OpenCheck(QString(), id) || fdm.LineCount() != reopenedLines)
            return false;
        const qint64 ns = t.nsecsElapsed();
        openStatements = sdm.DB.statementCount() - before;
        if (bestOpen < 0 || ns < bestOpen)
            bestOpen = ns;
    }
    // One changed line of the big check.
    fdm.SetLine(100, QStringLiteral("ADET"), 2);
    fdm.RecalculateTotals();
    before = sdm.DB.statementCount();
    t.restart();
    if (!fdm.SaveCheck())
        return false;
    const qint64 oneNs = t.nsecsElapsed();
    const quint64 oneStatements = sdm.DB.statementCount() - before;

    std::printf("%s: %d lines added %.1f ms (%llu statements: pricing look-ups); saved %.1f ms "
                "(%llu statements); reopening %d lines %.1f ms (%llu statements, best of 5); "
                "saving one changed line %.1f ms (%llu statements)\n",
                label,
                addedLines,
                addNs / 1e6,
                static_cast<unsigned long long>(addStatements),
                saveNs / 1e6,
                static_cast<unsigned long long>(saveStatements),
                reopenedLines,
                bestOpen / 1e6,
                static_cast<unsigned long long>(openStatements),
                oneNs / 1e6,
                static_cast<unsigned long long>(oneStatements));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runOnBothDatabases(run);
}
