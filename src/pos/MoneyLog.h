#pragma once

#include <QString>

class TFSDM;

// The activity-log line of an operation that takes money off a check (void, waste, refund,
// cancellation). The short text fits the log's change column with the reason last; the whole
// text, reason included, goes to the line's content column, so no reason is ever cut off.
namespace MoneyLog {

struct Entry
{
    QString operation; // ISLEM
    qint64 checkId = 0;
    QString product;
    QString quantity;
    QString amount;
    QString reason;
    QString approver; // the waiter whose card passed a refused right; empty when none
};

// The operation right (PosRights); when another waiter's card or code passed it, approver
// names that waiter, else it is emptied.
bool Allowed(TFSDM &sdm, const QString &operation, QString *approver);
// The text written for the entry (waiter and approver from the run's login).
QString Text(const TFSDM &sdm, const Entry &entry);
// Writes the line; a failure is shown and the caller goes on.
bool Write(TFSDM &sdm, const Entry &entry);

} // namespace MoneyLog
