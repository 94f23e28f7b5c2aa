// The invoice of a check: the amounts from the VAT breakdown written into the check, the total
// in words with its kuruş, the layout on the department's invoice printer; the invoice address
// read from and written back to the current-account cards; and the reprint of a guest's last
// check found by a card number that is only ever compared as its keyed hash.

#include "CheckReprint.h"
#include "DefaultLayouts.h"
#include "HotelStays.h"
#include "InvoiceAddress.h"
#include "InvoicePrinting.h"
#include "OutputWindows.h"
#include "PosFixture.h"
#include "PrinterAssignments.h"
#include "RecordingPrinterService.h"
#include "ReportContext.h"
#include "TextOutput.h"
#include "WaiterSecret.h"

#include <QFile>
#include <QTest>

namespace {

// Every override returns at once with an empty or false answer, so TextOutput never gets a file
// name, a chosen printer or an opened editor from it.
class NoWindows : public OutputWindows
{
public:
    void ShowTextOutput(const QString &, const QStringList &) override {}
    QString
    AskSaveFileName(const QString &, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString ChoosePrinter(const QStringList &) override { return {}; }
    bool OpenInEditor(const QString &) override { return false; }
};

// Department 05 with the invoice printer "FATPRN", the shipped layouts, products with VAT rates.
struct InvoiceFixture : PosFixture
{
    // The members are initialised in declaration order (service, runner, context, windows, text,
    // invoices), so each is built before the member that takes it: runner uses service, text uses
    // context, runner and windows, and invoices uses text. Reordering the declarations would hand
    // one of them an object not yet built.
    explicit InvoiceFixture(TestStation::Backend backend)
        : PosFixture(backend)
        , runner(service)
        , text(sdm(), context, runner, &windows)
        , invoices(sdm(), text)
    {
        // The shipped layouts are installed on the station, so the invoice bytes compared later
        // come from the default invoice layout.
        DefaultLayouts::InstallDefaultLayouts(st.station);
        // Both printers exist, so a test can later send the invoice to ADSPRN instead of the
        // assigned FATPRN.
        service.setPrinters({"FATPRN", "ADSPRN"});
        // All slotCount slots start empty and only the invoice slot names FATPRN, and the list is
        // saved for department "05".
        QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
        assigned[PrinterAssignments::invoiceSlot].printer = QStringLiteral("FATPRN");
        PrinterAssignments(sdm()).Save(QStringLiteral("05"), assigned);
        // The invoice's own rate setting is not what decides the VAT.
        setting(QStringLiteral("Fatura"), QStringLiteral("KDV Oranı"), QStringLiteral("8"));
        // Product 1 is 10.99 at 10 % and product 2 is 7.45 at 20 %; three of product 1 and one of
        // product 2 make 32.97 + 7.45 = 40.42.
        exec(QStringLiteral("UPDATE STOK SET SATISKDV=10, SFIYAT1=10.99 WHERE STOKID=1"));
        exec(QStringLiteral("UPDATE STOK SET SATISKDV=20, SFIYAT1=7.45 WHERE STOKID=2"));
    }

    qint64 check(const QList<QPair<qint64, double>> &lines)
    {
        // A table holds one open check: the test's earlier check on table 7 steps aside.
        exec(QStringLiteral("UPDATE ADISYON SET MASANO='7/' || CAST(FISCOUNTER AS VARCHAR(20)) "
                            "WHERE MASANO='7'"));
        // The UPDATE above renames an earlier check's table to "7/<counter>", so NewCheck on table
        // 7 does not meet a check still open there.
        if (!fdm->NewCheck(QStringLiteral("7")))
            qFatal("no check");
        // A negative AddLine result means the line was refused; qFatal ends the whole run rather
        // than failing one test, since nothing after it would be meaningful.
        for (const auto &l : lines)
            if (fdm->AddLine(l.first, l.second) < 0)
                qFatal("line refused");
        // Totals are recalculated before saving so the stored TOPLAM matches the lines; CheckId()
        // is the FISCOUNTER that header() and the tests query by.
        fdm->RecalculateTotals();
        if (!fdm->SaveCheck())
            qFatal("not saved");
        return fdm->CheckId();
    }

