#pragma once

#include <QString>

// Cuts card numbers out of what a magnetic reader sends: characters arrive in pieces, so they
// are kept until the start characters and the full card length have arrived. The card number
// is the card length of characters from the start characters on (they belong to it); what
// came before them is noise and goes.
class MagneticCardFramer
{
public:
    MagneticCardFramer(const QString &startCharacters = QStringLiteral("XY"), int length = 12);

    void setRule(const QString &startCharacters, int length);
    // Appends received characters; returns a complete card number, or an empty text while
    // one is still incomplete. After a card the pending text is emptied.
    QString feed(const QString &received);
    void clear() { m_pending.clear(); }
    const QString &pending() const { return m_pending; }
    QString startCharacters() const { return m_start; }
    int length() const { return m_length; }

private:
    QString m_start;
    int m_length;
    QString m_pending;
};
