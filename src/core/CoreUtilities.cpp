/*
 * Helpers for the system data module that lean on four shared services: SQL execution for queries
 * and table sums, user messages for errors and the check list, the regional format for numbers,
 * and the session values for the currency, the allowed branches and the deleting-details switch.
 * The static helpers (rounding, SQL number text, month and year bounds, balance text from a
 * number) need none of them. SumField walks a query and puts it back where it was, and
 * DebitCreditText builds on two such sums. PickBranches reads SUBELER and matches codes through
 * comma-framed, folded lists.
 */
#include "CoreUtilities.h"

#include "RegionalFormat.h"
#include "SessionValues.h"
#include "SqlExecution.h"
#include "TurkishText.h"
#include "UserMessages.h"

#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

#include <cmath>

CoreUtilities::CoreUtilities(SqlExecution &sqlExec,
                             UserMessages &messages,
                             const RegionalFormat &regional,
                             const SessionValues &session)
    : m_sqlExec(sqlExec)
    , m_messages(messages)
    , m_regional(regional)
    , m_session(session)
{}

// Ties go to the even neighbour: RoundTo(0.125, 2) gives x = 12.5, an exact tie, so r = 2 ×
// round(6.25) = 12 and the result is 0.12; RoundTo(0.375, 2) gives 2 × round(18.75) = 38, so 0.38.
// Only an x whose fraction is exactly one half in binary counts as a tie.
double CoreUtilities::RoundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double x = value * scale;
    double r = std::round(x);
    // std::round alone sends halves away from zero; for x = -12.5 the fraction is 0.5 and r
    // becomes 2 × round(-6.25) = -12.
    if (std::fabs(x - std::trunc(x)) == 0.5)
        r = 2.0 * std::round(x / 2.0);
    return r / scale;
}

QString CoreUtilities::SqlNumberText(double value)
{
    // Up to 15 significant digits; very large or very small values come out in exponent form, such
    // as 1e+20.
    QString text = QString::number(value, 'g', 15);
    text.replace(u',', u'.');
    return text;
}

QDate CoreUtilities::FirstOfMonth(const QDate &date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate CoreUtilities::FirstOfYear(const QDate &date)
{
    return QDate(date.year(), 1, 1);
}

QDate CoreUtilities::LastOfYear(const QDate &date)
{
    return QDate(date.year(), 12, 31);
}

QDate CoreUtilities::LastOfMonth(const QDate &date)
{
    // daysInMonth follows leap years: 2024-02-10 gives 2024-02-29.
    return QDate(date.year(), date.month(), date.daysInMonth());
}

double CoreUtilities::SumField(QSqlQuery &set, const QString &field, const QString &minusField)
{
    if (m_session.deletingDetails || !set.isActive() || !set.isSelect())
        return 0.0;
    const QSqlRecord record = set.record();
    const int f = record.indexOf(field);
    // A field the record lacks makes the sum 0, while a minus field it lacks is just left out (m =
    // -1).
    const int m = minusField.isEmpty() ? -1 : record.indexOf(minusField);
    if (f < 0)
        return 0.0;
    const int position = set.at();
    double sum = 0.0;
    // On a forward-only set the sum covers only the rows after the current one, and the set is
    // left past its end instead of being put back.
    if (set.isForwardOnly()) {
        // A forward-only set can only give the rows still ahead of it.
        while (set.next())
            sum += set.value(f).toDouble() - (m >= 0 ? set.value(m).toDouble() : 0.0);
        return sum;
    }
    for (bool row = set.first(); row; row = set.next())
        sum += set.value(f).toDouble() - (m >= 0 ? set.value(m).toDouble() : 0.0);
    // Puts the set back: a row index is sought again, past-the-end is reached by last() then
    // next(), and a before-first position by seek(-1).
    if (position >= 0) {
        set.seek(position);
    } else if (position == QSql::AfterLastRow) {
        set.last();
        set.next();
    } else {
        set.seek(-1);
    }
    return sum;
}

QString CoreUtilities::money(double value) const
{
    return m_regional.formatNumber(value, 2) + u' ' + m_session.localCurrency;
}

QString CoreUtilities::DebitCreditText(QSqlQuery &set,
                                       const QString &debitField,
                                       const QString &creditField)
{
    // On a scrollable set each SumField call walks all rows and restores the position, so the
    // second sum sees the same rows as the first.
    const double debit = SumField(set, debitField);
    const double credit = SumField(set, creditField);
    return QStringLiteral("Borç :") + money(debit) + QStringLiteral("  Alacak :") + money(credit)
           + QStringLiteral("  Bakiye :") + money(debit - credit);
}

QString CoreUtilities::BalanceText(double balance, const RegionalFormat &regional)
{
    // Less than half a kuruş either way is no balance.
    QString side = QStringLiteral(" ");
    // Example: 12.345 gives the two-decimal text of 12.345 plus " (B)", -3 gives that of 3 plus "
    // (A)", and 0.004 gives the text of 0.004 with a blank side.
    if (balance >= 0.005)
        side = QStringLiteral(" (B)");
    else if (balance <= -0.005)
        side = QStringLiteral(" (A)");
    return regional.formatNumber(std::fabs(balance), 2) + side;
}

QString CoreUtilities::BalanceText(const QString &table,
                                   const QString &debitColumn,
                                   const QString &where,
                                   const QString &creditColumn)
{
    return BalanceText(m_sqlExec.SumQuery(table, debitColumn, where, creditColumn), m_regional);
}

bool CoreUtilities::CopyFile(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        m_messages.ShowInfo(in.errorString());
        return false;
    }
    // QSaveFile writes apart from the target and replaces it only on commit, so a failed copy
    // leaves an existing target as it was.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        m_messages.ShowInfo(out.errorString());
        return false;
    }
    while (!in.atEnd()) {
        // Read in 1 MiB pieces; a short write ends the loop, and QSaveFile then refuses to commit,
        // so that error is reported by the commit below.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (out.write(chunk) != chunk.size())
            break;
    }
    if (in.error() != QFileDevice::NoError) {
        m_messages.ShowInfo(in.errorString());
        // cancelWriting drops what was written, so the target is not replaced by a partial copy.
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        m_messages.ShowInfo(out.errorString());
        return false;
    }
    return true;
}

