/*
 * Opens the reader's serial port from station settings and turns incoming bytes into card numbers
 * through one of two framers, chosen by the framing mode. Bytes arrive in PortReadyRead, or in
 * Feed for readers that type into the keyboard. Feed passes them to the active framer and emits
 * cardRead, or badMessage for a rejected key-card message. Both framers keep partial input between
 * reads, so Open, Close and setFraming clear both. ReadCardRule has to run before magnetic framing
 * can match a card.
 */
#include "CardReaderService.h"

#include "SecretMask.h"
#include "TFSDM.h"

CardReaderService::CardReaderService(TFSDM &sdm, QObject *parent)
    : QObject(parent)
    , m_sdm(sdm)
{
    // The port is a member, so this connection lasts as long as the service and every read goes
    // through Feed.
    connect(&m_port, &QSerialPort::readyRead, this, &CardReaderService::PortReadyRead);
}

CardReaderService::~CardReaderService()
{
    // Closing here also drops any half-received card left in the framers.
    Close();
}

void CardReaderService::ReadCardRule()
{
    const QString start = m_sdm.ReadSetting(
        QStringLiteral("Manyetik"), QStringLiteral("Baslangic Karakterleri"), QStringLiteral("XY"));
    bool ok = false;
    // A non-numeric, zero or negative count, such as "abc" or "0", falls back to 12 characters.
    int length = m_sdm
                     .ReadSetting(QStringLiteral("Manyetik"),
                                  QStringLiteral("KartNo Karakter Sayisi"),
                                  QStringLiteral("12"))
                     .trimmed()
                     .toInt(&ok);
    if (!ok || length <= 0)
        length = 12;
    m_framer.setRule(start, length);
}

bool CardReaderService::ReaderActive()
{
    return m_sdm.ReadStationSetting(QStringLiteral("Manyetik"),
                                    QStringLiteral(" Manyetik Okuyucu Aktif"),
                                    QStringLiteral("0"))
           == QLatin1String("1");
}

bool CardReaderService::ConfigureReaderPort()
{
    Close();
    // Open closes the port again and clears its own error first, so calling this while the port is
    // open is allowed.
    return Open(ReaderPortSettings::FromStation(
        m_sdm, QStringLiteral("ComPort Okuyucu"), QStringLiteral("COM3"), QStringLiteral("19200")));
}

bool CardReaderService::Open(const ReaderPortSettings &settings)
{
    Close();
    m_error.clear();
    // An empty path means the configured port name maps to no device, and the port is not touched.
    m_device = ReaderPortSettings::DevicePath(m_sdm, settings.port);
    if (m_device.isEmpty()) {
        m_error = settings.port + u' ' + m_sdm.Translate(QStringLiteral("Çalıştırılamadı !"));
        return false;
    }
    m_port.setPortName(m_device);
    m_port.setBaudRate(settings.baudRate);
    m_port.setDataBits(settings.dataBits);
    m_port.setParity(settings.parity);
    m_port.setStopBits(settings.stopBits);
    m_port.setFlowControl(settings.flowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        // The error keeps the serial library's own reason in parentheses after the translated
        // text.
        m_error = settings.port + u' ' + m_sdm.Translate(QStringLiteral("Çalıştırılamadı !"))
                  + QStringLiteral(" (") + m_port.errorString() + u')';
        return false;
    }
    // Pseudo-terminals and some adapters have no modem lines; a refusal here is harmless.
    if (settings.dtrOn)
        m_port.setDataTerminalReady(true);
    // The serial library drives RTS itself under hardware flow control, so RTS is raised by hand
    // only in the other modes.
    if (settings.rtsOn && settings.flowControl != QSerialPort::HardwareControl)
        m_port.setRequestToSend(true);
    // Bytes buffered before this open could otherwise start a false frame, so the port and both
    // framers start empty.
    m_port.clear(QSerialPort::AllDirections);
    m_port.clearError();
    m_framer.clear();
    m_haefele.clear();
    return true;
}

void CardReaderService::Close()
{
    if (m_port.isOpen())
        m_port.close();
    m_framer.clear();
    m_haefele.clear();
}

void CardReaderService::setFraming(Framing framing)
{
    m_framing = framing;
    m_framer.clear();
    m_haefele.clear();
}

void CardReaderService::PortReadyRead()
{
    // Readers send plain ASCII; Latin-1 keeps every byte as one character.
    Feed(QString::fromLatin1(m_port.readAll()));
}

void CardReaderService::Feed(const QString &received)
{
    if (received.isEmpty())
        return;
    // Only the latest piece is kept, not the accumulated frame, and LastFrameMasked shows it
    // masked.
    m_lastFrame = received;
    if (m_framing == Framing::Haefele) {
        const HaefeleFramer::Result r = m_haefele.feed(received);
        // A rejected message takes precedence; a piece that completes nothing emits no signal.
        if (!r.badMasked.isEmpty())
            emit badMessage(r.badMasked);
        else if (!r.card.isEmpty())
            emit cardRead(r.card);
        return;
    }
    // The magnetic framer returns an empty string until its rule has matched a whole card number.
    const QString card = m_framer.feed(received);
    if (!card.isEmpty())
        emit cardRead(card);
}

QString CardReaderService::LastFrameMasked() const
{
    return SecretMask::maskAllButLast(m_lastFrame);
}
