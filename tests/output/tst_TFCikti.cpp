// The text preview: read-only by the installation's setting, the line count, and raw printing
// that never holds the window while the printer works.

#include "QtOutputWindows.h"
#include "RecordingPrinterService.h"
#include "Screenshot.h"
#include "SystemPrinterService.h"
#include "TFCikti.h"
#include "TFDosCikti.h"
#include "TestStation.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

class tst_TFCikti : public QObject
{
    Q_OBJECT

private slots:
    void showsTheLinesReadOnly();
    void rawPrintKeepsTheWindowAnswering();
    void failedPrinterIsNamed();
    void switchedOffPrinterLeavesTheWindowAnswering();
    void printerChoice();
    void pagesGoToAPagePrinter();
};

// Three lines holding a dotted capital I, a C cedilla and a euro sign, each of which raw printing
// must convert to single bytes.
static QStringList sample()
{
    return {QStringLiteral(" ADİSYON"),
            QStringLiteral(" Çay          2   25,00"),
            QStringLiteral(" Toplam €        25,00")};
}

void tst_TFCikti::showsTheLinesReadOnly()
{
    TestStation st(TestStation::Backend::Sqlite);
    QVERIFY(st.startQuiet());
    RecordingPrinterService service;
    // The window takes the station, the report name it shows as its title, the lines, and the
    // service it prints through.
    TFCikti window(*st.sdm, QStringLiteral("ADISYON.RPF"), sample(), &service);
    QCOMPARE(window.windowTitle(), QStringLiteral("ADISYON.RPF"));
    QVERIFY(window.Memo->isReadOnly());
    QCOMPARE(window.Lines(), sample());
    // Three lines give a line count of 3 and an approximate page count of 0.
    QCOMPARE(window.LblSatir->text(), QStringLiteral("Satir Sayisi:3  Yaklaşık Sayfa Sayısı:0"));
    Screenshot(window, QStringLiteral("TFCikti"));
}

void tst_TFCikti::rawPrintKeepsTheWindowAnswering()
{
    TestStation st(TestStation::Backend::Sqlite);
    QVERIFY(st.startQuiet());
    RecordingPrinterService service;
    service.setPrinters({"KASA"});
    TFCikti window(*st.sdm, QStringLiteral("ADISYON.RPF"), sample(), &service);
    QStringList offered;
    // Replaces the printer dialog: it records the printers the service offered and picks KASA with
    // no user step.
    window.choosePrinter = [&](const QStringList &printers) {
        offered = printers;
        return QStringLiteral("KASA");
    };
    window.show();
    // hold() keeps the job pending until release(), so everything up to that call happens while
    // Printing() is true.
    service.hold(); // the printer takes its time
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(offered, QStringList{QStringLiteral("KASA")});
    QVERIFY(window.Printing());
    // A second press cannot start the job again, and the window still answers.
    QVERIFY(!window.BtnText->isEnabled());
    // This second F5 must not start another job; the single job counted after release shows that
    // it did not.
    QTest::keyClick(&window, Qt::Key_F5);
    // The memo is made editable only so that typed keys can show the event loop is still running.
    window.Memo->setReadOnly(false);
    QTest::keyClicks(window.Memo, QStringLiteral("x"));
    QVERIFY(window.Memo->toPlainText().contains(u'x'));
    // Neither close() nor Escape may shut the window while a job is pending.
    window.close();
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible()); // not while the job is on its way
    service.release();
    QTRY_VERIFY(!window.Printing());
    QVERIFY(window.BtnText->isEnabled());
    const auto jobs = service.jobs();
    QCOMPARE(jobs.size(), size_t(1));
    const QByteArray bytes(reinterpret_cast<const char *>(jobs.at(0).bytes.data()),
                           qsizetype(jobs.at(0).bytes.size()));
    // Checks the converted bytes of the first line and the euro sign as 0xD5, which is the default
    // euro byte 213.
    QVERIFY(bytes.startsWith(" AD\x98SYON\x0F\r\n \x80"
                             "ay"));
    QVERIFY(bytes.contains(" Toplam \xD5"));
    QVERIFY(st.ui.messages.isEmpty());
}

void tst_TFCikti::failedPrinterIsNamed()
{
    TestStation st(TestStation::Backend::Sqlite);
    QVERIFY(st.startQuiet());
    RecordingPrinterService service;
    service.setResult("socket://10.9.9.9:9100",
                      PrintResult::Status::Failed,
                      "Yazıcı zamanında yanıt vermedi (bağlantı)");
    TFCikti window(*st.sdm, QStringLiteral("X"), sample(), &service);
    window.choosePrinter
        = [](const QStringList &) { return QStringLiteral("socket://10.9.9.9:9100"); };
    QTest::mouseClick(window.BtnText, Qt::LeftButton);
    QTRY_VERIFY(!window.Printing());
    // A failure is reported in a single message: the printer name, then " : ", then the reason the
    // service gave.
    QCOMPARE(st.ui.messageTexts(),
             QStringList{QStringLiteral(
                 "socket://10.9.9.9:9100 : Yazıcı zamanında yanıt vermedi (bağlantı)")});
    QVERIFY(window.BtnText->isEnabled());
}