// Looks each name up on PATH in the given order and returns the first full path found, or an empty
// string when none exists.
static QString firstProgram(std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

bool CoreUtilities::OpenNotepad(const QString &file)
{
    QString program = firstProgram({"gnome-text-editor",
                                    "gedit",
                                    "kate",
                                    "kwrite",
                                    "mousepad",
                                    "xed",
                                    "pluma",
                                    "featherpad",
                                    "leafpad"});
    // Without any of the listed editors, xdg-open hands the file to the desktop's default program.
    if (program.isEmpty())
        program = firstProgram({"xdg-open"});
    // startDetached runs the program apart from this one with the file as a single argument; true
    // means only that it started.
    if (program.isEmpty() || !QProcess::startDetached(program, {file})) {
        m_messages.ShowInfo(QStringLiteral("Metin düzenleyici açılamadı."));
        return false;
    }
    return true;
}

bool CoreUtilities::OpenCalculator()
{
    const QString program = firstProgram(
        {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"});
    if (program.isEmpty() || !QProcess::startDetached(program, {})) {
        m_messages.ShowInfo(QStringLiteral("Hesap makinesi açılamadı."));
        return false;
    }
    return true;
}

QString CoreUtilities::PickBranches(const QString &currentList)
{
    // Both lists are folded and wrapped in commas so a code matches only as a whole item: allowed
    // "01,03" becomes ",01,03," where the key ",01," is found and ",1," is not.
    const auto framed = [](const QString &list) { return u',' + TurkishText::fold(list) + u','; };
    const QString allowed = m_session.allowedBranches.trimmed();
    const QString allowedFramed = framed(allowed);
    const QString currentFramed = framed(currentList);
    auto q = m_sqlExec.OpenSql(
        QStringLiteral("SELECT SUBEKODU,SUBEADI FROM SUBELER ORDER BY SUBEKODU"));
    QStringList codes;
    QStringList items;
    QList<bool> checked;
    while (q->next()) {
        const QString code = q->value(0).toString();
        const QString key = u',' + TurkishText::fold(code) + u',';
        // An empty allowed list offers every branch; otherwise a branch outside it is not offered
        // at all.
        if (!allowed.isEmpty() && !allowedFramed.contains(key))
            continue;
        codes << code;
        items << code + u' ' + q->value(1).toString();
        checked << currentFramed.contains(key);
    }
    if (!m_messages.ui().pickChecked(QStringLiteral("Liste"), items, &checked))
        return currentList;
    QStringList ticked;
    for (int i = 0; i < codes.size() && i < checked.size(); ++i)
        if (checked.at(i))
            ticked << codes.at(i);
    // With 01 and 03 offered and only 03 ticked the result is ",03,"; nothing ticked gives ",,".
    return u',' + ticked.join(u',') + u',';
}