    // PrintInvoice reports through the callback; qWaitFor keeps the event loop running until it
    // fires, for up to 10 s, and a timeout ends the run. An empty printer leaves the choice to
    // PrintInvoice, which in these tests lands on the department's FATPRN.
    InvoicePrinter::Outcome print(qint64 id, const QString &printer = {})
    {
        bool done = false;
        InvoicePrinter::Outcome outcome;
        invoices.PrintInvoice(
            id,
            [&](const InvoicePrinter::Outcome &o) {
                outcome = o;
                done = true;
            },
            printer);
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            qFatal("invoice print did not end");
        return outcome;
    }

    QVariant header(qint64 id, const QString &column)
    {
        // The column name is pasted into the SQL text while the id is bound, so header() is only
        // called with fixed column names.
        return cell(QStringLiteral("SELECT ") + column
                        + QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=?"),
                    {id});
    }

    RecordingPrinterService service;
    PrintJobRunner runner;
    ReportContext context;
    NoWindows windows;
    TextOutput text;
    InvoicePrinter invoices;
};

QByteArray jobBytes(const PrintJob &job)
{
    // The job's bytes are copied into a QByteArray so QCOMPARE and contains() can work on them.
    return QByteArray(reinterpret_cast<const char *>(job.bytes.data()),
                      qsizetype(job.bytes.size()));
}

void addCard(PosFixture &f, qint64 id, const QString &code, const QString &cardNumber)
{
    // The card gets a main address (UNVANI, ADRES1, ADRES2, VD, VDNO, YETKILI) and a second one in
    // EK1 to EK5, where EK4 holds the tax number and EK5 the tax office, the reverse of VD and
    // VDNO. KARTNO holds the keyed hash of the card number from a WaiterSecret on the same
    // database and settings, or an empty QString when no number is given.
    f.exec(QStringLiteral("INSERT INTO KRM_CARI (CARIID,KODU,UNVANI,ADRES1,ADRES2,VD,VDNO,"
                          "YETKILI,KARTNO,TIP,EK1,EK2,EK3,EK4,EK5) VALUES (?,?,?,?,?,?,?,?,?,"
                          "'CARI',?,?,?,?,?)"),
           {id,
            code,
            QStringLiteral("ÇAĞLAR TURİZM A.Ş."),
            QStringLiteral("Kıyı Cad. 12"),
            QStringLiteral("Muğla"),
            QStringLiteral("Bodrum"),
            QStringLiteral("1234567890"),
            QStringLiteral("Işıl Öztürk"),
            cardNumber.isEmpty() ? QString()
                                 : WaiterSecret(f.sdm().DB, f.sdm().settings).keyedHash(cardNumber),
            QStringLiteral("ÇAĞLAR MERKEZ"),
            QStringLiteral("Atatürk Bulv. 1"),
            QStringLiteral("İzmir"),
            QStringLiteral("9876543210"),
            QStringLiteral("Konak")});
}

} // namespace

// Every slot except amountsFromTheBreakdown and reprintByCard gets its backend rows from
// TestStation::addBackendRows; those two build their own rows with extra columns.
class tst_InvoicePrinting : public QObject
{
    Q_OBJECT

private slots:
    void amountsFromTheBreakdown_data();
    void amountsFromTheBreakdown();
    void invoiceBytesOnTheInvoicePrinter_data() { TestStation::addBackendRows(); }
    void invoiceBytesOnTheInvoicePrinter();
    void wordsThatDoNotFitAreRefused_data() { TestStation::addBackendRows(); }
    void wordsThatDoNotFitAreRefused();
    void failedPrinterThenAnother_data() { TestStation::addBackendRows(); }
    void failedPrinterThenAnother();
    void addressFromTheCard_data() { TestStation::addBackendRows(); }
    void addressFromTheCard();
    void addressBackToTheCard_data() { TestStation::addBackendRows(); }
    void addressBackToTheCard();
    void reprintByCard_data();
    void reprintByCard();
};

void tst_InvoicePrinting::amountsFromTheBreakdown_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("vat");
    QTest::addColumn<QString>("words");
    for (const char *b : {"sqlite", "postgres"}) {
        // 118 at 18 % splits exactly: 118 × 18 / 118 = 18 VAT and 100 net; with no kuruş, nothing
        // stands between "TL-" and "KR" in the words.
        QTest::addRow("%s 118 at 18", b)
            << b << 118.0 << 18.0 << 1.0 << 100.0 << 18.0 << "YALNIZ:YüzOnSekizTL-KR tur. ";
        // 118.50 keeps its kuruş in words; its VAT 18.0762.. is rounded, the net follows.
        QTest::addRow("%s 118.50 at 18", b)
            << b << 39.5 << 18.0 << 3.0 << 100.42 << 18.08 << "YALNIZ:YüzOnSekizTL-ElliKR tur. ";
        // 3 × 0.35 at 8 %: 1.05 holds 0.0777.. of VAT.
        QTest::addRow("%s small amount", b)
            << b << 0.35 << 8.0 << 3.0 << 0.97 << 0.08 << "YALNIZ:BirTL-BeşKR tur. ";
    }
}

