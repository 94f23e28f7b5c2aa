#pragma once

#include "HaefeleFramer.h"
#include "MagneticCardFramer.h"
#include "ReaderPortSettings.h"

#include <QObject>
#include <QSerialPort>
#include <QString>

class TFSDM;

// A magnetic card reader on a serial port: opens the port the station names, collects what
// arrives across reads and announces each complete card number. Card numbers are secrets:
// the service never logs them, and what it offers for diagnosis is masked.
class CardReaderService : public QObject
{
    Q_OBJECT
public:
    explicit CardReaderService(TFSDM &sdm, QObject *parent = nullptr);
    ~CardReaderService() override;

    // The card rule of the database: "Manyetik" / "Baslangic Karakterleri" and
    // "KartNo Karakter Sayisi".
    void ReadCardRule();
    // True when the station's magnetic reader is switched on.
    bool ReaderActive();
    // Closes the port, applies the station's reader settings ("ComPort Okuyucu"), opens the
    // port and clears its buffers.
    bool ConfigureReaderPort();
    // Opens the port with these settings (closing it first) and clears its buffers.
    bool Open(const ReaderPortSettings &settings);
    void Close();
    bool isOpen() const { return m_port.isOpen(); }
    // The device opened last, and the reason when it could not be opened.
    QString devicePath() const { return m_device; }
    QString errorText() const { return m_error; }

    // How received characters become card numbers: the magnetic card rule, or the messages of
    // the Haefele key-card reader.
    enum class Framing { Magnetic, Haefele };
    void setFraming(Framing framing);
    Framing framing() const { return m_framing; }

    // Feeds received characters as if they came from the port (keyboard-wedge readers).
    void Feed(const QString &received);
    MagneticCardFramer &framer() { return m_framer; }
    // The last received piece, masked except its last 4 characters.
    QString LastFrameMasked() const;

signals:
    void cardRead(const QString &cardNumber);
    // A Haefele message failed its checksum and was dropped; the text is masked.
    void badMessage(const QString &maskedMessage);

private:
    void PortReadyRead();

    TFSDM &m_sdm;
    QSerialPort m_port;
    MagneticCardFramer m_framer;
    HaefeleFramer m_haefele;
    Framing m_framing = Framing::Magnetic;
    QString m_device;
    QString m_error;
    QString m_lastFrame;
};
