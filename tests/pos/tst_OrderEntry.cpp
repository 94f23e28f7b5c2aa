// Products onto the open check: the tap with its merge into an equal unsent line, the running
// check of FPOS mode, the line buttons and the price change, on both databases.

#include "PosFixture.h"

#include "BarcodeEntry.h"
#include "ExtrasRules.h"
#include "OrderEntry.h"
#include "QuantityField.h"

#include <QProcess>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Product entry wired to this station's sdm() and the check model fdm. The base PosFixture is
// built first, so fdm already exists when entry is built.
struct EntryFixture : PosFixture
{
    // Product 8 costs 12.35, so a fractional quantity gives a result with more than two decimals,
    // such as 0.25 × 12.35 = 3.0875.
    explicit EntryFixture(TestStation::Backend backend)
        : PosFixture(backend)
        , entry(sdm(), *fdm)
    {
        // A soup whose price needs rounding once it meets a fraction.
        exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,POSTURU,TURU) "
                            "VALUES (8,'1008','ÇORBA',12.35,'YIY',1,'Mamul')"));
    }

    // "product:quantity@price" per line, with " H<n>", " sent", " <note>" when they apply.
    QString lines()
    {
        // One entry per line in model order, joined by "; ". A line with product 1, quantity 2,
        // price 10, H 1, SIP 1 and no note reads "1:2@10 H1 sent".
        QStringList out;
        for (int row = 0; row < fdm->LineCount(); ++row) {
            QString s = QStringLiteral("%1:%2@%3")
                            .arg(fdm->Line(row, QStringLiteral("STOKID")).toLongLong())
                            .arg(fdm->Line(row, QStringLiteral("ADET")).toDouble())
                            .arg(fdm->Line(row, QStringLiteral("BIRIMFIYAT")).toDouble());
            // H and SIP appear only when non-zero. The note is trimmed, so "+ PAKET" stored with
            // surrounding spaces shows as "+ PAKET".
            if (fdm->Line(row, QStringLiteral("H")).toInt() != 0)
                s += QStringLiteral(" H%1").arg(fdm->Line(row, QStringLiteral("H")).toInt());
            if (fdm->Line(row, QStringLiteral("SIP")).toInt() != 0)
                s += QStringLiteral(" sent");
            const QString note = fdm->Line(row, QStringLiteral("ACIKLAMA")).toString();
            if (!note.isEmpty())
                s += u' ' + note.trimmed();
            out << s;
        }
        return out.join(QStringLiteral("; "));
    }

    OrderEntry entry;
};

// An existing line as the table describes it: "1:2@10 H1 sent note" in the form lines() gives,
// plus "d" for a line discount and "hh" for a happy-hour line.
void addExisting(EntryFixture &f, const QString &text)
{
    // The first token is split on ':' and '@', so "1:1.5@10" gives product 1, quantity 1.5 and
    // price 10. The price is then written over the one AddLine chose, so lines can carry prices
    // below the card price.
    const QStringList parts = text.split(u' ');
    const QStringList head = parts.at(0).split(QRegularExpression(QStringLiteral("[:@]")));
    const int row = f.fdm->AddLine(head.at(0).toLongLong(), head.at(1).toDouble());
    QVERIFY(row >= 0);
    QVERIFY(f.fdm->SetLine(row, QStringLiteral("BIRIMFIYAT"), head.at(2).toDouble()));
    for (const QString &p : parts.mid(1)) {
        // Any token starting with 'H' is read as a person number, so a note given here cannot
        // start with 'H'. Any token that is not a flag becomes the note.
        if (p.startsWith(u'H'))
            f.fdm->SetLine(row, QStringLiteral("H"), p.mid(1).toInt());
        else if (p == QLatin1String("sent"))
            f.fdm->SetLine(row, QStringLiteral("SIP"), 1);
        else if (p == QLatin1String("d"))
            f.fdm->SetLine(row, QStringLiteral("INDORAN"), 0.1);
        else if (p == QLatin1String("hh"))
            f.fdm->SetLine(row, QStringLiteral("HHOUR"), 1);
        else
            f.fdm->SetLine(row, QStringLiteral("ACIKLAMA"), p);
    }
}

} // namespace

