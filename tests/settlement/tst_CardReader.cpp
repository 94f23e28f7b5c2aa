// The magnetic card reader: the card rule, the port settings, and a real serial line through a
// pseudo-terminal pair made by socat.

#include "TestStation.h"

#include "CardReaderService.h"
#include "MagneticCardFramer.h"
#include "ReaderPortSettings.h"
#include "SecretMask.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

class TestCardReader : public QObject
{
    Q_OBJECT

private slots:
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
        QCOMPARE(ReaderPortSettings::DevicePath(sdm, QStringLiteral("COM1")),
                 QStringLiteral("/dev/ttyS0"));
        sdm.WriteStationSetting(
            QStringLiteral("Seri Port"), QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(ReaderPortSettings::DevicePath(sdm, QStringLiteral("com3")),
                 QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(ReaderPortSettings::DevicePath(sdm, QStringLiteral("/dev/ttyACM1")),
                 QStringLiteral("/dev/ttyACM1"));
        QVERIFY(ReaderPortSettings::DevicePath(sdm, QStringLiteral("LPT1")).isEmpty());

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
        QCOMPARE(s.baudRate, 9600);
        QCOMPARE(s.flowControl, QSerialPort::HardwareControl);
    }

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
        service.ReadCardRule();
        QVERIFY2(service.ConfigureReaderPort(), qPrintable(service.errorText()));
        QCOMPARE(service.devicePath(), reader);
        QSignalSpy cards(&service, &CardReaderService::cardRead);

        QFile out(device);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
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
        QVERIFY(service.LastFrameMasked().endsWith(QStringLiteral("ling")));
        out.write("XY0987654321");
        QTRY_COMPARE(cards.size(), 2);
        QCOMPARE(cards.at(1).at(0).toString(), QStringLiteral("XY0987654321"));
        // Nothing of a card went to the status bar or a message.
        for (const QString &text : st.ui.statusHistory + st.ui.messageTexts())
            QVERIFY(!text.contains(QStringLiteral("1234567890")));

        service.Close();
        out.close();
        line.terminate();
        line.waitForFinished(3000);
    }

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

QTEST_GUILESS_MAIN(TestCardReader)
#include "tst_CardReader.moc"
