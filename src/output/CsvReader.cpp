/*
 * Turns CSV text into an in-memory data set. splitRecords cuts the text into records of raw cells,
 * each tagged with the line it starts on. parse reads the first record as field names with
 * optional ":Kind" suffixes, and convert turns each later cell into a value of its column's kind.
 * readFile only reads and decodes the file and puts the path in front of any error. Each failure
 * returns null and leaves a message in error that starts with a line number, such as "4: "x" is
 * not a value for TUTAR".
 */
#include "CsvReader.h"

#include "TextEncoding.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>

namespace {

// One parsed record: its cells are untrimmed, their enclosing quotes are removed and doubled
// quotes are already collapsed to one.
struct Record
{
    QStringList cells;
    int line = 0; // where the record starts, 1 for the first line
};

// Walks the text once as a small state machine. Inside quotes, every character except a quote goes
// into the cell, newlines included, and a doubled quote stands for one quote. Outside quotes, a
// comma ends a cell and CR, LF or CRLF ends a record.
QList<Record> splitRecords(const QString &text)
{
    QList<Record> records;
    Record current;
    QString cell;
    bool quoted = false;
    // Set once the record has had a quoted cell, so a line holding only "" is kept as a record
    // with one empty cell instead of being dropped as blank.
    bool any = false;
    int line = 1;
    current.line = 1;
    // Closes the cell and the record. A record of one empty unquoted cell is a blank line and is
    // dropped, so blank lines never reach parse. The next record's start line is read from line,
    // which the caller has already advanced.
    auto endRecord = [&]() {
        current.cells.append(cell);
        if (current.cells.size() > 1 || !current.cells.first().isEmpty() || any)
            records.append(current);
        current = Record();
        current.line = line;
        cell.clear();
        any = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Counted so that records after a multi-line quoted cell report their real start
                // line in error messages.
                if (c == u'\n')
                    ++line;
                cell += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            current.cells.append(cell);
            cell.clear();
        } else if (c == u'\n' || c == u'\r') {
            // CRLF counts as one line end, and a lone CR also ends a record.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            ++line;
            endRecord();
        } else {
            cell += c;
        }
    }
    // Flushes the last record when the text does not end with a line break; a trailing line break
    // has already ended it and left all three of these empty.
    if (!cell.isEmpty() || !current.cells.isEmpty() || any)
        endRecord();
    return records;
}

// Compares the text after the colon against the table without regard to letter case; on false,
// kind is left as it was.
bool kindFromName(const QString &name, ColumnKind *kind)
{
    static const struct
    {
        const char *name;
        ColumnKind kind;
    } kinds[] = {{"SmallInt", ColumnKind::SmallInt},
                 {"Integer", ColumnKind::Integer},
                 {"BigInt", ColumnKind::BigInt},
                 {"AutoInc", ColumnKind::AutoInc},
                 {"Float", ColumnKind::Float},
                 {"Currency", ColumnKind::Currency},
                 {"Text", ColumnKind::Text},
                 {"Memo", ColumnKind::Memo},
                 {"Date", ColumnKind::Date},
                 {"DateTime", ColumnKind::DateTime},
                 {"Time", ColumnKind::Time},
                 {"Flag", ColumnKind::Flag}};
    for (const auto &k : kinds) {
        if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
            *kind = k.kind;
            return true;
        }
    }
    return false;
}

