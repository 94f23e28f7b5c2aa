#include "MagneticCardFramer.h"

namespace {
// Without start characters a reader that sends only noise would grow the text for ever.
constexpr int pendingLimit = 4096;
} // namespace

MagneticCardFramer::MagneticCardFramer(const QString &startCharacters, int length)
{
    setRule(startCharacters, length);
}

void MagneticCardFramer::setRule(const QString &startCharacters, int length)
{
    m_start = startCharacters;
    m_length = qMax(length, int(startCharacters.size()));
    if (m_length <= 0)
        m_length = 1;
    m_pending.clear();
}

QString MagneticCardFramer::feed(const QString &received)
{
    m_pending += received;
    const qsizetype at = m_start.isEmpty() ? 0 : m_pending.indexOf(m_start);
    if (at < 0) {
        // Keep only what could still be the beginning of the start characters.
        if (m_pending.size() > pendingLimit)
            m_pending = m_pending.right(m_start.size() - 1);
        return QString();
    }
    if (m_pending.size() - at < m_length)
        return QString();
    const QString card = m_pending.mid(at, m_length);
    m_pending.clear();
    return card;
}
