#pragma once

#include "ReaderPortSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSerialPort;
class TFSDM;

// The key-card encoder of the hotel's door locks, on the serial port of the "Haefele Okuyucu"
// settings. Each tool sends a command ending in CR and reads a reply of a fixed length whose
// first character repeats the command letter. A reply that does not come within the time-out
// ends the tool with a message, so the screen never waits on a missing encoder.
class KeyCardEncoder
{
public:
    explicit KeyCardEncoder(TFSDM &sdm);

    // "Ayarları Göster": mode, software version, project code and automatic send.
    QStringList ShowSettings();
    // "Ayarla": mode 6 and automatic send switched on; the encoder's answers.
    QStringList Configure();
    // "Kart Oku": the key information of the card on the encoder. The key code is a guest's
    // key: it is shown masked except its last 4 characters.
    QStringList ReadCard();

    // The reply length of the encoder's commands in a mode; 0 for a mode it does not have.
    static int ReplyLength(int mode);
    // The value of a reply: characters 2 to length-2, trimmed. False when the reply does not
    // start with the command's letter.
    static bool ReplyValue(const QByteArray &reply, char letter, QString *value);

    ReaderPortSettings settings; // the station's encoder port, read on construction
    int timeoutMs = 1500;        // per reply

private:
    bool open(QSerialPort &port, QStringList *lines);
    // Sends the command and reads up to length characters, or what came before the time-out.
    QByteArray exchange(QSerialPort &port, const QByteArray &command, int length);
    QByteArray read(QSerialPort &port, int length);
    // The mode line of an "m" reply (and the rest of the reply read); 0 when it failed.
    int readMode(QSerialPort &port, const QByteArray &command, QStringList *lines);
    void automaticSendLine(const QByteArray &reply, QStringList *lines);
    void silenceLine(QStringList *lines);

    TFSDM &m_sdm;
    QString m_device;
    bool m_silent = false; // a reply did not come at all
};
