/*
 * Loads the INDTANIM rows once, then answers which discount applies to a guest for one revenue
 * group. The constructor sorts the definitions so that the first matching definition in each class
 * is the wanted one. forRevenueGroup walks that order and keeps the first definition with a
 * non-zero priority and the first with zero priority that pass applies. It then merges their two
 * rates into one fraction and joins their ids.
 */
#include "DiscountDefinitions.h"

#include "PosLogin.h"
#include "TVelmoraDB.h"

#include <QSqlQuery>

#include <algorithm>

DiscountDefinitions::DiscountDefinitions(QList<Definition> definitions)
    : m_definitions(std::move(definitions))
{
    // The first that holds wins: priority first, then the larger rate.
    std::stable_sort(
        m_definitions.begin(), m_definitions.end(), [](const Definition &a, const Definition &b) {
            // Lower priority values sort first, and ties go to the larger rate; a stable sort
            // keeps load order for equal pairs, e.g. priority 1 at 10 % comes before priority 1 at
            // 5 %, which comes before priority 2.
            if (a.priority != b.priority)
                return a.priority < b.priority;
            return a.rate > b.rate;
        });
}

// A null value gives an invalid time, which applies treats as no bound.
QTime DiscountDefinitions::timeOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QTime)
        return value.toTime();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time();
    // A text of 19 or more characters is taken as a stamp, and characters 12 to 19 are read;
    // shorter text uses its first 8.
    const QString text = value.toString();
    // "HH:MM:SS", or a stamp "YYYY-MM-DD HH:MM:SS".
    return QTime::fromString(text.size() >= 19 ? text.mid(11, 8) : text.left(8),
                             QStringLiteral("HH:mm:ss"));
}

QList<DiscountDefinitions::Definition> DiscountDefinitions::load(TVelmoraDB &db, QString *error)
{
    QList<Definition> out;
    QSqlQuery q = db.query(
        QStringLiteral("SELECT INDID,ONCELIGI,INDORAN,BASTARIH,SONTARIH,SAAT1,SAAT2,DEPART,"
                       "MISGRUBU,REZGRUBU,ACENTA,KAYNAK,GELISS,MINGELISS,URUNGRUBU FROM INDTANIM"),
        error);
    while (q.isActive() && q.next()) {
        Definition d;
        d.id = q.value(0).toLongLong();
        d.priority = q.value(1).toInt();
        d.rate = q.value(2).toDouble();
        const auto date = [&](int i) {
            const QVariant v = q.value(i);
            // Only the first 10 characters are parsed as an ISO date; null or unparseable text
            // gives an invalid date, meaning no bound.
            return v.isNull() ? QDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
        };
        const auto time = [&](int i) { return timeOf(q.value(i)); };
        d.from = date(3);
        d.to = date(4);
        d.timeFrom = time(5);
        d.timeTo = time(6);
        d.departments = q.value(7).toString();
        d.guestGroups = q.value(8).toString();
        d.reservationGroups = q.value(9).toString();
        d.agencies = q.value(10).toString();
        d.sources = q.value(11).toString();
        d.visits = q.value(12).toInt();
        d.minVisits = q.value(13).toInt();
        d.revenueGroups = q.value(14).toString();
        out << d;
    }
    return out;
}

bool DiscountDefinitions::listHas(const QString &list, const QString &code, bool emptyMatches)
{
    // A code is a whole item of the list, as everywhere codes are listed.
    return list.trimmed().isEmpty() ? emptyMatches : PosLogin::ListHolds(list, code);
}

bool DiscountDefinitions::applies(const Definition &d,
                                  const Guest &g,
                                  const QString &revenueGroup) const
{
    // Invalid bounds are skipped, and valid ones are inclusive, so a definition ending on the
    // guest's date still applies.
    if (d.from.isValid() && d.from > g.date)
        return false;
    if (d.to.isValid() && d.to < g.date)
        return false;
    if (d.timeFrom.isValid() && d.timeFrom > g.time)
        return false;
    if (d.timeTo.isValid() && d.timeTo < g.time)
        return false;
    // An empty condition list matches every guest, and a filled one must name the guest's code as
    // a whole item.
    if (!listHas(d.departments, g.department, true) || !listHas(d.guestGroups, g.guestGroup, true)
        || !listHas(d.reservationGroups, g.reservationGroup, true)
        || !listHas(d.agencies, g.agency, true) || !listHas(d.sources, g.source, true))
        return false;
    // visits 0 accepts everyone; otherwise the count must equal visits, or reach minVisits when
    // that is set: with visits 3 and minVisits 5, guests with 3 or 6 visits pass and a guest with
    // 4 fails.
    if (d.visits != 0 && d.visits != g.visits && !(d.minVisits > 0 && g.visits >= d.minVisits))
        return false;
    // The revenue group list is the one condition where empty matches nothing, so a definition
    // without groups never applies automatically.
    return listHas(d.revenueGroups, revenueGroup, false);
}

DiscountDefinitions::Result DiscountDefinitions::forRevenueGroup(const Guest &guest,
                                                                 const QString &group) const
{
    double r1 = 0.0;
    double r2 = 0.0;
    QString id1;
    QString id2;
    bool priorityFound = false;
    bool plainFound = false;
    for (const Definition &d : m_definitions) {
        const bool priority = d.priority != 0;
        // Once a class has its match, later definitions of that class are skipped, which leaves
        // the first one in sort order.
        if ((priority && priorityFound) || (!priority && plainFound) || !applies(d, guest, group))
            continue;
        if (priority) {
            priorityFound = true;
            r1 = d.rate / 100.0;
            id1 = QString::number(d.id) + u'#';
        } else {
            plainFound = true;
            r2 = d.rate / 100.0;
            id2 = QString::number(d.id) + u'#';
        }
    }
    // For a 10 % priority and a 20 % plain discount: 1 − 0.9 × 0.8 = 0.28, with id "7#12#" for ids
    // 7 and 12; with no match the result is 0 and an empty id.
    return {1.0 - (1.0 - r1) * (1.0 - r2), id1 + id2};
}

// The pointer refers into m_definitions and is valid only as long as this object lives.
const DiscountDefinitions::Definition *DiscountDefinitions::byId(qint64 id) const
{
    for (const Definition &d : m_definitions)
        if (d.id == id)
            return &d;
    return nullptr;
}