// A printer that does not answer: the job fails within the connect time-out, naming the
// printer, while the window goes on answering.
void tst_TFCikti::switchedOffPrinterLeavesTheWindowAnswering()
{
    TestStation st(TestStation::Backend::Sqlite);
    QVERIFY(st.startQuiet());
    // A listening socket whose queue is full takes no further connection.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    QVERIFY(fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&addr), len) == 0);
    // Binding to port 0 lets the kernel pick a free loopback port, which getsockname reads back
    // into addr, and a backlog of 0 keeps the queue as short as it can be.
    QVERIFY(::listen(fd, 0) == 0
            && ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len) == 0);
    QList<QTcpSocket *> fillers;
    // The listener never accepts, so these three connections fill its queue and the print
    // connection can only end by the connect time-out.
    for (int i = 0; i < 3; ++i) {
        fillers << new QTcpSocket(this);
        fillers.last()->connectToHost(QHostAddress::LocalHost, ntohs(addr.sin_port));
        fillers.last()->waitForConnected(200);
    }
    const QString printer = QStringLiteral("socket://127.0.0.1:%1").arg(ntohs(addr.sin_port));
    // Both time-outs at 500 ms keep the failure well inside the 2000 ms bound checked below.
    SystemPrinterService service(
        PrintTimeouts{std::chrono::milliseconds(500), std::chrono::milliseconds(500)});
    TFCikti window(*st.sdm, QStringLiteral("SIPARIS.RPF"), sample(), &service);
    window.choosePrinter = [&](const QStringList &) { return printer; };
    window.Memo->setReadOnly(false);
    window.show();
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(&window, Qt::Key_F5);
    // Under 100 ms means F5 returned before any connection attempt could end, so the job runs
    // without blocking the window.
    QVERIFY(clock.elapsed() < 100);
    QVERIFY(window.Printing());
    QTest::keyClicks(window.Memo, QStringLiteral("ok"));
    QVERIFY(window.Memo->toPlainText().contains(QStringLiteral("ok")));
    QTRY_VERIFY_WITH_TIMEOUT(!window.Printing(), 3000);
    QVERIFY2(clock.elapsed() < 2000, QByteArray::number(clock.elapsed()));
    QCOMPARE(st.ui.messageTexts().size(), 1);
    QVERIFY(st.ui.messageTexts().at(0).startsWith(printer + QStringLiteral(" : ")));
    // The sockets and the descriptor are released only after the job has ended, so the queue stays
    // full for the whole attempt.
    qDeleteAll(fillers);
    ::close(fd);
}

void tst_TFCikti::printerChoice()
{
    TestStation st(TestStation::Backend::Sqlite);
    QVERIFY(st.startQuiet());
    // The dialog lists the given printers in order, so row 1 is BAR.
    TFDosCikti dialog(*st.sdm, {QStringLiteral("KASA"), QStringLiteral("BAR")});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Yazici Seçimi"));
    QCOMPARE(dialog.LbYazicilar->count(), 2);
    dialog.LbYazicilar->setCurrentRow(1);
    QCOMPARE(dialog.SelectedPrinter(), QStringLiteral("BAR"));
    QVERIFY(dialog.BtnYazdir->minimumHeight() >= 60);
    Screenshot(dialog, QStringLiteral("TFDosCikti"));
}

void tst_TFCikti::pagesGoToAPagePrinter()
{
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    // Printing into a PDF file lets the page count be read back from the bytes written.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("rapor.pdf")));
    QStringList lines{
        QStringLiteral(" RAPOR"), QStringLiteral(" Ürün  Tutar"), QStringLiteral(" ----- -----")};
    for (int i = 0; i < 150; ++i)
        lines << QStringLiteral(" Çay   %1").arg(i);
    // Asks for 75 lines per page in a 9-point monospaced font, and the call must report success.
    QVERIFY(TFCikti::PrintPages(printer, lines, 75, QStringLiteral("DejaVu Sans Mono"), 9, true));
    QFile pdf(printer.outputFileName());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // 153 lines: pages of 75, then 72 lines (the foot and the captions take their room).
    const qsizetype pages = QString::fromLatin1(bytes).count(
        QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
    QCOMPARE(pages, qsizetype(3));
}

QTEST_MAIN(tst_TFCikti)
#include "tst_TFCikti.moc"
