#pragma once

#include <QDate>
#include <QString>

class QSqlQuery;
class RegionalFormat;
class SqlExecution;
class UserMessages;
struct SessionValues;

// Small services of the system data module: rounding, number texts for SQL, month and year
// bounds, sums over a data set, balance texts, file copy, the desktop's editor and calculator,
// and the branch picker.
class CoreUtilities
{
public:
    // Sums and balances in the regional format and the run's local currency; the branch list
    // is limited to the branches the user of the run may see.
    CoreUtilities(SqlExecution &sqlExec,
                  UserMessages &messages,
                  const RegionalFormat &regional,
                  const SessionValues &session);

    // value × 10^decimals rounded to the nearest integer (ties to even), divided back.
    static double RoundTo(double value, int decimals);
    // The number as SQL wants it: "." as the decimal separator, no thousands separator.
    static QString SqlNumberText(double value);
    static QDate FirstOfMonth(const QDate &date);
    static QDate FirstOfYear(const QDate &date);
    static QDate LastOfYear(const QDate &date);
    static QDate LastOfMonth(const QDate &date);

    // Sum of a field over all rows of a scrollable data set, minus the sum of another field
    // when one is named; the data set keeps its position. 0 while details are being deleted.
    double SumField(QSqlQuery &set, const QString &field, const QString &minusField = {});
    // "Borç :" debit "  Alacak :" credit "  Bakiye :" balance, in money format.
    QString DebitCreditText(QSqlQuery &set, const QString &debitField, const QString &creditField);
    // The balance of a table (debit minus credit sums) as "1.234,56 (B)" for a debit balance,
    // "(A)" for a credit balance, " " when it is zero.
    QString BalanceText(const QString &table,
                        const QString &debitColumn,
                        const QString &where,
                        const QString &creditColumn);
    static QString BalanceText(double balance, const RegionalFormat &regional);

    // Copies a file byte for byte, replacing the target; an error is shown.
    bool CopyFile(const QString &source, const QString &target);
    // The desktop's text editor with a file, and its calculator. Started as programs with
    // arguments, never through a shell.
    bool OpenNotepad(const QString &file);
    bool OpenCalculator();

    // A check list ("Liste") of the branches (those the user may see): the codes of the
    // current list start ticked. OK gives "," + ticked codes joined by "," + ","; cancel
    // gives the current list back.
    QString PickBranches(const QString &currentList);

private:
    QString money(double value) const;

    SqlExecution &m_sqlExec;
    UserMessages &m_messages;
    const RegionalFormat &m_regional;
    const SessionValues &m_session;
};