class tst_OrderEntry : public QObject
{
    Q_OBJECT

private slots:
    // QuantityField::Value accepts comma or point as the decimal sign. Empty text, letters and two
    // separators all give 1, and a lone "-" gives -1.
    void quantityText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("quantity");
        QTest::newRow("empty") << QString() << 1.0;
        QTest::newRow("comma") << QStringLiteral("0,25") << 0.25;
        QTest::newRow("point") << QStringLiteral("0.25") << 0.25;
        QTest::newRow("minus alone") << QStringLiteral("-") << -1.0;
        QTest::newRow("minus two") << QStringLiteral("-2") << -2.0;
        QTest::newRow("letters") << QStringLiteral("KO") << 1.0;
        QTest::newRow("two separators") << QStringLiteral("1,2.5") << 1.0;
        QTest::newRow("three") << QStringLiteral("3") << 3.0;
    }
    void quantityText()
    {
        QFETCH(QString, text);
        QFETCH(double, quantity);
        QCOMPARE(QuantityField::Value(text), quantity);
    }

    // AfterKey adds digits and the decimal sign to the end and replaces letters with the key.
    // Minus goes in front once, and a second minus leaves "-3" as it was.
    void keysWriteTheField_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("after");
        QTest::newRow("digit on empty") << QString() << "3"
                                        << "3";
        QTest::newRow("digit appends") << "1"
                                       << "2"
                                       << "12";
        QTest::newRow("decimal") << "1"
                                 << "."
                                 << "1.";
        QTest::newRow("digit after decimal") << "1."
                                             << "5"
                                             << "1.5";
        QTest::newRow("letters replaced") << "KO"
                                          << "2"
                                          << "2";
        QTest::newRow("after minus") << "-"
                                     << "2"
                                     << "-2";
        QTest::newRow("minus in front") << "3"
                                        << "-"
                                        << "-3";
        QTest::newRow("minus once") << "-3"
                                    << "-"
                                    << "-3";
    }
    void keysWriteTheField()
    {
        QFETCH(QString, before);
        QFETCH(QString, key);
        QFETCH(QString, after);
        QCOMPARE(QuantityField::AfterKey(before, key), after);
    }

    // Existing lines × what is typed before each tap × person tabs → lines and field.
    void mergeAtEntry_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QStringList>("taps"); // the field's text before each tap; "=" leaves it
        QTest::addColumn<int>("person");       // -1: person tabs hidden
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("field");
        // name becomes the row tag. expected is lines() with ',' turned into '.', and field is the
        // text left after the last tap.
        struct Case
        {
            const char *name;
            QStringList existing;
            QStringList taps;
            int person;
            const char *expected;
            const char *field;
        };
        // In "three then a tap", "3" adds a line of 3 and clears the field, then the empty field
        // adds 1 more, giving 4. In "three onto an unsent line", 1 + 3 merges and keeps "3", so
        // the second tap adds 3 again, giving 7. Only an unsent line with the same price, no note,
        // no discount, no happy hour, and the same person when tabs are shown takes a merge.
        const QList<Case> cases{
            {"empty field twice", {}, {"", "="}, -1, "1:2@10", ""},
            {"three then a tap", {}, {"3", "="}, -1, "1:4@10", ""},
            {"three onto an unsent line", {"1:1@10"}, {"3", "="}, -1, "1:7@10", "3"},
            {"two half taps", {}, {"0,5", "0.5"}, -1, "1:0.5@10; 1:0.5@10", ""},
            {"sent line", {"1:1@10 sent"}, {""}, -1, "1:1@10 sent; 1:1@10", ""},
            {"line with a note", {"1:1@10 AZ"}, {""}, -1, "1:1@10 AZ; 1:1@10", ""},
            {"fraction never grows", {"1:1.5@10"}, {""}, -1, "1:1.5@10; 1:1@10", ""},
            {"same person", {"1:1@10 H1"}, {""}, 1, "1:2@10 H1", ""},
            {"other person", {"1:1@10 H1"}, {""}, 2, "1:1@10 H1; 1:1@10 H2", ""},
            {"tabs hidden ignore persons", {"1:1@10 H1"}, {""}, -1, "1:2@10 H1", ""},
            {"lowered price stays apart", {"1:1@5"}, {""}, -1, "1:1@5; 1:1@10", ""},
            {"discounted line stays apart", {"1:1@10 d"}, {""}, -1, "1:1@10; 1:1@10", ""},
            {"happy-hour line stays apart", {"1:1@10 hh"}, {""}, -1, "1:1@10; 1:1@10", ""},
            {"letters mean one", {"1:1@10"}, {"KO"}, -1, "1:2@10", "KO"},
            {"minus alone", {}, {"-"}, -1, "1:-1@10 I P T A L", ""},
        };
        // Each case runs on both backends as "sqlite-<name>" and "postgres-<name>". The backend
        // column is read by the backend macro.
        for (const char *b : {"sqlite", "postgres"})
            for (const Case &c : cases)
                QTest::addRow("%s-%s", b, c.name)
                    << QString::fromLatin1(b) << c.existing << c.taps << c.person
                    << QString::fromUtf8(c.expected) << QString::fromUtf8(c.field);
    }
    // Runs the taps like the screen does: the field text feeds each AddProduct and is cleared only
    // when the tap sets clearQuantity.
    void mergeAtEntry()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QStringList, existing);
        QFETCH(QStringList, taps);
        QFETCH(int, person);
        QFETCH(QString, expected);
        QFETCH(QString, field);
        EntryFixture f(backend);
        QVERIFY(f.fdm->NewCheck(QStringLiteral("7")));
        for (const QString &line : existing)
            addExisting(f, line);
        QString text;
        for (const QString &before : taps) {
            if (before != QLatin1String("="))
                text = before;
            const OrderEntry::Tap tap = f.entry.AddProduct(1, text, person);
            QVERIFY(tap.kind == OrderEntry::Tap::Added || tap.kind == OrderEntry::Tap::Merged);
            if (tap.clearQuantity)
                text.clear();
        }
        // ',' becomes '.' so the expected strings read the same whatever decimal sign the numbers
        // use.
        QCOMPARE(f.lines().replace(u',', u'.'), expected);
        QCOMPARE(text, field);
        // What the screen shows is what the database gets.
        QVERIFY(f.fdm->SaveCheck());
        // After saving, the check is reopened by id and must give the same lines, so the database
        // holds what the screen showed.
        QVERIFY(f.fdm->OpenCheck(QString(), f.fdm->CheckId()));
        QCOMPARE(f.lines().replace(u',', u'.'), expected);
        QVERIFY(f.st.ui.unexpected.isEmpty());
    }

    void totalsFollowEachTap_data() { TestStation::addBackendRows(); }
    // With a 10% service charge: 3.0875 rounds to 3.09; adding 37.05 gives 40.1375, which rounds
    // to 40.14. The service is 4.014, which rounds to 4.01, and the total is 44.15.
    void totalsFollowEachTap()
    {
        VELMORA_BACKEND(backend);
        EntryFixture f(backend);
        QVERIFY(f.fdm->NewCheck(QStringLiteral("7")));
        QVERIFY(f.fdm->SetHeader(QStringLiteral("SERVISORAN"), 10));
        // 0.25 × 12.35 = 3.0875; 3 × 12.35 = 37.05; gross 40.14 (40.1375 rounded).
        QCOMPARE(f.entry.AddProduct(8, QStringLiteral("0,25")).kind, OrderEntry::Tap::Added);
        QCOMPARE(f.fdm->Header(QStringLiteral("STOPLAM")).toDouble(), 3.09);
        QCOMPARE(f.entry.AddProduct(8, QStringLiteral("3")).kind, OrderEntry::Tap::Added);
        QCOMPARE(f.fdm->Header(QStringLiteral("STOPLAM")).toDouble(), 40.14);
        QCOMPARE(f.fdm->Header(QStringLiteral("SERVISTUTAR")).toDouble(), 4.01);
        QCOMPARE(f.fdm->Header(QStringLiteral("TOPLAM")).toDouble(), 44.15);
        QVERIFY(f.fdm->SaveCheck());
        // Reads the saved rows directly, bypassing fdm, so the stored header total and the stored
        // line amounts are checked as well.
        auto db = f.st.openDirect();
        QCOMPARE(db->scalar(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=?"),
                            {f.fdm->CheckId()})
                     .toDouble(),
                 44.15);
        QCOMPARE(db->scalar(QStringLiteral("SELECT SUM(TUTAR) FROM ADSSATIR WHERE FISCOUNTER=?"),
                            {f.fdm->CheckId()})
                     .toDouble(),
                 40.14);

        // A happy-hour half price is rounded like any price, and a fresh line of it merges
        // only into a happy-hour line of the same price.
        f.setting(QStringLiteral("Urun"),
                  QStringLiteral("05 Nolu Departmanda Happy Hour Uygula"),
                  QStringLiteral("1"));
        // A 50% happy-hour rate on product 8 in department '05': 12.35 × 0.5 = 6.175, which rounds
        // to 6.18.
        f.exec(QStringLiteral("INSERT INTO HHOUR (STOKID,DEPART,GUNLER,HFIYAT,HORAN) VALUES "
                              "(8,'05','1234567',0,50)"));
        f.fdm->manualHappyHour = true;
        // The first happy-hour tap is Added, because it cannot merge into the full-price lines;
        // the second merges into it. The subtotal becomes 40.14 + 2 × 6.18 = 52.5.
        QCOMPARE(f.entry.AddProduct(8, QString()).kind, OrderEntry::Tap::Added);
        QCOMPARE(f.entry.AddProduct(8, QString()).kind, OrderEntry::Tap::Merged);
        QCOMPARE(f.lines(), QStringLiteral("8:0.25@12.35; 8:3@12.35; 8:2@6.18"));
        QCOMPARE(f.fdm->Line(2, QStringLiteral("HHOUR")).toInt(), 1);
        QCOMPARE(f.fdm->Header(QStringLiteral("STOPLAM")).toDouble(), 52.5);
    }

    void tapsThatAddNothing_data() { TestStation::addBackendRows(); }
    // Each refusal must leave the check with no line, here and in the database.
    void tapsThatAddNothing()
    {
        VELMORA_BACKEND(backend);
        EntryFixture f(backend);
        // TPOS without a check: the work page, nothing else.
        QCOMPARE(f.entry.AddProduct(1, QString()).kind, OrderEntry::Tap::NoCheck);
        QVERIFY(!f.fdm->CheckLoaded());

        // A check of another department.
        f.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,VERSIYON) VALUES "
                              "(11,'06','7',0)"));
        // Check 11 belongs to department '06', so entry refuses it with the department message.
        QVERIFY(f.fdm->OpenCheck(QString(), 11));
        QCOMPARE(f.entry.AddProduct(1, QString()).kind, OrderEntry::Tap::Refused);
        QCOMPARE(f.fdm->LineCount(), 0);
        QCOMPARE(f.st.ui.messageTexts().last(), QStringLiteral("Yanlış Departman !!!"));

        // A closed check: told, and unloaded.
        f.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,VERSIYON) VALUES "
                              "(12,'05','Z7',0)"));
        // Check 12 differs from 11 by department '05' and MASANO 'Z7'. AddProduct reports Closed,
        // shows a red message and unloads the check.
        QVERIFY(f.fdm->OpenCheck(QString(), 12));
        QCOMPARE(f.entry.AddProduct(1, QString()).kind, OrderEntry::Tap::Closed);
        QVERIFY(!f.fdm->CheckLoaded());
        QCOMPARE(f.st.ui.posMessages.last().text,
                 QStringLiteral("Kapanmış Çekte Değişiklik Yapılamaz."));
        QCOMPARE(f.st.ui.posMessages.last().colour, QStringLiteral("red"));
        // No refused tap wrote a line.
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")).toInt(), 0);
    }

    void fposRunningCheckIsMadeOnce_data() { TestStation::addBackendRows(); }
    // With tposMode off, a tap without a check creates a running check. Its MASANO comes from
    // FposTableNumber and it has one person (KISI 1).
    void fposRunningCheckIsMadeOnce()
    {
        VELMORA_BACKEND(backend);
        EntryFixture f(backend);
        f.fdm->tposMode = false;
        QCOMPARE(f.entry.AddProduct(1, QString()).kind, OrderEntry::Tap::Added);
        const QString table = f.fdm->FposTableNumber();
        QCOMPARE(f.fdm->Header(QStringLiteral("MASANO")).toString(), table);
        QCOMPARE(f.fdm->Header(QStringLiteral("KISI")).toInt(), 1);
        QVERIFY(f.fdm->SaveCheck());
        f.fdm->UnloadCheck();
        // The next tap finds the running check again.
        QCOMPARE(f.entry.AddProduct(1, QString()).kind, OrderEntry::Tap::Merged);
        // After saving and unloading, the second tap merges into the same check, and exactly one
        // header row exists.
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADISYON")).toInt(), 1);

        // Waiters whose codes begin alike, and one waiter at another station, run their own.
        QStringList tables{table};
        // Waiter codes G1X and G1Y share a prefix with G1, and G1 at BAR2 matches on code but not
        // station. Each must get a table number distinct from all earlier ones, not starting with
        // 'Z' and at most 10 characters long.
        for (const auto &[waiter, station] :
             {std::pair{"G1X", "KASA1"}, std::pair{"G1Y", "KASA1"}, std::pair{"G1", "BAR2"}}) {
            f.sdm().waiterCode = QString::fromLatin1(waiter);
            f.sdm().stationName = QString::fromLatin1(station);
            const QString t = f.fdm->FposTableNumber();
            QVERIFY2(!tables.contains(t), qPrintable(t));
            QVERIFY(!t.startsWith(u'Z'));
            QVERIFY(t.size() <= 10);
            tables << t;
        }
    }

    // Stations of one name open the same running check at the same moment: one check is made.
    void fposRunningCheckAcrossStations_data() { TestStation::addBackendRows(); }
    // Eight worker processes use the same connection. The fixture's sdm is reset before they
    // start. Each prints "ready", all get "go" together, and each prints the id of the check it
    // used.
    void fposRunningCheckAcrossStations()
    {
        VELMORA_BACKEND(backend);
        EntryFixture f(backend);
        const QStringList connection = TestStation::workerConnectionArgs(f.st.params());
        f.st.sdm.reset();
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int i = 0; i < 8; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(FPOS_WORKER), connection);
            workers.push_back(std::move(p));
        }
        for (auto &p : workers) {
            QVERIFY(p->waitForStarted(30000));
            while (!p->canReadLine())
                QVERIFY2(p->waitForReadyRead(30000), p->readAllStandardError().constData());
            QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
        }
        for (auto &p : workers)
            p->write("go\n");
        for (auto &p : workers)
            p->waitForBytesWritten(5000);
        QSet<QString> ids;
        for (auto &p : workers) {
            QVERIFY(p->waitForFinished(60000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            ids << QString::fromUtf8(p->readAllStandardOutput().trimmed());
        }
        auto db = f.st.openDirect();
        // One header row and one distinct id mean every worker ended on the same running check.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ADISYON")).toInt(), 1);
        QCOMPARE(ids.size(), 1);
    }

    void lineButtons_data() { TestStation::addBackendRows(); }
    void lineButtons()
    {
        VELMORA_BACKEND(backend);
        EntryFixture f(backend);
        QVERIFY(f.fdm->NewCheck(QStringLiteral("7")));
        f.entry.AddProduct(1, QString());
        f.entry.AddProduct(8, QStringLiteral("0,5"));
        QCOMPARE(f.entry.Increase(0), OrderEntry::LineResult::Done);
        QCOMPARE(f.entry.Decrease(1), OrderEntry::LineResult::Done); // 0.5 stops at 0
        QCOMPARE(f.lines(), QStringLiteral("1:2@10; 8:0@12.35"));
        QCOMPARE(f.entry.Decrease(1), OrderEntry::LineResult::Nothing);
        // Package adds "+ PAKET" to the note. The total is 2 × 10 + 0 × 12.35 = 20.
        QCOMPARE(f.entry.Package(0), OrderEntry::LineResult::Done);
        QCOMPARE(f.lines(), QStringLiteral("1:2@10 + PAKET; 8:0@12.35"));
        QCOMPARE(f.fdm->Header(QStringLiteral("TOPLAM")).toDouble(), 20.0);
        // Deleting an unsent line leaves an activity-log line.
        QCOMPARE(f.entry.Delete(1), OrderEntry::LineResult::Done);
        // Deleting the unsent soup line removes it and logs one 'SATIR SIL' row that names the
        // product.
        QCOMPARE(f.fdm->LineCount(), 1);
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM='SATIR SIL'")).toInt(),
                 1);
        QVERIFY(f.cell(QStringLiteral("SELECT DEGISIKLIK FROM LOG WHERE ISLEM='SATIR SIL'"))
                    .toString()
                    .contains(QStringLiteral("ÇORBA")));
    }

    // A new line copied from a sent line keeps the old price only with the waiter group's 'FIYAT
    // DEGISTIR' right. Otherwise it takes the card price of 12.35, even for a treat at 0 or a
    // lowered 9.99.
    void sentLines_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<double>("oldPrice");
        QTest::addColumn<bool>("mayChangePrices");
        QTest::addColumn<double>("newPrice");
        for (const char *b : {"sqlite", "postgres"}) {
            const QString be = QString::fromLatin1(b);
            QTest::addRow("%s-card price", b) << be << 12.35 << false << 12.35;
            QTest::addRow("%s-treat without right", b) << be << 0.0 << false << 12.35;
            QTest::addRow("%s-lowered without right", b) << be << 9.99 << false << 12.35;
            QTest::addRow("%s-lowered with right", b) << be << 9.99 << true << 9.99;
        }
    }
    void sentLines()
    {
        VELMORA_BACKEND(backend);
        QFETCH(double, oldPrice);
        QFETCH(bool, mayChangePrices);
        QFETCH(double, newPrice);
        EntryFixture f(backend);
        // The waiter's group is 3, and the right row for group 3 is 1 or 0 depending on the case.
        f.sdm().waiterGroupId = 3;
        f.exec(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID,ISLEMADI,YETKIVAR) VALUES "
                              "(3,'FIYAT DEGISTIR',?)"),
               {mayChangePrices ? 1 : 0});
        QVERIFY(f.fdm->NewCheck(QStringLiteral("7")));
        addExisting(f, QStringLiteral("8:1@%1 sent").arg(oldPrice));
        // Decrease is refused with the message; nothing changes.
        QCOMPARE(f.entry.Decrease(0), OrderEntry::LineResult::Refused);
        QCOMPARE(f.st.ui.posMessages.last().text,
                 QStringLiteral("Siparişi Verilmiş Silinemez, -  Giriniz "));
        // A sent line cannot be deleted directly; the result asks for a void instead.
        QCOMPARE(f.entry.Delete(0), OrderEntry::LineResult::NeedsVoid);
        // Increase asks, then adds a new line.
        f.st.ui.answer(true);
        // The answer is queued before the question is asked. Increase then leaves the sent line at
        // 1 and adds a second unsent line of 1 at newPrice.
        QCOMPARE(f.entry.Increase(0), OrderEntry::LineResult::Done);
        QVERIFY(f.st.ui.posMessages.last().text.contains(QStringLiteral("ÇORBA Yeni Eklensin mi")));
        QCOMPARE(f.fdm->LineCount(), 2);
        QCOMPARE(f.fdm->Line(0, QStringLiteral("ADET")).toDouble(), 1.0);
        QCOMPARE(f.fdm->Line(1, QStringLiteral("ADET")).toDouble(), 1.0);
        QCOMPARE(f.fdm->Line(1, QStringLiteral("BIRIMFIYAT")).toDouble(), newPrice);
        QCOMPARE(f.fdm->Line(1, QStringLiteral("SIP")).toInt(), 0);
        QVERIFY(f.st.ui.unexpected.isEmpty());
    }

    // "7,256" is rounded to 7.26, and 0 is accepted. Negatives, letters, empty text and "1000,01"
    // are refused, and the price stays at 12.35.
    void priceChange_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("price");
        for (const char *b : {"sqlite", "postgres"}) {
            const QString be = QString::fromLatin1(b);
            QTest::addRow("%s-comma", b) << be << "7,256" << true << 7.26;
            QTest::addRow("%s-point", b) << be << "7.5" << true << 7.5;
            QTest::addRow("%s-zero", b) << be << "0" << true << 0.0;
            QTest::addRow("%s-minus one", b) << be << "-1" << false << 12.35;
            QTest::addRow("%s-negative", b) << be << "-2,5" << false << 12.35;
            QTest::addRow("%s-letters", b) << be << "on" << false << 12.35;
            QTest::addRow("%s-empty", b) << be << "" << false << 12.35;
            QTest::addRow("%s-over the limit", b) << be << "1000,01" << false << 12.35;
        }
    }
    // Two soups, so the total is RoundTo(2 × price, 2): 14.52 for 7.26, or 24.7 when the price
    // stays 12.35.
    void priceChange()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(double, price);
        EntryFixture f(backend);
        QVERIFY(f.fdm->NewCheck(QStringLiteral("7")));
        f.entry.AddProduct(8, QStringLiteral("2"));
        QVERIFY(f.entry.MayChangePrice(0));
        const OrderEntry::PriceResult result = f.entry.ChangePrice(0, typed);
        QCOMPARE(result == OrderEntry::PriceResult::Changed, accepted);
        QCOMPARE(f.fdm->Line(0, QStringLiteral("BIRIMFIYAT")).toDouble(), price);
        QCOMPARE(f.fdm->Header(QStringLiteral("TOPLAM")).toDouble(), TFSDM::RoundTo(2 * price, 2));
        const int logged
            = f.cell(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM='FIYAT DEGISTIR'"))
                  .toInt();
        QCOMPARE(logged, accepted ? 1 : 0);
        // An accepted change logs one 'FIYAT DEGISTIR' row in the form "G1 GARSON 1: ÇORBA 12.35
        // -> 7.26". Refusals show the error message, except the over-limit case, whose message is
        // not checked.
        if (accepted)
            QCOMPARE(
                f.cell(QStringLiteral("SELECT DEGISIKLIK FROM LOG WHERE ISLEM='FIYAT DEGISTIR'"))
                    .toString(),
                QStringLiteral("G1 GARSON 1: ÇORBA 12.35 -> %1")
                    .arg(QString::number(price, 'f', 2)));
        else if (typed != QLatin1String("1000,01"))
            QCOMPARE(f.st.ui.posMessages.last().text,
                     QStringLiteral("Hatalı Fiyat Girildi ; Lütfen Düzeltiniz"));
    }

    void priceChangeRestrictions_data() { TestStation::addBackendRows(); }
    void priceChangeRestrictions()
    {
        VELMORA_BACKEND(backend);
        EntryFixture f(backend);
        QVERIFY(f.fdm->NewCheck(QStringLiteral("7")));
        f.entry.AddProduct(8, QString());
        f.entry.AddProduct(1, QString());
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Urunlerde Sadece Ozelkod1 DEGISENFIYAT olanlar Degissin"),
                  QStringLiteral("1"));
        f.exec(QStringLiteral("UPDATE STOK SET OZELKOD1='DEGISENFIYAT' WHERE STOKID=8"));
        QVERIFY(f.entry.MayChangePrice(0));
        QVERIFY(!f.entry.MayChangePrice(1));
        QCOMPARE(f.st.ui.messageTexts().last(), QStringLiteral("Ürünün Fiyatı Değiştirilemez!"));
        // Without the right (and no one to authorise it) nothing starts.
        f.sdm().waiterGroupId = 4;
        f.exec(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID,ISLEMADI,YETKIVAR) VALUES "
                              "(4,'FIYAT DEGISTIR',0)"));
        f.st.ui.answer(QVariant());
        QVERIFY(!f.entry.MayChangePrice(0));
    }

    void extrasPriceTheLine_data() { TestStation::addBackendRows(); }
    // Product 1 (price 10) has two extras: index 0, Peynir at 2, and index 1, Peynirli at 2.15.
    void extrasPriceTheLine()
    {
        VELMORA_BACKEND(backend);
        EntryFixture f(backend);
        f.exec(QStringLiteral("INSERT INTO OZELLIK (STOKID,ADI,FIYATI) VALUES (1,'Peynir',2)"));
        f.exec(
            QStringLiteral("INSERT INTO OZELLIK (STOKID,ADI,FIYATI) VALUES (1,'Peynirli',2.15)"));
        QVERIFY(f.fdm->NewCheck(QStringLiteral("7")));
        f.entry.AddProduct(1, QString());
        {
            ExtrasRules extras(f.sdm(), *f.fdm, 0);
            QVERIFY(extras.Load());
            QCOMPARE(extras.extras().size(), 2);
            // Adding extra 0 raises the price to 12 and writes "+Peynir" into the note.
            QVERIFY(extras.AddExtra(0));
            QCOMPARE(f.lines(), QStringLiteral("1:1@12 +Peynir"));
            QVERIFY(extras.MayClose());
            QCOMPARE(f.fdm->Header(QStringLiteral("TOPLAM")).toDouble(), 12.0);
            // An extra priced into the line keeps it from merging.
            QCOMPARE(f.entry.AddProduct(1, QString()).kind, OrderEntry::Tap::Added);
            f.st.ui.answer(true);
            // Reset asks first, then restores price 10 and clears the note. The two lines remain
            // separate rows.
            QVERIFY(extras.Reset());
            QCOMPARE(f.st.ui.questions.last(), QStringLiteral("Tüm Özellikler Sıfırlanacak ?"));
            QCOMPARE(f.lines(), QStringLiteral("1:1@10; 1:1@10"));
        }
        // Opened again on a line that has extras: the price before them is known.
        QVERIFY(f.fdm->SetLine(1, QStringLiteral("BIRIMFIYAT"), 3.0));
        {
            ExtrasRules extras(f.sdm(), *f.fdm, 1);
            QVERIFY(extras.Load());
            // From the set price of 3: 3 + 2.15 + 2 = 7.15. The notes appear in the order the
            // extras were added.
            QVERIFY(extras.AddExtra(1));
            QVERIFY(extras.AddExtra(0));
            QCOMPARE(f.lines(), QStringLiteral("1:1@10; 1:1@7.15 +Peynirli +Peynir"));
        }
        {
            ExtrasRules extras(f.sdm(), *f.fdm, 1);
            QVERIFY(extras.Load());
            // A fresh ExtrasRules works out the price before the extras from the line: 7.15 − 2.15
            // − 2 = 3.
            QCOMPARE(extras.PriceBeforeExtras(), 3.0);
            // Each removal subtracts that extra's price, even one removed twice: 7.15 − 2 − 2 −
            // 2.15 = 1. Another 2.15 would make it negative.
            QVERIFY(extras.RemoveExtra(0));
            QVERIFY(extras.RemoveExtra(0));
            QVERIFY(extras.RemoveExtra(1));
            QCOMPARE(f.fdm->Line(1, QStringLiteral("BIRIMFIYAT")).toDouble(), 1.0);
            // Below zero is refused; the line stays as it was.
            QVERIFY(!extras.RemoveExtra(1));
            QCOMPARE(f.st.ui.messageTexts().last(), QStringLiteral("Fiyat Sıfırın Altına İnemez"));
            QCOMPARE(f.fdm->Line(1, QStringLiteral("BIRIMFIYAT")).toDouble(), 1.0);
            f.st.ui.answer(true);
            // Reset goes back to the price before the extras, 3. The saved lines then sum to 10 +
            // 3 = 13.
            QVERIFY(extras.Reset());
            QCOMPARE(f.lines(), QStringLiteral("1:1@10; 1:1@3"));
        }
        QVERIFY(f.fdm->SaveCheck());
        QCOMPARE(f.cell(QStringLiteral("SELECT SUM(TUTAR) FROM ADSSATIR")).toDouble(), 13.0);
    }

    void extrasFormOpensAfterProduct_data() { TestStation::addBackendRows(); }
    // ACKZORUNLU on product 2 always opens the extras form. Product 8 has an extra but opens the
    // form only once the setting is on, and product 1 has none in this test.
    void extrasFormOpensAfterProduct()
    {
        VELMORA_BACKEND(backend);
        EntryFixture f(backend);
        f.exec(QStringLiteral("UPDATE STOK SET ACKZORUNLU=1 WHERE STOKID=2"));
        f.exec(QStringLiteral("INSERT INTO OZELLIK (STOKID,ADI,FIYATI) VALUES (8,'Limon',0)"));
        QVERIFY(f.fdm->NewCheck(QStringLiteral("7")));
        QVERIFY(f.entry.AddProduct(2, QString()).openExtras);
        QVERIFY(!f.entry.AddProduct(8, QString()).openExtras);
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Urunun Ek Ozelliklerini Goster"),
                  QStringLiteral("1"));
        QVERIFY(f.entry.AddProduct(8, QString()).openExtras);
        QVERIFY(!f.entry.AddProduct(1, QString()).openExtras);
        // A product that asks for a note keeps the form until it has one.
        ExtrasRules extras(f.sdm(), *f.fdm, 0);
        QVERIFY(extras.Load());
        QVERIFY(!extras.MayClose());
        QVERIFY(extras.AppendToNote(QStringLiteral("AZ")));
        QVERIFY(extras.AppendToNote(QStringLiteral(" ")));
        QVERIFY(extras.AppendToNote(QStringLiteral("PİŞMİŞ")));
        // Backspace removes one character: "AZ PİŞMİŞ" becomes "AZ PİŞMİ".
        QVERIFY(extras.Backspace());
        QCOMPARE(extras.Note(), QStringLiteral("AZ PİŞMİ"));
        QVERIFY(extras.MayClose());
        // The extras list is kept from the form: a new extra takes the line's product.
        const int added = extras.NewExtra();
        QVERIFY(!extras.AddExtra(added)); // nameless yet
        QVERIFY(extras.SaveExtra(added, QStringLiteral("Acılı"), 1.5));
        QVERIFY(extras.AddExtra(added));
        QCOMPARE(f.fdm->Line(0, QStringLiteral("BIRIMFIYAT")).toDouble(), 31.5);
        QCOMPARE(f.cell(QStringLiteral("SELECT FIYATI FROM OZELLIK WHERE STOKID=2 AND ADI=?"),
                        {QStringLiteral("Acılı")})
                     .toDouble(),
                 1.5);
    }

    void barcodes_data() { TestStation::addBackendRows(); }
    void barcodes()
    {
        VELMORA_BACKEND(backend);
        EntryFixture f(backend);
        // Barcode 8690001 belongs to product 1 only, and 8690002 to both 2 and 8.
        BarcodeEntry barcodes(f.sdm(), *f.fdm, f.entry);
        f.exec(QStringLiteral("UPDATE STOK SET BARKOD='8690001' WHERE STOKID=1"));
        f.exec(QStringLiteral("UPDATE STOK SET BARKOD='8690002' WHERE STOKID IN (2,8)"));
        QCOMPARE(barcodes.Add(QStringLiteral("8690001"), QString()), BarcodeEntry::Result::NoCheck);
        QVERIFY(f.fdm->NewCheck(QStringLiteral("7")));
        QCOMPARE(barcodes.Add(QString(), QString()), BarcodeEntry::Result::Empty);
        int row = -1;
        // With quantity "2" the line is added at row 0. The padded barcode is trimmed and, since
        // barcode lines never merge, becomes a second line. The total is 2 × 10 + 10 = 30.
        QCOMPARE(barcodes.Add(QStringLiteral("8690001"), QStringLiteral("2"), &row),
                 BarcodeEntry::Result::Added);
        QCOMPARE(row, 0);
        // Barcode lines never merge.
        QCOMPARE(barcodes.Add(QStringLiteral(" 8690001 "), QString()), BarcodeEntry::Result::Added);
        QCOMPARE(f.lines(), QStringLiteral("1:2@10; 1:1@10"));
        QCOMPARE(f.fdm->Line(1, QStringLiteral("BARKOD")).toString(), QStringLiteral("8690001"));
        QCOMPARE(f.fdm->Header(QStringLiteral("TOPLAM")).toDouble(), 30.0);

        // A barcode held by two products is refused.
        QCOMPARE(barcodes.Add(QStringLiteral("8690002"), QString()), BarcodeEntry::Result::Refused);
        QCOMPARE(f.st.ui.messageTexts().last(),
                 QStringLiteral("Bu barkod birden fazla ürün için  tanımlı.Kontrol ediniz.."));
        // The quoted text is looked up as a plain barcode, finds nothing, and gets the not-defined
        // message.
        QCOMPARE(barcodes.Add(QStringLiteral("1' OR '1'='1"), QString()),
                 BarcodeEntry::Result::Refused);
        QCOMPARE(f.st.ui.messageTexts().last(),
                 QStringLiteral("Barkod Bu Departmanda Tanimli Değil..."));
        QCOMPARE(f.fdm->LineCount(), 2);

        // Sold departments match as whole items of the list.
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Urunler Satildigi Departmanlara Gore Gelsin"),
                  QStringLiteral("1"));
        // The sold-department list must contain '05' as a whole item: "15,505" does not match,
        // while "01, 05" matches after trimming.
        f.exec(QStringLiteral("UPDATE STOK SET SDEPART='15,505' WHERE STOKID=1"));
        QCOMPARE(barcodes.Add(QStringLiteral("8690001"), QString()), BarcodeEntry::Result::Refused);
        f.exec(QStringLiteral("UPDATE STOK SET SDEPART='01, 05' WHERE STOKID=1"));
        QCOMPARE(barcodes.Add(QStringLiteral("8690001"), QString()), BarcodeEntry::Result::Added);

        // The barcode table instead of the main barcode.
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Urun Barkodu Icin BARKOD Tablosunu Kullan"),
                  QStringLiteral("1"));
        f.exec(QStringLiteral("INSERT INTO BARKOD (STOKID,BARKOD) VALUES (1,'A-77')"));
        // With the barcode table setting on, only BARKOD rows count: 'A-77' is found, and the
        // product's main barcode no longer is.
        QCOMPARE(barcodes.Add(QStringLiteral("A-77"), QString()), BarcodeEntry::Result::Added);
        QCOMPARE(barcodes.Add(QStringLiteral("8690001"), QString()), BarcodeEntry::Result::Refused);

        // Another department's check takes nothing.
        f.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,VERSIYON) VALUES "
                              "(11,'06','7',0)"));
        // Another department's check takes nothing, even for a known barcode.
        QVERIFY(f.fdm->OpenCheck(QString(), 11));
        QCOMPARE(barcodes.Add(QStringLiteral("A-77"), QString()), BarcodeEntry::Result::Refused);
        QCOMPARE(f.st.ui.messageTexts().last(), QStringLiteral("Yanlış Departman !!!"));
        QCOMPARE(f.fdm->LineCount(), 0);
        QVERIFY(f.st.ui.unexpected.isEmpty());
    }

    void defineBarcode_data() { TestStation::addBackendRows(); }
    // Product 1 holds 111 as its main barcode, product 8 holds 222, and product 2 holds 333
    // through the table.
    void defineBarcode()
    {
        VELMORA_BACKEND(backend);
        EntryFixture f(backend);
        BarcodeEntry barcodes(f.sdm(), *f.fdm, f.entry);
        f.exec(QStringLiteral("UPDATE STOK SET BARKOD='111' WHERE STOKID=1"));
        f.exec(QStringLiteral("UPDATE STOK SET BARKOD='222' WHERE STOKID=8"));
        f.exec(QStringLiteral("INSERT INTO BARKOD (STOKID,BARKOD) VALUES (2,'333')"));
        QVERIFY(f.fdm->NewCheck(QStringLiteral("7")));
        QVERIFY(!barcodes.DefineBarcode(QStringLiteral("444"), 0));
        QCOMPARE(f.st.ui.messageTexts().last(),
                 QStringLiteral("Barkodun Tanımlanacağı Ürünü Seçiniz"));
        f.entry.AddProduct(8, QString());
        QVERIFY(!barcodes.DefineBarcode(QString(), 0));
        QCOMPARE(f.st.ui.messageTexts().last(), QStringLiteral("Önce Ürünün Barkodunu Yazınız"));
        // Held by another product, as its main barcode or in the barcode table.
        for (const QString &taken : {QStringLiteral("111"), QStringLiteral("333")}) {
            // A barcode held by another product, as main barcode or in the table, is refused
            // before any question is asked.
            QVERIFY(!barcodes.DefineBarcode(taken, 0));
            QVERIFY(f.st.ui.messageTexts().last().startsWith(
                QStringLiteral("Bu Barkod Başka Bir Ürün İçin Tanımlı : ")));
        }
        QVERIFY(f.st.ui.questions.isEmpty());
        // The product's main barcode is replaced only when the user agrees.
        f.st.ui.answer(true).answer(false);
        // Two answers are queued: yes to defining, no to replacing 222. Define then fails and STOK
        // keeps 222; with two yeses, 444 replaces it.
        QVERIFY(!barcodes.DefineBarcode(QStringLiteral("444"), 0));
        QCOMPARE(f.st.ui.questions,
                 QStringList({QStringLiteral("ÇORBA nın Barkodu <444> Olarak Tanımlansın mı?"),
                              QStringLiteral("ÇORBA nın Mevcut Barkodu <222> Değiştirilsin mi?")}));
        QCOMPARE(f.cell(QStringLiteral("SELECT BARKOD FROM STOK WHERE STOKID=8")).toString(),
                 QStringLiteral("222"));
        f.st.ui.answer(true).answer(true);
        QVERIFY(barcodes.DefineBarcode(QStringLiteral("444"), 0));
        QCOMPARE(f.cell(QStringLiteral("SELECT BARKOD FROM STOK WHERE STOKID=8")).toString(),
                 QStringLiteral("444"));
        // In the barcode table: one row per product and barcode.
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Urun Barkodu Icin BARKOD Tablosunu Kullan"),
                  QStringLiteral("1"));
        f.st.ui.answer(true);
        // In table mode only the define question is asked, and a (8, '555') row is added.
        QVERIFY(barcodes.DefineBarcode(QStringLiteral("555"), 0));
        QCOMPARE(f.cell(QStringLiteral("SELECT STOKID FROM BARKOD WHERE BARKOD='555'")).toInt(), 8);
        QVERIFY(f.st.ui.unexpected.isEmpty());
    }

    void gridTyping_data() { TestStation::addBackendRows(); }
    void gridTyping()
    {
        VELMORA_BACKEND(backend);
        EntryFixture f(backend);
        QVERIFY(f.fdm->NewCheck(QStringLiteral("7")));
        // Code 1008 is product 8. The padded code with quantity 2 merges, giving 3; the quoted
        // text is refused as an unknown code.
        QCOMPARE(f.entry.AddProductByCode(QStringLiteral("1008"), QString()).kind,
                 OrderEntry::Tap::Added);
        QCOMPARE(f.entry.AddProductByCode(QStringLiteral(" 1008 "), QStringLiteral("2")).kind,
                 OrderEntry::Tap::Merged);
        QCOMPARE(f.entry.AddProductByCode(QStringLiteral("1' OR '1'='1"), QString()).kind,
                 OrderEntry::Tap::Refused);
        QCOMPARE(f.st.ui.messageTexts().last(),
                 QStringLiteral("Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz."));
        // 2.5 × 12.35 = 30.875, which rounds to 30.88. Words, empty text and two separators are
        // refused with a message, and the quantity stays 2.5.
        QVERIFY(f.entry.SetQuantity(0, QStringLiteral("2,5")));
        QCOMPARE(f.fdm->Header(QStringLiteral("TOPLAM")).toDouble(), 30.88); // 30.875
        for (const QString &bad : {QStringLiteral("iki"), QString(), QStringLiteral("1,2,3")}) {
            QVERIFY(!f.entry.SetQuantity(0, bad));
            QCOMPARE(f.st.ui.messageTexts().last(),
                     QStringLiteral("Hatalı Adet Girildi ; Lütfen Düzeltiniz"));
        }
        QCOMPARE(f.lines(), QStringLiteral("8:2.5@12.35"));
        // Once the line is marked sent, SetQuantity refuses, and the line keeps 2.5.
        f.fdm->SetLine(0, QStringLiteral("SIP"), 1);
        QVERIFY(!f.entry.SetQuantity(0, QStringLiteral("1")));
        QCOMPARE(f.lines(), QStringLiteral("8:2.5@12.35 sent"));
    }
};

QTEST_GUILESS_MAIN(tst_OrderEntry)
#include "tst_OrderEntry.moc"
