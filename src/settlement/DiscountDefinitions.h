#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>

class TVelmoraDB;

// The discount definitions (INDTANIM) that a guest look-up applies by itself: per revenue group
// one definition with a priority and one without, combined as 1 − (1 − r1)(1 − r2). Code lists
// match whole codes only ("1" is not in "10,12").
class DiscountDefinitions
{
public:
    struct Definition
    {
        qint64 id = 0;
        int priority = 0;  // ONCELIGI; 0: the second look-up
        double rate = 0.0; // INDORAN in percent
        QDate from, to;
        QTime timeFrom, timeTo;
        QString departments, guestGroups, reservationGroups, agencies, sources, revenueGroups;
        int visits = 0;    // GELISS
        int minVisits = 0; // MINGELISS
    };

    // Who the check is for and when, as the conditions ask.
    struct Guest
    {
        QDate date;
        QTime time;
        QString department;
        QString guestGroup;       // MISGRUBU: the stay's EK2
        QString reservationGroup; // REZGRUBU
        QString agency;
        QString source; // KAYNAK: the stay's CCTYPE
        int visits = 0;
    };

    struct Result
    {
        double rate = 0.0; // a fraction, 0.10 = 10 %
        QString id;        // the ids of the definitions, each followed by "#"
    };

    explicit DiscountDefinitions(QList<Definition> definitions);
    // Every definition of the table.
    static QList<Definition> load(TVelmoraDB &db, QString *error = nullptr);

    Result forRevenueGroup(const Guest &guest, const QString &revenueGroup) const;
    // The one definition a cashier chose by hand: its rate (fraction) and whether the revenue
    // group is one of its groups.
    const Definition *byId(qint64 id) const;

    // Whether a comma list names the code as a whole item; an empty list matches every code
    // when emptyMatches.
    // A time column or stamp as it comes from either database.
    static QTime timeOf(const QVariant &value);
    static bool listHas(const QString &list, const QString &code, bool emptyMatches);

private:
    bool applies(const Definition &d, const Guest &guest, const QString &revenueGroup) const;

    QList<Definition> m_definitions;
};
