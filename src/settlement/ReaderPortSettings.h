#pragma once

#include <QSerialPort>
#include <QString>

class TFSDM;

// The serial parameters of a card reader as the station settings give them, and the device
// they mean: "COM1" ... are looked up in the station's port map (station section "Seri Port",
// key "COM1", default /dev/ttyS0; "COM2" /dev/ttyS1 ...), a text starting with "/" is a path.
struct ReaderPortSettings
{
    QString port = QStringLiteral("COM1");
    qint32 baudRate = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
    bool dtrOn = false;
    bool rtsOn = false;

    // The settings of a reader section (`ReadStationSetting`): "Hız", "Veri Biti", "Eşlik",
    // "Port", "Durak Biti", "CDTR", "CRTS", "CTS", "DSR", "CXOnXOff", "CXOnXOffOut". Texts the
    // program does not know leave the value as it was.
    // Where the section is read: the station's settings or the database-wide ones.
    enum class Scope { Station, Database };
    static ReaderPortSettings FromStation(TFSDM &sdm,
                                          const QString &section,
                                          const QString &defaultPort,
                                          const QString &defaultSpeed,
                                          Scope scope = Scope::Station);
    // The device path of a port name ("COM3", "/dev/ttyUSB0").
    static QString DevicePath(TFSDM &sdm, const QString &port);
    // The default device of "COMn": /dev/ttyS(n-1); empty for other names.
    static QString DefaultDevice(const QString &port);
};
