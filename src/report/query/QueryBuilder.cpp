/*
 * Turns a query report file and the filter form's request into the final SQL. Build rewrites the
 * report's SQL and turns each filled FilterRow into a condition through rowCondition and Literal,
 * which format typed values through the dialect or QuotedSql. The unlocked rows are joined with
 * AND/OR and then ANDed with the extra condition and the locked and branch conditions. The
 * combined condition is spliced into every WHERE that QuerySqlText finds. withOrder then places
 * the ORDER BY, and the group field is marked in the layout's detail line. The finished text is
 * refused when it names a guarded table.
 */
#include "QueryBuilder.h"

#include "CoreUtilities.h"
#include "QuerySqlText.h"
#include "SqlDialect.h"
#include "SqlText.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The tables no query report may read: user passwords and the settings.
bool namesGuardedTable(const QString &sql)
{
    // A case-insensitive substring test over the whole statement text.
    return sql.contains(QLatin1String("USER"), Qt::CaseInsensitive)
           || sql.contains(QLatin1String("CONFIG"), Qt::CaseInsensitive);
}

// "AND" or "OR" in front of an extra condition (the hint shows "AND KODU LIKE ...").
QString withoutLeadingJoin(const QString &condition)
{
    // Strips one leading AND or OR. \b keeps a word that merely starts with these letters.
    // Example: " and KODU LIKE 'A%'" becomes "KODU LIKE 'A%'".
    static const QRegularExpression lead(QStringLiteral("^\\s*(AND|OR)\\b\\s*"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out = condition;
    out.remove(lead);
    return out.trimmed();
}

// Inserts the ORDER BY clause in place of the outer one, or before an outer LIMIT, or at the end.
QString withOrder(const QString &sql, const QString &orderBy)
{
    // Example: "... ORDER BY X LIMIT 5" with orderBy "A" becomes "... ORDER BY A LIMIT 5". The
    // text between start and end is dropped and whatever follows it is kept.
    const QuerySqlText::Range order = QuerySqlText::OuterOrderBy(sql);
    if (order.start >= 0) {
        QString out = sql;
        QString tail = out.mid(order.end);
        out.truncate(order.start);
        return out.trimmed() + QStringLiteral(" ORDER BY ") + orderBy
               + (tail.trimmed().isEmpty() ? QString() : u' ' + tail.trimmed());
    }
    const QList<QuerySqlText::Token> tokens = QuerySqlText::Tokenize(sql);
    for (const QuerySqlText::Token &t : tokens) {
        const QString w = QuerySqlText::Word(sql, t);
        // Only a top-level (depth 0) LIMIT or OFFSET counts, so one inside a subquery is passed
        // over.
        if (t.depth == 0 && (w == QLatin1String("LIMIT") || w == QLatin1String("OFFSET"))) {
            return sql.left(t.start).trimmed() + QStringLiteral(" ORDER BY ") + orderBy + u' '
                   + sql.mid(t.start).trimmed();
        }
    }
    QString out = sql.trimmed();
    // A trailing semicolon is dropped so that ORDER BY does not land after it.
    if (out.endsWith(u';'))
        out.chop(1);
    return out.trimmed() + QStringLiteral(" ORDER BY ") + orderBy;
}

} // namespace

const QStringList &QueryBuilder::Operators()
{
    static const QStringList ops{QStringLiteral("="),
                                 QStringLiteral(">"),
                                 QStringLiteral(">="),
                                 QStringLiteral("<"),
                                 QStringLiteral("<="),
                                 QStringLiteral("<>"),
                                 QStringLiteral("LIKE")};
    return ops;
}

QueryBuilder::QueryBuilder(const SqlDialect &dialect, const QDate &programDate)
    : m_dialect(dialect)
    , m_programDate(programDate)
{}

QString QueryBuilder::Rewrite(const QString &sql) const
{
    QString out = sql;
    // The order matters: "AB*" first becomes 'AB*', then 'AB%' by the next replace. After that the
    // whole word BUGUN becomes the dialect's literal for the program date.
    out.replace(u'"', u'\'');
    out.replace(QLatin1String("*'"), QLatin1String("%'"));
    return QuerySqlText::ReplaceWord(
        out, QStringLiteral("BUGUN"), m_dialect.dateLiteral(m_programDate));
}

bool QueryBuilder::ParseNumber(const QString &text, double *value)
{
    QString t = text.trimmed();
    // Inner blanks are removed, so "1 234,5" still parses.
    t.remove(u' ');
    if (t.isEmpty())
        return false;
    const int dot = int(t.lastIndexOf(u'.'));
    const int comma = int(t.lastIndexOf(u','));
    // Examples: in "1.234,5" the comma comes later, so the dots are dropped and the result is
    // 1234.5. In "1,234.5" the commas are dropped instead. "12,50" alone gives 12.50.
    if (dot >= 0 && comma >= 0) {
        // The later mark is the decimal mark, the other one groups thousands.
        const QChar group = dot > comma ? u',' : u'.';
        t.remove(group);
        t.replace(u',', u'.');
    } else {
        t.replace(u',', u'.');
    }
    // Several dots with no comma, such as "1.234.567", are refused. A single dot, as in "1.234",
    // reads as a decimal mark.
    if (t.count(u'.') > 1)
        return false;
    // Exponents, letters and signs in the middle are refused. "5." and ".5" are accepted.
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!plain.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A digit string too long for a double becomes infinite and is refused here.
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool QueryBuilder::ParseDate(const QString &text, QDate *date)
{
    const QString t = text.trimmed();
    // The formats are tried in order and the first one giving a valid date wins.
    for (const char *format : {"d.M.yyyy", "d/M/yyyy", "yyyy-MM-dd", "d-M-yyyy", "d.M.yy"}) {
        QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid()) {
            // Qt reads a two-digit year as 19xx. Years before 1950 move up a century, so
            // "31.12.26" gives 2026 and "1.1.75" stays 1975.
            if (QLatin1String(format) == QLatin1String("d.M.yy") && d.year() < 1950)
                d = d.addYears(100);
            *date = d;
            return true;
        }
    }
    return false;
}

bool QueryBuilder::Literal(QueryField::Kind kind,
                           const QString &value,
                           QString *literal,
                           QString *error) const
{
    // Number and Date values can fail with a message. Text never fails, because it is only quoted.
    switch (kind) {
    case QueryField::Kind::Number: {
        double v = 0;
        if (!ParseNumber(value, &v)) {
            *error = value + QStringLiteral(" : Sayı Giriniz");
            return false;
        }
        *literal = CoreUtilities::SqlNumberText(v);
        return true;
    }
    case QueryField::Kind::Date: {
        QDate d;
        // BUGUN in any letter case means the program date given to the constructor.
        if (value.trimmed().compare(QLatin1String("BUGUN"), Qt::CaseInsensitive) == 0) {
            d = m_programDate;
        } else if (!ParseDate(value, &d)) {
            *error = value + QStringLiteral(" : Geçerli Bir Tarih Giriniz");
            return false;
        }
        *literal = m_dialect.dateLiteral(d);
        return true;
    }
    case QueryField::Kind::Text:
        break;
    }
    *literal = QuotedSql(value);
    return true;
}

QString QueryBuilder::FieldExpression(const QString &sql, const QString &field)
{
    // Example: an outer "A+B AS TOPLAM" makes the field TOPLAM give "(A+B)", so a following ">= 5"
    // applies to the whole sum. Alias names are compared exactly with the upper-cased field.
    const QString name = field.toUpper();
    for (const QuerySqlText::SelectAlias &a : QuerySqlText::OuterAliases(sql)) {
        if (a.name == name)
            return u'(' + a.expression + u')';
    }
    return name;
}

bool QueryBuilder::rowCondition(const QueryReportFile &file,
                                const QString &sql,
                                const FilterRow &row,
                                QString *condition,
                                QString *error) const
{
    const QString field = row.field.trimmed().toUpper();
    // Only a plain column name may enter the SQL text.
    if (!SqlDialect::isColumnName(field)) {
        *error = row.field + QStringLiteral(" : Alan Adı Geçersiz");
        return false;
    }
    // The kind comes from the field's layout tag, else SUBEID counts as a number, else it is text.
    QueryField::Kind kind = QueryField::Kind::Text;
    if (const QueryField *f = file.Field(field))
        kind = f->kind;
    else if (field == QLatin1String("SUBEID"))
        kind = QueryField::Kind::Number;
    const QString expr = FieldExpression(sql, field);
    const QString op = row.op.trimmed().toUpper();
    // An operator outside the Operators() list is refused. An empty operator means a range.
    if (!op.isEmpty() && !Operators().contains(op)) {
        *error = row.op + QStringLiteral(" : Koşul Geçersiz");
        return false;
    }
    QString a, b;
    // Build skips rows with both values empty, so at least one is set here. Both set gives "F
    // BETWEEN a AND b", only the first gives "F >= a", and only the second gives "F <= b".
    if (op.isEmpty()) {
        if (!row.first.isEmpty() && !Literal(kind, row.first, &a, error))
            return false;
        if (!row.second.isEmpty() && !Literal(kind, row.second, &b, error))
            return false;
        if (!a.isEmpty() && !b.isEmpty())
            *condition = expr + QStringLiteral(" BETWEEN ") + a + QStringLiteral(" AND ") + b;
        else if (!a.isEmpty())
            *condition = expr + QStringLiteral(" >= ") + a;
        else
            *condition = expr + QStringLiteral(" <= ") + b;
        return true;
    }
    // A chosen operator compares with the first value (the second when only it is filled).
    const QString value = row.first.isEmpty() ? row.second : row.first;
    if (op == QLatin1String("LIKE")) {
        if (kind != QueryField::Kind::Text) {
            *error = row.field + QStringLiteral(" : LIKE Yalnız Metin Alanlarında Kullanılır");
            return false;
        }
        QString pattern = value;
        // "*" becomes "%". The pattern is still quoted, and the dialect makes the match ignore
        // case.
        pattern.replace(u'*', u'%');
        *condition = m_dialect.likeIgnoreCase(expr, QuotedSql(pattern));
        return true;
    }
    if (!Literal(kind, value, &a, error))
        return false;
    *condition = expr + u' ' + op + u' ' + a;
    return true;
}

QueryBuild QueryBuilder::Build(const QueryReportFile &file, const QueryRequest &request) const
{
    QueryBuild out;
    out.layout = file.layout;
    // Only the report's own text is rewritten. Typed values enter later as literals and are never
    // rewritten.
    QString sql = Rewrite(file.sql);

    QString rows;
    QStringList branch;
    if (!request.branchCondition.trimmed().isEmpty())
        branch.append(u'(' + request.branchCondition.trimmed() + u')');
    QString description;
    bool firstRow = true;
    for (const FilterRow &row : request.rows) {
        // Rows without a field or without any value are ignored, and they are left out of the
        // description too.
        if (row.field.trimmed().isEmpty() || (row.first.isEmpty() && row.second.isEmpty()))
            continue;
        QString condition;
        // The first row that fails stops the build. ok stays false and error holds the message.
        if (!rowCondition(file, sql, row, &condition, &out.error))
            return out;
        // Every used row is described, locked rows included, and the trailing ", " is kept.
        description += row.field.trimmed().toUpper() + QStringLiteral(": ") + row.first
                       + QStringLiteral(" .. ") + row.second + QStringLiteral(", ");
        // Locked rows are ANDed with the branch. They do not clear firstRow, so the next unlocked
        // row gets no joiner.
        if (row.locked) {
            branch.append(u'(' + condition + u')');
            continue;
        }
        // The joiners stay flat inside a single bracket, so SQL precedence applies: "A AND B OR C"
        // means "(A AND B) OR C".
        if (!firstRow)
            rows += row.orJoin ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        rows += condition;
        firstRow = false;
    }
    if (!description.isEmpty())
        out.description = QStringLiteral(" Koşullar : ") + description;

    QStringList parts;
    if (!rows.isEmpty())
        parts.append(u'(' + rows + u')');
    // The extra condition is rewritten like the report, loses a leading AND/OR, and must pass
    // IsPlainCondition.
    const QString extra = withoutLeadingJoin(Rewrite(request.extraCondition));
    if (!extra.isEmpty()) {
        if (!QuerySqlText::IsPlainCondition(extra)) {
            out.error = QStringLiteral("Ek Koşullar geçerli bir koşul değil : ") + extra;
            return out;
        }
        parts.append(u'(' + extra + u')');
    }
    parts.append(branch);

    if (!parts.isEmpty()) {
        const QString condition = parts.join(QLatin1String(" AND "));
        QList<QuerySqlText::Range> wheres = QuerySqlText::WhereConditions(sql);
        // A report without any WHERE cannot take conditions, so the build fails.
        if (wheres.isEmpty()) {
            out.error = QStringLiteral("Raporun SQL inde koşulların ekleneceği WHERE yok.");
            return out;
        }
        // From the last WHERE back, widening the clauses that hold a changed one.
        for (int i = int(wheres.size()) - 1; i >= 0; --i) {
            const QuerySqlText::Range r = wheres[i];
            // Example: an own clause "X=1" becomes " (rows) AND (X=1) ". Working from the last
            // range backwards keeps the starts of the earlier ranges valid.
            const QString own = sql.mid(r.start, r.end - r.start).trimmed();
            QString text = u' ' + condition;
            if (!own.isEmpty())
                text += QStringLiteral(" AND (") + own + u')';
            // A trailing blank is added only when more text follows, so the condition does not run
            // into the next keyword.
            if (r.end < sql.size())
                text += u' ';
            sql.replace(r.start, r.end - r.start, text);
            const int delta = int(text.size()) - (r.end - r.start);
            // An earlier range that ends at or after this one encloses it, so its end shifts by
            // the change in length.
            for (int j = 0; j < i; ++j) {
                if (wheres[j].end >= r.end)
                    wheres[j].end += delta;
            }
        }
    }

    QStringList order;
    const QString group = request.groupField.trimmed().toUpper();
    const QString sort = request.sortField.trimmed().toUpper();
    for (const QString &name : {group, sort}) {
        // Group and sort names are checked the same way before they reach ORDER BY.
        if (!name.isEmpty() && !SqlDialect::isColumnName(name)) {
            out.error = name + QStringLiteral(" : Alan Adı Geçersiz");
            return out;
        }
    }
    if (!group.isEmpty()) {
        const int detail = file.DetailLine();
        if (detail >= 0) {
            QString line = out.layout[detail];
            // Any existing "^" marks are removed, so the line ends up with one group mark at most.
            line.remove(u'^');
            int from = 0;
            while (true) {
                const int open = int(line.indexOf(u'[', from));
                const int close = open < 0 ? -1 : int(line.indexOf(u']', open));
                if (close < 0)
                    break;
                from = close + 1;
                const QList<QueryField> named = QueryReportFile::FindFields(
                    {u'{' + line.mid(open, close - open + 1) + u'}'}, false);
                if (!named.isEmpty() && named.first().name == group) {
                    // The mark takes the place of a blank of the tag, so columns stay put.
                    // (The renderer reads one mark in the first place of a tag.)
                    QString inner = line.mid(open + 1, close - open - 1);
                    // Example: "[KODU   ]" loses one blank and becomes "[^KODU  ]", keeping its
                    // width. "[$KODU]" becomes "[^KODU]".
                    if (!inner.isEmpty() && QStringLiteral("$+~|>:_").contains(inner.at(0))) {
                        inner[0] = u'^';
                    } else {
                        const int blank = int(inner.lastIndexOf(u' '));
                        if (blank >= 0)
                            inner.remove(blank, 1);
                        inner.prepend(u'^');
                    }
                    line.replace(open + 1, close - open - 1, inner);
                    break;
                }
            }
            // True only when marking, or removing old marks, changed the line.
            out.layoutChanged = line != out.layout[detail];
            out.layout[detail] = line;
        }
        // The group field sorts first so its rows lie together. A sort field equal to the group
        // field is not repeated.
        order.append(group);
    }
    if (!sort.isEmpty() && sort != group)
        order.append(sort);
    if (!order.isEmpty())
        sql = withOrder(sql, order.join(QLatin1String(", ")));

    // The check runs on the final text, after every condition has been merged in.
    if (namesGuardedTable(sql)) {
        out.error = QStringLiteral("Bu tablolarla rapor alinamaz");
        return out;
    }
    out.sql = sql;
    out.ok = true;
    return out;
}