void tst_InvoicePrinting::amountsFromTheBreakdown()
{
    VELMORA_BACKEND(backend);
    QFETCH(double, price);
    QFETCH(double, rate);
    QFETCH(double, quantity);
    QFETCH(double, net);
    QFETCH(double, vat);
    QFETCH(QString, words);
    InvoiceFixture f(backend);
    // Product 7 takes the row's rate and price, and the check holds only that product in the row's
    // quantity, so the whole total comes from this one line.
    f.exec(QStringLiteral("UPDATE STOK SET SATISKDV=?, SFIYAT1=? WHERE STOKID=7"), {rate, price});
    const qint64 id = f.check({{7, quantity}});
    const InvoicePrinter::Outcome o = f.print(id);
    QCOMPARE(o.kind, InvoicePrinter::Outcome::Kind::Printed);
    // Printing writes the net, the VAT and the words into the check itself, so all three are read
    // back from its ADISYON row.
    QCOMPARE(f.header(id, QStringLiteral("MATRAH")).toDouble(), net);
    QCOMPARE(f.header(id, QStringLiteral("KDV")).toDouble(), vat);
    QCOMPARE(f.header(id, QStringLiteral("FYAZIYLA")).toString(), words);
    // The stored total must equal net plus VAT rounded to two places, so the rounded VAT and the
    // net derived from it still add up; for the second row that is 100.42 + 18.08 = 118.50.
    QCOMPARE(TFSDM::RoundTo(net + vat, 2), f.header(id, QStringLiteral("TOPLAM")).toDouble());
}

