/*
 * Splits a check's payment over revenue groups and writes folio lines for them. readProducts looks
 * up the group, allowance flag and name of each line's product, and groupsOf sums net, discount
 * and gross per group. spread divides a payment over the groups by their net share and puts the
 * rounding remainder on one line. postingOf collects the check's header values once,
 * insertFolioLine writes one FOLYOISL row per group with them, and productsWithoutGroup names the
 * products the grouping would leave out.
 */
#include "RevenueLines.h"

#include "TFDM.h"
#include "TFSDM.h"
#include "TVelmoraDB.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>

#include <cmath>

namespace RevenueLines {

double roundTo(double value, int decimals)
{
    const double factor = std::pow(10.0, decimals);
    // The tiny nudge away from zero rounds halves that binary storage keeps just below: 2.675
    // times 100 is 267.4999..., which becomes 267.5 and rounds to 268, giving 2.68; negative
    // values mirror this.
    return std::round(value * factor + (value >= 0 ? 1e-9 : -1e-9)) / factor;
}

bool sameAmount(double a, double b, int decimals)
{
    // Two amounts are the same when they differ by less than half a unit of the last decimal:
    // under 0.005 for two decimals.
    return std::abs(a - b) < 0.5 * std::pow(10.0, -decimals);
}

Products readProducts(TVelmoraDB &db, const TFDM &fdm, QString *error)
{
    Products products;
    QStringList marks;
    QVariantList ids;
    for (int row = 0; row < fdm.LineCount(); ++row) {
        const qint64 id = fdm.Line(row, QStringLiteral("STOKID")).toLongLong();
        // Each distinct STOKID gets one placeholder, so ten lines of two products query two ids.
        if (!ids.contains(id)) {
            ids << id;
            marks << QStringLiteral("?");
        }
    }
    // No lines means no query and an empty map.
    if (ids.isEmpty())
        return products;
    QSqlQuery q = db.query(QStringLiteral("SELECT S.STOKID,G.KODU,S.ODENMEZ,S.ADI FROM STOK S "
                                          "LEFT JOIN GELIRGRUP G ON G.KODU=S.GGRUP WHERE S.STOKID "
                                          "IN (")
                               + marks.join(u',') + u')',
                           ids,
                           error);
    // A failed query leaves the map empty, with any error in *error. A product without a matching
    // GELIRGRUP row gets an empty group through the LEFT JOIN, and ODENMEZ 1 marks an allowance
    // product.
    while (q.isActive() && q.next())
        products.insert(
            q.value(0).toLongLong(),
            Product{q.value(1).toString(), q.value(2).toInt() == 1, q.value(3).toString()});
    return products;
}

QList<Group> read(TVelmoraDB &db, const TFDM &fdm, int allowance, QString *error)
{
    return groupsOf(readProducts(db, fdm, error), fdm, allowance);
}

QList<Group> groupsOf(const Products &products, const TFDM &fdm, int allowance)
{
    QMap<QString, Group> byCode;
    for (int row = 0; row < fdm.LineCount(); ++row) {
        const Product p = products.value(fdm.Line(row, QStringLiteral("STOKID")).toLongLong());
        // Lines whose product was not found or has no group are skipped. Allowance 1 keeps only
        // allowance products, 0 keeps only the others, and any other value keeps both.
        if (p.group.isEmpty() || (allowance == 1 && !p.allowance)
            || (allowance == 0 && p.allowance))
            continue;
        const double amount = fdm.LineAmount(row);
        // An empty rate is no discount: the line still counts.
        const double rate = fdm.Line(row, QStringLiteral("INDORAN")).toDouble();
        Group &g = byCode[p.group];
        g.code = p.group;
        // INDORAN is a fraction: a line of 100 at 0.1 adds 90 net, 10 discount and 100 gross.
        g.net += amount * (1.0 - rate);
        g.discount += amount * rate;
        g.gross += amount;
    }
    // The map keeps the groups ordered by code.
    return byCode.values();
}

QList<Line> spread(const QList<Group> &groups, double amount, double total, int decimals)
{
    QList<Line> lines;
    if (groups.isEmpty())
        return lines;
    double netSum = 0.0;
    for (const Group &g : groups)
        netSum += g.net;
    // Each group's discount is scaled by the share of the total this payment covers, so paying 50
    // of 100 books half of it.
    const double fraction = total != 0.0 ? amount / total : 0.0;
    double placed = 0.0;
    int largest = 0;
    for (int i = 0; i < groups.size(); ++i) {
        const Group &g = groups.at(i);
        // With no net at all, the whole amount goes to the first group.
        const double weight = netSum != 0.0 ? g.net / netSum : (i == 0 ? 1.0 : 0.0);
        Line line{g.code,
                  roundTo(amount * weight, decimals),
                  roundTo(g.discount * fraction, decimals),
                  g.gross <= 0.0};
        placed += line.amount;
        lines << line;
        if (std::abs(line.amount) > std::abs(lines.at(largest).amount))
            largest = i;
    }
    // The cents that rounding lost or added go on the largest line.
    lines[largest].amount = roundTo(lines.at(largest).amount + (amount - placed), decimals);
    return lines;
}

QStringList productsWithoutGroup(TVelmoraDB &db, const TFDM &fdm, QString *error)
{
    return productsWithoutGroup(readProducts(db, fdm, error), fdm);
}

QStringList productsWithoutGroup(const Products &products, const TFDM &fdm)
{
    QStringList names;
    for (int row = 0; row < fdm.LineCount(); ++row) {
        const qint64 id = fdm.Line(row, QStringLiteral("STOKID")).toLongLong();
        // Lines with a zero amount lose no revenue, so they are not reported.
        if (fdm.LineAmount(row) == 0.0)
            continue;
        const Product p = products.value(id);
        if (p.group.isEmpty()) {
            // The line's own description stands in when the product has no name, and each name
            // appears once.
            const QString name
                = p.name.isEmpty() ? fdm.Line(row, QStringLiteral("ACIKLAMA")).toString() : p.name;
            if (!names.contains(name))
                names << name;
        }
    }
    return names;
}

Posting postingOf(TFSDM &sdm, TFDM &fdm, qint64 folio)
{
    Posting p;
    p.folio = folio;
    p.department = sdm.departmentCode;
    p.date = sdm.DB.dialect().dateValue(sdm.ProgramDate());
    p.checkId = fdm.CheckId();
    bool number = false;
    const int person = fdm.Header(QStringLiteral("FKISINO")).toString().trimmed().toInt(&number);
    // A missing, non-numeric or non-positive person count becomes 1.
    p.person = number && person > 0 ? person : 1;
    QDateTime closed = fdm.Header(QStringLiteral("KSAATI")).toDateTime();
    // An unset closing time falls back to the current clock.
    if (!closed.isValid())
        closed = sdm.clock.now();
    p.time = sdm.DB.dialect().timeValue(closed.time());
    p.authority = sdm.departmentName.left(10);
    const bool paperNumber = sdm.ReadSetting(QStringLiteral("Adisyon"),
                                             QStringLiteral("Folyoya FISNO yerine AdisyonNo Yaz"),
                                             QStringLiteral("0"))
                             == QLatin1String("1");
    // Only the exact setting "1" writes ADISYONNO instead of FISNO.
    p.documentNo = paperNumber ? fdm.Header(QStringLiteral("ADISYONNO")).toString()
                               : fdm.Header(QStringLiteral("FISNO")).toString();
    p.currency = sdm.localCurrency;
    return p;
}

bool insertFolioLine(TVelmoraDB &db,
                     const Posting &p,
                     const QString &group,
                     double amount,
                     double discount,
                     bool refund,
                     QString *error)
{
    // The folio goes into both FOLYONO and ILKKNO, and the amount into both BORC and DOVIZTUTAR.
    // YIYECEK and ICECEK are written as 0, and an empty group or note is stored as NULL.
    return db.exec(QStringLiteral("INSERT INTO FOLYOISL (GELIRGRUBU,FOLYONO,ILKKNO,DEPT,BORC,"
                                  "DOVIZTUTAR,DOVIZKODU,INDTUTAR,IADE,TARIH,ADISYON,KISINO,SAAT,"
                                  "YIYECEK,ICECEK,YETKILI,ENO,NOTE,CARIID) "
                                  "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,?,?,?,?)"),
                   {group.isEmpty() ? QVariant() : QVariant(group),
                    p.folio,
                    p.folio,
                    p.department,
                    amount,
                    amount,
                    p.currency,
                    discount,
                    refund ? 1 : 0,
                    p.date,
                    p.checkId,
                    p.person,
                    p.time,
                    p.authority,
                    p.documentNo,
                    p.note.isEmpty() ? QVariant() : QVariant(p.note),
                    p.accountId},
                   error);
}

} // namespace RevenueLines
