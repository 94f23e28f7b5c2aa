/*
 * Drives the Mifare reader with a polling timer. Connect opens the serial port with fixed
 * parameters, drops stale bytes, empties the parser and starts the timer. Each Poll tick sends an
 * armed switch command, reads up to 256 waiting bytes, shows them masked in the status line and
 * hands them to the parser, which keeps partial messages between ticks. A finished card is shown
 * masked on the panel and announced through cardRead, while Disconnect, also called by the
 * destructor, stops the timer and drops partial input.
 */
#include "MifareReader.h"

#include "ReaderPortSettings.h"
#include "SecretMask.h"
#include "TFSDM.h"

namespace {
constexpr int pollMs = 25;
constexpr int readAtMost = 256;
// The status line names the bytes of a read by value; those of a card stay hidden but the
// last few.
constexpr int bytesShown = 4;
} // namespace

MifareReader::MifareReader(TFSDM &sdm, QObject *parent)
    : QObject(parent)
    , m_sdm(sdm)
{
    m_timer.setInterval(pollMs);
    connect(&m_timer, &QTimer::timeout, this, &MifareReader::Poll);
}

MifareReader::~MifareReader()
{
    Disconnect();
}

QByteArray MifareReader::SwitchCommand()
{
    static const char bytes[] = {
        0x02, 0x01, 0x0A, 0x70, 0x77, 0x01, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x03};
    return QByteArray(bytes, sizeof bytes);
}

int MifareReader::StationPortNumber()
{
    bool ok = false;
    const int n = m_sdm
                      .ReadStationSetting(QStringLiteral("MFReader"),
                                          QStringLiteral("Terminaldeki Seri Port Nosu"),
                                          QStringLiteral("4"))
                      .trimmed()
                      .toInt(&ok);
    // Anything that is not a number from 1 to 16 falls back to 4: "0", "17" or "abc" all give
    // COM4.
    return ok && n >= 1 && n <= 16 ? n : 4;
}

bool MifareReader::Connect(const QString &port)
{
    // Closing first means a reconnect, even to another port, starts from a stopped timer and an
    // empty parser.
    Disconnect();
    m_error.clear();
    const QString device = ReaderPortSettings::DevicePath(m_sdm, port);
    // Empty only for a name that is neither a path nor "COMn" with n of at least 1, such as
    // "LPT1".
    if (device.isEmpty()) {
        m_error = port + u' ' + m_sdm.Translate(QStringLiteral("Çalıştırılamadı !"));
        return false;
    }
    m_port.setPortName(device);
    m_port.setBaudRate(19200);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        m_error = port + u' ' + m_sdm.Translate(QStringLiteral("Çalıştırılamadı !"))
                  + QStringLiteral(" (") + m_port.errorString() + u')';
        return false;
    }
    // Bytes left from before the open are dropped so the parser does not begin in the middle of a
    // message.
    m_port.clear(QSerialPort::AllDirections);
    m_port.clearError();
    m_portName = port;
    m_parser.clear();
    m_switchArmed = false;
    m_timer.start();
    emit connectedChanged(true);
    return true;
}

void MifareReader::Disconnect()
{
    m_timer.stop();
    m_parser.clear();
    m_switchArmed = false;
    // The signal goes out only when a port really closes, so a second call stays silent.
    if (!m_port.isOpen())
        return;
    m_port.close();
    emit connectedChanged(false);
}

void MifareReader::setStatus(const QString &status)
{
    m_status = status;
    emit statusChanged(status);
}

void MifareReader::ClearPanel()
{
    m_panel.clear();
    emit panelChanged(m_panel);
}

void MifareReader::Poll()
{
    if (!m_port.isOpen())
        return;
    if (m_switchArmed) {
        m_switchArmed = false;
        m_port.write(SwitchCommand());
        m_port.flush();
    }
    const qint64 waiting = m_port.bytesAvailable();
    if (waiting <= 0)
        return;
    // The count of waiting bytes is shown first and then replaced by the byte line below.
    setStatus(QString::number(waiting));
    const QByteArray bytes = m_port.read(readAtMost);
    QString line = QStringLiteral("bytes: ");
    // Every byte but the last 4 becomes a star: six bytes of values 1 to 6 give "bytes:
    // *-*-3-4-5-6-".
    for (qsizetype i = 0; i < bytes.size(); ++i)
        line += (i < bytes.size() - bytesShown
                     ? QStringLiteral("*")
                     : QString::number(static_cast<unsigned char>(bytes.at(i))))
                + u'-';
    setStatus(line);
    const MifareParser::Result r = m_parser.feed(bytes);
    // An incomplete or too short message gives an empty card number, and nothing is announced.
    if (r.delivered.isEmpty())
        return;
    m_panel = SecretMask::maskAllButLast(r.shown);
    emit panelChanged(m_panel);
    emit cardRead(r.delivered);
}
