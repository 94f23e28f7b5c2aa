// The cancellation of a closed check: the reversal negates every line and payment, takes a new
// id and today's program date, names its original, and is written in one transaction; a check
// is cancelled once only, a reversal never; a failure half-way leaves nothing.

#include "../settlement/SettleFixture.h"
#include "CheckCancellation.h"

#include <QtTest>

using Mode = CheckCancellation::Mode;
using Lines = QList<QPair<qint64, double>>;

// Every slot builds its own SettleFixture for the backend of its data row, so no case relies on
// rows or a loaded check left by another.
class tst_CheckCancellation : public QObject
{
    Q_OBJECT

    // A closed check on table 7 paid in cash, the program date moved on a day afterwards.
    static qint64 closedCheck(SettleFixture &f, const QList<QPair<qint64, double>> &lines)
    {
        // Stock 13 at price 5 lets the lines name a second product; with stock 1 at 10, the row
        // "2x10+1x5" totals 2 × 10 + 1 × 5 = 25.
        f.exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,TURU) "
                              "VALUES (13,'1013','TOST',5,'YIY','Mamul')"));
        const qint64 id = f.check(lines);
        // A static helper returning a value cannot use QVERIFY, whose bare return does not fit a
        // non-void function, so a settlement that goes wrong aborts the whole run with the
        // collected messages.
        if (f.settle->StartSettlement() != Settlement::Start::RoomScreen)
            qFatal("no settlement: %s", qPrintable(f.told()));
        f.settle->OpenPaymentScreen();
        // Paying everything in cash fills the payment column that the reversal must negate: ONAKIT
        // later reads -total on the reversal and total on the original.
        f.settle->PayAll(Settlement::Share::Cash);
        if (f.settle->SettleCheck() != Settlement::Result::Settled)
            qFatal("not settled: %s", qPrintable(f.told()));
        // Moving the program date a day forward makes the reversal's date differ from the
        // original's, so the TARIH check in reversal() proves the date is today's and not copied.
        f.sdm().SetProgramDate(f.sdm().ProgramDate().addDays(1));
        // CheckCancellation is given the fixture's TFDM and Run takes no id, so the closed check
        // must be loaded there first; clearing the UI messages afterwards makes
        // posMessages.value(0) the cancellation's own first message.
        f.fdm->OpenCheck(QString(), id);
        f.st.ui.clear();
        return id;
    }

    // Wires the hooks a cancellation calls during Run; call it before Run, after the fixture and
    // the CheckCancellation exist.
    static void prepare(SettleFixture &f, CheckCancellation &c, Mode mode)
    {
        f.fdm->printAndLeave = mode == Mode::PrintAndLeave;
        // Returns the second entry of the offered reasons; reversal() stores "Yanlış Masa" under
        // "Sebep 2" and expects that text in the reason line and the log.
        c.chooseReason
            = [](const QStringList &reasons) -> std::optional<QString> { return reasons.value(1); };
        // The lambda captures the fixture by reference and is kept by the CheckCancellation, so
        // the fixture must outlive it, as it does when both are locals of one test; cardKind is
        // emptied before the reversal is settled.
        c.settleReversal = [&f] {
            f.settle->cardKind.clear();
            return f.settle->SettleCheck() == Settlement::Result::Settled;
        };
    }

