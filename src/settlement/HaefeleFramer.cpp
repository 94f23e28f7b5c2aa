#include "HaefeleFramer.h"

#include "SecretMask.h"
#include "TFDM.h"

namespace {
// A message is complete once it is longer than this.
constexpr int shortestMessage = 24;
} // namespace

QString HaefeleFramer::CardNumber(const QString &message)
{
    QString number = message.mid(1, 10);
    qsizetype zeros = 0;
    while (zeros < number.size() && number.at(zeros) == u'0')
        ++zeros;
    return number.mid(zeros);
}

HaefeleFramer::Result HaefeleFramer::feed(const QString &received)
{
    Result r;
    m_pending += received;
    if (m_pending.size() <= shortestMessage)
        return r;
    const QString message = m_pending;
    m_pending.clear();
    if (!TFDM::CardDataChecksumOk(message))
        r.badMasked = SecretMask::maskAllButLast(message);
    else
        r.card = CardNumber(message);
    // A message of nothing but zeros carries no card.
    if (r.card.isEmpty() && r.badMasked.isEmpty())
        r.badMasked = SecretMask::maskAllButLast(message);
    return r;
}