void tst_InvoicePrinting::invoiceBytesOnTheInvoicePrinter()
{
    VELMORA_BACKEND(backend);
    InvoiceFixture f(backend);
    const qint64 id = f.check({{1, 3.0}, {2, 1.0}});
    // The invoice title and tax office are set on the check and saved before it is closed, so the
    // invoice must read them from the stored row.
    QVERIFY(f.fdm->SetHeader(QStringLiteral("FUNVANI"), QStringLiteral("ÇAĞLAR TURİZM A.Ş.")));
    QVERIFY(f.fdm->SetHeader(QStringLiteral("FVD"), QStringLiteral("Bodrum")));
    QVERIFY(f.fdm->SaveCheck());
    // Closed (and gone from the screen) before its invoice, as after a payment.
    QVERIFY(f.fdm->StampCheckClosed());
    f.fdm->UnloadCheck();

    const InvoicePrinter::Outcome o = f.print(id);
    QCOMPARE(o.kind, InvoicePrinter::Outcome::Kind::Printed);
    // 10 % of 32.97 and 20 % of 7.45, each rounded: 3.00 + 1.24.
    QCOMPARE(o.amounts.vat, 4.24);
    // The net is the total less the rounded VAT: 40.42 − 4.24 = 36.18.
    QCOMPARE(o.amounts.net, 36.18);
    QCOMPARE(f.header(id, QStringLiteral("FYAZIYLA")).toString(),
             QStringLiteral("YALNIZ:KırkTL-KırkİkiKR tur. "));
    const auto jobs = f.service.jobs();
    // Exactly one job goes out, and it goes to FATPRN, the printer assigned to the invoice slot.
    QCOMPARE(jobs.size(), size_t(1));
    QCOMPARE(jobs.at(0).printer, std::string("FATPRN"));
    QByteArray bytes = jobBytes(jobs.at(0));
    // Byte for byte: the layout, the code page of the printer and the form feed at the end.
    QFile expected(QStringLiteral(VELMORA_TEST_DATA "/check-printing/invoice.bin"));
    // With VELMORA_WRITE_EXPECTED set, this run's bytes overwrite the expected file before the
    // compare, so the compare cannot fail on that run.
    if (qEnvironmentVariableIsSet("VELMORA_WRITE_EXPECTED")) {
        QVERIFY(expected.open(QIODevice::WriteOnly));
        expected.write(bytes);
        expected.close();
    }
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(bytes, expected.readAll());
}

void tst_InvoicePrinting::wordsThatDoNotFitAreRefused()
{
    VELMORA_BACKEND(backend);
    InvoiceFixture f(backend);
    const qint64 id = f.check({{1, 1.0}});
    // The words of 777 777 777.77 are longer than the stored words may be.
    f.exec(QStringLiteral("UPDATE ADISYON SET TOPLAM=777777777.77 WHERE FISCOUNTER=?"), {id});
    // The total is set straight in the row, with the lines left unchanged, so only the words'
    // length can be the reason for a refusal.
    const InvoicePrinter::Outcome o = f.print(id);
    QCOMPARE(o.kind, InvoicePrinter::Outcome::Kind::Refused);
    QVERIFY2(o.status.contains(QStringLiteral("sığmıyor")), qPrintable(o.status));
    // A refused invoice writes neither net nor words into the check and sends no job to the
    // printer.
    QVERIFY(f.header(id, QStringLiteral("MATRAH")).isNull());
    QVERIFY(f.header(id, QStringLiteral("FYAZIYLA")).isNull());
    QCOMPARE(f.service.jobs().size(), size_t(0));
    QVERIFY(InvoicePrinter::WordsWidth() > 0);
}

void tst_InvoicePrinting::failedPrinterThenAnother()
{
    VELMORA_BACKEND(backend);
    InvoiceFixture f(backend);
    const qint64 id = f.check({{2, 2.0}});
    // The recording service is told to fail every job on FATPRN with this text; the outcome is
    // Failed and its status must name the printer.
    f.service.setResult("FATPRN", PrintResult::Status::Failed, "bağlantı kurulamadı");
    InvoicePrinter::Outcome o = f.print(id);
    QCOMPARE(o.kind, InvoicePrinter::Outcome::Kind::Failed);
    QVERIFY2(o.status.contains(QLatin1String("FATPRN")), qPrintable(o.status));
    // The other printer the user chose.
    o = f.print(id, QStringLiteral("ADSPRN"));
    // Passing ADSPRN overrides the department's assignment; the check is 2 × 7.45 = 14.90, and the
    // words of that total start with "YALNIZ:On".
    QCOMPARE(o.kind, InvoicePrinter::Outcome::Kind::Printed);
    const auto jobs = f.service.jobs();
    QCOMPARE(jobs.back().printer, std::string("ADSPRN"));
    QVERIFY(jobBytes(jobs.back()).contains("YALNIZ:On"));
    // An unknown check is refused without printing, and so is a print inside a transaction.
    QCOMPARE(f.print(42).kind, InvoicePrinter::Outcome::Kind::Refused);
    // A print asked for inside an open transaction is refused, and the transaction is then rolled
    // back.
    QVERIFY(f.sdm().DB.transaction());
    QCOMPARE(f.print(id).kind, InvoicePrinter::Outcome::Kind::Refused);
    f.sdm().DB.rollback();
    // A single job in all: the ADSPRN print, so neither the failed FATPRN attempt nor the two
    // refusals are among the recorded jobs.
    QCOMPARE(f.service.jobs().size(), size_t(1));
}

