// Plays a handheld order terminal against a station's database: writes one open check with its
// lines exactly as the handheld contract of the README says (plain SQL, one transaction), so
// that the scanner of a station prints it.
//   handheld file PATH DEPARTMENT TABLE PRODUCT:QUANTITY[:NOTE] ...
//   handheld server HOST PORT USER DATABASE DEPARTMENT TABLE PRODUCT:QUANTITY[:NOTE] ...
// Prints the check id.

#include "TVelmoraDB.h"
#include "TestStation.h"

#include <QCoreApplication>
#include <QDate>

#include <cmath>
#include <cstdio>

// Department and table are taken from the front of the arguments, every argument left is one line,
// and header and lines go in one transaction that any failure rolls back.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    ConnectionParams params;
    // Besides the connection it needs a department, a table and at least one product.
    if (!TestStation::takeWorkerConnection(&args, &params) || args.size() < 3) {
        std::fprintf(stderr, "usage: see handheld.cpp\n");
        return 2;
    }
    const QString department = args.takeFirst();
    const QString table = args.takeFirst();
    // Checked before the database is opened, so a refused table writes nothing; exit code 2 as for
    // a usage error.
    if (table.startsWith(u'Z', Qt::CaseInsensitive)) {
        std::fprintf(stderr, "a table number beginning with Z means a closed check\n");
        return 2;
    }
    TVelmoraDB db;
    QString error;
    if (!db.open(params, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    // Rolls back whatever the transaction holds, also when beginning it failed, and yields the
    // exit code 1 that main returns.
    const auto fail = [&](const QString &why) {
        db.rollback();
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    };
    if (!db.transaction())
        return fail(db.lastError());
    // The ADISYON counter is raised and read back in one statement; COALESCE counts a null SIRANO
    // as 0, so the first number is 1.
    QSqlQuery n = db.query(QStringLiteral("UPDATE SAYACLAR SET SIRANO=COALESCE(SIRANO,0)+1 WHERE "
                                          "TABLENAME='ADISYON' RETURNING SIRANO"),
                           &error);
    if (!n.isActive())
        return fail(error);
    // Stays 1 when no counter row matched, and that row is then inserted with 1.
    qint64 number = 1;
    if (n.next()) {
        number = n.value(0).toLongLong();
    } else if (!db.exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES "
                                       "('ADISYON',1)"),
                        &error)) {
        // A database without its first check yet starts the counter.
        return fail(error);
    }
    // Ends the counter query before the next statements run on the same connection.
    n.finish();
    // Department "05" and number 42 give 5 * 1000000 + 42 = 5000042.
    const qint64 id = department.toLongLong() * 1000000 + number;

    struct Line
    {
        qint64 product;
        double quantity, price;
        QString note;
    };
    QList<Line> lines;
    double total = 0.0;
    for (const QString &arg : args) {
        // A missing quantity counts as 1 and a missing note is empty: "7" is one of product 7,
        // "7:0.5:no ice" half of one with that note.
        const QStringList parts = arg.split(u':');
        Line l{parts.value(0).toLongLong(),
               parts.value(1, QStringLiteral("1")).toDouble(),
               0.0,
               parts.value(2)};
        const QVariant price
            = db.scalar(QStringLiteral("SELECT SFIYAT1 FROM STOK WHERE STOKID=?"), {l.product});
        // An invalid value means no such product and fails the whole check.
        if (!price.isValid())
            return fail(QStringLiteral("no product %1").arg(l.product));
        l.price = price.toDouble();
        // Each line is rounded to cents before it is added, as its TUTAR is below, so the total is
        // the sum of the written lines: 0.5 × 3.25 = 1.625 becomes 1.63.
        total += std::round(l.quantity * l.price * 100.0) / 100.0;
        lines << l;
    }
    if (!db.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,GARSONKODU,TARIH,"
                                "DIRTY,VERSIYON,TOPLAM) VALUES (?,?,?,'EL',?,0,1,?)"),
                 {id, department, table, db.dialect().dateValue(QDate::currentDate()), total},
                 &error))
        return fail(error);
    // SIP and YAZ of 0 leave each line neither sent nor printed.
    for (const Line &l : lines)
        if (!db.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,TUTAR,"
                                    "H,ACIKLAMA,YAZ,SIP,GARSONKODU) VALUES (?,?,?,?,?,0,?,0,0,"
                                    "'EL')"),
                     {id,
                      l.product,
                      l.quantity,
                      l.price,
                      std::round(l.quantity * l.price * 100.0) / 100.0,
                      l.note},
                     &error))
            return fail(error);
    if (!db.commit())
        return fail(db.lastError());
    // The id is printed only after the commit succeeded.
    std::printf("%lld\n", id);
    return 0;
}
