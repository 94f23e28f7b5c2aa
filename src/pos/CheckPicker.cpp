#include "CheckPicker.h"

#include "TFSDM.h"
#include "TurkishText.h"

#include <QSqlQuery>

CheckPicker::CheckPicker(TFSDM &sdm)
    : m_sdm(sdm)
{}

bool CheckPicker::Rows(const Filter &filter, QList<Row> *rows, QString *error)
{
    rows->clear();
    QStringList where{QStringLiteral("DEPKODU=?")};
    QVariantList values{m_sdm.departmentCode};
    // A closed check's table number begins with "Z" (compared by its first character: the
    // server compares table numbers without regard to case, where LIKE is not available).
    if (filter.closedOnly)
        where << QStringLiteral("SUBSTR(MASANO,1,1)='Z'");
    else if (!filter.includeClosed)
        where << QStringLiteral("SUBSTR(MASANO,1,1)<>'Z'");
    if (filter.fisliOnly)
        where << QStringLiteral("COALESCE(FISLI,0)<>0");
    if (!table.isEmpty()) {
        // The table itself or its split checks; the number is a value, never SQL.
        where << QStringLiteral("(MASANO=? OR SUBSTR(MASANO,1,?)=?)");
        values << table << int(table.size() + 1) << table + u'/';
    }
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT FISCOUNTER,MASANO,TOPLAM,MODANO FROM "
                                                "ADISYON WHERE ")
                                     + where.join(QStringLiteral(" AND "))
                                     + QStringLiteral(" ORDER BY FISCOUNTER DESC"),
                                 values,
                                 error);
    if (!q.isActive())
        return false;
    while (q.next())
        rows->append({q.value(0).toLongLong(),
                      q.value(1).toString(),
                      q.value(2).toDouble(),
                      q.value(3).toString()});
    return true;
}

int CheckPicker::Find(const QList<Row> &rows, const QString &text, bool byCheckNumber)
{
    if (text.isEmpty())
        return rows.isEmpty() ? -1 : 0;
    const QString wanted = TurkishText::toUpper(text);
    for (int i = 0; i < rows.size(); ++i) {
        const QString value = byCheckNumber ? QString::number(rows.at(i).id)
                                            : TurkishText::toUpper(rows.at(i).table);
        if (value.startsWith(wanted))
            return i;
    }
    return -1;
}
