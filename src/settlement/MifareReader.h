#pragma once

#include "MifareParser.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

class TFSDM;

// The Mifare card reader on a serial port ("COM1" to "COM16", mapped to devices by the
// station's port map): connected at 19200 baud, 8 data bits, no parity, one stop bit, and read
// every 25 ms. Complete card numbers are announced; the status line and the panel show a card
// only masked.
class MifareReader : public QObject
{
    Q_OBJECT
public:
    explicit MifareReader(TFSDM &sdm, QObject *parent = nullptr);
    ~MifareReader() override;

    // The 15 bytes "Switch" sends to the reader.
    static QByteArray SwitchCommand();
    // The port of this station: "MFReader" / "Terminaldeki Seri Port Nosu" (1 to 16, default 4).
    int StationPortNumber();

    // Opens "COMn" (or a device path) and starts reading; false leaves it disconnected.
    bool Connect(const QString &port);
    void Disconnect();
    bool isConnected() const { return m_port.isOpen(); }
    QString portName() const { return m_portName; }
    QString errorText() const { return m_error; }

    // The next tick sends the switch command once.
    void Switch() { m_switchArmed = true; }
    // One tick of the timer: the armed command goes out, waiting bytes are read and parsed.
    void Poll();

    QString status() const { return m_status; }
    QString panel() const { return m_panel; }
    void ClearPanel();
    QString pending() const { return m_parser.pending(); }

signals:
    void cardRead(const QString &cardNumber);
    void statusChanged(const QString &status);
    void panelChanged(const QString &panel);
    void connectedChanged(bool connected);

private:
    void setStatus(const QString &status);

    TFSDM &m_sdm;
    QSerialPort m_port;
    QTimer m_timer;
    MifareParser m_parser;
    QString m_portName;
    QString m_error;
    QString m_status;
    QString m_panel;
    bool m_switchArmed = false;
};