bool convert(const QString &cell, ColumnKind kind, QVariant *value)
{
    // Only a truly empty cell is null. A cell of spaces is trimmed to empty below, so the number,
    // date, time and flag kinds reject it.
    if (cell.isEmpty()) {
        *value = QVariant();
        return true;
    }
    // Typed values are parsed from the trimmed cell, while the kinds in the default branch keep
    // the cell exactly as given, surrounding spaces included.
    const QString t = cell.trimmed();
    bool ok = true;
    switch (kind) {
    case ColumnKind::SmallInt:
    case ColumnKind::Integer:
    case ColumnKind::BigInt:
    // All integer kinds are read as 64-bit values.
    case ColumnKind::AutoInc:
        *value = t.toLongLong(&ok);
        return ok;
    case ColumnKind::Float:
    case ColumnKind::Currency:
        *value = t.toDouble(&ok);
        return ok;
    case ColumnKind::Date: {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        *value = d;
        return d.isValid();
    }
    case ColumnKind::DateTime: {
        // A space between the date and the time is turned into ISO's "T", so both separators are
        // accepted.
        const QDateTime dt = QDateTime::fromString(QString(t).replace(u' ', u'T'), Qt::ISODate);
        *value = dt;
        return dt.isValid();
    }
    case ColumnKind::Time: {
        // Seconds are optional: "21:05" fails this pattern and is read by the next one.
        QTime time = QTime::fromString(t, QStringLiteral("HH:mm:ss"));
        if (!time.isValid())
            time = QTime::fromString(t, QStringLiteral("HH:mm"));
        *value = time;
        return time.isValid();
    }
    case ColumnKind::Flag:
        if (t == u"1" || t.compare(u"true", Qt::CaseInsensitive) == 0)
            *value = 1;
        else if (t == u"0" || t.compare(u"false", Qt::CaseInsensitive) == 0)
            *value = 0;
        else
            return false;
        return true;
    default:
        *value = cell;
        return true;
    }
}

} // namespace

std::unique_ptr<MemoryDataSet> CsvReader::readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return nullptr;
    }
    // parse's messages begin with the line number, so the final message reads "path:line: reason".
    std::unique_ptr<MemoryDataSet> set = parse(TextEncoding::decodeSiteText(file.readAll()), error);
    if (!set)
        *error = path + QStringLiteral(":") + *error;
    return set;
}

std::unique_ptr<MemoryDataSet> CsvReader::parse(const QString &text, QString *error)
{
    const QList<Record> records = splitRecords(text);
    if (records.isEmpty()) {
        *error = QStringLiteral("1: no header line naming the fields");
        return nullptr;
    }
    auto set = std::make_unique<MemoryDataSet>();
    QList<ColumnKind> kinds;
    // A header without a colon is a text field named by the whole trimmed cell. The last colon
    // splits the name from the kind, so "A:B:Date" is a Date field named "A:B".
    for (const QString &header : records.first().cells) {
        const qsizetype colon = header.lastIndexOf(u':');
        ColumnKind kind = ColumnKind::Text;
        QString name = header.trimmed();
        if (colon >= 0) {
            if (!kindFromName(header.mid(colon + 1).trimmed(), &kind)) {
                *error = QStringLiteral("%1: unknown field kind in \"%2\"")
                             .arg(records.first().line)
                             .arg(header);
                return nullptr;
            }
            name = header.left(colon).trimmed();
        }
        set->addField(name, kind);
        kinds.append(kind);
    }
    for (qsizetype r = 1; r < records.size(); ++r) {
        const Record &record = records.at(r);
        // A row may have fewer cells than there are fields, and the missing cells become nulls
        // below, but it may never have more.
        if (record.cells.size() > kinds.size()) {
            *error = QStringLiteral("%1: %2 values for %3 fields")
                         .arg(record.line)
                         .arg(record.cells.size())
                         .arg(kinds.size());
            return nullptr;
        }
        QVariantList row;
        for (qsizetype f = 0; f < kinds.size(); ++f) {
            QVariant value;
            // A cell past the end of a short row is empty, so convert stores a null for it.
            const QString cell = f < record.cells.size() ? record.cells.at(f) : QString();
            if (!convert(cell, kinds.at(f), &value)) {
                *error = QStringLiteral("%1: \"%2\" is not a value for %3")
                             .arg(record.line)
                             .arg(cell, set->fieldName(int(f)));
                return nullptr;
            }
            row.append(value);
        }
        set->appendRow(row);
    }
    return set;
}
