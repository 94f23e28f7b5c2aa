/*
 * Turns rows of the log list into two actions. readLine fetches the operation, table and content
 * of one LOGLISTESI row by its id, and both commands start from it. RestoreDeletedRecord reads the
 * "NAME: value" lines of a deletion entry and keeps only the columns the live table has. It
 * converts each value by its column's kind and inserts them with bound parameters.
 * SendSqlToReportDesign hands the stored statement of an SQL entry onward only through the two
 * callbacks the owning window sets, and only after the password callback agrees.
 */
#include "LogCommands.h"

#include "RegionalFormat.h"
#include "SecretMask.h"
#include "SqlExecution.h"
#include "TVelmoraDB.h"
#include "TurkishText.h"
#include "UserMessages.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariantList>

#include <cmath>

LogCommands::LogCommands(TVelmoraDB &db,
                         SqlExecution &sqlExec,
                         UserMessages &messages,
                         const RegionalFormat &regional)
    : m_db(db)
    , m_sqlExec(sqlExec)
    , m_messages(messages)
    , m_regional(regional)
{}

// Returns false when no row has this id and leaves the outputs untouched. The operation and table
// come back trimmed. The content comes back as stored, because its line breaks separate the
// fields.
bool LogCommands::readLine(qint64 logId, QString *operation, QString *table, QString *content)
{
    auto q = m_sqlExec.OpenSql(QStringLiteral("SELECT ISLEM,TABLOADI,ICERIK1 FROM LOGLISTESI "
                                              "WHERE LOGID=")
                               + QString::number(logId));
    if (!q->next())
        return false;
    *operation = q->value(0).toString().trimmed();
    *table = q->value(1).toString().trimmed();
    *content = q->value(2).toString();
    return true;
}

