/*
 * Qt tests for TFDM, which holds one check (an ADISYON header row and its ADSSATIR lines) in
 * memory, prices and totals it, and writes it back. Most tests run once per database backend: the
 * _data slot supplies the rows, the backend macro at the top of each test picks one, and a
 * PosFixture built on it gives a station with a settable clock, a scripted user-interaction stub,
 * settings and SQL helpers. A test opens a check with NewCheck or OpenCheck before any AddLine,
 * SetLine or SetHeader, and checks what SaveCheck wrote by reading it back through
 * f.st.openDirect() or f.cell. Messages meant for the user are caught in f.st.ui and compared as
 * text.
 */
#include "PosFixture.h"
#include "ProductCardRules.h"
#include "TDDSet.h"

#include <QSqlRecord>
#include <QtTest>

// Each private slot is one Qt test function; a slot with a matching _data slot runs once per row
// that slot adds, and the backend macro reads that row's "backend" column.
class tst_TFDM : public QObject
{
    Q_OBJECT

private slots:
    // Shared backend rows; the hand-written _data slots below add the same "backend" column for
    // sqlite and postgres and then columns of their own.
    void newCheckTakesItsIdAndDefaults_data() { TestStation::addBackendRows(); }
    void newCheckTakesItsIdAndDefaults()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        // Seeding the check counter makes the new id predictable.
        f.exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES ('ADISYON',42)"));
        // Department 05's standard discount rate is set to 7, which the new header takes as
        // INDORAN.
        f.setting(QStringLiteral("İndirim Oranları"),
                  QStringLiteral("05 Kodlu Departman Standart İndirim Oranı"),
                  QStringLiteral("7"));
        // A service rate that is not a number: the header ends with SERVISORAN 0.
        f.setting(QStringLiteral("İndirim Oranları"),
                  QStringLiteral("05 Kodlu Departman Standart Servis Oranı"),
                  QStringLiteral("x"));
        TFDM &fdm = *f.fdm;
        QVERIFY(fdm.NewCheck(QStringLiteral("12")));
        // 5000042 = 5 x 1,000,000 + 42: department "05" as a number, times a million, plus the
        // counter value as it stood before NewCheck advanced it.
        QCOMPARE(fdm.CheckId(), qint64(5000042));
        // The counter row moved from 42 to 43, so the next check gets 5000043.
        QCOMPARE(
            f.cell(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='ADISYON'")).toInt(),
            43);
        QVERIFY(fdm.SaveCheck());

        // The read goes through the fixture's direct connection, not the module's own, so it sees
        // only what SaveCheck actually stored.
        auto db = f.st.openDirect();
        QSqlQuery q = db->query(QStringLiteral(
            "SELECT DEPKODU,MASANO,TARIH,GARSONKODU,KASIYER,YETKILIKODU,TUR,FKISINO,KISI,DIRTY,"
            "FISLI,MODANO,INDORAN,SERVISORAN,ASAATI,TOPLAM FROM ADISYON WHERE FISCOUNTER=5000042"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("05"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("12"));
        QCOMPARE(SqlDialect::toDate(q.value(2)), f.sdm().ProgramDate());
        // G1 and KAS1 are the fixture station's waiter and cashier; the cashier fills both KASIYER
        // and YETKILIKODU.
        QCOMPARE(q.value(3).toString(), QStringLiteral("G1"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("KAS1"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("KAS1"));
        QCOMPARE(q.value(6).toString(), QStringLiteral("SATIS"));
        // FKISINO is compared as text "1", while KISI, DIRTY and FISLI are compared as numbers.
        QCOMPARE(q.value(7).toString(), QStringLiteral("1"));
        QCOMPARE(q.value(8).toInt(), 0);
        QCOMPARE(q.value(9).toInt(), 0);
        QCOMPARE(q.value(10).toInt(), 1);
        QCOMPARE(q.value(11).toString(), QStringLiteral("T9999"));
        // INDORAN comes from the 7 set above; SERVISORAN is 0 because "x" could not be read as a
        // rate.
        QCOMPARE(q.value(12).toDouble(), 7.0);
        QCOMPARE(q.value(13).toDouble(), 0.0);
        // ASAATI is the fixture clock's time at NewCheck, with its time part kept.
        QCOMPARE(SqlDialect::toDateTime(q.value(14)), f.st.clock.time);
        QCOMPARE(q.value(15).toDouble(), 0.0);
    }

    // Backend rows written by hand so each can carry a department code and the check id it must
    // produce.
    void checkIdsOfOtherDepartments_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("department");
        QTest::addColumn<qint64>("expected");
        for (const char *b : {"sqlite", "postgres"}) {
            const QString backend = QString::fromLatin1(b);
            // A department code that is not a number gives a multiplier of 1: the first check is
            // 1,000,001.
            QTest::addRow("%s-text", b) << backend << QStringLiteral("BAR") << qint64(1000001);
            // Beyond 32 bits: 2148 x 1,000,000 does not fit an int.
            QTest::addRow("%s-2148", b) << backend << QStringLiteral("2148") << qint64(2148000001);
        }
    }
    // With no counter row seeded, the first check of a department ends in 1.
    void checkIdsOfOtherDepartments()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, department);
        QFETCH(qint64, expected);
        PosFixture f(backend, department);
        // Table "1" for a new check in the fixture's department.
        QVERIFY(f.fdm->NewCheck(QStringLiteral("1")));
        QCOMPARE(f.fdm->CheckId(), expected);
        QVERIFY(f.fdm->AddLine(1) >= 0);
        QVERIFY(f.fdm->SaveCheck());
        // An empty table name and the id open the check by id alone.
        QVERIFY(f.fdm->OpenCheck(QString(), expected));
        QCOMPARE(f.fdm->LineCount(), 1);
        // The id on the line must survive as a 64-bit value when written and read back, not only
        // on the header.
        QCOMPARE(f.fdm->Line(0, QStringLiteral("FISCOUNTER")).toLongLong(), expected);
        // A split check takes the plain counter value.
        QCOMPARE(f.fdm->NewSplitCheckId(), qint64(2));
    }

    // Product 1 has a card price of 10 and product 2 of 30, as the pricing rows below show.
    void totalsFollowLinesDiscountAndService_data() { TestStation::addBackendRows(); }
    void totalsFollowLinesDiscountAndService()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        TFDM &fdm = *f.fdm;
        QVERIFY(fdm.NewCheck(QStringLiteral("3")));
        // Two of product 1: a line of 20, which then gets a line discount given as a fraction
        // (0.10), while header rates below are given in percent (10).
        const int cola = fdm.AddLine(1, 2);
        QVERIFY(fdm.SetLine(cola, QStringLiteral("INDORAN"), 0.10));
        QVERIFY(fdm.AddLine(2) >= 0);
        QVERIFY(fdm.SetHeader(QStringLiteral("INDORAN"), 10));
        QVERIFY(fdm.SetHeader(QStringLiteral("SERVISORAN"), 10));
        // Gross 20 + 30 = 50. The line discount is 10 % of 20 = 2, the header discount is 10 % of
        // 50 - 2 = 48, that is 4.80, and the service is 10 % of 48 - 4.80 = 43.20, that is 4.32;
        // the total is 43.20 + 4.32 = 47.52.
        QCOMPARE(fdm.Header(QStringLiteral("STOPLAM")).toDouble(), 50.0);
        QCOMPARE(fdm.Header(QStringLiteral("INDTOPLAM")).toDouble(), 2.0);
        QCOMPARE(fdm.Header(QStringLiteral("INDTUTAR")).toDouble(), 4.80);
        QCOMPARE(fdm.Header(QStringLiteral("SERVISTUTAR")).toDouble(), 4.32);
        QCOMPARE(fdm.Header(QStringLiteral("TOPLAM")).toDouble(), 47.52);
        // TotalDiscount adds the line and header discounts: 2 + 4.80 = 6.80.
        QCOMPARE(fdm.TotalDiscount(), 6.80);
        // The fraction 0.10 is shown as the text "% 10".
        QCOMPARE(fdm.LineDiscountText(cola), QStringLiteral("% 10"));
        // KSAATI already holds a value on a check that has been neither saved nor closed.
        QCOMPARE(fdm.Header(QStringLiteral("KSAATI")).isNull(), false);
        const qint64 id = fdm.CheckId();
        QVERIFY(fdm.SaveCheck());

        // Reopening by table name finds the same check by its id.
        QVERIFY(fdm.OpenCheck(QStringLiteral("3")));
        QCOMPARE(fdm.CheckId(), id);
        // TotalAtOpening is the TOPLAM stored by the save, before any new change.
        QCOMPARE(fdm.TotalAtOpening(), 47.52);
        QCOMPARE(fdm.LineCount(), 2);
        // LineAmount is the gross line (2 x 10) and LineDiscount its own 10 %.
        QCOMPARE(fdm.LineAmount(0), 20.0);
        QCOMPARE(fdm.LineDiscount(0), 2.0);
        // The stored line amount is the line's own.
        QCOMPARE(f.cell(QStringLiteral("SELECT SUM(TUTAR) FROM ADSSATIR WHERE FISCOUNTER=?"), {id})
                     .toDouble(),
                 50.0);
    }

