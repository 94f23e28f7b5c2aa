// The magnetic card reader: the card rule, the port settings, and a real serial line through a
// pseudo-terminal pair made by socat.

#include "TestStation.h"

#include "CardReaderService.h"
#include "HaefeleFramer.h"
#include "MagneticCardFramer.h"
#include "MifareParser.h"
#include "MifareReader.h"
#include "PaymentCardReader.h"
#include "ReaderPortSettings.h"
#include "SecretMask.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {
// A Haefele message: a lead character, the card number in characters 2 to 11 with leading
// zeros, filler up to 23 characters, the checksum (every character before it XORed) and CR:
// 25 characters, the first length the reader takes as a whole message.
QString haefeleMessage(const QString &card, bool goodChecksum = true)
{
    // 'K', ten digits padded with zeros and twelve filler characters make 23 characters before the
    // checksum.
    QString text = u'K' + card.rightJustified(10, u'0') + QStringLiteral("A1B2C3D4E5F6");
    char16_t sum = 0;
    for (QChar ch : text)
        sum ^= ch.unicode();
    // Flipping the lowest bit gives a checksum that differs from the true XOR whatever the card
    // number.
    text += QChar(char16_t(goodChecksum ? sum : sum ^ 1));
    return text + u'\r';
}

// A pseudo-terminal pair: the program opens "reader", the test writes to "device".
struct SerialLine
{
    // The socat process that joins the two pseudo-terminals; the destructor stops it.
    QProcess process;
    QString reader;
    QString device;
    bool start(const QString &dir, const QString &name)
    {
        // Returns false when socat cannot be found, and each caller then skips its test.
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty())
            return false;
        reader = dir + u'/' + name + QStringLiteral("-reader");
        device = dir + u'/' + name + QStringLiteral("-device");
        // Each end appears as a symlink at the given path; raw mode with no echo lets bytes pass
        // through unchanged in both directions.
        process.start(socat,
                      {QStringLiteral("pty,raw,echo=0,link=") + reader,
                       QStringLiteral("pty,raw,echo=0,link=") + device});
        // Succeeds only once socat runs and both links exist, waiting up to 5000 ms for them.
        return process.waitForStarted()
               && QTest::qWaitFor([&] { return QFile::exists(reader) && QFile::exists(device); },
                                  5000);
    }
    // Terminates socat and waits up to 3 s, so the ports vanish before the test's folder is
    // removed.
    ~SerialLine()
    {
        process.terminate();
        process.waitForFinished(3000);
    }
};
} // namespace

class TestCardReader : public QObject
{
    Q_OBJECT

private slots:
    // The pieces are fed in turn. A 24-character prefix must give neither a card nor an error, and
    // a ten-digit card has no zeros to strip.
    void haefeleRule_data()
    {
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QString>("card");
        QTest::addColumn<bool>("bad");
        const QString good = haefeleMessage(QStringLiteral("4711"));
        QTest::newRow("whole") << QStringList{good} << "4711" << false;
        QTest::newRow("two pieces") << QStringList{good.left(9), good.mid(9)} << "4711" << false;
        QTest::newRow("24 characters wait") << QStringList{good.left(24)} << QString() << false;
        QTest::newRow("no leading zeros to remove")
            << QStringList{haefeleMessage(QStringLiteral("9876543210"))} << "9876543210" << false;
        QTest::newRow("bad checksum")
            << QStringList{haefeleMessage(QStringLiteral("4711"), false)} << QString() << true;
    }
    void haefeleRule()
    {
        QFETCH(QStringList, pieces);
        QFETCH(QString, card);
        QFETCH(bool, bad);
        HaefeleFramer framer;
        HaefeleFramer::Result r;
        for (const QString &piece : pieces) {
            // Checked before every feed, so a card may appear only after the last piece and never
            // early.
            QVERIFY(!r.complete());
            r = framer.feed(piece);
        }
        QCOMPARE(r.card, card);
        // A masked text exists exactly when the message was rejected.
        QCOMPARE(!r.badMasked.isEmpty(), bad);
        if (bad) {
            // The dropped message is shown masked but its last 4 characters.
            QVERIFY(!r.badMasked.contains(QStringLiteral("4711")));
            // Masking keeps the full 25-character length of the rejected message, and the framer's
            // buffer is emptied with it.
            QCOMPARE(r.badMasked.size(), pieces.join(QString()).size());
            QVERIFY(framer.pending().isEmpty());
        }
    }