private slots:
    // Two backends × two modes × two line sets give eight rows; the mode goes through the table as
    // an int and is cast back with Mode(mode), and a total of 0.0 means "read it from the check".
    void reversal_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("mode");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<double>("total");
        for (const char *backend : {"sqlite", "postgres"})
            for (Mode mode : {Mode::Table, Mode::PrintAndLeave}) {
                const char *m = mode == Mode::Table ? "table" : "print-and-leave";
                // The first row's lines are stock 1 × 2 and stock 13 × 1, so its total is 25; the
                // fractions row leaves its total to the check because rounding decides it.
                QTest::addRow("%s %s 2x10+1x5", backend, m)
                    << QString::fromLatin1(backend) << int(mode) << Lines{{1, 2}, {13, 1}} << 25.0;
                // 1.5 × 33.33 = 49.995 and 7.77: fractions and rounding.
                QTest::addRow("%s %s fractions", backend, m)
                    << QString::fromLatin1(backend) << int(mode) << Lines{{8, 1.5}, {12, 1}} << 0.0;
            }
    }
    void reversal()
    {
        VELMORA_BACKEND(backend);
        QFETCH(int, mode);
        QFETCH(Lines, lines);
        QFETCH(double, total);
        SettleFixture f(backend);
        f.sdm().WriteSetting(CheckCancellation::reasonSection,
                             QStringLiteral("Sebep 2"),
                             QStringLiteral("Yanlış Masa"));
        const qint64 id = closedCheck(f, lines);
        // For the fractions row the expected total is whatever the saved header holds, so the
        // following QCOMPARE checks only the 25 of the first row.
        if (total == 0.0)
            total = f.fdm->Header(QStringLiteral("TOPLAM")).toDouble();
        QCOMPARE(f.fdm->Header(QStringLiteral("TOPLAM")).toDouble(), total);
        const QDate today = f.sdm().ProgramDate();
        CheckCancellation c(f.sdm(), *f.fdm);
        prepare(f, c, Mode(mode));
        // Queues a "yes" for the confirmation question that Run asks before it writes anything.
        f.st.ui.answer(true);
        QCOMPARE(c.Run(Mode(mode)), CheckCancellation::Result::Created);
        const qint64 reversal = c.ReversalId();
        QVERIFY(reversal != 0 && reversal != id);
        // The question names the closed check's table, which reads "Z7" once the check on table 7
        // is closed.
        QCOMPARE(f.st.ui.posMessages.value(0).text,
                 QStringLiteral("Z7") + CheckCancellation::confirmText);

        auto db = f.st.openDirect();
        QSqlQuery h = db->query(QStringLiteral("SELECT IPTALFISCOUNTER,ONAKIT,TOPLAM,TARIH,FISNO,"
                                               "MASANO,DIRTY,VERSIYON FROM ADISYON WHERE "
                                               "FISCOUNTER=?"),
                                {reversal});
        QVERIFY(h.next());
        // Columns in order: the original's id, negated cash, negated total, today's program date,
        // receipt number, table, DIRTY and version.
        QCOMPARE(h.value(0).toLongLong(), id);
        QCOMPARE(h.value(1).toDouble(), -total);
        QCOMPARE(h.value(2).toDouble(), -total);
        QCOMPARE(SqlDialect::toDate(h.value(3)), today);
        if (Mode(mode) == Mode::Table) {
            // Open on the table, waiting to be printed and settled: no receipt number yet.
            QCOMPARE(h.value(4).toInt(), 0);
            // In table mode the reversal is put back on the open table 7, while print-and-leave
            // keeps the closed table name.
            QCOMPARE(h.value(5).toString(), QStringLiteral("7"));
            QVERIFY(f.told().contains(CheckCancellation::createdText));
        } else {
            // Settled at once: a receipt number of its own.
            QCOMPARE(h.value(4).toInt(), 2);
            QCOMPARE(h.value(5).toString(), QStringLiteral("Z7"));
            QVERIFY(f.told().contains(CheckCancellation::insertCheckText));
        }
        QCOMPARE(h.value(6).toInt(), 0);
        QVERIFY(h.value(7).toInt() >= 1);

        QSqlQuery l = db->query(QStringLiteral("SELECT STOKID,ADET,YAZ,SIP,ACIKLAMA FROM ADSSATIR "
                                               "WHERE FISCOUNTER=? ORDER BY COUNTER"),
                                {reversal});
        // Reversal lines come back in COUNTER order and must match the given lines one to one:
        // same stock, negated quantity, SIP 0 and the void note; YAZ 0 is only required in table
        // mode, where nothing has been printed yet.
        for (const auto &line : lines) {
            QVERIFY(l.next());
            QCOMPARE(l.value(0).toLongLong(), line.first);
            QCOMPARE(l.value(1).toDouble(), -line.second);
            QCOMPARE(l.value(3).toInt(), 0);
            QCOMPARE(l.value(4).toString(), TFDM::voidNote);
            if (Mode(mode) == Mode::Table)
                QCOMPARE(l.value(2).toInt(), 0);
        }
        // No extra line on the reversal: in print-and-leave the reason line is written to the
        // original, as the count below shows.
        QVERIFY(!l.next());
        // The original keeps its lines and its payment; print-and-leave adds the reason line.
        QCOMPARE(db->scalar(QStringLiteral("SELECT ONAKIT FROM ADISYON WHERE FISCOUNTER=?"), {id})
                     .toDouble(),
                 total);
        // The reason line's text is the original id, " Nolu Çek İptali :" and the reason, e.g.
        // "<id> Nolu Çek İptali :Yanlış Masa"; it exists once in print-and-leave mode and not in
        // table mode.
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=? AND "
                                      "ACIKLAMA=?"),
                       {id, QString::number(id) + QStringLiteral(" Nolu Çek İptali :Yanlış Masa")})
                .toInt(),
            Mode(mode) == Mode::PrintAndLeave ? 1 : 0);
        // The log row is keyed by the original's id; its ICERIK1 must carry the reason, the amount
        // to two decimals (e.g. "Tutar: -25.00"), the waiter and the reversal's id.
        const QString log = db->scalar(QStringLiteral("SELECT ICERIK1 FROM LOG WHERE ISLEM='KAPALI "
                                                      "CEK IPTAL' AND KAYITNO=?"),
                                       {QString::number(id)})
                                .toString();
        for (const QString &part : {QStringLiteral("Sebep: Yanlış Masa"),
                                    QStringLiteral("Tutar: -") + QString::number(total, 'f', 2),
                                    QStringLiteral("Garson: G1 GARSON 1"),
                                    QString::number(reversal)})
            QVERIFY2(log.contains(part), qPrintable(log));

        // Neither check can be cancelled again.
        if (Mode(mode) == Mode::Table) {
            // In table mode the reversal is still open, so it is settled first; then both checks
            // are tried again as closed checks.
            QCOMPARE(f.settle->StartSettlement(), Settlement::Start::RoomScreen);
            f.settle->OpenPaymentScreen();
            f.settle->PayAll(Settlement::Share::Cash);
            QVERIFY2(f.settle->SettleCheck() == Settlement::Result::Settled, qPrintable(f.told()));
        }
        for (const qint64 check : {id, reversal}) {
            f.st.ui.clear();
            QVERIFY(f.fdm->OpenCheck(QString(), check));
            QCOMPARE(c.Run(Mode(mode)), CheckCancellation::Result::Refused);
            // The original is always refused as cancelled before; the reversal is refused with
            // isReversalText in table mode and with cancelledBeforeText in print-and-leave mode.
            const QString expected = check == id || Mode(mode) == Mode::PrintAndLeave
                                         ? CheckCancellation::cancelledBeforeText
                                         : CheckCancellation::isReversalText;
            QCOMPARE(f.st.ui.posMessages.value(0).text, expected);
            // A refused Run also leaves no check loaded.
            QVERIFY(!f.fdm->CheckLoaded());
        }
        // Over the whole table only one row names an original, so none of the refused runs wrote a
        // second reversal.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE IPTALFISCOUNTER IS "
                                           "NOT NULL"))
                     .toInt(),
                 1);
    }

    // A failure just before the commit: no reversal, no reason line, the original as it was
    // and loaded again; the next try succeeds.
    void failureLeavesNothing_data() { TestStation::addBackendRows(); }
    void failureLeavesNothing()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        const qint64 id = closedCheck(f, {{1, 2}, {13, 1}});
        // Version and check count are read before Run so the rollback can be compared against
        // them.
        const int version = f.fdm->Header(TFDM::versionColumn).toInt();
        const int checks = f.cell(QStringLiteral("SELECT COUNT(*) FROM ADISYON")).toInt();
        CheckCancellation c(f.sdm(), *f.fdm);
        prepare(f, c, Mode::PrintAndLeave);
        // The hook fails with an error text; Run must return Failed and show that text to the
        // user.
        c.beforeCommit = [](QString *error) {
            *error = QStringLiteral("disk dolu");
            return false;
        };
        f.st.ui.answer(true);
        QCOMPARE(c.Run(Mode::PrintAndLeave), CheckCancellation::Result::Failed);
        QVERIFY(f.told().contains(QStringLiteral("disk dolu")));
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADISYON")).toInt(), checks);
        // The original is the only check in the database, so any line under another FISCOUNTER
        // would be a reversal line that survived the rollback.
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER<>?"), {id})
                     .toInt(),
                 0);
        // Still two lines on the original: the print-and-leave reason line was rolled back too.
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=?"), {id})
                     .toInt(),
                 2);
        QCOMPARE(
            f.cell(QStringLiteral("SELECT VERSIYON FROM ADISYON WHERE FISCOUNTER=?"), {id}).toInt(),
            version);
        // After the failure the original is loaded again.
        QCOMPARE(f.fdm->CheckId(), id);
        // With the hook removed, the same CheckCancellation succeeds, so the failed attempt left
        // nothing behind that blocks a retry.
        c.beforeCommit = nullptr;
        f.st.ui.answer(true);
        QCOMPARE(c.Run(Mode::PrintAndLeave), CheckCancellation::Result::Created);
    }

    // Two stations hold the same closed check. One whose copy is older than the database is
    // refused inside the transaction; once the check is cancelled, every station is refused.
    void secondStationRefused_data() { TestStation::addBackendRows(); }
    void secondStationRefused()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        const qint64 id = closedCheck(f, {{1, 2}});
        // A second TFDM on the same station plays the other terminal and loads the closed check
        // before its version is raised.
        TFDM other(f.sdm());
        QVERIFY(other.OpenCheck(QString(), id));
        // Raising VERSIYON behind the second TFDM makes its loaded copy older than the row.
        f.exec(QStringLiteral("UPDATE ADISYON SET VERSIYON=VERSIYON+1 WHERE FISCOUNTER=?"), {id});
        CheckCancellation stale(f.sdm(), other);
        f.st.ui.answer(true);
        QCOMPARE(stale.Run(Mode::Table), CheckCancellation::Result::Refused);
        QVERIFY2(f.told().contains(QStringLiteral("Başka Bir Terminalde Değiştirilmiş")),
                 qPrintable(f.told()));
        QCOMPARE(
            f.cell(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE IPTALFISCOUNTER=?"), {id})
                .toInt(),
            0);
        // The refused station reads the check again.
        QCOMPARE(other.CheckId(), id);

        // The fixture's TFDM loads the check after the version bump, so its copy is current and
        // its cancellation is created.
        QVERIFY(f.fdm->OpenCheck(QString(), id));
        CheckCancellation first(f.sdm(), *f.fdm);
        prepare(f, first, Mode::Table);
        f.st.ui.answer(true);
        QCOMPARE(first.Run(Mode::Table), CheckCancellation::Result::Created);
        f.st.ui.clear();
        // The stale station was reloaded after its refusal, so this refusal comes from the check
        // being cancelled already, not from the version.
        QCOMPARE(stale.Run(Mode::Table), CheckCancellation::Result::Refused);
        QCOMPARE(f.st.ui.posMessages.value(0).text, CheckCancellation::cancelledBeforeText);
        QCOMPARE(
            f.cell(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE IPTALFISCOUNTER=?"), {id})
                .toInt(),
            1);
    }

    // The reversal goes to a split check of the table when the table has a check open; a
    // guest who has left cannot have his check cancelled.
    void tableAndStay_data() { TestStation::addBackendRows(); }
    void tableAndStay()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        const qint64 id = closedCheck(f, {{1, 1}});
        // Opens a check on table 7 and then its split "7/1", so table 7's free split name is the
        // next one.
        f.check({{1, 1}});
        f.check({{1, 1}}, QStringLiteral("7/1"));
        CheckCancellation c(f.sdm(), *f.fdm);
        // "Z7" maps to "7/2" because 7 and 7/1 are taken; "Z8" maps to "8" since table 8 has no
        // open check.
        QCOMPARE(c.FreeTableName(QStringLiteral("Z7"), QStringLiteral("05")),
                 QStringLiteral("7/2"));
        QCOMPARE(c.FreeTableName(QStringLiteral("Z8"), QStringLiteral("05")), QStringLiteral("8"));
        // Ties the closed check to stay 2 as a sale, and DURUM 'O' on that stay makes Run refuse
        // with stayLeftText.
        f.exec(QStringLiteral("UPDATE ADISYON SET MKNO=2,TUR='SATIS' WHERE FISCOUNTER=?"), {id});
        f.exec(QStringLiteral("UPDATE RES SET DURUM='O' WHERE KNO=2"));
        QVERIFY(f.fdm->OpenCheck(QString(), id));
        QCOMPARE(c.Run(Mode::Table), CheckCancellation::Result::Refused);
        QCOMPARE(f.st.ui.posMessages.value(0).text, CheckCancellation::stayLeftText);
    }
};

// No widget is used here, so the GUI-less main suffices.
QTEST_GUILESS_MAIN(tst_CheckCancellation)
#include "tst_CheckCancellation.moc"
