// The Z report of a busy day: 10,000 closed checks of 10 lines each (100,000 lines) archived,
// backed up as XML, booked as consumption slips and removed, on a fresh SQLite file and, when
// VELMORA_TEST_PG names a server, on a throwaway PostgreSQL database. Beside it the floor: the
// bare archive of the same day (INSERT ... SELECT into FISARSIV and FSSTRARV, then DELETE) in
// one transaction. Prints seconds for both and their ratio (the aim: under 5 s on PostgreSQL,
// within 1.5 times the floor).

#include "BenchDatabases.h"
#include "BenchSupport.h"
#include "DefaultObjects.h"
#include "SchemaCatalog.h"
#include "StationFolder.h"
#include "TFSDM.h"
#include "TestStation.h"
#include "XReport.h"
#include "ZReport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int checks = 10000;
constexpr int linesPerCheck = 10;

// A day of closed checks, made by the database itself.
bool makeDay(TFSDM &sdm, qint64 firstId, const QDate &date)
{
    TVelmoraDB &db = sdm.DB;
    const QString numbers = QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT "
                                           "I+1 FROM N WHERE I<%1) ")
                                .arg(checks - 1);
    QString error;
    const bool ok
        = db.transaction()
          && db.exec(numbers
                         + QStringLiteral(
                             "INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TARIH,TUR,TOPLAM,"
                             "ONAKIT,OKK,KISI,MODANO,VERSIYON) SELECT ?+I,'10','Z'||I,?,CASE WHEN "
                             "I%50=0 THEN 'PERSONEL' ELSE 'SATIS' END,173.5,100,73.5,2,'101',0 "
                             "FROM N"),
                     {firstId, db.dialect().dateValue(date)},
                     &error)
          && db.exec(numbers
                         + QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,"
                                          "TUTAR,INDORAN,YAZ,SIP,H) SELECT ?+I,1+L.K,1,12.35+L.K,"
                                          "12.35+L.K,CASE WHEN L.K=3 THEN 0.1 END,1,1,0 FROM N, "
                                          "(SELECT I AS K FROM N WHERE I<%1) L")
                               .arg(linesPerCheck),
                     {firstId},
                     &error)
          && db.commit();
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(error));
    return ok;
}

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
    sdm.departmentCode = QStringLiteral("10");
    sdm.departmentName = QStringLiteral("RESTORAN");
    sdm.currentUser = QStringLiteral("MUDUR");
    sdm.DB.exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,DEPOY,DEPOI) VALUES "
                               "('10','RESTORAN','MUTFAK','BAR')"));
    for (int p = 1; p <= linesPerCheck; ++p)
        sdm.DB.exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,POSTURU,TURU) "
                                   "VALUES (?,?,?,10,?,'Mamul')"),
                    {p, QString::number(p), QStringLiteral("URUN %1").arg(p), 1 + p % 2});
    const QDate day = QDate::currentDate();
    sdm.DB.exec(QStringLiteral("DELETE FROM PTARIH"));
    sdm.DB.exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (?)"),
                {sdm.DB.dialect().dateValue(day)});
    if (!makeDay(sdm, 10000000, day) || !makeDay(sdm, 20000000, day.addDays(-1)))
        return false;

    ZReport z(sdm);
    // The stored report is the full X report over the archived checks, as the screen has it.
    z.buildText = BuildXReport;
    const ZReport::Plan plan = z.MakePlan(false);
    QElapsedTimer t;
    // Where the time goes: the seconds up to the start of each step.
    QStringList steps;
    z.failAt = [&](ZReport::Step s, QString *) {
        steps << QStringLiteral("%1:%2").arg(int(s)).arg(t.nsecsElapsed() / 1e9, 0, 'f', 2);
        return true;
    };
    t.start();
    const ZReport::Outcome out = z.Execute(plan);
    const double zSeconds = t.nsecsElapsed() / 1e9;
    std::printf(
        "%s: steps (number:seconds at its start) %s\n", label, qPrintable(steps.join(u' ')));
    if (!out.ok || out.archived != checks) {
        std::fprintf(stderr, "%s: Z failed: %s\n", label, qPrintable(out.error));
        return false;
    }

    // The floor: the bare archive and removal of the other day.
    TVelmoraDB &db = sdm.DB;
    const QVariantList other{db.dialect().dateValue(day.addDays(-1))};
    const auto names = [](const QString &table) {
        QStringList n;
        for (const ColumnDef &c : SchemaCatalog::table(table)->columns)
            n << c.name;
        return n.join(u',');
    };
    const QString headers = names(QStringLiteral("FISARSIV"));
    const QString lines = names(QStringLiteral("FSSTRARV"));
    const QString ofDay = QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE TARIH=?");
    t.restart();
    const bool floorOk
        = db.transaction()
          && db.exec(QStringLiteral("INSERT INTO FISARSIV (") + headers
                         + QStringLiteral(") SELECT ") + headers
                         + QStringLiteral(" FROM ADISYON WHERE TARIH=?"),
                     other)
          && db.exec(QStringLiteral("INSERT INTO FSSTRARV (") + lines + QStringLiteral(") SELECT ")
                         + lines + QStringLiteral(" FROM ADSSATIR WHERE FISCOUNTER IN (") + ofDay
                         + u')',
                     other)
          && db.exec(QStringLiteral("DELETE FROM ADSSATIR WHERE FISCOUNTER IN (") + ofDay + u')',
                     other)
          && db.exec(QStringLiteral("DELETE FROM ADISYON WHERE TARIH=?"), other) && db.commit();
    const double floorSeconds = t.nsecsElapsed() / 1e9;
    if (!floorOk) {
        std::fprintf(stderr, "%s: floor failed: %s\n", label, qPrintable(db.lastError()));
        return false;
    }
    std::printf("%s: Z report of %d checks / %d lines (archive, XML, %d slips, delete): %.2f s; "
                "bare INSERT ... SELECT + DELETE: %.2f s; %.2f times the floor\n",
                label,
                out.archived,
                out.lines,
                out.slips,
                zSeconds,
                floorSeconds,
                zSeconds / floorSeconds);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runOnBothDatabases(run);
}
