#pragma once

#include <QString>

// The messages of the Haefele key-card reader: characters arrive in pieces and are kept until
// the text is longer than 24 characters; then the whole text is one message. A message whose
// checksum fails is dropped; a good one carries the card number in its characters 2 to 11,
// written with leading zeros.
class HaefeleFramer
{
public:
    struct Result
    {
        QString card;      // the card number of a complete, good message
        QString badMasked; // a message that failed its checksum, masked but its last 4
        bool complete() const { return !card.isEmpty() || !badMasked.isEmpty(); }
    };

    Result feed(const QString &received);
    void clear() { m_pending.clear(); }
    const QString &pending() const { return m_pending; }

    // Characters 2 to 11 of a message without their leading zeros.
    static QString CardNumber(const QString &message);

private:
    QString m_pending;
};
