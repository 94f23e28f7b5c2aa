// Voids, waste and refunds of a check's lines: nothing is taken back beyond the net quantity of
// the product at that price (lines not saved yet included), the new lines carry the fields of
// the line they net, the two waste keys write the same lines, and every operation leaves its
// activity-log line with its reason and, after an override, the approving waiter.

#include "../settlement/SettleFixture.h"
#include "PasswordHash.h"
#include "Voids.h"
#include "WaiterSecret.h"

#include <QtTest>

namespace {

// One saved ADSSATIR row: quantity, unit price, waste flag with NULL read as 0, and the note.
struct LineRow
{
    double quantity;
    double price;
    int waste;
    QString note;
};

// The check's lines as saved, in order.
QList<LineRow> savedLines(PosFixture &f, qint64 id)
{
    // Reads through a direct database connection, not through the fdm, so only lines actually
    // saved appear, ordered by COUNTER.
    QList<LineRow> out;
    auto db = f.st.openDirect();
    QSqlQuery q = db->query(QStringLiteral("SELECT ADET,BIRIMFIYAT,COALESCE(ZAYII,0),ACIKLAMA FROM "
                                           "ADSSATIR WHERE FISCOUNTER=? ORDER BY COUNTER"),
                            {id});
    while (q.next())
        out << LineRow{q.value(0).toDouble(),
                       q.value(1).toDouble(),
                       q.value(2).toInt(),
                       q.value(3).toString()};
    return out;
}

// The content of the newest log line of the operation.
QString logText(PosFixture &f, const QString &operation)
{
    // Ordered by LOGID descending, so the single cell returned is the newest log line of that
    // operation.
    return f
        .cell(QStringLiteral("SELECT ICERIK1 FROM LOG WHERE ISLEM=? ORDER BY LOGID DESC"),
              {operation})
        .toString();
}

} // namespace

class tst_Voids : public QObject
{
    Q_OBJECT

