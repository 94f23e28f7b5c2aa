// Product taps on a check: 50 taps of 20 products (with quantities that merge and some that
// do not) on a fresh SQLite file and, when VELMORA_TEST_PG names a server, on a throwaway
// PostgreSQL database. Prints milliseconds and statements per tap (the aim: the pricing
// look-ups of one product, under 20 ms, and no reload of the menu), with department prices and
// happy hour on, the costlier case.

#include "BenchDatabases.h"
#include "BenchSupport.h"
#include "DefaultObjects.h"
#include "OrderEntry.h"
#include "StationFolder.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TestStation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int taps = 50;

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
    sdm.settings.setCacheActive(true);
    sdm.DB.exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (?)"),
                {sdm.DB.dialect().dateValue(QDate::currentDate())});
    for (int id = 1; id <= 20; ++id) {
        sdm.DB.exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,POSTURU,TURU) "
                                   "VALUES (?,?,?,?,'YIY',1,'Mamul')"),
                    {id, QString::number(1000 + id), QStringLiteral("ÜRÜN %1").arg(id), 5.25 + id});
        sdm.DB.exec(QStringLiteral("INSERT INTO UFIYAT (STOKID,DEPART,FIYAT) VALUES (?,'01',?)"),
                    {id, 6.35 + id});
    }
    sdm.departmentCode = QStringLiteral("01");
    sdm.waiterCode = QStringLiteral("01");
    sdm.cashier = QStringLiteral("01");
    sdm.WriteSetting(QStringLiteral("Fiyat"),
                     QStringLiteral("Departmanlarda Farklı Fiyat Uygula"),
                     QStringLiteral("1"));
    sdm.WriteSetting(QStringLiteral("Urun"),
                     QStringLiteral("01 Nolu Departmanda Happy Hour Uygula"),
                     QStringLiteral("1"));
    TFDM fdm(sdm);
    OrderEntry entry(sdm, fdm);
    if (!fdm.NewCheck(QStringLiteral("1")))
        return false;
    // Settings are read once, as on a running station.
    entry.AddProduct(1, QString());

    std::vector<double> ms;
    int statements = 0;
    int most = 0;
    for (int i = 0; i < taps; ++i) {
        const QString quantity = i % 7 == 3 ? QStringLiteral("0,5") : QString();
        QElapsedTimer t;
        t.start();
        const OrderEntry::Tap tap = entry.AddProduct(1 + i % 20, quantity);
        ms.push_back(t.nsecsElapsed() / 1e6);
        if (tap.kind != OrderEntry::Tap::Added && tap.kind != OrderEntry::Tap::Merged)
            return false;
        statements += entry.lastStatements;
        most = std::max(most, entry.lastStatements);
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0.0;
    for (double m : ms)
        sum += m;
    std::printf("%s: %d taps onto a check of %d lines: %.2f ms per tap on average, median %.2f ms, "
                "slowest %.2f ms; %.1f statements per tap (at most %d)\n",
                label,
                taps,
                fdm.LineCount(),
                sum / taps,
                ms[ms.size() / 2],
                ms.back(),
                double(statements) / taps,
                most);
    return fdm.SaveCheck();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runOnBothDatabases(run);
}
