#pragma once

#include <QByteArray>
#include <QString>

// The messages of the Mifare reader. A message is printable text (bytes above 32), a check
// byte and a control byte (32 or below) that ends it. What arrives is read from its end: the
// printable bytes after the last control byte are the start of the next message and wait for
// the next read; the text before the check byte is the message. A message of 10 or more
// characters is a card: its first two characters are the card type and go. Messages arrive in
// pieces, so the start of a message is kept across reads.
class MifareParser
{
public:
    struct Result
    {
        QString shown;     // the complete message as it came (with its type characters)
        QString delivered; // the card number
    };

    Result feed(const QByteArray &bytes);
    void clear() { m_pending.clear(); }
    QString pending() const { return QString::fromLatin1(m_pending); }

private:
    QByteArray m_pending;
};
