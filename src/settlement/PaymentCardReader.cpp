/*
 * Opens the reader ports of a payment screen from the settings and passes their card numbers on.
 * SetUpCardReader first releases what an earlier call opened, creates a CardReaderService when a
 * magnetic or Hafele reader is active and a MifareReader for the Mifare kind, and returns what the
 * screen must show. Card numbers from both readers go through deliver, which drops empty numbers
 * and anything after Release, and the service's bad messages become an error box. Release, also
 * run by the destructor, closes and deletes both readers.
 */
#include "PaymentCardReader.h"

#include "CardReaderService.h"
#include "MifareReader.h"
#include "ReaderPortSettings.h"
#include "TFSDM.h"

PaymentCardReader::PaymentCardReader(TFSDM &sdm, QObject *parent)
    : QObject(parent)
    , m_sdm(sdm)
{}

PaymentCardReader::~PaymentCardReader()
{
    Release();
}

PaymentCardReader::Kind PaymentCardReader::ReaderKind()
{
    const QString kind = m_sdm
                             .ReadSetting(QStringLiteral("Okuyucu"),
                                          QStringLiteral("Yok:0/Hafele:1/Mifare:2/RfID:3"),
                                          QStringLiteral("0"))
                             .trimmed();
    // The setting is trimmed, and any text other than "1", "2" or "3" means no reader.
    if (kind == QLatin1String("1"))
        return Kind::Haefele;
    if (kind == QLatin1String("2"))
        return Kind::Mifare;
    if (kind == QLatin1String("3"))
        return Kind::RfId;
    return Kind::None;
}

bool PaymentCardReader::MagneticActive()
{
    // Only the exact text "1" turns it on; unlike the other two settings, the value is not trimmed
    // first.
    return m_sdm.ReadStationSetting(QStringLiteral("Manyetik"),
                                    QStringLiteral(" Manyetik Okuyucu Aktif"),
                                    QStringLiteral("0"))
           == QLatin1String("1");
}

bool PaymentCardReader::HaefeleActive()
{
    const QString active = m_sdm
                               .ReadSetting(QStringLiteral("Hafele"),
                                            QStringLiteral(" Okuyucu Aktif"),
                                            QStringLiteral("0"))
                               .trimmed();
    // Any non-empty value other than "0" counts as active, so "2" or "yes" do as well.
    return !active.isEmpty() && active != QLatin1String("0");
}

PaymentCardReader::Setup PaymentCardReader::SetUpCardReader(bool roomScreen)
{
    Release();
    // Release set the flag; clearing it again lets the cards of the new readers through.
    m_released = false;
    Setup s;
    const bool magnetic = MagneticActive();
    const bool haefele = HaefeleActive();
    if (magnetic || haefele) {
        m_port = new CardReaderService(m_sdm, this);
        connect(m_port, &CardReaderService::cardRead, this, &PaymentCardReader::deliver);
        connect(m_port, &CardReaderService::badMessage, this, &PaymentCardReader::badMessage);
    }
    if (roomScreen) {
        s.kind = ReaderKind();
        // Only the RfID kind gets the read button; the Hafele and Mifare branches set the panel
        // instead.
        s.readButton = s.kind == Kind::RfId;
        // A Hafele kind whose reader is not active gets no panel and opens nothing here; m_port
        // exists in this branch because haefele is true.
        if (s.kind == Kind::Haefele && haefele) {
            m_port->setFraming(CardReaderService::Framing::Haefele);
            const ReaderPortSettings settings
                = ReaderPortSettings::FromStation(m_sdm,
                                                  QStringLiteral("Haefele Okuyucu"),
                                                  QStringLiteral("COM1"),
                                                  QStringLiteral("9600"),
                                                  ReaderPortSettings::Scope::Database);
            s.panel = true;
            s.portLabel = m_port->Open(settings)
                              ? settings.port + u' ' + m_sdm.Translate(QStringLiteral("Aktif"))
                              : m_port->errorText();
        } else if (s.kind == Kind::Mifare) {
            // The Mifare reader is opened whatever HaefeleActive and MagneticActive say.
            m_mifare = new MifareReader(m_sdm, this);
            connect(m_mifare, &MifareReader::cardRead, this, &PaymentCardReader::deliver);
            const QString name
                = QStringLiteral("COM") + QString::number(m_mifare->StationPortNumber());
            s.panel = true;
            s.portLabel
                = name + u' '
                  + m_sdm.Translate(m_mifare->Connect(name) ? QStringLiteral("Aktif")
                                                            : QStringLiteral("Çalıştırılamadı !"));
        }
    }
    // The station's magnetic reader takes the screen's port, whatever the reader kind.
    if (magnetic) {
        m_port->ReadCardRule();
        m_port->setFraming(CardReaderService::Framing::Magnetic);
        if (!m_port->ConfigureReaderPort())
            m_sdm.ShowStatus(m_port->errorText());
    }
    return s;
}

void PaymentCardReader::Release()
{
    m_released = true;
    if (m_port) {
        // Cutting the connections before closing keeps anything emitted while closing from
        // reaching this object; deleting sets the QPointer to null, so a second Release does
        // nothing more.
        m_port->disconnect(this);
        m_port->Close();
        delete m_port;
    }
    if (m_mifare) {
        m_mifare->disconnect(this);
        m_mifare->Disconnect();
        delete m_mifare;
    }
}

void PaymentCardReader::deliver(const QString &cardNumber)
{
    // Empty card numbers are dropped as well as everything that arrives after Release.
    if (m_released || cardNumber.isEmpty())
        return;
    emit cardRead(cardNumber);
}

void PaymentCardReader::badMessage(const QString &maskedMessage)
{
    if (m_released)
        return;
    m_sdm.ShowError(
        m_sdm.Translate(QStringLiteral("Kart okuyucudan hatalı mesaj alındı! Alınan mesaj: "))
        + maskedMessage);
}