void tst_InvoicePrinting::addressFromTheCard()
{
    VELMORA_BACKEND(backend);
    InvoiceFixture f(backend);
    // Card 501 has no card number, so only its addresses matter here.
    addCard(f, 501, QStringLiteral("C501"), QString());
    const qint64 id = f.check({{1, 1.0}});
    InvoiceAddress address(f.sdm(), *f.fdm);
    // Copying from the card links the check to account 501, takes the title and tax number from
    // the main address and the contact from YETKILI.
    QVERIFY(address.CopyFromCard(501));
    QCOMPARE(f.header(id, QStringLiteral("MUSTERIID")).toLongLong(), qint64(501));
    QCOMPARE(f.header(id, QStringLiteral("FUNVANI")).toString(),
             QStringLiteral("ÇAĞLAR TURİZM A.Ş."));
    QCOMPARE(f.header(id, QStringLiteral("MUSTERIADI")).toString(), QStringLiteral("Işıl Öztürk"));
    QCOMPARE(f.header(id, QStringLiteral("FVDNO")).toString(), QStringLiteral("1234567890"));
    // true picks the second address: EK1 becomes the title, EK3 the second address line and EK5
    // the tax office.
    QVERIFY(address.CopyFromCard(501, true));
    QCOMPARE(f.header(id, QStringLiteral("FUNVANI")).toString(), QStringLiteral("ÇAĞLAR MERKEZ"));
    QCOMPARE(f.header(id, QStringLiteral("FADRESI2")).toString(), QStringLiteral("İzmir"));
    QCOMPARE(f.header(id, QStringLiteral("FVD")).toString(), QStringLiteral("Konak"));
    // The card list carries no card number.
    const QList<InvoiceAddress::Card> cards = address.Cards();
    QCOMPARE(cards.size(), 1);
    QCOMPARE(cards.first().code, QStringLiteral("C501"));
    // No card chosen: refused, the check unchanged.
    QVERIFY(!address.CopyFromCard(0));
    // The refused call leaves the link to 501 from before.
    QCOMPARE(f.header(id, QStringLiteral("MUSTERIID")).toLongLong(), qint64(501));

    // A staff check keeps the account it is charged to; only the address comes from the card.
    const qint64 staff = f.check({{1, 1.0}});
    // address was built on *f.fdm, which now holds the staff check, so the calls below act on that
    // check.
    QVERIFY(f.fdm->SetHeader(QStringLiteral("TUR"), QStringLiteral("PERSONEL")));
    QVERIFY(f.fdm->SetHeader(QStringLiteral("MUSTERIID"), 777));
    QVERIFY(f.fdm->SetHeader(QStringLiteral("MUSTERIADI"), QStringLiteral("PERSONEL ALİ")));
    QVERIFY(f.fdm->SaveCheck());
    // A staff check charged to account 777 counts as settled on account, so copying card 501
    // changes only the address fields and keeps 777 and its name.
    QVERIFY(address.IsSettledOnAccount());
    QVERIFY(address.CopyFromCard(501));
    QCOMPARE(f.header(staff, QStringLiteral("MUSTERIID")).toLongLong(), qint64(777));
    QCOMPARE(f.header(staff, QStringLiteral("MUSTERIADI")).toString(),
             QStringLiteral("PERSONEL ALİ"));
    QCOMPARE(f.header(staff, QStringLiteral("FUNVANI")).toString(),
             QStringLiteral("ÇAĞLAR TURİZM A.Ş."));
}

