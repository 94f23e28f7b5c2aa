/*
 * Talks to the key-card encoder over a serial port opened afresh by each public method. Commands
 * end in a carriage return, and each reply is read to a fixed length before a timeout. The methods
 * collect translated status lines for the cashier, not error codes. readMode has to come first,
 * because the mode it returns sets the reply length of the commands after it. open resets
 * m_silent, read sets it when nothing at all arrives, and silenceLine turns it into a closing
 * line.
 */
#include "KeyCardEncoder.h"

#include "TFSDM.h"

#include <QDeadlineTimer>
#include <QSerialPort>

// The settings are read once, with COM1 and 9600 as defaults, from the database rather than the
// station.
KeyCardEncoder::KeyCardEncoder(TFSDM &sdm)
    : settings(ReaderPortSettings::FromStation(sdm,
                                               QStringLiteral("Haefele Okuyucu"),
                                               QStringLiteral("COM1"),
                                               QStringLiteral("9600"),
                                               ReaderPortSettings::Scope::Database))
    , m_sdm(sdm)
{}

// An unknown mode gives 0, and read then returns at once without marking silence.
int KeyCardEncoder::ReplyLength(int mode)
{
    switch (mode) {
    case 1:
        return 10;
    case 2:
        return 11;
    case 3:
        return 16;
    case 4:
    case 5:
    case 6:
        return 25;
    default:
        return 0;
    }
}

// The letter and the last two bytes are dropped and the rest trimmed, so a 10-byte reply yields
// its bytes 2 to 8.
bool KeyCardEncoder::ReplyValue(const QByteArray &reply, char letter, QString *value)
{
    if (reply.isEmpty() || reply.at(0) != letter)
        return false;
    *value = QString::fromLatin1(reply.mid(1, qMax(0, reply.size() - 3))).trimmed();
    return true;
}

bool KeyCardEncoder::open(QSerialPort &port, QStringList *lines)
{
    // The flag is reset here so a silence from an earlier call is not reported again.
    m_silent = false;
    m_device = ReaderPortSettings::DevicePath(m_sdm, settings.port);
    port.setPortName(m_device);
    // The device is named in parentheses only when it differs from the configured port name.
    if (m_device.isEmpty() || !port.open(QIODevice::ReadWrite)) {
        *lines << m_sdm.Translate(QStringLiteral("Kart kodlayıcının portu açılamadı: "))
                      + settings.port
                      + (m_device.isEmpty() || m_device == settings.port
                             ? QString()
                             : QStringLiteral(" (") + m_device + u')');
        return false;
    }
    port.setBaudRate(settings.baudRate);
    port.setDataBits(settings.dataBits);
    port.setParity(settings.parity);
    port.setStopBits(settings.stopBits);
    port.setFlowControl(settings.flowControl);
    // Stale bytes from before this call would shift every fixed-length reply, so both buffers are
    // emptied.
    port.clear();
    return true;
}