    // A saved check of one line of the product, sent to the kitchen; the line is row 0.
    static qint64 sentLine(SettleFixture &f, qint64 product, double quantity)
    {
        // SIP set to 1 marks row 0 as sent. A static helper cannot use QVERIFY, so a failed save
        // aborts the whole run with qFatal.
        const qint64 id = f.check({{product, quantity}});
        f.fdm->SetLine(0, QStringLiteral("SIP"), 1);
        if (!f.fdm->SaveCheck())
            qFatal("not sent");
        return id;
    }

private slots:
    // storedVoid is a void line saved before the test and unsavedVoid one added but not saved.
    // quantity is the typed text, and an empty message means the void must succeed. netAfter is
    // what should be left. For example, stored -1 leaves 2, so voiding 3 is refused and 2 remains.
    // An unsaved -3 already nets the line to 0, so any further void gives alreadyVoidedText.
    void overVoid_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<double>("storedVoid");
        QTest::addColumn<double>("unsavedVoid");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("netAfter");
        for (const char *backend : {"sqlite", "postgres"}) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s %s", backend, name) << QString::fromLatin1(backend);
            };
            row("no voids, void 3") << 0.0 << 0.0 << "3" << QString() << 0.0;
            row("no voids, void 2") << 0.0 << 0.0 << "2" << QString() << 1.0;
            row("stored -3") << -3.0 << 0.0 << "1" << Voids::alreadyVoidedText << 0.0;
            row("unsaved -3 then another") << 0.0 << -3.0 << "1" << Voids::alreadyVoidedText << 0.0;
            row("stored -1, void 3") << -1.0 << 0.0 << "3" << Voids::tooManyText << 2.0;
            row("unsaved -2, void 2") << 0.0 << -2.0 << "2" << Voids::tooManyText << 1.0;
            row("void 4 of 3") << 0.0 << 0.0 << "4" << Voids::tooManyText << 3.0;
            row("void 0") << 0.0 << 0.0 << "0" << Voids::negativeText << 3.0;
        }
    }
    // A sent line of 3 MEZE at 33.33: the void is capped at what is left of the product.
    void overVoid()
    {
        // VELMORA_BACKEND takes the backend of the current data row.
        VELMORA_BACKEND(backend);
        QFETCH(double, storedVoid);
        QFETCH(double, unsavedVoid);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        QFETCH(double, netAfter);
        SettleFixture f(backend);
        // Product 8, three units; the void lines below use the same price 33.33 so that they count
        // against the line.
        const qint64 id = sentLine(f, 8, 3);
        TFDM::LinePrice price;
        price.price = 33.33;
        if (storedVoid != 0.0) {
            f.fdm->AddPricedLine(8, price, storedVoid);
            QVERIFY(f.fdm->SaveCheck());
        }
        // Added to the check but left unsaved; the cap must still count it.
        if (unsavedVoid != 0.0)
            f.fdm->AddPricedLine(8, price, unsavedVoid);
        // Another product and another price of the same product are no part of the cap.
        f.fdm->AddLine(1, 5);
        price.price = 20.0;
        // Four more of product 8 at 20.0: a different price, so they do not raise what may be
        // voided from the 33.33 line.
        f.fdm->AddPricedLine(8, price, 4);
        const int linesBefore = f.fdm->LineCount();
        Voids voids(f.sdm(), *f.fdm);
        // Voids from row 0 with no reason; the last argument is false here, while
        // wasteFromBothKeys passes true to write waste.
        const Voids::Outcome outcome = voids.VoidLine(0, quantity, QString(), false);
        // Success adds exactly one line. A refusal puts its text first in the message list and
        // adds nothing.
        if (message.isEmpty()) {
            QCOMPARE(outcome, Voids::Outcome::Done);
            QCOMPARE(f.fdm->LineCount(), linesBefore + 1);
        } else {
            QCOMPARE(f.st.ui.messageTexts().value(0), message);
            QCOMPARE(f.fdm->LineCount(), linesBefore);
        }
        // NetQuantity reports what remains of the product at the row's price, saved and unsaved
        // lines together.
        QCOMPARE(voids.NetQuantity(0), netAfter);
        if (message.isEmpty()) {
            // Saved at once, the amount rounded: the check nets the voided quantity.
            const QList<LineRow> lines = savedLines(f, id);
            // The last saved row carries the negated quantity at 33.33 and a rounded TUTAR.
            // Voiding 2, for instance, gives 2 × 33.33 = 66.66, stored as -66.66.
            QCOMPARE(lines.last().quantity, -quantity.toDouble());
            QCOMPARE(lines.last().price, 33.33);
            QCOMPARE(f.cell(QStringLiteral("SELECT TUTAR FROM ADSSATIR WHERE FISCOUNTER=? ORDER BY "
                                           "COUNTER DESC"),
                            {id})
                         .toDouble(),
                     -TFSDM::RoundTo(quantity.toDouble() * 33.33, 2));
        }
    }

    // The void line takes the price, discount, revenue group, happy-hour mark and person of the
    // line; its note is the void mark, the reason goes to the log line.
    void voidLineFields_data() { TestStation::addBackendRows(); }
    void voidLineFields()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        // With reason entry on, the first void without a reason returns Stay with
        // reasonMissingText, and the second one succeeds.
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Zayii ve Iptalde Sebep Girilebilsin"),
                  QStringLiteral("1"));
        // Product 12, three units; the copied unit price reads back as 7.77.
        const qint64 id = f.check({{12, 3}});
        // Sets discount rate, discount id, happy-hour mark, H and the sent mark on the line before
        // saving, so the void line can be checked against each of them.
        for (const auto &[field, value] :
             QList<QPair<QString, QVariant>>{{QStringLiteral("INDORAN"), 0.15},
                                             {QStringLiteral("INDID"), QStringLiteral("D7")},
                                             {QStringLiteral("HHOUR"), 1},
                                             {QStringLiteral("H"), 2},
                                             {QStringLiteral("SIP"), 1}})
            QVERIFY(f.fdm->SetLine(0, field, value));
        QVERIFY(f.fdm->SaveCheck());
        Voids voids(f.sdm(), *f.fdm);
        QCOMPARE(voids.VoidLine(0, QStringLiteral("2"), QString(), false), Voids::Outcome::Stay);
        QCOMPARE(f.st.ui.messageTexts().value(0), Voids::reasonMissingText);
        QCOMPARE(voids.VoidLine(0, QStringLiteral("2"), QStringLiteral("SOĞUK GELDİ"), false),
                 Voids::Outcome::Done);
        auto db = f.st.openDirect();
        // The void row copies price, discount, GGRUP "TAT", HHOUR and H, but SIP and YAZ are 0.
        // Its TUTAR is -15.54, which is 2 × 7.77 before the 15 % discount.
        QSqlQuery q = db->query(QStringLiteral("SELECT ADET,BIRIMFIYAT,INDORAN,INDID,GGRUP,HHOUR,"
                                               "H,ACIKLAMA,SIP,YAZ,TUTAR FROM ADSSATIR WHERE "
                                               "FISCOUNTER=? ORDER BY COUNTER"),
                                {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 3.0);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), -2.0);
        QCOMPARE(q.value(1).toDouble(), 7.77);
        QCOMPARE(q.value(2).toDouble(), 0.15);
        QCOMPARE(q.value(3).toString(), QStringLiteral("D7"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("TAT"));
        QCOMPARE(q.value(5).toInt(), 1);
        QCOMPARE(q.value(6).toInt(), 2);
        QCOMPARE(q.value(7).toString(), TFDM::voidNote);
        QCOMPARE(q.value(8).toInt(), 0);
        QCOMPARE(q.value(9).toInt(), 0);
        QCOMPARE(q.value(10).toDouble(), -15.54);
        QVERIFY(!q.next());
        // 3 × 7.77 less 15 %, then 2 of them taken back: 7.77 × 0.85 = 6.6045 -> 6.60.
        QCOMPARE(f.fdm->Header(QStringLiteral("TOPLAM")).toDouble(), 6.6);
        // The log line lists product, quantity, undiscounted amount, waiter and reason.
        const QString log = logText(f, QStringLiteral("SATIR IPTAL"));
        for (const QString &part : {QStringLiteral("Ürün: SUTLAC"),
                                    QStringLiteral("Adet: -2"),
                                    QStringLiteral("Tutar: -15.54"),
                                    QStringLiteral("Garson: G1 GARSON 1"),
                                    QStringLiteral("Sebep: SOĞUK GELDİ")})
            QVERIFY2(log.contains(part), qPrintable(log));
        // KAYITNO of the log line holds the check id as text.
        QCOMPARE(
            f.cell(QStringLiteral("SELECT KAYITNO FROM LOG WHERE ISLEM='SATIR IPTAL'")).toString(),
            QString::number(id));
    }

    // The void dialog's keys stop at what is left of the line and at one.
    void quantityKeys_data() { TestStation::addBackendRows(); }
    // The line is 2.5 units. Starting from 1, an increase to 2 works, but 3 would exceed 2.5 and
    // is refused with tooManyText. A decrease below 1 is refused with negativeText. Each refusal
    // appends one message, so they sit at indices 0 and 1.
    void quantityKeys()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        sentLine(f, 8, 2.5);
        Voids voids(f.sdm(), *f.fdm);
        QString text = voids.InitialQuantity(0);
        QCOMPARE(text, QStringLiteral("1"));
        QVERIFY(voids.Increase(0, &text));
        QCOMPARE(text, QStringLiteral("2"));
        QVERIFY(!voids.Increase(0, &text));
        QCOMPARE(f.st.ui.messageTexts().value(0), Voids::tooManyText);
        QVERIFY(voids.Decrease(0, &text));
        QCOMPARE(text, QStringLiteral("1"));
        QVERIFY(!voids.Decrease(0, &text));
        QCOMPARE(f.st.ui.messageTexts().value(1), Voids::negativeText);
        text.clear();
        QVERIFY(voids.Decrease(0, &text));
        QCOMPARE(text, QStringLiteral("1"));
        // Half a portion left: the dialog starts there.
        QCOMPARE(voids.VoidLine(0, QStringLiteral("2"), QString(), false), Voids::Outcome::Done);
        // After voiding 2 of 2.5, the dialog starts at the remaining 0.5, written with a dot.
        QCOMPARE(voids.InitialQuantity(0), QStringLiteral("0.5"));
    }

    // Waste of 1 from the delete key's dialog and from the fast-POS key: the same two lines.
    void wasteFromBothKeys_data()
    {
        // fastKey selects the fast-POS key instead of the delete key's dialog.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("fastKey");
        for (const char *backend : {"sqlite", "postgres"}) {
            QTest::addRow("%s delete key", backend) << QString::fromLatin1(backend) << false;
            QTest::addRow("%s fast-POS key", backend) << QString::fromLatin1(backend) << true;
        }
    }
    void wasteFromBothKeys()
    {
        VELMORA_BACKEND(backend);
        QFETCH(bool, fastKey);
        SettleFixture f(backend);
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Zayii ve Iptalde Sebep Girilebilsin"),
                  QStringLiteral("1"));
        const qint64 id = sentLine(f, 8, 1);
        Voids voids(f.sdm(), *f.fdm);
        const QString reason = QStringLiteral("YERE DÜŞTÜ");
        if (fastKey) {
            // Two answers are queued in order: the yes for fastWasteQuestion, then the reason
            // text.
            f.st.ui.answer(true).answer(reason);
            QVERIFY(voids.FastWaste(0));
            QCOMPARE(f.st.ui.questions.value(0), Voids::fastWasteQuestion);
        } else {
            QCOMPARE(voids.VoidLine(0, QStringLiteral("1"), reason, true), Voids::Outcome::Done);
        }
        // Both keys must leave the same three rows: the original 1 at 33.33, a -1 void at 33.33
        // with the void note and waste 0, and a +1 at price 0 with waste 1 and the reason. TOPLAM:
        // 33.33 − 33.33 + 0 = 0.
        const QList<LineRow> lines = savedLines(f, id);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).quantity, 1.0);
        QCOMPARE(lines.at(0).price, 33.33);
        QCOMPARE(lines.at(1).quantity, -1.0);
        QCOMPARE(lines.at(1).price, 33.33);
        QCOMPARE(lines.at(1).waste, 0);
        QCOMPARE(lines.at(1).note, TFDM::voidNote);
        QCOMPARE(lines.at(2).quantity, 1.0);
        QCOMPARE(lines.at(2).price, 0.0);
        QCOMPARE(lines.at(2).waste, 1);
        QCOMPARE(lines.at(2).note, reason);
        QCOMPARE(f.fdm->Header(QStringLiteral("TOPLAM")).toDouble(), 0.0);
        // The waste's log line is under SATIR ZAYII and carries the reason and the -33.33 amount.
        const QString log = logText(f, QStringLiteral("SATIR ZAYII"));
        QVERIFY2(log.contains(QStringLiteral("Sebep: ") + reason), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("Tutar: -33.33")), qPrintable(log));
        // Nothing is left to waste.
        if (fastKey)
            f.st.ui.answer(true).answer(reason);
        // Both paths are folded into a bool; with the net at 0 either one must fail with
        // alreadyVoidedText and add no row.
        QCOMPARE(fastKey
                     ? voids.FastWaste(0)
                     : voids.VoidLine(0, QStringLiteral("1"), reason, true) == Voids::Outcome::Done,
                 false);
        QVERIFY(f.st.ui.messageTexts().contains(Voids::alreadyVoidedText));
        QCOMPARE(savedLines(f, id).size(), 3);
    }

    // A refused right passed by another waiter's code: the log line names him.
    void overrideNamesTheApprover_data() { TestStation::addBackendRows(); }
    void overrideNamesTheApprover()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        WaiterSecret secrets(f.sdm().DB, f.sdm().settings);
        // M1's password is stored as the keyed hash of "4321". Group 1 is denied SATIR IADE IPTAL
        // and group 2, M1's group, has it.
        f.exec(QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,GGRUPID) VALUES "
                              "('M1','MÜDÜR AYŞE',?,2)"),
               {secrets.keyedHash(QStringLiteral("4321"))});
        f.exec(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID,ISLEMADI,YETKIVAR) VALUES "
                              "(1,'SATIR IADE IPTAL',0),(2,'SATIR IADE IPTAL',1)"));
        // The working waiter is put in group 1, so the void right is refused and must be
        // overridden.
        f.sdm().waiterGroupId = 1;
        sentLine(f, 1, 2);
        Voids voids(f.sdm(), *f.fdm);
        // Two answers are queued in order for the prompts MayVoid raises; the second is M1's
        // password.
        f.st.ui.answer(QStringLiteral("1111")).answer(QStringLiteral("4321"));
        QVERIFY(voids.MayVoid());
        QCOMPARE(voids.VoidLine(0, QStringLiteral("1"), QString(), false), Voids::Outcome::Done);
        // The log line names the approving waiter after "Onaylayan:".
        QVERIFY2(logText(f, QStringLiteral("SATIR IPTAL"))
                     .contains(QStringLiteral("Onaylayan: "
                                              "MÜDÜR AYŞE")),
                 qPrintable(logText(f, QStringLiteral("SATIR IPTAL"))));
        // Without the code the void does not start.
        f.st.ui.answer(QVariant());
        // A null answer leaves no code, so MayVoid returns false.
        QVERIFY(!voids.MayVoid());
    }

    void refund_data()
    {
        // text is typed into the refund, message is the expected refusal (empty for success), and
        // refunded is the quantity of the new line. The comma form "0,5" is accepted, while "abc"
        // and "9999" are refused with notNumberText.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<double>("refunded");
        for (const char *backend : {"sqlite", "postgres"}) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s %s", backend, name) << QString::fromLatin1(backend);
            };
            row("empty") << "" << Voids::noQuantityText << 0.0;
            row("letters") << "abc" << Voids::notNumberText << 0.0;
            row("9999") << "9999" << Voids::notNumberText << 0.0;
            row("0.5 of 1") << "0,5" << QString() << -0.5;
            row("1 of 1") << "1" << QString() << -1.0;
            row("2 of 1") << "2" << Voids::tooManyText << 0.0;
        }
    }
    // A line of 1 BIRA at 12.50 taken by another waiter.
    void refund()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(double, refunded);
        SettleFixture f(backend);
        // Product 10, one unit, taken by waiter G9 with H 1; its price reads back as 12.5 and its
        // group as ICK.
        const qint64 id = f.check({{10, 1}});
        f.fdm->SetLine(0, QStringLiteral("GARSONKODU"), QStringLiteral("G9"));
        f.fdm->SetLine(0, QStringLiteral("H"), 1);
        QVERIFY(f.fdm->SaveCheck());
        Voids voids(f.sdm(), *f.fdm);
        QVERIFY(voids.MayRefund());
        const Voids::Outcome outcome = voids.Refund(0, text);
        // A refusal returns Stay, puts its text first, and leaves the single saved line.
        if (!message.isEmpty()) {
            QCOMPARE(outcome, Voids::Outcome::Stay);
            QCOMPARE(f.st.ui.messageTexts().value(0), message);
            QCOMPARE(savedLines(f, id).size(), 1);
            return;
        }
        QCOMPARE(outcome, Voids::Outcome::Done);
        auto db = f.st.openDirect();
        QSqlQuery q = db->query(QStringLiteral("SELECT ADET,BIRIMFIYAT,GARSONKODU,H,GGRUP,TUTAR,"
                                               "ACIKLAMA FROM ADSSATIR WHERE FISCOUNTER=? ORDER "
                                               "BY COUNTER DESC"),
                                {id});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), refunded);
        QCOMPARE(q.value(1).toDouble(), 12.5);
        QCOMPARE(q.value(2).toString(), QStringLiteral("G9"));
        QCOMPARE(q.value(3).toInt(), 1);
        QCOMPARE(q.value(4).toString(), QStringLiteral("ICK"));
        // TUTAR is the rounded product; for -0.5 that is -0.5 × 12.5 = -6.25.
        QCOMPARE(q.value(5).toDouble(), TFSDM::RoundTo(refunded * 12.5, 2));
        QCOMPARE(q.value(6).toString(), TFDM::voidNote);
        // The log line records the refunded quantity. A further refund of 1 must return Closed
        // after a full refund of -1, and Stay after -0.5, since 1 exceeds the 0.5 left.
        QVERIFY(logText(f, QStringLiteral("URUN IADE"))
                    .contains(QStringLiteral("Adet: ") + QString::number(refunded)));
        // A refund counts what earlier voids and refunds took back.
        QCOMPARE(voids.Refund(0, QStringLiteral("1")),
                 refunded == -1.0 ? Voids::Outcome::Closed : Voids::Outcome::Stay);
    }

    // The refund key: closed checks are refused, then the named password is asked.
    void refundGuards_data() { TestStation::addBackendRows(); }
    void refundGuards()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        // The refund password is stored hashed under the "Sistem" section; a wrong answer fails
        // MayRefund and the right one passes it.
        f.sdm().WriteSetting(QStringLiteral("Sistem"),
                             Voids::refundPassword,
                             PasswordHash::hash(QStringLiteral("gizli")));
        f.check({{1, 1}});
        Voids voids(f.sdm(), *f.fdm);
        f.st.ui.answer(QStringLiteral("yanlis"));
        QVERIFY(!voids.MayRefund());
        f.st.ui.answer(QStringLiteral("gizli"));
        QVERIFY(voids.MayRefund());
        // Once the check is stamped closed, MayRefund fails and shows closedRefundText.
        QVERIFY(f.fdm->StampCheckClosed());
        QVERIFY(!voids.MayRefund());
        QVERIFY(f.st.ui.messageTexts().contains(Voids::closedRefundText));
    }
};

QTEST_GUILESS_MAIN(tst_Voids)
#include "tst_Voids.moc"