void tst_InvoicePrinting::addressBackToTheCard()
{
    VELMORA_BACKEND(backend);
    InvoiceFixture f(backend);
    TFSDM &sdm = f.sdm();
    // The password is set here, and each StoreOnCard call below is preceded by an answer queued on
    // st.ui for it.
    sdm.SetPasswordSetting(InvoiceAddress::cardPassword, QStringLiteral("4321"));
    addCard(f, 501, QStringLiteral("C501"), QString());
    const qint64 id = f.check({{1, 1.0}});
    InvoiceAddress address(sdm, *f.fdm);
    // cards() counts every KRM_CARI row; the fixture starts with card 501 alone.
    auto cards = [&] { return f.cell(QStringLiteral("SELECT COUNT(*) FROM KRM_CARI")).toInt(); };

    // The second address needs the check's card.
    QVERIFY(!address.WriteSecondAddress());
    QString message;
    // A new card without any code is refused; nothing is added.
    QVERIFY(f.fdm->SetHeader(QStringLiteral("FUNVANI"), QStringLiteral("YENİ ŞİRKET LTD.")));
    QVERIFY(f.fdm->SaveCheck());
    f.st.ui.answer(QStringLiteral("4321"));
    // No code given and no card on the check: refused with the prompt for a code.
    QCOMPARE(address.StoreOnCard(QString(), &message), InvoiceAddress::Stored::Refused);
    QCOMPARE(message, QStringLiteral("Yeni cari kart için kod giriniz"));
    QCOMPARE(cards(), 1);
    // A code another card has is refused too.
    f.st.ui.answer(QStringLiteral("4321"));
    QCOMPARE(address.StoreOnCard(QStringLiteral("C501"), &message),
             InvoiceAddress::Stored::Refused);
    // C501 already belongs to card 501, so the refusal names that code at the end of its message.
    QVERIFY2(message.endsWith(QStringLiteral(" : C501")), qPrintable(message));
    QCOMPARE(cards(), 1);
    // A wrong password adds nothing.
    f.st.ui.answer(QStringLiteral("9999"));
    // "9999" is not the set password, so nothing is stored.
    QCOMPARE(address.StoreOnCard(QStringLiteral("N1"), &message), InvoiceAddress::Stored::Refused);
    QCOMPARE(cards(), 1);
    // A new code: the card is numbered and the check names it.
    f.st.ui.answer(QStringLiteral("4321"));
    // With the right password and a free code a card is added under a new CARIID, and the check's
    // MUSTERIID now points to it.
    QCOMPARE(address.StoreOnCard(QStringLiteral("N1"), &message), InvoiceAddress::Stored::Added);
    QCOMPARE(cards(), 2);
    const qint64 added
        = f.cell(QStringLiteral("SELECT CARIID FROM KRM_CARI WHERE KODU='N1'")).toLongLong();
    QVERIFY(added > 0 && added != 501);
    QCOMPARE(f.header(id, QStringLiteral("MUSTERIID")).toLongLong(), added);
    // The added card gets TIP 'CARI' and GRUP 'DIGER'.
    QCOMPARE(f.cell(QStringLiteral("SELECT TIP FROM KRM_CARI WHERE KODU='N1'")).toString(),
             QStringLiteral("CARI"));
    QCOMPARE(f.cell(QStringLiteral("SELECT GRUP FROM KRM_CARI WHERE KODU='N1'")).toString(),
             QStringLiteral("DIGER"));

    // The check's card is updated, not added again.
    QVERIFY(f.fdm->SetHeader(QStringLiteral("FADRESI1"), QStringLiteral("Çınar Sok. 3")));
    // The check now names card N1, so an empty code updates that card's address rather than adding
    // a third card.
    QVERIFY(f.fdm->SaveCheck());
    f.st.ui.answer(QStringLiteral("4321"));
    QCOMPARE(address.StoreOnCard(QString(), &message), InvoiceAddress::Stored::Updated);
    QCOMPARE(cards(), 2);
    QCOMPARE(
        f.cell(QStringLiteral("SELECT ADRES1 FROM KRM_CARI WHERE CARIID=?"), {added}).toString(),
        QStringLiteral("Çınar Sok. 3"));
    // And its second address written back.
    f.st.ui.answer(QStringLiteral("4321"));
    // The second address goes back into EK2, matching addCard, where EK2 holds the second
    // address's first line.
    QVERIFY(address.WriteSecondAddress());
    QCOMPARE(f.cell(QStringLiteral("SELECT EK2 FROM KRM_CARI WHERE CARIID=?"), {added}).toString(),
             QStringLiteral("Çınar Sok. 3"));
    // An empty st.ui.unexpected means the dialogs met only the answers queued for them.
    QVERIFY(f.st.ui.unexpected.isEmpty());
}

