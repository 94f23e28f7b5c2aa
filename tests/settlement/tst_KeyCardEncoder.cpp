// The key-card encoder tools against an encoder played at the far end of a pseudo-terminal pair
// made by socat.

#include "TestStation.h"

#include "KeyCardEncoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

using Replies = QHash<QByteArray, QByteArray>;

// A reply as the encoder sends it: the text padded with blanks to its length, CR LF last.
QByteArray reply(const QByteArray &text, int length)
{
    // Pads the text to length - 2 and appends CR LF, so the result is exactly length bytes
    // whenever the text fits. For example, reply("m6", 25) is "m6", then 21 blanks, then CR LF. A
    // longer text is not cut, because leftJustified does not truncate by default.
    return text.leftJustified(length - 2, ' ') + "\r\n";
}

// Answers each command (up to its CR) with the reply the table gives; unknown commands get
// nothing, as from an encoder that does not understand them.
class PlayedEncoder
{
public:
    // Opens its end of the pair and starts the answering thread at once, so answers are ready
    // before the encoder under test sends its first command. If the open fails, m_fd stays -1 and
    // run() returns without reading anything.
    PlayedEncoder(const QString &device, Replies replies)
        : m_replies(std::move(replies))
    {
        // O_NONBLOCK lets read() return at once when nothing has arrived, so run() keeps seeing
        // m_stop. O_NOCTTY keeps the pseudo-terminal from becoming the process's controlling
        // terminal.
        m_fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        m_thread = std::thread([this] { run(); });
    }
    ~PlayedEncoder()
    {
        // Stop, then join, then close: the thread must be finished before the descriptor it reads
        // from is closed.
        m_stop = true;
        m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Every command received so far, in the order it arrived, each with its CR.
    QList<QByteArray> commands() const { return m_commands; }

private:
    // Collects bytes in pending until a CR completes a command, and answers each completed command
    // before looking for the next CR. Several commands arriving in one read are therefore each
    // answered in turn.
    void run()
    {
        QByteArray pending;
        while (!m_stop && m_fd >= 0) {
            char buffer[64];
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            // Nothing to read on the non-blocking descriptor, or an error: wait 2 ms and poll
            // again.
            if (n <= 0) {
                ::usleep(2000);
                continue;
            }
            pending.append(buffer, n);
            qsizetype cr;
            while ((cr = pending.indexOf('\r')) >= 0) {
                // The command keeps its CR, which is how the table's keys are written ("m\r").
                // Bytes after the CR stay in pending as the start of the next command.
                const QByteArray command = pending.left(cr + 1);
                pending.remove(0, cr + 1);
                m_commands << command;
                // An unknown command gives an empty answer and nothing is written. A failed write
                // ends the thread.
                const QByteArray answer = m_replies.value(command);
                if (!answer.isEmpty() && ::write(m_fd, answer.constData(), answer.size()) < 0)
                    return;
            }
        }
    }

    Replies m_replies;
    QList<QByteArray> m_commands;
    int m_fd = -1;
    // Atomic because the destructor sets it on the test's thread while run() reads it on its own
    // thread.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

// Each test builds its own station and encoder. The socat pair is made once and shared by the
// whole case.
class TestKeyCardEncoder : public QObject
{
    Q_OBJECT

    QProcess m_line;
    // The end the encoder under test opens, found through its port setting.
    QString m_port;
    // The end PlayedEncoder opens to answer as the encoder.
    QString m_device;
    // Holds the two links socat makes; they go when the directory does.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        // Skipping in initTestCase skips every test of this case.
        if (socat.isEmpty())
            QSKIP("socat is not installed");
        m_port = m_dir.filePath(QStringLiteral("encoder"));
        m_device = m_dir.filePath(QStringLiteral("device"));
        // Two raw pseudo-terminals without echo, joined by socat and each reachable through a link
        // in m_dir; what one end writes, the other reads.
        m_line.start(socat,
                     {QStringLiteral("pty,raw,echo=0,link=") + m_port,
                      QStringLiteral("pty,raw,echo=0,link=") + m_device});
        QVERIFY(m_line.waitForStarted());
        // socat makes the links some time after it starts, so the test waits until both exist.
        QTRY_VERIFY(QFile::exists(m_port) && QFile::exists(m_device));
    }
    void cleanupTestCase()
    {
        m_line.terminate();
        // Waits at most three seconds for socat to end.
        m_line.waitForFinished(3000);
    }

    void replyLengths_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("length");
        // Modes 0 and 7 expect no reply length; modes 4 and 6 share 25.
        for (const auto &[mode, length] : std::initializer_list<std::pair<int, int>>{
                 {0, 0}, {1, 10}, {2, 11}, {3, 16}, {4, 25}, {6, 25}, {7, 0}})
            QTest::addRow("mode %d", mode) << mode << length;
    }
    void replyLengths()
    {
        QFETCH(int, mode);
        QFETCH(int, length);
        QCOMPARE(KeyCardEncoder::ReplyLength(mode), length);
    }

