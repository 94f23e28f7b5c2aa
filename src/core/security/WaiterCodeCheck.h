#pragma once

#include <QString>

class TFSDM;

// The waiter code prompt asked when a table is opened: identifies the waiter by card or code
// and, where only the waiter who opened the table may go on, insists on that waiter.
class WaiterCodeCheck
{
public:
    enum class Result { Ignored, Unknown, WrongWaiter, Accepted };

    explicit WaiterCodeCheck(TFSDM &sdm);

    // Checks one entry; on Accepted the waiter is the current waiter (code and name).
    Result Check(const QString &entry);
    // The text the prompt shows for a refused entry (empty for the others).
    QString MessageFor(Result result) const;

private:
    TFSDM &m_sdm;
};
