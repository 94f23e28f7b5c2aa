/*
 * Turns reader port names into device paths and reads a reader's serial parameters from a settings
 * section. DefaultDevice maps "COMn" to /dev/ttyS(n-1), and DevicePath lets the station's "Seri
 * Port" map override that mapping. FromStation fills a ReaderPortSettings field by field and keeps
 * the struct's default wherever a setting's text is not one it knows.
 */
#include "ReaderPortSettings.h"

#include "TFSDM.h"

QString ReaderPortSettings::DefaultDevice(const QString &port)
{
    // Case and surrounding spaces do not count: " com3" gives /dev/ttyS2, while "COM0" or "COMx"
    // give an empty text.
    const QString p = port.trimmed().toUpper();
    if (!p.startsWith(QLatin1String("COM")))
        return QString();
    bool ok = false;
    const int n = p.mid(3).toInt(&ok);
    if (!ok || n < 1)
        return QString();
    return QStringLiteral("/dev/ttyS") + QString::number(n - 1);
}

QString ReaderPortSettings::DevicePath(TFSDM &sdm, const QString &port)
{
    const QString p = port.trimmed();
    // A path is returned as given, without looking at the port map.
    if (p.startsWith(u'/'))
        return p;
    const QString device = DefaultDevice(p);
    if (device.isEmpty())
        return QString();
    // The key is the upper-case name, so "com2" reads key "COM2" with /dev/ttyS1 as its default.
    return sdm.ReadStationSetting(QStringLiteral("Seri Port"), p.toUpper(), device).trimmed();
}

ReaderPortSettings ReaderPortSettings::FromStation(TFSDM &sdm,
                                                   const QString &section,
                                                   const QString &defaultPort,
                                                   const QString &defaultSpeed,
                                                   Scope scope)
{
    ReaderPortSettings s;
    // Every value is trimmed, and the scope picks station or database-wide settings for all keys
    // alike.
    const auto read = [&](const QString &key, const QString &def) {
        return (scope == Scope::Station ? sdm.ReadStationSetting(section, key, def)
                                        : sdm.ReadSetting(section, key, def))
            .trimmed();
    };
    const QString speed = read(QStringLiteral("Hız"), defaultSpeed);
    static const QStringList speeds = {QStringLiteral("600"),
                                       QStringLiteral("1200"),
                                       QStringLiteral("2400"),
                                       QStringLiteral("4800"),
                                       QStringLiteral("9600"),
                                       QStringLiteral("19200"),
                                       QStringLiteral("38400")};
    // A speed outside this list, the passed default included, leaves the baud rate at 9600.
    if (speeds.contains(speed))
        s.baudRate = speed.toInt();
    const QString bits = read(QStringLiteral("Veri Biti"), QStringLiteral("8"));
    if (bits == QLatin1String("8"))
        s.dataBits = QSerialPort::Data8;
    else if (bits == QLatin1String("7"))
        s.dataBits = QSerialPort::Data7;
    else if (bits == QLatin1String("6"))
        s.dataBits = QSerialPort::Data6;
    else if (bits == QLatin1String("5"))
        s.dataBits = QSerialPort::Data5;
    // The parity texts are compared as written: "YOK", "TEK", "ÇİFT".
    const QString parity = read(QStringLiteral("Eşlik"), QStringLiteral("Yok"));
    if (parity == QLatin1String("YOK"))
        s.parity = QSerialPort::NoParity;
    else if (parity == QLatin1String("TEK"))
        s.parity = QSerialPort::OddParity;
    else if (parity == QStringLiteral("ÇİFT"))
        s.parity = QSerialPort::EvenParity;
    const QString port = read(QStringLiteral("Port"), defaultPort);
    // An empty result keeps the struct's "COM1".
    if (!port.isEmpty())
        s.port = port;
    const QString stop = read(QStringLiteral("Durak Biti"), QStringLiteral("1"));
    if (stop == QLatin1String("1"))
        s.stopBits = QSerialPort::OneStop;
    else if (stop == QLatin1String("1.5"))
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == QLatin1String("2"))
        s.stopBits = QSerialPort::TwoStop;
    // Qt offers one flow control at a time: hardware (RTS/CTS, also for a DSR or DTR
    // handshake) or XON/XOFF.
    const QString dtr = read(QStringLiteral("CDTR"), QStringLiteral("0"));
    const QString rts = read(QStringLiteral("CRTS"), QStringLiteral("0"));
    const bool cts = read(QStringLiteral("CTS"), QStringLiteral("0")) == QLatin1String("1");
    const bool dsr = read(QStringLiteral("DSR"), QStringLiteral("0")) == QLatin1String("1");
    const bool xin = read(QStringLiteral("CXOnXOff"), QStringLiteral("0")) == QLatin1String("1");
    const bool xout
        = read(QStringLiteral("CXOnXOffOut"), QStringLiteral("0")) == QLatin1String("1");
    // DTR "1" or "2" and RTS "1" or "3" switch the line on, and "2" in either also asks for a
    // handshake below, so CRTS "2" gives RTS off with hardware flow control.
    s.dtrOn = dtr == QLatin1String("1") || dtr == QLatin1String("2");
    s.rtsOn = rts == QLatin1String("1") || rts == QLatin1String("3");
    // Hardware control wins when both are asked for; XON/XOFF is used only when no hardware
    // handshake is set.
    if (cts || dsr || rts == QLatin1String("2") || dtr == QLatin1String("2"))
        s.flowControl = QSerialPort::HardwareControl;
    else if (xin || xout)
        s.flowControl = QSerialPort::SoftwareControl;
    return s;
}