    // Per the rows, a message is two lead characters, ten digits, a check byte and CR or LF. Bytes
    // after the end stay pending, bytes before a lead are dropped, and a message with too few
    // digits gives no card.
    void mifareMessages_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        QTest::addColumn<QStringList>("cards"); // per read: the card delivered, or empty
        QTest::addColumn<QString>("pending");
        QTest::newRow("message, end, start of the next")
            << QList<QByteArray>{"AB1234567890Z\rcd"} << QStringList{"1234567890"} << "cd";
        QTest::newRow("in two reads")
            << QList<QByteArray>{"AB12345", "67890Z\r"} << QStringList{"", "1234567890"} << "";
        QTest::newRow("in three reads, check byte apart")
            << QList<QByteArray>{"AB1234", "567890", "Z", "\r"}
            << QStringList{"", "", "", "1234567890"} << "";
        QTest::newRow("the start waits for the rest")
            << QList<QByteArray>{"xx\rAB1234567890", "Z\r"} << QStringList{"", "1234567890"} << "";
        QTest::newRow("too short is no card")
            << QList<QByteArray>{"AB1234Z\r"} << QStringList{""} << "";
        QTest::newRow("control check byte") << QList<QByteArray>{QByteArray("CD0987654321\x01\n")}
                                            << QStringList{"0987654321"} << "";
    }
    void mifareMessages()
    {
        QFETCH(QList<QByteArray>, reads);
        QFETCH(QStringList, cards);
        QFETCH(QString, pending);
        MifareParser parser;
        // One feed per read; the card delivered by each feed is compared with that read's entry,
        // empty when none.
        for (int i = 0; i < reads.size(); ++i)
            QCOMPARE(parser.feed(reads.at(i)).delivered, cards.at(i));
        QCOMPARE(parser.pending(), pending);
    }

    // Drives PaymentCardReader in Haefele mode through a pseudo-terminal: split messages, a
    // rejected message, and release of the port.
    void haefeleReaderOnASerialLine()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        SerialLine line;
        if (!line.start(st.dir.path(), QStringLiteral("haefele")))
            QSKIP("socat is not installed");
        // Maps the name COM2 to the pty end that the program opens.
        sdm.WriteStationSetting(QStringLiteral("Seri Port"), QStringLiteral("COM2"), line.reader);
        sdm.WriteSetting(QStringLiteral("Okuyucu"),
                         QStringLiteral("Yok:0/Hafele:1/Mifare:2/RfID:3"),
                         QStringLiteral("1"));
        sdm.WriteSetting(
            QStringLiteral("Hafele"), QStringLiteral(" Okuyucu Aktif"), QStringLiteral("1"));
        sdm.WriteSetting(
            QStringLiteral("Haefele Okuyucu"), QStringLiteral("Port"), QStringLiteral("COM2"));

        auto reader = std::make_unique<PaymentCardReader>(sdm);
        const PaymentCardReader::Setup setup = reader->SetUpCardReader();
        QCOMPARE(setup.kind, PaymentCardReader::Kind::Haefele);
        QVERIFY(setup.panel);
        QVERIFY(!setup.readButton);
        // A Haefele reader shows a panel and no read button, and labels the open port as active.
        QCOMPARE(setup.portLabel, QStringLiteral("COM2 Aktif"));
        QSignalSpy cards(reader.get(), &PaymentCardReader::cardRead);

        QFile out(line.device);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray good = haefeleMessage(QStringLiteral("101")).toLatin1();
        // The first 10 of 25 bytes must not yield a card within 150 ms; the rest completes it.
        out.write(good.left(10));
        QTest::qWait(150);
        QCOMPARE(cards.size(), 0);
        out.write(good.mid(10));
        QTRY_COMPARE(cards.size(), 1);
        QCOMPARE(cards.at(0).at(0).toString(), QStringLiteral("101"));

        // A message that fails its checksum is shown masked and dropped; the reader stays open.
        out.write(haefeleMessage(QStringLiteral("5556667778"), false).toLatin1());
        QTRY_VERIFY(st.ui.messageTexts().join(u'|').contains(
            QStringLiteral("Kart okuyucudan hatalı mesaj alındı! Alınan mesaj: ")));
        // Neither the messages nor any status text may show even the first six digits of the
        // rejected card.
        for (const QString &text : st.ui.messageTexts() + st.ui.statusHistory)
            QVERIFY2(!text.contains(QStringLiteral("555666")), qPrintable(text));
        QCOMPARE(cards.size(), 1);
        out.write(haefeleMessage(QStringLiteral("202")).toLatin1());
        QTRY_COMPARE(cards.size(), 2);
        QCOMPARE(cards.at(1).at(0).toString(), QStringLiteral("202"));

        // Released with its screen: a later card goes nowhere, and the port is free for the
        // next owner (the login).
        reader->Release();
        out.write(haefeleMessage(QStringLiteral("303")).toLatin1());
        QTest::qWait(200);
        QCOMPARE(cards.size(), 2);
        // Opening the same port with a new service proves Release() gave the port up.
        CardReaderService login(sdm);
        ReaderPortSettings port;
        port.port = QStringLiteral("COM2");
        QVERIFY2(login.Open(port), qPrintable(login.errorText()));
        out.close();
    }

    void mifareReaderOnASerialLine()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        SerialLine line;
        if (!line.start(st.dir.path(), QStringLiteral("mifare")))
            QSKIP("socat is not installed");
        // The Mifare reader is found by the station's port number 7, which becomes COM7 and
        // through this mapping the pty.
        sdm.WriteStationSetting(QStringLiteral("Seri Port"), QStringLiteral("COM7"), line.reader);
        sdm.WriteStationSetting(QStringLiteral("MFReader"),
                                QStringLiteral("Terminaldeki Seri Port Nosu"),
                                QStringLiteral("7"));
        sdm.WriteSetting(QStringLiteral("Okuyucu"),
                         QStringLiteral("Yok:0/Hafele:1/Mifare:2/RfID:3"),
                         QStringLiteral("2"));
        PaymentCardReader reader(sdm);
        const PaymentCardReader::Setup setup = reader.SetUpCardReader();
        QCOMPARE(setup.kind, PaymentCardReader::Kind::Mifare);
        QCOMPARE(setup.portLabel, QStringLiteral("COM7 Aktif"));
        QVERIFY(reader.mifare() && reader.mifare()->isConnected());
        QSignalSpy cards(&reader, &PaymentCardReader::cardRead);

        // The reader's side of the line, read without blocking.
        QSerialPort out;
        out.setPortName(line.device);
        QVERIFY2(out.open(QIODevice::ReadWrite), qPrintable(out.errorString()));
        out.write("AB12345");
        QTest::qWait(150);
        QCOMPARE(cards.size(), 0);
        out.write("67890Z\rcd");
        QTRY_COMPARE(cards.size(), 1);
        QCOMPARE(cards.at(0).at(0).toString(), QStringLiteral("1234567890"));
        // The bytes after the CR stay in the reader's buffer for the next message.
        QCOMPARE(reader.mifare()->pending(), QStringLiteral("cd"));
        // The panel and the status line show only the last characters of a card.
        QCOMPARE(reader.mifare()->panel(), QStringLiteral("********7890"));
        // The status line lists received bytes but must not contain the given byte sequence of the
        // card.
        QVERIFY(reader.mifare()->status().startsWith(QStringLiteral("bytes: ")));
        QVERIFY(!reader.mifare()->status().contains(QStringLiteral("54-55-56")));

        // "Switch" sends its 15 bytes on the next tick.
        reader.mifare()->Switch();
        QByteArray sent;
        // Collects until at least 15 bytes arrive, then waits 100 ms more so that any extra byte
        // would make the comparison fail.
        QTRY_VERIFY((sent += out.readAll()).size() >= 15);
        QTest::qWait(100);
        sent += out.readAll();
        QCOMPARE(sent, MifareReader::SwitchCommand());
        QCOMPARE(sent.size(), 15);

        // After release, a complete frame must not produce a card.
        reader.Release();
        out.write("EF1111122222Z\r");
        QTest::qWait(200);
        QCOMPARE(cards.size(), 1);
        out.close();
    }

    // Each row sets only the reader kind. The Haefele row lacks the activation setting and so gets
    // neither panel nor button, and the Mifare row fails on COM4, which points at a missing file.
    void readerKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readButton");
        QTest::addColumn<bool>("panel");
        QTest::addColumn<QString>("label");
        QTest::newRow("none") << "0" << false << false << QString();
        QTest::newRow("RfID") << "3" << true << false << QString();
        QTest::newRow("Haefele not in use") << "1" << false << false << QString();
        QTest::newRow("Mifare port missing")
            << "2" << false << true << QStringLiteral("COM4 Çalıştırılamadı !");
    }
    void readerKinds()
    {
        QFETCH(QString, kind);
        QFETCH(bool, readButton);
        QFETCH(bool, panel);
        QFETCH(QString, label);
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        st.sdm->WriteSetting(
            QStringLiteral("Okuyucu"), QStringLiteral("Yok:0/Hafele:1/Mifare:2/RfID:3"), kind);
        // Every row maps COM4 to a path that does not exist, so any attempt to open it fails.
        st.sdm->WriteStationSetting(QStringLiteral("Seri Port"),
                                    QStringLiteral("COM4"),
                                    st.dir.filePath(QStringLiteral("no-such-port")));
        PaymentCardReader reader(*st.sdm);
        const PaymentCardReader::Setup setup = reader.SetUpCardReader();
        QCOMPARE(setup.readButton, readButton);
        QCOMPARE(setup.panel, panel);
        QCOMPARE(setup.portLabel, label);
    }

    // A card is the start text followed by characters up to length in all. Anything before the
    // start is skipped, a frame one short waits, and text after a card is ignored, e.g. "?\r".
    void cardRule_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QStringList>("cards"); // per piece: the card read, or empty
        QTest::newRow("noise before XY")
            << "XY" << 12 << QStringList{"%;9XY1234567890"} << QStringList{"XY1234567890"};
        QTest::newRow("across reads") << "XY" << 12 << QStringList{"ab", "X", "Y12345", "67890?\r"}
                                      << QStringList{"", "", "", "XY1234567890"};
        QTest::newRow("one short") << "XY" << 12 << QStringList{"XY123456789"} << QStringList{""};
        QTest::newRow("two cards in turn")
            << "XY" << 12 << QStringList{"XY1111111111", "zzXY2222222222"}
            << QStringList{"XY1111111111", "XY2222222222"};
        QTest::newRow("other rule")
            << ";" << 6 << QStringList{"x;12", "345"} << QStringList{"", ";12345"};
    }
    void cardRule()
    {
        QFETCH(QString, start);
        QFETCH(int, length);
        QFETCH(QStringList, pieces);
        QFETCH(QStringList, cards);
        MagneticCardFramer framer(start, length);
        for (int i = 0; i < pieces.size(); ++i)
            QCOMPARE(framer.feed(pieces[i]), cards[i]);
    }

    // Feeds 1000 × 100 characters with no start text. The buffer must stay within 4096 plus one
    // piece, and the framer must still read a card afterwards with its default rule of "XY" and
    // 12.
    void noiseDoesNotGrowForever()
    {
        MagneticCardFramer framer;
        for (int i = 0; i < 1000; ++i)
            QVERIFY(framer.feed(QString(100, u'a')).isEmpty());
        QVERIFY(framer.pending().size() <= 4096 + 100);
        QCOMPARE(framer.feed(QStringLiteral("XY0123456789")), QStringLiteral("XY0123456789"));
    }

    void masksFramesForDiagnosis_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        // The last four characters stay readable; a text of four or fewer is masked entirely, and
        // an empty one stays empty.
        QTest::newRow("card") << "XY1234567890"
                              << "********7890";
        QTest::newRow("short") << "1234"
                               << "****";
        QTest::newRow("empty") << ""
                               << "";
    }
    void masksFramesForDiagnosis()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(SecretMask::maskAllButLast(text), masked);
    }

    void portSettings()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // COM1 with no mapping falls back to /dev/ttyS0. A mapped name is matched regardless of
        // case, a device path passes through as given, and a non-COM name gives an empty path.
        QCOMPARE(ReaderPortSettings::DevicePath(sdm, QStringLiteral("COM1")),
                 QStringLiteral("/dev/ttyS0"));
        sdm.WriteStationSetting(
            QStringLiteral("Seri Port"), QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(ReaderPortSettings::DevicePath(sdm, QStringLiteral("com3")),
                 QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(ReaderPortSettings::DevicePath(sdm, QStringLiteral("/dev/ttyACM1")),
                 QStringLiteral("/dev/ttyACM1"));
        QVERIFY(ReaderPortSettings::DevicePath(sdm, QStringLiteral("LPT1")).isEmpty());

        // With nothing stored, the given port and rate are used, with no parity and no flow
        // control.
        ReaderPortSettings s = ReaderPortSettings::FromStation(sdm,
                                                               QStringLiteral("ComPort Okuyucu"),
                                                               QStringLiteral("COM3"),
                                                               QStringLiteral("19200"));
        QCOMPARE(s.port, QStringLiteral("COM3"));
        QCOMPARE(s.baudRate, 19200);
        QCOMPARE(s.parity, QSerialPort::NoParity);
        QCOMPARE(s.flowControl, QSerialPort::NoFlowControl);
        const auto set = [&](const char *key, const QString &value) {
            sdm.WriteStationSetting(
                QStringLiteral("ComPort Okuyucu"), QString::fromUtf8(key), value);
        };
        set("Hız", QStringLiteral("4800"));
        set("Veri Biti", QStringLiteral("7"));
        set("Eşlik", QStringLiteral("ÇİFT"));
        set("Durak Biti", QStringLiteral("2"));
        set("CXOnXOff", QStringLiteral("1"));
        s = ReaderPortSettings::FromStation(sdm,
                                            QStringLiteral("ComPort Okuyucu"),
                                            QStringLiteral("COM3"),
                                            QStringLiteral("19200"));
        QCOMPARE(s.baudRate, 4800);
        QCOMPARE(s.dataBits, QSerialPort::Data7);
        QCOMPARE(s.parity, QSerialPort::EvenParity);
        QCOMPARE(s.stopBits, QSerialPort::TwoStop);
        QCOMPARE(s.flowControl, QSerialPort::SoftwareControl);
        set("Hız", QStringLiteral("57600")); // unknown: the value stays
        set("CTS", QStringLiteral("1"));
        s = ReaderPortSettings::FromStation(sdm,
                                            QStringLiteral("ComPort Okuyucu"),
                                            QStringLiteral("COM3"),
                                            QStringLiteral("19200"));
        // 57600 is not among the accepted rates and yields 9600. With both CTS and XOnXOff set,
        // hardware flow control wins.
        QCOMPARE(s.baudRate, 9600);
        QCOMPARE(s.flowControl, QSerialPort::HardwareControl);
    }

    // Starts socat directly and checks the card rule read from the settings on a real line: noise,
    // a card split across writes, trailing text and a second card.
    void readsCardsFromASerialLine()
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty())
            QSKIP("socat is not installed");
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        const QString reader = st.dir.filePath(QStringLiteral("reader"));
        const QString device = st.dir.filePath(QStringLiteral("device"));
        QProcess line;
        line.start(socat,
                   {QStringLiteral("pty,raw,echo=0,link=") + reader,
                    QStringLiteral("pty,raw,echo=0,link=") + device});
        QVERIFY(line.waitForStarted());
        QTRY_VERIFY(QFile::exists(reader) && QFile::exists(device));

        sdm.WriteStationSetting(QStringLiteral("Seri Port"), QStringLiteral("COM2"), reader);
        sdm.WriteStationSetting(
            QStringLiteral("ComPort Okuyucu"), QStringLiteral("Port"), QStringLiteral("COM2"));
        sdm.WriteSetting(QStringLiteral("Manyetik"),
                         QStringLiteral("KartNo Karakter Sayisi"),
                         QStringLiteral("12"));
        CardReaderService service(sdm);
        // The card rule must be read before the port is configured; the port name COM2 resolves
        // through the station mapping to the pty.
        service.ReadCardRule();
        QVERIFY2(service.ConfigureReaderPort(), qPrintable(service.errorText()));
        QCOMPARE(service.devicePath(), reader);
        QSignalSpy cards(&service, &CardReaderService::cardRead);

        QFile out(device);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // Noise before the start, with the X and Y split over two writes 100 ms apart, must not
        // yield a card until all twelve characters have come.
        out.write("%%noiseX");
        out.flush();
        QTest::qWait(100);
        out.write("Y1234");
        QTest::qWait(100);
        QCOMPARE(cards.size(), 0);
        out.write("567890;trailing");
        QTRY_COMPARE(cards.size(), 1);
        QCOMPARE(cards.at(0).at(0).toString(), QStringLiteral("XY1234567890"));
        QVERIFY(!service.LastFrameMasked().contains(QStringLiteral("567890")));
        // The last frame is masked but for its last four characters, which here come from the
        // trailing text.
        QVERIFY(service.LastFrameMasked().endsWith(QStringLiteral("ling")));
        out.write("XY0987654321");
        QTRY_COMPARE(cards.size(), 2);
        QCOMPARE(cards.at(1).at(0).toString(), QStringLiteral("XY0987654321"));
        // Nothing of a card went to the status bar or a message.
        for (const QString &text : st.ui.statusHistory + st.ui.messageTexts())
            QVERIFY(!text.contains(QStringLiteral("1234567890")));

        // The service is closed before socat is terminated, so the port is not torn away while it
        // is open.
        service.Close();
        out.close();
        line.terminate();
        line.waitForFinished(3000);
    }

    // A port path that does not exist makes Open() fail with the cashier's failure text and leaves
    // the service closed.
    void missingPortIsReported()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        CardReaderService service(*st.sdm);
        ReaderPortSettings s;
        s.port = st.dir.filePath(QStringLiteral("no-such-port"));
        QVERIFY(!service.Open(s));
        QVERIFY(service.errorText().contains(QStringLiteral("Çalıştırılamadı !")));
        QVERIFY(!service.isOpen());
    }
};

// Runs the tests without a GUI application; the serial tests rely on its event loop for QTRY and
// qWait.
QTEST_GUILESS_MAIN(TestCardReader)
#include "tst_CardReader.moc"
