#pragma once

#include "CardReaderService.h"
#include "MifareReader.h"

#include <QObject>
#include <QPointer>
#include <QString>

class TFSDM;

// The card readers of a payment screen. The screen owns it: the ports are open while the
// screen is, and a card read reaches the screen only while it is open. Release() closes every
// port, so the next window (the login after "&Yazdır && Çık") can take the same port.
class PaymentCardReader : public QObject
{
    Q_OBJECT
public:
    // "Okuyucu" / "Yok:0/Hafele:1/Mifare:2/RfID:3".
    enum class Kind { None = 0, Haefele = 1, Mifare = 2, RfId = 3 };

    struct Setup
    {
        Kind kind = Kind::None;
        bool readButton = false; // "Kart Oku" (RfID): shown, without an action yet
        bool panel = false;      // the reader panel with its port label
        QString portLabel;       // "COM4 Aktif" or "COM4 Çalıştırılamadı !"
    };

    explicit PaymentCardReader(TFSDM &sdm, QObject *parent = nullptr);
    ~PaymentCardReader() override;

    // Opens the readers the settings name: the reader kind of the room payment screen
    // (roomScreen), and the station's magnetic reader on every payment screen.
    Setup SetUpCardReader(bool roomScreen = true);
    // Closes every port; nothing read afterwards is delivered.
    void Release();
    bool released() const { return m_released; }

    CardReaderService *port() const { return m_port; }
    MifareReader *mifare() const { return m_mifare; }

    Kind ReaderKind();
    bool MagneticActive();
    bool HaefeleActive();

signals:
    // A card number for the screen that owns the reader.
    void cardRead(const QString &cardNumber);

private:
    void deliver(const QString &cardNumber);
    void badMessage(const QString &maskedMessage);

    TFSDM &m_sdm;
    QPointer<CardReaderService> m_port;
    QPointer<MifareReader> m_mifare;
    bool m_released = false;
};