namespace {

QTime readTime(const QString &text)
{
    // The formats are tried in order, so "14:05:30" is read by the first and "9:05" only by the
    // last. Text that matches none gives an invalid time, which callers test.
    for (const char *format : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        const QTime t = QTime::fromString(text, QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    return QTime();
}

} // namespace

bool LogCommands::RestoreDeletedRecord(qint64 logId)
{
    QString operation;
    QString table;
    QString content;
    if (!readLine(logId, &operation, &table, &content))
        return false;
    // Only deletion entries are accepted; any other operation is refused before the catalog is
    // read.
    if (operation != QLatin1String("SIL")) {
        m_messages.ShowError(QStringLiteral("Sadece Silinen LOG kayıtları için kullanılabilir."));
        return false;
    }
    auto fail = [this](const QString &reason) {
        m_messages.ShowInfo(QStringLiteral("Silinen kayıt tabloya tekrar eklenemedi. Nedeni : ")
                            + reason);
        return false;
    };

    // The table and its columns come from the catalog, never from the log text alone.
    TVelmoraDB &db = m_db;
    const QString tableName = TurkishText::toUpper(table);
    // The upper-cased name must be one of the tables the connection reports. An empty or unknown
    // name ends the restore with the name as written in the log.
    if (tableName.isEmpty() || !db.tables().contains(tableName))
        return fail(QStringLiteral("Tablo bulunamadı : ") + table);
    const QList<ColumnInfo> columns = db.columns(tableName);
    const SqlDialect &dialect = db.dialect();

    QStringList names;
    QVariantList values;
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n]+"));
    // Each listing line holds one field as "NAME: value". Empty lines are dropped here, and lines
    // without a colon are skipped below.
    const QStringList lines = content.split(lineBreak, Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const QString name = line.left(colon).trimmed().toUpper();
        QString value = line.mid(colon + 1).trimmed();
        // Every occurrence of "30.12.1899" is cut out. So "30.12.1899 14:05" is left as "14:05"
        // and read as a time of day, and a value that was only that text becomes empty and the
        // field is skipped.
        value.remove(QStringLiteral("30.12.1899"));
        value = value.trimmed();
        if (value.isEmpty())
            continue;
        const ColumnInfo *column = nullptr;
        // If several columns share the name, the last one wins; a name the table lacks leaves
        // column null and the field is skipped.
        for (const ColumnInfo &c : columns)
            if (c.name == name)
                column = &c;
        // Auto-numbered columns get a fresh value from the database, and blob columns are never
        // filled from the text. A field named twice keeps its first value.
        if (!column || column->kind == ColumnKind::AutoInc || column->kind == ColumnKind::Blob
            || names.contains(SqlDialect::quoteName(column->name)))
            continue;

        QVariant bound;
        if (isNumberKind(column->kind)) {
            bool ok = false;
            const double number = m_regional.parseNumber(value, &ok);
            if (!ok)
                return fail(name + QStringLiteral(" : ") + value);
            // Whole-number columns take the rounded value, so a parsed 12.6 binds as 13. A value
            // the regional parser rejects ends the whole restore, with the field and value in the
            // message.
            bound = isWholeNumberKind(column->kind) ? QVariant(qlonglong(std::llround(number)))
                                                    : QVariant(number);
        } else if (column->kind == ColumnKind::Flag) {
            const QString upper = value.toUpper();
            bool ok = false;
            const int number = value.toInt(&ok);
            // "TRUE" and "FALSE" in any letter case bind as 1 and 0, and other integers bind as
            // themselves. Any other text is bound unchanged.
            if (upper == QLatin1String("TRUE"))
                bound = 1;
            else if (upper == QLatin1String("FALSE"))
                bound = 0;
            else if (ok)
                bound = number;
            else
                bound = value;
        } else if (isDateOrTimeKind(column->kind)) {
            // A colon as the third character, as in "14:05", marks a time of day. Only a Time
            // column turns it into a dialect time value; any other date kind receives the text as
            // it is.
            if (value.size() > 2 && value.at(2) == u':') {
                // A time of day.
                const QTime time = readTime(value);
                bound = column->kind == ColumnKind::Time && time.isValid() ? dialect.timeValue(time)
                                                                           : QVariant(value);
            } else {
                // The first space-separated part is the date and the second an optional time. A
                // Date column keeps only the date, and a DateTime column without a readable time
                // gets midnight.
                const QDate date = m_regional.parseDate(value.section(u' ', 0, 0));
                if (!date.isValid())
                    return fail(name + QStringLiteral(" : ") + value);
                const QTime time = readTime(value.section(u' ', 1, 1));
                // A date and time keeps its time, which a date alone would lose.
                if (column->kind == ColumnKind::DateTime && time.isValid())
                    bound = dialect.dateTimeValue(QDateTime(date, time));
                else if (column->kind == ColumnKind::DateTime)
                    bound = dialect.dateTimeValue(QDateTime(date, QTime(0, 0)));
                else
                    bound = dialect.dateValue(date);
            }
        } else {
            bound = value;
        }
        names << SqlDialect::quoteName(column->name);
        values << bound;
    }
    // With no usable field there is nothing to insert, so the user is told instead of sending an
    // empty column list.
    if (names.isEmpty())
        return fail(QStringLiteral("Geri alınacak alan bulunamadı."));

    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    // One "?" per column keeps the log's values out of the statement text; only the dialect-quoted
    // table and column names are pasted in.
    const QString sql = QStringLiteral(" INSERT INTO ") + SqlDialect::quoteName(tableName) + u'('
                        + names.join(u',') + u')' + QStringLiteral(" VALUES (") + marks.join(u',')
                        + QStringLiteral(") ");
    QString error;
    // The database's error text passes through SecretMask before it is shown to the user.
    if (!db.exec(sql, values, &error))
        return fail(SecretMask::maskText(error));
    m_messages.ShowInfo(QStringLiteral("Silinen kayıt tabloya tekrar eklendi."));
    return true;
}

bool LogCommands::SendSqlToReportDesign(qint64 logId)
{
    QString operation;
    QString table;
    QString content;
    // A missing row or a non-SQL entry returns false without any message, unlike
    // RestoreDeletedRecord, which reports a wrong operation.
    if (!readLine(logId, &operation, &table, &content) || operation != QLatin1String("SQL"))
        return false;
    // Without the password check the statement is not handed over.
    if (!askNamedPassword || !askNamedPassword(QStringLiteral("Rapor Tasarıma Giriş Şifresi")))
        return false;
    // Once the password is accepted the result is true, even when no designer callback is set.
    if (openReportDesign)
        openReportDesign(content);
    return true;
}