QByteArray KeyCardEncoder::read(QSerialPort &port, int length)
{
    QByteArray reply;
    // One deadline covers the whole reply; the loop takes what has arrived, then waits the
    // remaining time, at least 1 ms, so a reply may come back short.
    const QDeadlineTimer deadline(timeoutMs);
    while (reply.size() < length) {
        reply += port.read(length - reply.size());
        if (reply.size() >= length || deadline.hasExpired())
            break;
        port.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    // Only a completely empty reply counts as silence; a partial one is passed on for ReplyValue
    // to judge.
    if (length > 0 && reply.isEmpty())
        m_silent = true;
    return reply;
}

QByteArray KeyCardEncoder::exchange(QSerialPort &port, const QByteArray &command, int length)
{
    port.write(command);
    port.waitForBytesWritten(timeoutMs);
    return read(port, length);
}

void KeyCardEncoder::silenceLine(QStringList *lines)
{
    if (m_silent)
        *lines << m_sdm.Translate(QStringLiteral("Kart kodlayıcıdan cevap gelmedi: ")) + m_device;
}

int KeyCardEncoder::readMode(QSerialPort &port, const QByteArray &command, QStringList *lines)
{
    QString value;
    // The mode is still unknown here, so the shortest reply, 10 bytes, is read first.
    if (!ReplyValue(exchange(port, command, 10), 'm', &value)) {
        *lines << m_sdm.Translate(QStringLiteral("Mod No Okunamadı!"));
        return 0;
    }
    bool ok = false;
    const int mode = value.toInt(&ok);
    if (!ok) {
        *lines << m_sdm.Translate(QStringLiteral("Mod No Yanlış!"));
        return 0;
    }
    *lines << m_sdm.Translate(QStringLiteral("Mod No: ")) + value;
    // In the longer modes the mode reply is longer too: the rest is read off the line.
    const int rest = ReplyLength(mode) - 10;
    if (rest > 0)
        read(port, rest);
    return mode;
}

void KeyCardEncoder::automaticSendLine(const QByteArray &reply, QStringList *lines)
{
    QString value;
    if (ReplyValue(reply, 'a', &value))
        *lines << m_sdm.Translate(QStringLiteral("Otomatik Gönderim: "))
                      + (value == QLatin1String("1") ? QStringLiteral("True")
                                                     : QStringLiteral("False"));
    else
        *lines << m_sdm.Translate(QStringLiteral("Otomatik Gönderim Okunamadı!"));
}

QStringList KeyCardEncoder::ShowSettings()
{
    QStringList lines;
    QSerialPort port;
    if (!open(port, &lines))
        return lines;
    const int mode = readMode(port, QByteArrayLiteral("m\r"), &lines);
    // Mode 0 also stands for an unreadable or non-numeric reply, and then no further command is
    // sent.
    if (mode == 0) {
        silenceLine(&lines);
        return lines;
    }
    const int length = ReplyLength(mode);
    QString value;
    if (ReplyValue(exchange(port, QByteArrayLiteral("v\r"), length), 'v', &value))
        lines << m_sdm.Translate(QStringLiteral("Yazılım Versiyonu: ")) + value;
    else
        lines << m_sdm.Translate(QStringLiteral("Yazılım Versiyonu Okunamadı!"));
    if (ReplyValue(exchange(port, QByteArrayLiteral("c\r"), length), 'c', &value))
        lines << m_sdm.Translate(QStringLiteral("Proje Kodu: ")) + value;
    else
        lines << m_sdm.Translate(QStringLiteral("Proje Kodu Okunamadı!"));
    automaticSendLine(exchange(port, QByteArrayLiteral("a\r"), length), &lines);
    silenceLine(&lines);
    return lines;
}

QStringList KeyCardEncoder::Configure()
{
    QStringList lines;
    QSerialPort port;
    if (!open(port, &lines))
        return lines;
    // The reply to "m6" is handled like a mode query, and its mode sets the length of the "a1"
    // reply.
    const int mode = readMode(port, QByteArrayLiteral("m6\r"), &lines);
    if (mode != 0)
        automaticSendLine(exchange(port, QByteArrayLiteral("a1\r"), ReplyLength(mode)), &lines);
    silenceLine(&lines);
    return lines;
}

QStringList KeyCardEncoder::ReadCard()
{
    QStringList lines;
    QSerialPort port;
    if (!open(port, &lines))
        return lines;
    // The reply is always read as 25 bytes, whatever the mode.
    QString text = QString::fromLatin1(exchange(port, QByteArrayLiteral("?\r"), 25));
    if (m_silent) {
        silenceLine(&lines);
        return lines;
    }
    // The last two bytes are dropped, so characters 2 to 11 of the rest hold the code.
    text.chop(2);
    // Characters 2 to 11 are the key code.
    const QString code = text.mid(1, 10);
    bool isCode = false;
    code.toLongLong(&isCode);
    // E.g. "0000123456" is masked as "******3456"; codes of 4 characters or fewer are left as they
    // are.
    const QString masked = code.size() > 4 ? QString(code.size() - 4, u'*') + code.right(4) : code;
    if (!code.isEmpty())
        text.replace(1, code.size(), masked);
    lines << m_sdm.Translate(QStringLiteral("Anahtar bilgisi: ")) + text.trimmed();
    // The code line appears only when all 10 characters are present and parse as a number.
    if (isCode && code.size() == 10)
        lines << m_sdm.Translate(QStringLiteral("Kart anahtar kodu: ")) + masked;
    silenceLine(&lines);
    return lines;
}