void tst_InvoicePrinting::reprintByCard_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("card");
    // kind is held as an int because QTest rows are filled with plain values; the test body
    // compares it against the enum cast to int.
    QTest::addColumn<QString>("last"); // the holder's last check: "closed", "open" or "none"
    QTest::addColumn<int>("kind");
    for (const char *b : {"sqlite", "postgres"}) {
        QTest::addRow("%s guest card, closed", b)
            << b << "K-101"
            << "closed" << int(CheckReprint::Found::Kind::Check);
        QTest::addRow("%s guest card, open", b)
            << b << "K-101"
            << "open" << int(CheckReprint::Found::Kind::OpenCheck);
        QTest::addRow("%s member card, closed", b)
            << b << "M-7"
            << "closed" << int(CheckReprint::Found::Kind::Check);
        QTest::addRow("%s member card, open", b)
            << b << "M-7"
            << "open" << int(CheckReprint::Found::Kind::OpenCheck);
        QTest::addRow("%s member card, no check", b)
            << b << "M-7"
            << "none" << int(CheckReprint::Found::Kind::NoCheck);
        // OLD-1 is stored in KARTNO as typed, not hashed, and must still be found.
        QTest::addRow("%s old clear number", b)
            << b << "OLD-1"
            << "closed" << int(CheckReprint::Found::Kind::Check);
        QTest::addRow("%s unknown card", b)
            << b << "X-1"
            << "closed" << int(CheckReprint::Found::Kind::UnknownCard);
        // "hash" makes the test type card 507's stored KARTNO value itself; typing the hash must
        // not match it.
        QTest::addRow("%s a stored hash typed in", b)
            << b << "hash"
            << "closed" << int(CheckReprint::Found::Kind::UnknownCard);
        // A number with quotes in it must simply fail to match.
        QTest::addRow("%s quote in the number", b)
            << b << "1' OR '1'='1"
            << "closed" << int(CheckReprint::Found::Kind::UnknownCard);
    }
}