    // Every amount of the totals is kept to the kuruş, and the total is made of the kept
    // parts, so the figures printed on a check add up. Lines are "quantity x price", with
    // "@ line discount %" where they have one.
    void totalsAreKeptToTheKurus_data()
    {
        // Each row gives the lines as text and the five header figures it must produce: gross,
        // line discounts, header discount, service and total.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<double>("discountRate");
        QTest::addColumn<double>("serviceRate");
        QTest::addColumn<double>("gross");
        QTest::addColumn<double>("lineDiscount");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("service");
        QTest::addColumn<double>("total");
        for (const char *b : {"sqlite", "postgres"}) {
            // Adds one row per backend; the expected list is read in the column order above, so it
            // must hold exactly five figures.
            auto row = [b](const char *name,
                           const char *lines,
                           double discountRate,
                           double serviceRate,
                           QList<double> expected) {
                QTest::addRow("%s-%s", b, name)
                    << QString::fromLatin1(b) << QString::fromLatin1(lines) << discountRate
                    << serviceRate << expected.at(0) << expected.at(1) << expected.at(2)
                    << expected.at(3) << expected.at(4);
            };
            // 0.333 of discount is 0.33; the service is 10 % of 9.67.
            row("discount and service", "1x10.00", 3.33, 10, {10.0, 0.0, 0.33, 0.97, 10.64});
            // 1.5075 of line discount, 0.854 of service.
            row("line discount", "3x3.35@15", 0, 10, {10.05, 1.51, 0.0, 0.85, 9.39});
            // Line discounts 1.0375 and 0.3995; 1.11375 of discount; 1.6488 of service.
            row("both discounts",
                "2x4.15@12.5, 1x7.99@5",
                7.5,
                12,
                {16.29, 1.44, 1.11, 1.65, 15.39});
            // 7.35 x 12.5 % = 0.91875, kept as 0.92; the total is 7.35 + 0.92 = 8.27.
            row("service only", "3x2.45", 0, 12.5, {7.35, 0.0, 0.0, 0.92, 8.27});
            // A void line nets its sale: 0.8325 of discount, 0.3776 of service.
            row("void line", "2x5.55, -1x5.55", 15, 8, {5.55, 0.0, 0.83, 0.38, 5.10});
            // A fraction of a portion: 13.05 + 2.35; 1.86625 of discount, 0.9795 of service.
            row("half portions",
                "1.5x8.70, 1x2.35@20",
                12.5,
                7.5,
                {15.40, 0.47, 1.87, 0.98, 14.04});
        }
    }
    void totalsAreKeptToTheKurus()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, lines);
        QFETCH(double, discountRate);
        QFETCH(double, serviceRate);
        QFETCH(double, gross);
        QFETCH(double, lineDiscount);
        QFETCH(double, discount);
        QFETCH(double, service);
        QFETCH(double, total);
        PosFixture f(backend);
        TFDM &fdm = *f.fdm;
        QVERIFY(fdm.NewCheck(QStringLiteral("21")));
        // Lines are split on commas, each line on '@' into amount and discount, and the amount on
        // 'x' into quantity and unit price.
        for (const QString &line : lines.split(u',')) {
            const QStringList parts = line.trimmed().split(u'@');
            const QStringList amount = parts.at(0).split(u'x');
            const int row = fdm.AddLine(1, amount.at(0).toDouble());
            QVERIFY(row >= 0);
            QVERIFY(fdm.SetLine(row, QStringLiteral("BIRIMFIYAT"), amount.at(1).toDouble()));
            // The line discount is typed in percent but stored on the line as a fraction, hence
            // the division by 100.
            if (parts.size() > 1)
                QVERIFY(fdm.SetLine(row, QStringLiteral("INDORAN"), parts.at(1).toDouble() / 100));
        }
        // Header rates are set last, so the figures compared are the ones after every line is in.
        QVERIFY(fdm.SetHeader(QStringLiteral("INDORAN"), discountRate));
        QVERIFY(fdm.SetHeader(QStringLiteral("SERVISORAN"), serviceRate));
        // Field names double as the SELECT list below, so their order must match the expected
        // list.
        const QStringList fields{QStringLiteral("STOPLAM"),
                                 QStringLiteral("INDTOPLAM"),
                                 QStringLiteral("INDTUTAR"),
                                 QStringLiteral("SERVISTUTAR"),
                                 QStringLiteral("TOPLAM")};
        const QList<double> expected{gross, lineDiscount, discount, service, total};
        // A QCOMPARE that fails inside the lambda returns only from the lambda, so the test checks
        // currentTestFailed after it and stops there.
        auto compareHeader = [&]() {
            for (int i = 0; i < fields.size(); ++i)
                QCOMPARE(fdm.Header(fields.at(i)).toDouble(), expected.at(i));
        };
        compareHeader();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(fdm.SaveCheck());

        // What the database keeps is the same to the kuruş.
        auto db = f.st.openDirect();
        // The same five columns read from the saved header row of this check.
        QSqlQuery q = db->query(QStringLiteral("SELECT ") + fields.join(u',')
                                    + QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=?"),
                                {fdm.CheckId()});
        QVERIFY(q.next());
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(q.value(i).toDouble(), expected.at(i));

        // Reopened and added up again, the check keeps its figures.
        QVERIFY(fdm.OpenCheck(QStringLiteral("21")));
        // Adding up the reopened lines again must give the same rounded figures, not drift by a
        // kuruş.
        fdm.RecalculateTotals();
        compareHeader();
    }

    // A save the database refuses half-way (here at the third new line) writes nothing: the
    // database stays as it was, and the check stays loaded with every change, so that it can
    // be saved again once the cause is gone.
    void aRefusedLineLeavesTheDatabaseAsItWas_data()
    {
        // Each backend runs twice: once on a check never saved and once on a saved check with an
        // edited and a deleted line besides the refused ones.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("savedBefore");
        for (const char *b : {"sqlite", "postgres"}) {
            QTest::addRow("%s-new check", b) << QString::fromLatin1(b) << false;
            QTest::addRow("%s-saved check", b) << QString::fromLatin1(b) << true;
        }
    }
    void aRefusedLineLeavesTheDatabaseAsItWas()
    {
        VELMORA_BACKEND(backend);
        QFETCH(bool, savedBefore);
        PosFixture f(backend);
        TFDM &fdm = *f.fdm;
        QVERIFY(fdm.NewCheck(QStringLiteral("22")));
        const qint64 id = fdm.CheckId();
        // The saved check starts as 2 of product 1 and 1 of product 2; afterwards its first line
        // becomes 3 of product 1 and its second is deleted.
        if (savedBefore) {
            fdm.AddLine(1, 2);
            fdm.AddLine(2);
            fdm.RecalculateTotals();
            QVERIFY(fdm.SaveCheck());
            QVERIFY(fdm.OpenCheck(QString(), id));
            // A changed and a deleted line besides the new ones.
            QVERIFY(fdm.SetLine(0, QStringLiteral("ADET"), 3));
            QVERIFY(fdm.DeleteLine(1));
        }
        // The database refuses a line of 7.
        if (backend == TestStation::Backend::Sqlite) {
            // SQLite raises from the trigger itself when a line of quantity 7 is inserted.
            f.exec(QStringLiteral("CREATE TRIGGER REFUSE_SEVEN BEFORE INSERT ON ADSSATIR "
                                  "WHEN NEW.ADET = 7 BEGIN SELECT RAISE(ABORT, 'yedi olmaz'); "
                                  "END"));
        } else {
            // PostgreSQL needs a trigger function first, then a row trigger that calls it.
            f.exec(QStringLiteral("CREATE FUNCTION REFUSE_SEVEN() RETURNS trigger AS $$ BEGIN "
                                  "IF NEW.ADET = 7 THEN RAISE EXCEPTION 'yedi olmaz'; END IF; "
                                  "RETURN NEW; END $$ LANGUAGE plpgsql"));
            f.exec(QStringLiteral("CREATE TRIGGER REFUSE_SEVEN BEFORE INSERT ON ADSSATIR "
                                  "FOR EACH ROW EXECUTE FUNCTION REFUSE_SEVEN()"));
        }
        // Three new lines: 2 of product 7, 1 of product 1 and 7 of product 2; only the last has
        // quantity 7, so the refusal comes after two other inserts of the same save.
        QVERIFY(fdm.AddLine(7, 2) >= 0);
        QVERIFY(fdm.AddLine(1) >= 0);
        QVERIFY(fdm.AddLine(2, 7) >= 0);
        QVERIFY(fdm.SetHeader(QStringLiteral("INDORAN"), 10));
        // Lists each loaded line as "quantity x product" to compare what the module holds.
        auto lines = [&]() {
            QStringList out;
            for (int row = 0; row < fdm.LineCount(); ++row)
                out << QStringLiteral("%1x%2")
                           .arg(fdm.Line(row, QStringLiteral("ADET")).toDouble())
                           .arg(fdm.Line(row, QStringLiteral("STOKID")).toInt());
            return out;
        };
        // The edited old line comes first, then the new lines in the order added; the deleted
        // product 2 line is gone.
        const QStringList expectedLines = savedBefore ? QStringList{"3x1", "2x7", "1x1", "7x2"}
                                                      : QStringList{"2x7", "1x1", "7x2"};
        // 3 x 10 + 2 x 2 + 10 + 7 x 30 less 10 %, or the same without the first line.
        const double expectedTotal = savedBefore ? 228.6 : 201.6;
        QCOMPARE(lines(), expectedLines);
        QCOMPARE(fdm.Header(QStringLiteral("TOPLAM")).toDouble(), expectedTotal);

        auto db = f.st.openDirect();
        // Dumps every column of every header and line row, with nulls marked, so any write at all
        // would show up in the comparison.
        auto databaseRows = [&]() {
            QStringList out;
            for (const char *sql : {"SELECT * FROM ADISYON ORDER BY FISCOUNTER",
                                    "SELECT * FROM ADSSATIR ORDER BY COUNTER"}) {
                QSqlQuery q = db->query(QString::fromLatin1(sql));
                while (q.next()) {
                    QStringList cells;
                    for (int i = 0; i < q.record().count(); ++i)
                        cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
                    out << cells.join(u'|');
                }
            }
            return out;
        };
        const QStringList before = databaseRows();
        // The saved check has its header and two lines in the database, since the edit and the
        // delete are still only in memory; the new check has nothing.
        QCOMPARE(before.size(), savedBefore ? 3 : 0);
        // Clearing the stub first means the single message counted comes from this save.
        f.st.ui.clear();
        QVERIFY(!fdm.SaveCheck());
        // Neither the header nor the two lines inserted before the refused one are left behind.
        QCOMPARE(databaseRows(), before);
        QCOMPARE(f.st.ui.messages.size(), 1);
        // The message starts with a fixed prefix; the database's own text follows it.
        QVERIFY2(
            f.st.ui.messageTexts().first().startsWith(QStringLiteral("Adisyon Kaydedilemedi: ")),
            qPrintable(f.st.ui.messageTexts().first()));
        // After the refusal the check is still loaded, marked modified, under the same id, with
        // the same lines, discount and total.
        QVERIFY(fdm.CheckLoaded());
        QVERIFY(fdm.Modified());
        QCOMPARE(fdm.CheckId(), id);
        QCOMPARE(lines(), expectedLines);
        QCOMPARE(fdm.Header(QStringLiteral("INDORAN")).toDouble(), 10.0);
        QCOMPARE(fdm.Header(QStringLiteral("TOPLAM")).toDouble(), expectedTotal);

        // The line taken, the same check is saved in full, once.
        if (backend == TestStation::Backend::Sqlite)
            f.exec(QStringLiteral("DROP TRIGGER REFUSE_SEVEN"));
        else
            f.exec(QStringLiteral("DROP TRIGGER REFUSE_SEVEN ON ADSSATIR"));
        // On failure, the messages the stub caught are printed to show why.
        QVERIFY2(fdm.SaveCheck(), qPrintable(f.st.ui.messageTexts().join(u'|')));
        // A successful save clears the modified mark.
        QVERIFY(!fdm.Modified());
        QVERIFY(fdm.OpenCheck(QString(), id));
        QCOMPARE(lines(), expectedLines);
        // Line count equal to the loaded lines: no copy from the refused attempt and no deleted
        // line remain.
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")).toInt(),
                 expectedLines.size());
        QCOMPARE(f.cell(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=?"), {id})
                     .toDouble(),
                 expectedTotal);
    }

    // Header discount and service can be typed as a rate or as an amount; typing one sets the
    // other.
    void discountAmountAndRateAreCoupled_data() { TestStation::addBackendRows(); }
    void discountAmountAndRateAreCoupled()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        TFDM &fdm = *f.fdm;
        QVERIFY(fdm.NewCheck(QStringLiteral("4")));
        // 5 of product 2 (150) and 5 of product 1 (50): a gross of 200.
        QVERIFY(fdm.AddLine(2, 5) >= 0);
        QVERIFY(fdm.AddLine(1, 5) >= 0);
        fdm.RecalculateTotals();
        QCOMPARE(fdm.Header(QStringLiteral("STOPLAM")).toDouble(), 200.0);

        // A discount amount of 10 on 200 sets the rate to 5 %.
        QVERIFY(fdm.SetHeader(QStringLiteral("INDTUTAR"), 10));
        QCOMPARE(fdm.Header(QStringLiteral("INDORAN")).toDouble(), 5.0);
        fdm.RecalculateTotals();
        // Recalculating from the rate gives back the typed amount: 200 - 10 = 190.
        QCOMPARE(fdm.Header(QStringLiteral("INDTUTAR")).toDouble(), 10.0);
        QCOMPARE(fdm.Header(QStringLiteral("TOPLAM")).toDouble(), 190.0);

        // A typed service amount sets its rate: 19 of 190 is 10 %.
        QVERIFY(fdm.SetHeader(QStringLiteral("SERVISTUTAR"), 19));
        QCOMPARE(fdm.Header(QStringLiteral("SERVISORAN")).toDouble(), 10.0);
        // 190 + 19 = 209.
        QCOMPARE(fdm.Header(QStringLiteral("TOPLAM")).toDouble(), 209.0);

        // From here the discount rate may not go above 20 %.
        f.setting(
            QStringLiteral("Adisyon"), QStringLiteral("Max Indirim Orani"), QStringLiteral("20"));
        // A rate of 30 is refused with a message, but the header is not left as it was: it is set
        // to the limit, 20 % of 200 = 40.
        QVERIFY(!fdm.SetHeader(QStringLiteral("INDORAN"), 30));
        QCOMPARE(f.st.ui.messageTexts(),
                 QStringList{QStringLiteral("Maximum İndirim Oranı Aşıldı!..")});
        QCOMPARE(fdm.Header(QStringLiteral("INDORAN")).toDouble(), 20.0);
        QCOMPARE(fdm.Header(QStringLiteral("INDTUTAR")).toDouble(), 40.0);
        // An amount over the limit ends at the limit too.
        f.st.ui.clear();
        // An amount of 100 is 50 % of 200, over the limit, so it too is refused and the header
        // ends at 20 % and 40.
        QVERIFY(!fdm.SetHeader(QStringLiteral("INDTUTAR"), 100));
        QCOMPARE(fdm.Header(QStringLiteral("INDORAN")).toDouble(), 20.0);
        QCOMPARE(fdm.Header(QStringLiteral("INDTUTAR")).toDouble(), 40.0);
    }

    void pricing_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<qint64>("product");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("happyHour");
        QTest::addColumn<QString>("message");
        // The two messages AddLine may show instead of adding a line.
        const QString unknown = QStringLiteral("Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz.");
        const QString tooDear = QStringLiteral("Birim Fiyat Maximum Tutarı Aştı : 1000");
        for (const char *b : {"sqlite", "postgres"}) {
            const QString be = QString::fromLatin1(b);
            // The setup text names which settings, rows, rates and clock changes the test applies
            // before adding the product.
            auto row = [&](const char *name,
                           qint64 product,
                           const char *setup,
                           double price,
                           bool hh,
                           const QString &message = QString()) {
                QTest::addRow("%s-%s", b, name)
                    << be << product << QString::fromLatin1(setup) << price << hh << message;
            };
            // Product 1 at its card price.
            row("card price", 1, "", 10.0, false);
            row("main currency", 7, "", 2.0, false);
            // With department prices on, the UFIYAT row for department 05 gives 12 instead of the
            // card price.
            row("department price", 1, "depprices,ufiyat", 12.0, false);
            // An UFIYAT row is ignored while department prices are off.
            row("department prices off", 1, "ufiyat", 10.0, false);
            // Product 2 has no UFIYAT row and keeps its card price of 30.
            row("department without row", 2, "depprices,ufiyat", 30.0, false);
            // A department price of 12 in USD, at the check's USD rate of 2, is 24.
            row("department price in USD", 1, "depprices,ufiyatusd,rates", 24.0, false);
            row("euro below one", 3, "rates", 10.0, false);
            row("usd factor", 4, "rates", 10.0, false);
            // Product 5 has a card price of 4 in GBP; the day's KUR4 of 3 makes it 12.
            row("other currency by KUR4", 5, "gbp", 12.0, false);
            // HORAN 50 halves product 1 to 5: half the card price of 10, not of the department
            // price of 12.
            row("happy hour by rate", 1, "hh,hhrate,depprices,ufiyat", 5.0, true);
            // A fixed happy-hour price of 7.5 on day "1", the Monday of the clock.
            row("happy hour fixed", 1, "hh,hhfixed", 7.5, true);
            // A happy-hour row has no effect while the department's happy-hour setting is off.
            row("happy hour off in department", 1, "hhrate", 10.0, false);
            // 19:00:01 is past the 19:00 end, so the normal price applies.
            row("happy hour other hours", 1, "hh,hhrate,evening", 10.0, false);
            // The rate row lists days 1 to 6; a Sunday is not among them.
            row("happy hour other day", 1, "hh,hhrate,sunday", 10.0, false);
            // manualHappyHour applies the rate even outside the hours.
            row("manual happy hour", 1, "hh,hhrate,evening,manual", 5.0, true);
            // A span from 22:00 to 02:00 counts at 01:15.
            row("over midnight", 1, "hh,hhnight,night", 5.0, true);
            // Product 6's price is above the 1000 limit, so the line is refused.
            row("above maximum", 6, "", 0.0, false, tooDear);
            // No product 99 exists.
            row("unknown product", 99, "", 0.0, false, unknown);
        }
    }
    void pricing()
    {
        VELMORA_BACKEND(backend);
        QFETCH(qint64, product);
        QFETCH(QString, setup);
        QFETCH(double, price);
        QFETCH(bool, happyHour);
        QFETCH(QString, message);
        PosFixture f(backend);
        const QStringList s = setup.split(u',', Qt::SkipEmptyParts);
        TFSDM &sdm = f.sdm();
        // 2026-12-14 is a Monday.
        f.st.clock.time = QDateTime(QDate(2026, 12, 14), QTime(17, 30));
        if (s.contains(QStringLiteral("evening")))
            f.st.clock.time = QDateTime(QDate(2026, 12, 14), QTime(19, 0, 1));
        if (s.contains(QStringLiteral("sunday")))
            f.st.clock.time = QDateTime(QDate(2026, 12, 20), QTime(17, 30));
        if (s.contains(QStringLiteral("night")))
            f.st.clock.time = QDateTime(QDate(2026, 12, 14), QTime(1, 15));
        if (s.contains(QStringLiteral("depprices")))
            f.setting(QStringLiteral("Fiyat"),
                      QStringLiteral("Departmanlarda Farklı Fiyat Uygula"),
                      QStringLiteral("1"));
        if (s.contains(QStringLiteral("ufiyat")))
            f.exec(QStringLiteral("INSERT INTO UFIYAT (DEPART,STOKID,FIYAT) VALUES ('05',1,12)"));
        if (s.contains(QStringLiteral("ufiyatusd")))
            f.exec(QStringLiteral(
                "INSERT INTO UFIYAT (DEPART,STOKID,FIYAT,DOVIZK) VALUES ('05',1,12,'USD')"));
        // GBP's KUR4 is written for the program date only.
        if (s.contains(QStringLiteral("gbp")))
            f.exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR4) VALUES (?,'GBP',3)"),
                   {sdm.DB.dialect().dateValue(sdm.ProgramDate())});
        if (s.contains(QStringLiteral("hh")))
            f.setting(QStringLiteral("Urun"),
                      QStringLiteral("05 Nolu Departmanda Happy Hour Uygula"),
                      QStringLiteral("1"));
        // Times are stored in each backend's own format through the dialect.
        const QVariant five = sdm.DB.dialect().timeValue(QTime(17, 0));
        const QVariant seven = sdm.DB.dialect().timeValue(QTime(19, 0));
        if (s.contains(QStringLiteral("hhrate")))
            f.exec(QStringLiteral("INSERT INTO HHOUR (STOKID,DEPART,GUNLER,HBASSAAT,HBITSAAT,"
                                  "HFIYAT,HORAN) VALUES (1,'05','123456',?,?,0,50)"),
                   {five, seven});
        if (s.contains(QStringLiteral("hhfixed")))
            f.exec(QStringLiteral("INSERT INTO HHOUR (STOKID,DEPART,GUNLER,HBASSAAT,HBITSAAT,"
                                  "HFIYAT,HORAN) VALUES (1,'05','1',?,?,7.5,50)"),
                   {five, seven});
        if (s.contains(QStringLiteral("hhnight")))
            f.exec(QStringLiteral("INSERT INTO HHOUR (STOKID,DEPART,GUNLER,HBASSAAT,HBITSAAT,"
                                  "HFIYAT,HORAN) VALUES (1,'05','1234567',?,?,0,50)"),
                   {sdm.DB.dialect().timeValue(QTime(22, 0)),
                    sdm.DB.dialect().timeValue(QTime(2, 0))});
        TFDM &fdm = *f.fdm;
        // Rates are set straight on the module, without LoadCheckRates.
        if (s.contains(QStringLiteral("rates"))) {
            fdm.usdRate = 2.0;
            fdm.euroRate = 0.8;
        }
        fdm.manualHappyHour = s.contains(QStringLiteral("manual"));
        QVERIFY(fdm.NewCheck(QStringLiteral("1")));
        const int row = fdm.AddLine(product);
        // On a refusal AddLine returns -1, adds no line and shows exactly the expected message.
        if (!message.isEmpty()) {
            QCOMPARE(row, -1);
            QCOMPARE(fdm.LineCount(), 0);
            QCOMPARE(f.st.ui.messageTexts(), QStringList{message});
            return;
        }
        QVERIFY2(row >= 0, qPrintable(f.st.ui.messageTexts().join(u'|')));
        QCOMPARE(fdm.Line(row, QStringLiteral("BIRIMFIYAT")).toDouble(), price);
        // The line's HHOUR flag and the visible happy-hour label both follow whether the
        // happy-hour price was used.
        QCOMPARE(fdm.Line(row, QStringLiteral("HHOUR")).toInt() != 0, happyHour);
        QCOMPARE(fdm.happyHourLabelVisible, happyHour);
        QCOMPARE(fdm.Line(row, QStringLiteral("STOKID")).toLongLong(), product);
        // A priced line shows no message.
        QVERIFY(f.st.ui.messages.isEmpty());
    }

    void menuPriceAndCheckRates_data() { TestStation::addBackendRows(); }
    void menuPriceAndCheckRates()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        TFDM &fdm = *f.fdm;
        TFSDM &sdm = f.sdm();
        f.exec(QStringLiteral("INSERT INTO UFIYAT (DEPART,STOKID,FIYAT) VALUES ('05',1,12)"));
        // With department prices off, MenuPrice returns the price it was given.
        QCOMPARE(fdm.MenuPrice(1, 10.0), 10.0);
        f.setting(QStringLiteral("Fiyat"),
                  QStringLiteral("Departmanlarda Farklı Fiyat Uygula"),
                  QStringLiteral("1"));
        QCOMPARE(fdm.MenuPrice(1, 10.0), 12.0);
        // Without a department row the given price stands.
        QCOMPARE(fdm.MenuPrice(2, 30.0), 30.0);

        const QDate date = sdm.ProgramDate();
        const QString insert
            = QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR3,KUR4) VALUES (?,?,?,?)");
        f.exec(insert, {sdm.DB.dialect().dateValue(date), QStringLiteral("USD"), 30.0, 32.0});
        f.exec(insert, {sdm.DB.dialect().dateValue(date), QStringLiteral("EURO"), 34.0, 36.0});
        // A first-of-month USD row is added only when the program date is not itself the first,
        // where it would share a date with the day's rows.
        if (date.day() != 1)
            f.exec(insert,
                   {sdm.DB.dialect().dateValue(TFSDM::FirstOfMonth(date)),
                    QStringLiteral("USD"),
                    20.0,
                    21.0});
        // By default the check rates are the day's KUR4 values.
        fdm.LoadCheckRates();
        QCOMPARE(fdm.usdRate, 32.0);
        QCOMPARE(fdm.euroRate, 36.0);
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Adisyon Doviz Kuru KUR4 yerine KUR3 Olsun"),
                  QStringLiteral("1"));
        // The setting switches to KUR3: USD 30.
        fdm.LoadCheckRates();
        QCOMPARE(fdm.usdRate, 30.0);
        const QString modeKey = QStringLiteral("Adisyon Kuru Gunluk/Ayın1/Konfig (0,1,2)");
        // Mode 1 reads the first of the month, still by KUR3: USD 20; EURO has no row that day and
        // falls back to 1. On the first of a month those are the day's own rows.
        f.setting(QStringLiteral("Adison"), modeKey, QStringLiteral("1"));
        fdm.LoadCheckRates();
        QCOMPARE(fdm.usdRate, date.day() != 1 ? 20.0 : 30.0);
        QCOMPARE(fdm.euroRate, date.day() != 1 ? 1.0 : 34.0); // no rate that day: 1
        // Mode 2 gives 1.5 and 2.1, values none of the DOVIZISL rows written here hold.
        f.setting(QStringLiteral("Adison"), modeKey, QStringLiteral("2"));
        fdm.LoadCheckRates();
        QCOMPARE(fdm.usdRate, 1.5);
        QCOMPARE(fdm.euroRate, 2.1);
        // An unknown mode leaves USD at 1.
        f.setting(QStringLiteral("Adison"), modeKey, QStringLiteral("9"));
        fdm.LoadCheckRates();
        QCOMPARE(fdm.usdRate, 1.0);

        fdm.usdRate = 2.0;
        fdm.euroRate = 4.0;
        QVERIFY(fdm.NewCheck(QStringLiteral("1")));
        // Product 2 at 30: 30 / 2 = 15 in USD and 30 / 4 = 7.5 in EURO.
        fdm.AddLine(2);
        fdm.RecalculateTotals();
        QCOMPARE(fdm.UsdTotal(), 15.0);
        QCOMPARE(fdm.EuroTotal(), 7.5);
    }

    void closingStampsTheCheckOnce_data() { TestStation::addBackendRows(); }
    void closingStampsTheCheckOnce()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        // The receipt counter is per department: ADISYONFISNO followed by the department code.
        f.exec(QStringLiteral(
            "INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES ('ADISYONFISNO05',70000)"));
        TFDM &fdm = *f.fdm;
        QVERIFY(fdm.NewCheck(QStringLiteral("12")));
        fdm.AddLine(1);
        fdm.RecalculateTotals();
        QVERIFY(fdm.SaveCheck());
        const qint64 id = fdm.CheckId();
        // A new cashier and an hour later before closing: both must appear on the stamped row.
        f.sdm().cashier = QStringLiteral("KAS2");
        f.st.clock.time = f.st.clock.time.addSecs(3600);
        // Closing takes the receipt number from the counter, prefixes the table with "Z" and
        // writes cashier and closing time in one step.
        QVERIFY(fdm.StampCheckClosed());

        auto db = f.st.openDirect();
        QSqlQuery q = db->query(QStringLiteral("SELECT FISNO,MASANO,KASIYER,YETKILIKODU,KSAATI "
                                               "FROM ADISYON WHERE FISCOUNTER=?"),
                                {id});
        QVERIFY(q.next());
        // Receipt numbers are not small integers.
        QCOMPARE(q.value(0).toInt(), 70000);
        QCOMPARE(q.value(1).toString(), QStringLiteral("Z12"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("KAS2"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("KAS2"));
        QCOMPARE(SqlDialect::toDateTime(q.value(4)), f.st.clock.time);
        // The stamp is saved, so nothing is left modified.
        QVERIFY(!fdm.Modified());

        // A second close succeeds without stamping again: the receipt number, the "Z12" table and
        // the counter at 70001 stay as they were.
        QVERIFY(fdm.StampCheckClosed());
        QCOMPARE(fdm.Header(QStringLiteral("FISNO")).toInt(), 70000);
        QCOMPARE(fdm.Header(QStringLiteral("MASANO")).toString(), QStringLiteral("Z12"));
        QCOMPARE(
            f.cell(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='ADISYONFISNO05'"))
                .toInt(),
            70001);
        // Once closed, the check is found only under its new table name.
        QVERIFY(!fdm.OpenCheck(QStringLiteral("12")));
        QVERIFY(fdm.OpenCheck(QStringLiteral("Z12")));
    }

    void cardDataChecksum_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // The rows fit one rule: under three characters fails, and otherwise the second last
        // character must equal the XOR of all characters before it; the last character plays no
        // part.
        QTest::newRow("short") << QStringLiteral("AB") << false;
        QTest::newRow("empty") << QString() << false;
        // With three characters the XOR of "A" is 'A' itself, so the first two must be equal.
        QTest::newRow("three equal") << QStringLiteral("AAx") << true;
        QTest::newRow("three differ") << QStringLiteral("ABx") << false;
        // 'A' ^ 'B' ^ 'C' = '@'
        QTest::newRow("xor") << QStringLiteral("ABC@z") << true;
        // 'A' is not the XOR '@'.
        QTest::newRow("xor wrong") << QStringLiteral("ABCAz") << false;
    }
    void cardDataChecksum()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(TFDM::CardDataChecksumOk(text), ok);
    }

    void printedLinesAreGuardedAndVoidsMarked_data() { TestStation::addBackendRows(); }
    void printedLinesAreGuardedAndVoidsMarked()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        TFDM &fdm = *f.fdm;
        QVERIFY(fdm.NewCheck(QStringLiteral("7")));
        const int row = fdm.AddLine(1);
        // YAZ 1 marks the line as printed.
        QVERIFY(fdm.SetLine(row, QStringLiteral("ACIKLAMA"), QStringLiteral("buzlu")));
        QVERIFY(fdm.SetLine(row, QStringLiteral("YAZ"), 1));
        QVERIFY(fdm.SaveCheck());
        QVERIFY(fdm.OpenCheck(QStringLiteral("7")));
        // After saving and reopening, the printed line cannot be changed or deleted; the refusal
        // shows a message and leaves the price at 10 and the check unmodified.
        QVERIFY(!fdm.SetLine(0, QStringLiteral("BIRIMFIYAT"), 5));
        QCOMPARE(f.st.ui.messageTexts(),
                 QStringList{QStringLiteral("Yazılmış Adisyonda Satır Değiştirilemez.")});
        QVERIFY(!fdm.DeleteLine(0));
        QCOMPARE(fdm.Line(0, QStringLiteral("BIRIMFIYAT")).toDouble(), 10.0);
        QVERIFY(!fdm.Modified());
        // linePassFlag lets a printed line be changed; it is cleared again at once.
        fdm.linePassFlag = true;
        QVERIFY(fdm.SetLine(0, QStringLiteral("BIRIMFIYAT"), 5));
        fdm.linePassFlag = false;

        f.st.ui.clear();
        // A negative quantity makes a void line, which gets the void mark as its description.
        const int v = fdm.AddLine(1, -1);
        QVERIFY(v >= 0);
        QCOMPARE(fdm.Line(v, QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("I P T A L"));
        // A reason typed afterwards gives way to the void mark too.
        QVERIFY(fdm.SetLine(v, QStringLiteral("ACIKLAMA"), QStringLiteral("yanlış")));
        QCOMPARE(fdm.Line(v, QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("I P T A L"));
        // The limit holds on the size of the price: -1500 is refused just like 1500.
        QVERIFY(!fdm.SetLine(v, QStringLiteral("BIRIMFIYAT"), -1500));
        QCOMPARE(f.st.ui.messageTexts(),
                 QStringList{QStringLiteral("Birim Fiyat Maximum Tutarı Aştı : 1000")});
        QVERIFY(fdm.SaveCheck());
        // Both the void mark and the changed price of the printed line are saved.
        QCOMPARE(f.cell(QStringLiteral("SELECT ACIKLAMA FROM ADSSATIR WHERE ADET<0")).toString(),
                 QStringLiteral("I P T A L"));
        QCOMPARE(f.cell(QStringLiteral("SELECT BIRIMFIYAT FROM ADSSATIR WHERE ADET>0")).toDouble(),
                 5.0);
    }

    void unloadDiscardsAndDeleteRecalculates_data() { TestStation::addBackendRows(); }
    void unloadDiscardsAndDeleteRecalculates()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        TFDM &fdm = *f.fdm;
        QVERIFY(fdm.NewCheck(QStringLiteral("8")));
        fdm.AddLine(1);
        fdm.AddLine(2);
        QVERIFY(fdm.SaveCheck());
        QVERIFY(fdm.OpenCheck(QStringLiteral("8")));
        // A delete and an add, both only in memory.
        QVERIFY(fdm.DeleteLine(0));
        fdm.AddLine(2);
        // Unloading throws away the unsaved delete and add; reopening shows the two saved lines.
        fdm.UnloadCheck();
        QVERIFY(!fdm.CheckLoaded());
        QVERIFY(fdm.OpenCheck(QStringLiteral("8")));
        QCOMPARE(fdm.LineCount(), 2);

        // With this setting each delete recalculates: removing product 1 (10) leaves 30 of product
        // 2.
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Her Satırdan Sonra Toplamı Hesapla"),
                  QStringLiteral("1"));
        QVERIFY(fdm.DeleteLine(0));
        QCOMPARE(fdm.Header(QStringLiteral("TOPLAM")).toDouble(), 30.0);
        // While dispatchRunning is set, an add and a delete leave TOPLAM at 30 and the save writes
        // only product 2's line.
        fdm.dispatchRunning = true;
        fdm.AddLine(1);
        QVERIFY(fdm.DeleteLine(1));
        QCOMPARE(fdm.Header(QStringLiteral("TOPLAM")).toDouble(), 30.0);
        fdm.dispatchRunning = false;
        QVERIFY(fdm.SaveCheck());
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")).toInt(), 1);
        QCOMPARE(f.cell(QStringLiteral("SELECT STOKID FROM ADSSATIR")).toInt(), 2);
    }

    void saveIsOneStatementPerChangedLine_data() { TestStation::addBackendRows(); }
    void saveIsOneStatementPerChangedLine()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        TFDM &fdm = *f.fdm;
        TVelmoraDB &db = f.sdm().DB;
        QVERIFY(fdm.NewCheck(QStringLiteral("9")));
        // Five lines of product 1, each 1 unit.
        for (int i = 0; i < 5; ++i)
            fdm.AddLine(1);
        quint64 before = db.statementCount();
        QVERIFY(fdm.SaveCheck());
        // BEGIN, the header, five lines, COMMIT.
        QCOMPARE(db.statementCount() - before, quint64(8));
        QVERIFY(fdm.SetLine(2, QStringLiteral("ADET"), 3));
        QVERIFY(fdm.DeleteLine(4));
        QVERIFY(fdm.DeleteLine(3));
        before = db.statementCount();
        QVERIFY(fdm.SaveCheck());
        // The two deleted lines go out as a single statement.
        QCOMPARE(db.statementCount() - before, quint64(5)); // BEGIN, header, delete, update, COMMIT
        before = db.statementCount();
        QVERIFY(fdm.SaveCheck());
        QCOMPARE(db.statementCount(), before); // nothing changed, nothing sent
        // 1 + 1 + 3 from the three lines left.
        QCOMPARE(f.cell(QStringLiteral("SELECT SUM(ADET) FROM ADSSATIR")).toDouble(), 5.0);
    }

    void aSaveOverAnotherStationsChangeIsRefused_data() { TestStation::addBackendRows(); }
    void aSaveOverAnotherStationsChangeIsRefused()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        TFDM &fdm = *f.fdm;
        QVERIFY(fdm.NewCheck(QStringLiteral("10")));
        fdm.AddLine(1);
        QVERIFY(fdm.SaveCheck());
        const qint64 id = fdm.CheckId();

        // A second station with its own connection.
        ScriptedUserInteraction ui2;
        // A second station with its own stub, connection, department and waiter, sharing the
        // fixture's clock.
        TFSDM other(f.st.station, ui2, f.st.clock);
        QString error;
        QVERIFY2(other.DB.open(f.st.params(), &error), qPrintable(error));
        other.departmentCode = QStringLiteral("05");
        other.waiterCode = QStringLiteral("G2");
        TFDM fdm2(other);
        // Both stations now hold the same saved check.
        QVERIFY(fdm2.OpenCheck(QString(), id));

        QVERIFY(fdm.OpenCheck(QString(), id));
        fdm.AddLine(2);
        fdm.RecalculateTotals();
        // The first station adds product 2 and saves: two lines, total 40.
        QVERIFY(fdm.SaveCheck());

        fdm2.AddLine(1, 3);
        fdm2.RecalculateTotals();
        // The second station's copy is older than the row now stored, so its save is refused with
        // a message and the database keeps the first station's work.
        QVERIFY(!fdm2.SaveCheck());
        QCOMPARE(ui2.messageTexts(),
                 QStringList{QStringLiteral("Bu Adisyon Başka Bir Terminalde Değiştirilmiş; "
                                            "Değişiklikleriniz Kaydedilmedi. Adisyonu Yeniden "
                                            "Açınız.")});
        // The refused changes stay in memory, marked modified.
        QVERIFY(fdm2.Modified());
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")).toInt(), 2);
        QCOMPARE(f.cell(QStringLiteral("SELECT TOPLAM FROM ADISYON")).toDouble(), 40.0);
        // Reopened, the second station sees the first one's work and can go on.
        QVERIFY(fdm2.OpenCheck(QString(), id));
        QCOMPARE(fdm2.LineCount(), 2);
        fdm2.AddLine(1);
        QVERIFY(fdm2.SaveCheck());
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")).toInt(), 3);

        // A check that is gone says so.
        QVERIFY(fdm.OpenCheck(QString(), id));
        // The header row is deleted behind the first station's back.
        f.exec(QStringLiteral("DELETE FROM ADISYON"));
        ui2.clear();
        f.st.ui.clear();
        fdm.AddLine(1);
        // A check whose header row is gone gets a different message from a changed one.
        QVERIFY(!fdm.SaveCheck());
        QCOMPARE(f.st.ui.messageTexts(),
                 QStringList{QStringLiteral("Bu Adisyon Başka Bir Terminalde Kapatılmış veya "
                                            "Silinmiş; Değişiklikleriniz Kaydedilmedi.")});
    }

    void mergeCheckLines_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("acrossPersons");
        for (const char *b : {"sqlite", "postgres"}) {
            // Rows run with the setting off (merge only within one person) and on (merge across
            // persons).
            QTest::addRow("%s-by person", b) << QString::fromLatin1(b) << false;
            QTest::addRow("%s-across persons", b) << QString::fromLatin1(b) << true;
        }
    }
    void mergeCheckLines()
    {
        VELMORA_BACKEND(backend);
        QFETCH(bool, acrossPersons);
        PosFixture f(backend);
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Ayni Urunu Farkli Kiside de Birlestir"),
                  acrossPersons ? QStringLiteral("1") : QStringLiteral("0"));
        TFDM &fdm = *f.fdm;
        QVERIFY(fdm.NewCheck(QStringLiteral("11")));
        // Adds a line, gives it a person in H and marks it sent with SIP 1.
        auto sent = [&](qint64 product, double qty, int person) {
            const int r = fdm.AddLine(product, qty);
            fdm.SetLine(r, QStringLiteral("H"), person);
            fdm.SetLine(r, QStringLiteral("SIP"), 1);
            return r;
        };
        sent(1, 2, 1);
        sent(1, 1, 2);
        sent(2, 2, 1);
        // The void cancels product 2's sale: after the merge one line of 0 with the void mark
        // remains.
        sent(2, -2, 1); // a void nets the sale
        // A waste line (ZAYII 1) is not merged with the sales of the same product.
        const int waste = sent(1, 1, 1);
        fdm.SetLine(waste, QStringLiteral("ZAYII"), 1);
        // Two unsent lines of product 1 with person 0: merged into 5, still unsent.
        fdm.AddLine(1, 4); // not sent yet, person 0
        fdm.AddLine(1, 1);
        // In tpos mode with print-and-leave set, AddInfoLine writes an info line with STOKID -1.
        fdm.tposMode = true;
        fdm.printAndLeave = true;
        QVERIFY(fdm.AddInfoLine(QStringLiteral("Masa 11 için not")));
        fdm.printAndLeave = false;
        QVERIFY(fdm.SaveCheck());
        const qint64 id = fdm.CheckId();
        // A line a handheld terminal wrote meanwhile, which this station never read.
        f.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,SIP,YAZ,"
                              "GARSONKODU,H) VALUES (?,1,5,10,1,0,'G1',1)"),
               {id});

        // Merging rewrites the saved lines: sent lines become printed (YAZ 1) and carry TUTAR from
        // quantity x price; the directly inserted line keeps its values and stays last.
        QVERIFY(fdm.MergeCheckLines());
        auto db = f.st.openDirect();
        QSqlQuery q = db->query(QStringLiteral("SELECT STOKID,H,ADET,SIP,YAZ,COALESCE(ZAYII,0),"
                                               "ACIKLAMA,TUTAR FROM ADSSATIR WHERE FISCOUNTER=? "
                                               "ORDER BY COUNTER"),
                                {id});
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1/%2/%3/sip%4/yaz%5/z%6/%7/%8")
                        .arg(q.value(0).toInt())
                        .arg(q.value(1).toInt())
                        .arg(q.value(2).toDouble())
                        .arg(q.value(3).toInt())
                        .arg(q.value(4).toInt())
                        .arg(q.value(5).toInt())
                        .arg(q.value(6).toString())
                        .arg(q.value(7).toDouble());
        // Across persons 2 + 1 of product 1 become 3 under person 1 (30); by person they stay 2
        // (20) and 1 (10).
        const QStringList expected
            = acrossPersons ? QStringList{QStringLiteral("1/1/3/sip1/yaz1/z0//30"),
                                          QStringLiteral("2/1/0/sip1/yaz1/z0/I P T A L/0"),
                                          QStringLiteral("1/1/1/sip1/yaz1/z1//10"),
                                          QStringLiteral("1/0/5/sip0/yaz0/z0//50"),
                                          QStringLiteral("-1/0/0/sip0/yaz0/z0/Masa 11 için not/0"),
                                          QStringLiteral("1/1/5/sip1/yaz0/z0//0")}
                            : QStringList{QStringLiteral("1/1/2/sip1/yaz1/z0//20"),
                                          QStringLiteral("1/2/1/sip1/yaz1/z0//10"),
                                          QStringLiteral("2/1/0/sip1/yaz1/z0/I P T A L/0"),
                                          QStringLiteral("1/1/1/sip1/yaz1/z1//10"),
                                          QStringLiteral("1/0/5/sip0/yaz0/z0//50"),
                                          QStringLiteral("-1/0/0/sip0/yaz0/z0/Masa 11 için not/0"),
                                          QStringLiteral("1/1/5/sip1/yaz0/z0//0")};
        QCOMPARE(rows, expected);
        // The module shows the merged lines, info lines aside.
        QCOMPARE(fdm.LineCount(), expected.size() - 1);
        // After merging the module holds what was written, so it is unmodified and can take and
        // save another line.
        QVERIFY(!fdm.Modified());
        fdm.AddLine(2);
        QVERIFY(fdm.SaveCheck());
    }

    void foodDrinkAndOtherShares_data() { TestStation::addBackendRows(); }
    void foodDrinkAndOtherShares()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        TFDM &fdm = *f.fdm;
        QVERIFY(fdm.NewCheck(QStringLiteral("13")));
        // Shares follow each line's own category; the values 30, 20 and 10 make a gross of 60.
        fdm.AddLine(2);                      // food 30
        fdm.AddLine(1, 2);                   // drink 20
        const int tea = fdm.AddLine(5, 2.5); // other 10 (4 x 2.5, GBP without rate)
        QVERIFY(tea >= 0);
        QVERIFY(fdm.SetHeader(QStringLiteral("INDORAN"), 10));
        QVERIFY(fdm.SaveCheck());
        // Works on the saved check: the 10 % discount leaves 54, split as 30, 20 and 10 each less
        // 10 %: 27, 18 and 9.
        QVERIFY(fdm.ComputeFoodDrinkTotals());
        QCOMPARE(fdm.Header(QStringLiteral("TOPLAM")).toDouble(), 54.0);
        QCOMPARE(fdm.Header(QStringLiteral("YTOPLAM")).toDouble(), 27.0);
        QCOMPARE(fdm.Header(QStringLiteral("ITOPLAM")).toDouble(), 18.0);
        QCOMPARE(fdm.Header(QStringLiteral("DTOPLAM")).toDouble(), 9.0);
    }

    void posMessageGoesThroughTheUser()
    {
        // Needs no saved data, so it runs on SQLite only with a quietly started station.
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFDM fdm(*st.sdm);
        // A message without a cancel button returns 1.
        QCOMPARE(fdm.PosMessage(QStringLiteral("Happy Hour Uygulamasi Bu Adisyon İçin Devrede..."),
                                false,
                                0,
                                QStringLiteral("blue")),
                 1);
        // The stub's next answer is "no", so the message with a cancel button returns 2.
        st.ui.answer(false);
        QCOMPARE(fdm.PosMessage(QStringLiteral("Emin misiniz?"), true, 20, QStringLiteral("red")),
                 2);
        QCOMPARE(st.ui.posMessages.size(), 2);
        // A font size of 0 is shown as 10; 20 is kept.
        QCOMPARE(st.ui.posMessages.at(0).fontSize, 10);
        QCOMPARE(st.ui.posMessages.at(0).colour, QStringLiteral("blue"));
        QCOMPARE(st.ui.posMessages.at(1).fontSize, 20);
        QVERIFY(st.ui.posMessages.at(1).showCancel);
    }

    void departmentsAreSeeded_data() { TestStation::addBackendRows(); }
    void departmentsAreSeeded()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        // Both tables are emptied so seeding has something to do.
        f.exec(QStringLiteral("DELETE FROM DEPART"));
        f.exec(QStringLiteral("DELETE FROM MASALAR"));
        // Seeding writes four departments and one table.
        QVERIFY(f.fdm->SeedDepartments());
        auto db = f.st.openDirect();
        QSqlQuery q = db->query(QStringLiteral("SELECT KODU,ADI,TUR,YI FROM DEPART ORDER BY KODU"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + u' ' + q.value(1).toString() + u' '
                        + q.value(2).toString() + q.value(3).toString();
        QCOMPARE(rows,
                 (QStringList{QStringLiteral("01 RESTORAN B1"),
                              QStringLiteral("02 BAR B1"),
                              QStringLiteral("03 LOBBY BAR B1"),
                              QStringLiteral("04 HAVUZ B1")}));
        QCOMPARE(f.cell(QStringLiteral("SELECT KISIS FROM MASALAR WHERE DEPART='01' AND "
                                       "MASANO='01'"))
                     .toInt(),
                 2);
        // A second run leaves a filled table alone.
        QVERIFY(f.fdm->SeedDepartments());
        // With the tables already filled, nothing is added: still four departments and one table.
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM DEPART")).toInt(), 4);
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM MASALAR")).toInt(), 1);
    }

    void productCardServices_data() { TestStation::addBackendRows(); }
    void productCardServices()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        f.exec(QStringLiteral("UPDATE STOK SET SONALIS=4 WHERE STOKID=1"));
        f.exec(QStringLiteral("UPDATE STOK SET SONALIS=10 WHERE STOKID=7"));
        // Product 2's recipe: 0.5 of product 1 (last bought at 4) and 1.25 of product 7 (at 10).
        f.exec(QStringLiteral("INSERT INTO RECETE (STOKID,HSTOKID,ORAN) VALUES (2,1,0.5)"));
        f.exec(QStringLiteral("INSERT INTO RECETE (STOKID,HSTOKID,ORAN) VALUES (2,7,1.25)"));
        // 0.5 x 4 + 1.25 x 10 = 2 + 12.5 = 14.5.
        QVERIFY(f.fdm->UpdateRecipeCost(2));
        QCOMPARE(f.cell(QStringLiteral("SELECT MALIYET FROM STOK WHERE STOKID=2")).toDouble(),
                 14.5);
        // While recipesLoading is set, the cost is not recalculated from the now empty recipe.
        f.fdm->recipesLoading = true;
        f.exec(QStringLiteral("DELETE FROM RECETE"));
        QVERIFY(f.fdm->UpdateRecipeCost(2));
        QCOMPARE(f.cell(QStringLiteral("SELECT MALIYET FROM STOK WHERE STOKID=2")).toDouble(),
                 14.5);

        QVERIFY(f.fdm->RoundTargetPrice());
        f.exec(QStringLiteral("UPDATE STOK SET GRUP='7' WHERE STOKID=1"));
        // Group 8 has no products; group 7 now holds product 1, so it cannot be deleted.
        QVERIFY(f.fdm->ProductGroupDeletable(QStringLiteral("8")));
        QVERIFY(!f.fdm->ProductGroupDeletable(QStringLiteral("7")));
        QCOMPARE(f.st.ui.messageTexts(),
                 QStringList{QStringLiteral("7 Kodlu Karta Ait Stok Kartları Bulunmaktadır; Grup "
                                            "Kartıni Silemezsiniz")});
    }

    void recipeLineNeedsStockItem_data() { TestStation::addBackendRows(); }
    void recipeLineNeedsStockItem()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        f.exec(QStringLiteral("UPDATE STOK SET SONALIS=4.35 WHERE STOKID=1"));
        f.exec(QStringLiteral("UPDATE STOK SET MALIYET=9 WHERE STOKID=2"));
        TFSDM &sdm = *f.st.sdm;
        // A dataset on RECETE with the product card's recipe rules attached, so posting and
        // deleting a line runs them.
        TDDSet recipe(sdm);
        recipe.eTableName = QStringLiteral("RECETE");
        ProductCardRules::AttachRecipeLineRules(recipe, *f.fdm, sdm.messages);
        QVERIFY(recipe.Open());
        QVERIFY(recipe.Append());
        recipe.FieldByName(QStringLiteral("STOKID")).SetValue(2);
        recipe.FieldByName(QStringLiteral("ORAN")).SetValue(0.25);
        f.st.ui.clear();
        // A line without HSTOKID is refused with a message; nothing is written and product 2 keeps
        // its cost of 9.
        QVERIFY(!recipe.Post());
        QCOMPARE(f.st.ui.messageTexts(), QStringList{QStringLiteral("Stok Kodu Doldurulmalı")});
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM RECETE")).toInt(), 0);
        QCOMPARE(f.cell(QStringLiteral("SELECT MALIYET FROM STOK WHERE STOKID=2")).toDouble(), 9.0);
        // Named, the line is written and the product's cost follows its lines.
        recipe.FieldByName(QStringLiteral("HSTOKID")).SetValue(1);
        // 0.25 of product 1 at 4.35 is 1.0875, kept as 1.09.
        QVERIFY(recipe.Post());
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM RECETE")).toInt(), 1);
        QCOMPARE(f.cell(QStringLiteral("SELECT MALIYET FROM STOK WHERE STOKID=2")).toDouble(),
                 1.09);
        // Without lines the cost is 0.
        QVERIFY(recipe.Delete());
        QCOMPARE(f.cell(QStringLiteral("SELECT MALIYET FROM STOK WHERE STOKID=2")).toDouble(), 0.0);
    }

    void productCardArithmetic()
    {
        // The stock code is the group code followed by the item code.
        QCOMPARE(ProductCardRules::StockCode(QStringLiteral("10"), QStringLiteral("005")),
                 QStringLiteral("10005"));
        // A price of 118 with 18 % VAT is 100 without it: a cost of 25 is 25 %.
        QCOMPARE(ProductCardRules::CostRatio(25.0, 118.0, 18.0), 25.0);
        // A price of 0 gives a ratio of 0.
        QCOMPARE(ProductCardRules::CostRatio(25.0, 0.0, 18.0), 0.0);
        // Cost over ratio, plus VAT: 25 / 0.25 = 100, x 1.18 = 118.
        QCOMPARE(ProductCardRules::TargetPrice(25.0, 25.0, 18.0, true), 118.0);
        // 10 / 0.30 = 33.33..., x 1.08 = 36.
        QCOMPARE(ProductCardRules::TargetPrice(10.0, 30.0, 8.0, true), 36.0);
        // 10 / 0.30 x 1.18 = 39.333..., kept as 39.33.
        QCOMPARE(ProductCardRules::TargetPrice(10.0, 30.0, 18.0, true), 39.33);
        // A ratio of 0 gives 0.
        QCOMPARE(ProductCardRules::TargetPrice(10.0, 0.0, 18.0, true), 0.0);
        // Quantity times price: 2.5 x 4 = 10.
        QCOMPARE(ProductCardRules::TransactionAmount(2.5, 4.0), 10.0);
        // A missing or zero stock item refuses the line; any other gives an empty refusal.
        QCOMPARE(ProductCardRules::RecipeLineRefusal(QVariant()),
                 QStringLiteral("Stok Kodu Doldurulmalı"));
        QCOMPARE(ProductCardRules::RecipeLineRefusal(0), QStringLiteral("Stok Kodu Doldurulmalı"));
        QCOMPARE(ProductCardRules::RecipeLineRefusal(7), QString());
    }
};

QTEST_GUILESS_MAIN(tst_TFDM)
#include "tst_TFDM.moc"
