#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class TFDM;
class TFSDM;
class TVelmoraDB;

// How a share of a check is spread over the revenue groups of its products, in cents: the
// lines of one share always add up to the share exactly (the rounding remainder goes on the
// largest line), so a payment line of the same size balances them.
namespace RevenueLines {

// One revenue group's part of the check's lines.
struct Group
{
    QString code;
    double net = 0.0;      // Σ ADET × BIRIMFIYAT × (1 − INDORAN)
    double discount = 0.0; // Σ ADET × BIRIMFIYAT × INDORAN
    double gross = 0.0;    // Σ ADET × BIRIMFIYAT
};

struct Line
{
    QString group;
    double amount = 0.0;
    double discount = 0.0;
    bool refund = false;
};

// What the revenue lines need of a product: its known revenue group (empty: none), whether it
// is an allowance product (STOK.ODENMEZ = 1), and its name.
struct Product
{
    QString group;
    bool allowance = false;
    QString name;
};
using Products = QHash<qint64, Product>;
// The products of the open check's lines, in one query.
Products readProducts(TVelmoraDB &db, const TFDM &fdm, QString *error);

// The groups of the open check's lines as they stand in memory (the guest's prices and
// discounts included); allowance selects the lines of STOK.ODENMEZ = 1 (1),
// the others (0), or all (-1). Empty discount rates count as 0.
QList<Group> read(TVelmoraDB &db, const TFDM &fdm, int allowance, QString *error);
// The same from products already read for the check.
QList<Group> groupsOf(const Products &products, const TFDM &fdm, int allowance);

// The share amount spread over the groups in proportion to their net; the discount is the
// same fraction (amount / total) of each group's line discounts.
QList<Line> spread(const QList<Group> &groups, double amount, double total, int decimals);

// Names of the products on the check that have an amount but no known revenue group.
QStringList productsWithoutGroup(TVelmoraDB &db, const TFDM &fdm, QString *error);
QStringList productsWithoutGroup(const Products &products, const TFDM &fdm);

// The columns every folio row of one settlement shares.
struct Posting
{
    qint64 folio = 0;
    QString department;
    QVariant date;
    qint64 checkId = 0;
    int person = 1;
    QVariant time;
    QString authority;  // YETKILI
    QString documentNo; // ENO
    QString currency;
    QString note;
    QVariant accountId; // CARIID of a card holder's rows
};
// The posting of the open check of the data module on a folio.
Posting postingOf(TFSDM &sdm, TFDM &fdm, qint64 folio);
// One FOLYOISL row; an empty group makes a payment line.
bool insertFolioLine(TVelmoraDB &db,
                     const Posting &p,
                     const QString &group,
                     double amount,
                     double discount,
                     bool refund,
                     QString *error);

double roundTo(double value, int decimals);
bool sameAmount(double a, double b, int decimals);

} // namespace RevenueLines