void tst_InvoicePrinting::reprintByCard()
{
    VELMORA_BACKEND(backend);
    QFETCH(QString, card);
    QFETCH(QString, last);
    QFETCH(int, kind);
    InvoiceFixture f(backend);
    TFSDM &sdm = f.sdm();
    // A guest in house with key card K-101, a member card M-7, a card still in clear.
    f.exec(QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA,MADI1) VALUES "
                          "(31,'I','101','SOLD','AYŞE KILIÇ')"));
    // Stay 31 is in house in room 101 with one person; SetKeyCard gives person 1 the key card
    // K-101.
    f.exec(QStringLiteral("INSERT INTO REZKISI (KNO,SIRA,MID) VALUES (31,1,1)"));
    QVERIFY(HotelStays(sdm.DB, sdm.settings).SetKeyCard(31, 1, QStringLiteral("K-101")));
    addCard(f, 507, QStringLiteral("C507"), QStringLiteral("M-7"));
    f.exec(QStringLiteral("INSERT INTO KRM_CARI (CARIID,KODU,UNVANI,KARTNO) VALUES "
                          "(508,'C508','ESKİ KART','OLD-1')"));
    // A guest's checks are linked through MKNO to stay 31, a card holder's through MUSTERIID to
    // card 507 or, for OLD-1, 508.
    const QString column
        = card == QLatin1String("K-101") ? QStringLiteral("MKNO") : QStringLiteral("MUSTERIID");
    const qint64 holder = card == QLatin1String("K-101")   ? 31
                          : card == QLatin1String("OLD-1") ? 508
                                                           : 507;
    // An older closed check of the holder, and one of another department.
    const qint64 older = f.check({{1, 1.0}});
    // The older check is closed (Z7) at 1 Dec 12:00 in department 05; the next one is closed (Z9)
    // in department 06, which the lookup for 05 must pass over.
    f.exec(QStringLiteral("UPDATE ADISYON SET ") + column
               + QStringLiteral("=?, MASANO='Z7', ASAATI=? WHERE FISCOUNTER=?"),
           {holder,
            sdm.DB.dialect().dateTimeValue(QDateTime(QDate(2026, 12, 1), QTime(12, 0))),
            older});
    const qint64 elsewhere = f.check({{1, 1.0}});
    f.exec(QStringLiteral("UPDATE ADISYON SET ") + column
               + QStringLiteral("=?, MASANO='Z9', DEPKODU='06' WHERE FISCOUNTER=?"),
           {holder, elsewhere});
    // latest stays the older check only for the "none" case, where it is not compared.
    qint64 latest = older;
    if (last != QLatin1String("none")) {
        latest = f.check({{2, 1.0}});
        // The latest check is at 2 Dec 20:00, later than the older one, on table Z8 if closed or 8
        // if open.
        f.exec(QStringLiteral("UPDATE ADISYON SET ") + column
                   + QStringLiteral("=?, MASANO=?, ASAATI=? WHERE FISCOUNTER=?"),
               {holder,
                last == QLatin1String("closed") ? QStringLiteral("Z8") : QStringLiteral("8"),
                sdm.DB.dialect().dateTimeValue(QDateTime(QDate(2026, 12, 2), QTime(20, 0))),
                latest});
    } else {
        // With no newer check, the older check's links are cleared too, so the holder's only
        // linked check is the one in department 06 and the result must be NoCheck.
        f.exec(QStringLiteral("UPDATE ADISYON SET MUSTERIID=NULL, MKNO=NULL WHERE FISCOUNTER=?"),
               {older});
    }
    const QString typed
        = card == QLatin1String("hash")
              ? f.cell(QStringLiteral("SELECT KARTNO FROM KRM_CARI WHERE CARIID=507")).toString()
              : card;
    // Every statement goes into the log meanwhile: the number may not be in any of them.
    sdm.SetSqlToLog(true);
    // The lookup is asked for department 05, so the check in department 06 must not be returned.
    const CheckReprint::Found found = CheckReprint(sdm).FindLastCheck(typed, QStringLiteral("05"));
    // Logging is on only around FindLastCheck, so the LOG search below covers exactly its
    // statements: no ICERIK1 or DEGISIKLIK entry may contain the row's card value.
    sdm.SetSqlToLog(false);
    QCOMPARE(int(found.kind), kind);
    switch (found.kind) {
    case CheckReprint::Found::Kind::Check:
        // A found check must be the latest one by ASAATI, not the older check nor the one in
        // department 06.
        QCOMPARE(found.checkId, latest);
        break;
    case CheckReprint::Found::Kind::OpenCheck:
        QCOMPARE(found.message, QStringLiteral("Kapanmamış Adisyon. İşlem İptal Edildi..."));
        break;
    case CheckReprint::Found::Kind::UnknownCard:
        QCOMPARE(found.message, QStringLiteral("Kart Nosunu Yanlış Girdiniz; Lütfen Düzeltiniz"));
        break;
    case CheckReprint::Found::Kind::NoCheck:
        break;
    }
    // The number went into no log.
    QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ICERIK1 LIKE ? OR "
                                   "DEGISIKLIK LIKE ?"),
                    {u'%' + card + u'%', u'%' + card + u'%'})
                 .toInt(),
             0);
}

// QTEST_MAIN creates the application object that Qt's test main sets up, then runs every slot and
// its rows.
QTEST_MAIN(tst_InvoicePrinting)
#include "tst_InvoicePrinting.moc"