    void tools_data()
    {
        QTest::addColumn<int>("tool"); // 0 settings, 1 configure, 2 card
        QTest::addColumn<Replies>("replies");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<QByteArray>>("commands");
        // The four commands in the order ShowSettings sends them when every reply is good.
        const QList<QByteArray> all{"m\r", "v\r", "c\r", "a\r"};
        QTest::newRow("settings, mode 6") << 0
                                          << Replies{{"m\r", reply("m6", 25)},
                                                     {"v\r", reply("v1.07", 25)},
                                                     {"c\r", reply("cOTEL42", 25)},
                                                     {"a\r", reply("a0", 25)}}
                                          << QStringList{"Mod No: 6",
                                                         "Yazılım Versiyonu: 1.07",
                                                         "Proje Kodu: OTEL42",
                                                         "Otomatik Gönderim: False"}
                                          << all;
        // Replies of mode 1's length, 10. The "x" reply to "c" has the wrong letter, so only the
        // project code is reported unreadable, and the tool still goes on to "a".
        QTest::newRow("settings, mode 1") << 0
                                          << Replies{{"m\r", reply("m1", 10)},
                                                     {"v\r", reply("v2.1", 10)},
                                                     {"c\r", reply("x", 10)},
                                                     {"a\r", reply("a1", 10)}}
                                          << QStringList{"Mod No: 1",
                                                         "Yazılım Versiyonu: 2.1",
                                                         "Proje Kodu Okunamadı!",
                                                         "Otomatik Gönderim: True"}
                                          << all;
        // A reply to "m" that starts with another letter ends the tool after its first command.
        QTest::newRow("settings, wrong letter")
            << 0 << Replies{{"m\r", reply("v6", 10)}} << QStringList{"Mod No Okunamadı!"}
            << QList<QByteArray>{"m\r"};
        // The right letter without a number gives a different message from a wrong letter.
        QTest::newRow("settings, mode not a number")
            << 0 << Replies{{"m\r", reply("mX", 10)}} << QStringList{"Mod No Yanlış!"}
            << QList<QByteArray>{"m\r"};
        // Configure sends "m6" and then "a1", and shows what each reply confirms.
        QTest::newRow("configure")
            << 1 << Replies{{"m6\r", reply("m6", 25)}, {"a1\r", reply("a1", 25)}}
            << QStringList{"Mod No: 6", "Otomatik Gönderim: True"}
            << QList<QByteArray>{"m6\r", "a1\r"};
        // The key code is shown masked, in both lines.
        QTest::newRow("card") << 2 << Replies{{"?\r", reply("?0012345678 101", 25)}}
                              << QStringList{"Anahtar bilgisi: ?******5678 101",
                                             "Kart anahtar kodu: ******5678"}
                              << QList<QByteArray>{"?\r"};
    }
    void tools()
    {
        QFETCH(int, tool);
        QFETCH(Replies, replies);
        QFETCH(QStringList, lines);
        QFETCH(QList<QByteArray>, commands);
        // A SQLite station supplies the settings from which the encoder reads its port.
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        sdm.WriteSetting(QStringLiteral("Haefele Okuyucu"), QStringLiteral("Port"), m_port);
        KeyCardEncoder encoder(sdm);
        QCOMPARE(encoder.settings.port, m_port);
        // 9600 is the baud rate the encoder takes when none is stored.
        QCOMPARE(encoder.settings.baudRate, 9600);
        QStringList got;
        {
            // The played encoder's commands are compared while it still runs. The inner scope then
            // stops its thread and closes its end before the shown lines are compared.
            PlayedEncoder played(m_device, replies);
            // Each tool blocks until it has its replies or its time-out passes.
            got = tool == 0   ? encoder.ShowSettings()
                  : tool == 1 ? encoder.Configure()
                              : encoder.ReadCard();
            QCOMPARE(played.commands(), commands);
        }
        QCOMPARE(got, lines);
    }

    // An encoder that is switched off: the tool gives up after its time-out and says so.
    void silentEncoderDoesNotHoldTheScreen()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        st.sdm->WriteSetting(QStringLiteral("Haefele Okuyucu"), QStringLiteral("Port"), m_port);
        KeyCardEncoder encoder(*st.sdm);
        // With nothing reading the other end, every command goes unanswered, and the short
        // time-out keeps the test quick.
        encoder.timeoutMs = 300;
        QElapsedTimer clock;
        clock.start();
        const QStringList lines = encoder.ShowSettings();
        // Well above the 300 ms time-out, but short enough to show that the tool gives up. The
        // elapsed time is printed on failure.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        // value() gives an empty string if fewer lines came back, so a short list fails the
        // comparison instead of reading out of range.
        QCOMPARE(lines.value(0), QStringLiteral("Mod No Okunamadı!"));
        QCOMPARE(lines.value(1), QStringLiteral("Kart kodlayıcıdan cevap gelmedi: ") + m_port);
        QCOMPARE(encoder.ReadCard(),
                 QStringList{QStringLiteral("Kart kodlayıcıdan cevap gelmedi: ") + m_port});
    }

    void missingPortIsReported()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        // A path in the temporary directory that nothing creates, so opening it fails.
        const QString missing = m_dir.filePath(QStringLiteral("no-such-port"));
        st.sdm->WriteSetting(QStringLiteral("Haefele Okuyucu"), QStringLiteral("Port"), missing);
        KeyCardEncoder encoder(*st.sdm);
        QCOMPARE(encoder.ReadCard(),
                 QStringList{QStringLiteral("Kart kodlayıcının portu açılamadı: ") + missing});
    }
};

// No widgets are used, so a core application is enough.
QTEST_GUILESS_MAIN(TestKeyCardEncoder)
#include "tst_KeyCardEncoder.moc"
