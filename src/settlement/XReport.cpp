/*
 * Builds the X report as fixed-width text lines from the checks of the program date, lays those
 * lines out into printed pages, saves and reads report files, and checks the X, Z and old-report
 * passwords. BuildXReport runs one Builder, which goes through a fixed path. build turns the
 * request into a shared filter, accumulate sums the checks per type in one query, and each enabled
 * block then appends its lines. Optional blocks run under a savepoint, so a failing statement
 * drops only that block and is listed in skippedBlocks. The product blocks read the temporary
 * table XRAPSATIR, which is filled at most once per report. XReportSession ties the password
 * prompt, the request, the build and the error log together.
 */
#include "XReport.h"

#include "CoreUtilities.h"
#include "PasswordHash.h"
#include "SettingsStore.h"
#include "SqlSavepoint.h"
#include "StationFolder.h"
#include "TFSDM.h"
#include "TVelmoraDB.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QVariant>

#include <functional>

#include <algorithm>
#include <cmath>

// Only 00:00 to 23:59 counts as the whole day, and then build adds no time filter. A window of
// 00:00 to 23:58 does get one.
bool XReportWindow::wholeDay() const
{
    return start == QTime(0, 0) && end.hour() == 23 && end.minute() == 59;
}

QTime XReportWindow::lastSecond() const
{
    // The seconds are set to 59, so a window ending at 14:30 still takes a check closed at
    // 14:30:45, because build binds this value with "<=".
    return QTime(end.hour(), end.minute(), 59);
}

// "7" gives 07:00, "7:05" gives 07:05, and "930" or "0930" gives 09:30. Seconds are matched but
// dropped. Text that fits neither pattern, and a time out of range such as "25:00", returns the
// fallback.
QTime XReportWindow::parseTime(const QString &text, const QTime &fallback)
{
    const QString t = text.trimmed();
    static const QRegularExpression withColon(
        QStringLiteral("^(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?$"));
    static const QRegularExpression digitsOnly(QStringLiteral("^(\\d{1,2})(\\d{2})$"));
    QRegularExpressionMatch m = withColon.match(t);
    if (!m.hasMatch())
        m = digitsOnly.match(t);
    if (!m.hasMatch())
        return fallback;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    const QTime time(h, min);
    return time.isValid() ? time : fallback;
}

// Every flag is read from the section "X Raporu", and a missing key takes the default shown.
// Vouchers and waiters are off by default and every other block is on. The voucher key contains
// two spaces and must match the stored key exactly.
XReportBlocks XReportBlocks::Read(SettingsStore &settings)
{
    const QString s = QStringLiteral("X Raporu");
    XReportBlocks b;
    b.sales = settings.ReadFlag(s, QStringLiteral("SATIS ANALIZI AKTIF"), true);
    b.accountPayments = settings.ReadFlag(s, QStringLiteral("CARI ODEMELER AKTIF"), true);
    b.currency = settings.ReadFlag(s, QStringLiteral("Raporda Döviz Analizi Olsun"), true);
    b.creditCards = settings.ReadFlag(s, QStringLiteral("Raporda Kredi Kartı Analizi Olsun"), true);
    b.vouchers = settings.ReadFlag(s, QStringLiteral("Raporda Ticket  Analizi Olsun"), false);
    b.discountService = settings.ReadFlag(s, QStringLiteral("INDIRIM VE SERVIS AKTIF"), true);
    b.averages = settings.ReadFlag(s, QStringLiteral("KISI VE MASA ANALIZI"), true);
    b.checkTypes = settings.ReadFlag(s, QStringLiteral("TUM ISLEMLER ANALIZI AKTIF"), true);
    b.returnedProducts = settings.ReadFlag(s, QStringLiteral("İade Edilen Ürünler Analizi"), true);
    b.soldProducts = settings.ReadFlag(s, QStringLiteral("Satılan Ürünler Analizi"), true);
    b.revenueGroups = settings.ReadFlag(s, QStringLiteral("Yiyecek Icecek Analizi"), true);
    b.ingredientCost = settings.ReadFlag(s, QStringLiteral("Maliyet Analizi"), true);
    b.waiters = settings.ReadFlag(s, QStringLiteral("Garson Performans Analizi"), false);
    b.staffList = settings.ReadFlag(s, QStringLiteral("Personel Odenmez Ikram Listesi"), true);
    return b;
}

namespace {

const QString dashes = QStringLiteral("-------------------------------");
// Same width as dashes, with a gap before the last five columns, which hold the percentage column
// of the share rows.
const QString splitDashes = QStringLiteral("------------------------- -----");

double money(double v)
{
    // Two decimals. Every figure that is summed into a total line or printed as an amount passes
    // through here.
    return CoreUtilities::RoundTo(v, 2);
}

// A divisor that is never zero; the figure shown stays what it is.
double divisor(double v)
{
    // Anything under half a cent counts as zero. A toplam of 300 over a kisi of 0 is divided by 1
    // and shows 300; over a kisi of 4 it shows 75.
    return std::fabs(v) < 0.005 ? 1.0 : v;
}

// The checks a report covers, with the values bound to its placeholders.
struct Scope
{
    // Condition text that starts and ends with a space, with one "?" per entry of values, in the
    // same order. Queries put it right after "WHERE ".
    QString where;
    QVariantList values;
};

// Each instance serves a single report. Its totals and the XRAPSATIR state build up while build()
// runs, so build() is called once per Builder.
class Builder
{
public:
    explicit Builder(const XReportRequest &r)
        : r(r)
        , db(*r.db)
    {}

    XReportText build();

private:
    QString tr(const QString &turkish, const QString &english) const
    {
        // The English text is used only when the request asks for English, and the Turkish text
        // otherwise.
        return r.english ? english : turkish;
    }
    QString amount(double v, int width = 13, int decimals = 2) const
    {
        // Right-justified to the width but never cut, so a figure wider than the width widens its
        // line. The third formatNumber argument is what separates it from fixed.
        return r.format.formatNumber(v, decimals, true).rightJustified(width);
    }
    QString fixed(double v, int width, int decimals) const
    {
        return r.format.formatNumber(v, decimals, false).rightJustified(width);
    }
    // A share of a base of zero (no takings) is shown as 0, never against the divisor.
    QString percent(double v, double of) const
    {
        // A v of 25 of 200 gives 12.5, which is written with no decimals into five columns
        // followed by '%'.
        const double share = std::fabs(of) < 0.005 ? 0.0 : v * 100.0 / of;
        return fixed(share, 5, 0) + QLatin1Char('%');
    }
    QString count(double v) const
    {
        // Up to 15 significant digits, so a count of 12 prints as "12", and a fractional value
        // such as 2.5 prints with the regional decimal separator.
        QString t = QString::number(v, 'g', 15);
        t.replace(QLatin1Char('.'), r.format.decimalSeparator);
        return t.rightJustified(6);
    }
    QString row(const QString &name, double v) const
    {
        // The name is padded to 15 characters and the amount fills 14, giving 29 columns. A longer
        // name is not cut.
        return name.leftJustified(15) + amount(v, 14);
    }
    // One optional block: its lines go in whole, or not at all when a statement fails.
    void block(const QString &name, const std::function<bool(QStringList &, QString *)> &fill);
    // Binds c.values first and then extra, so the statement must contain c.where once, ahead of
    // any further placeholders. Returns false when the query is not active, with whatever error
    // db.query left.
    bool queryRows(const QString &sql,
                   const QVariantList &extra,
                   QString *error,
                   const std::function<void(const QSqlQuery &)> &each);
    // The rows of a statement over XRAPSATIR alone (no placeholders).
    bool summaryRows(const QString &sql,
                     QString *error,
                     const std::function<void(const QSqlQuery &)> &each);
    // Rows of name, quantity and amount, one product line each.
    bool productRows(const QString &sql, QStringList &part, QString *error);
    // The lines of the checks summed once per department, product and price into the temporary
    // table XRAPSATIR; the product blocks read that instead of every line again.
    bool lineSummary(QString *error);

    // Fills every total the later blocks print and the percentages are taken against, so it must
    // run before any of them.
    bool accumulate(QString *error);
    void header();
    void sales();
    void accountPayments();
    void
    breakdown(const QString &name, const QString &title, const QString &sql, bool trailingEmpty);
    void discountService();
    void averages();
    void checkTypes();
    void returnedProducts();
    void soldProducts();
    void revenueGroups();
    void ingredientCost();
    void waiters();
    void staffList();

    // Held by reference. BuildXReport keeps the request alive for the whole life of the Builder.
    const XReportRequest &r;
    TVelmoraDB &db;
    // Set by build before accumulate and every block read it.
    Scope c;
    XReportText out;
    // An alias of out.lines, so every line appended here ends up in the returned text.
    QStringList &lines = out.lines;

    // Totals over every check type, each rounded by accumulate once all rows are summed. adet and
    // kisi are counts and are not rounded.
    double nakit = 0, kk = 0, t1 = 0, t2 = 0, t3 = 0, t4 = 0, acik = 0, ind = 0, servis = 0,
           toplam = 0, adet = 0, kisi = 0;
    // Per-type totals. satis takes every type not matched by name, and turToplam is the sum of the
    // five.
    double personel = 0, odenmez = 0, ikram = 0, zayi = 0, satis = 0, turToplam = 0;
    // The collected figure that the shares in sales are set against. It also goes out as the
    // report's collected value.
    double tahsilat = 0;
    // Stays 0 unless the account payments block ran and read all of its rows, and the cash summary
    // then prints 0.
    double cariNakit = 0;
    // Whether XRAPSATIR holds the lines of this report, and why not.
    bool summarised = false;
    QString summaryError;
};

void Builder::block(const QString &name, const std::function<bool(QStringList &, QString *)> &fill)
{
    // The fill writes into part and not into lines, so a failed fill leaves the report untouched.
    // The block is then recorded as "name: error" in skippedBlocks.
    QStringList part;
    QString error;
    // Inside the Z run's transaction a failed statement must not spoil the transaction.
    SqlSavepoint savepoint(db, QStringLiteral("XREPORT_BLOCK"));
    // When the savepoint cannot be opened, the fill is not called and the block is skipped with
    // empty error text.
    const bool ok = savepoint.usable() && fill(part, &error);
    savepoint.finish(ok);
    if (ok)
        lines += part;
    else
        out.skippedBlocks << name + QStringLiteral(": ") + error;
}

bool Builder::queryRows(const QString &sql,
                        const QVariantList &extra,
                        QString *error,
                        const std::function<void(const QSqlQuery &)> &each)
{
    // Values in the order c.values then extra, matching the placeholders of c.where followed by
    // any placeholders the statement adds after it.
    QSqlQuery q = db.query(sql, c.values + extra, error);
    if (!q.isActive())
        return false;
    while (q.next())
        each(q);
    return true;
}

// The first call fills the table and later calls return the cached outcome. A failure is kept in
// summaryError, so every later product block fails with the same message and the insert is not run
// again.
bool Builder::lineSummary(QString *error)
{
    if (!summaryError.isEmpty()) {
        *error = summaryError;
        return false;
    }
    if (summarised)
        return true;
    // The temporary table is created if needed and then emptied, so rows from an earlier report on
    // the same connection never count. Lines are grouped per department, product and unit price.
    // Example: price 10, quantity 3 and INDORAN 0.1 give ADET 3, TUTAR 30 and NET 27. With INDORAN
    // at zero or below, NET equals TUTAR.
    SqlSavepoint savepoint(db, QStringLiteral("XREPORT_LINES"));
    // ADET the quantity, TUTAR at the list price, NET after the line's own discount.
    const bool ok
        = savepoint.usable()
          && db.exec(
              QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS XRAPSATIR (DEPKODU "
                             "VARCHAR(20),STOKID BIGINT,BIRIMFIYAT DOUBLE PRECISION,ADET "
                             "DOUBLE PRECISION,TUTAR DOUBLE PRECISION,NET DOUBLE PRECISION)"),
              error)
          && db.exec(QStringLiteral("DELETE FROM XRAPSATIR"), error)
          && db.exec(QStringLiteral(
                         "INSERT INTO XRAPSATIR (DEPKODU,STOKID,BIRIMFIYAT,ADET,TUTAR,NET) "
                         "SELECT ADISYON.DEPKODU,ADSSATIR.STOKID,ADSSATIR.BIRIMFIYAT,"
                         "SUM(ADSSATIR.ADET),SUM(ADSSATIR.BIRIMFIYAT*ADSSATIR.ADET),"
                         "SUM(ADSSATIR.ADET*ADSSATIR.BIRIMFIYAT*(1-CASE WHEN ADSSATIR.INDORAN>0 "
                         "THEN ADSSATIR.INDORAN ELSE 0 END)) FROM ADSSATIR INNER JOIN ADISYON ON "
                         "ADISYON.FISCOUNTER=ADSSATIR.FISCOUNTER WHERE ")
                         + c.where
                         + QStringLiteral(" GROUP BY ADISYON.DEPKODU,ADSSATIR.STOKID,"
                                          "ADSSATIR.BIRIMFIYAT"),
                     c.values,
                     error);
    savepoint.finish(ok);
    if (!ok) {
        // An empty error text is replaced by the table name, so the skipped blocks still say what
        // failed.
        summaryError = error->isEmpty() ? QStringLiteral("XRAPSATIR") : *error;
        return false;
    }
    summarised = true;
    return true;
}

bool Builder::accumulate(QString *error)
{
    // One pass per check type, summed by the database; a check's own figures are stored
    // rounded, so the sums of the report are the sums of its checks.
    const QString sql
        = QStringLiteral("SELECT TUR,COUNT(*),SUM(COALESCE(ONAKIT,0)),SUM(COALESCE(OKK,0)),"
                         "SUM(COALESCE(OTICKET,0)),SUM(COALESCE(OTICKET2,0)),"
                         "SUM(COALESCE(OTICKET3,0)),SUM(COALESCE(OTICKET4,0)),"
                         "SUM(COALESCE(OACIK,0)),SUM(COALESCE(INDTOPLAM,0)+COALESCE(INDTUTAR,0)),"
                         "SUM(COALESCE(SERVISTUTAR,0)),SUM(COALESCE(TOPLAM,0)),"
                         "SUM(COALESCE(KISI,0)) FROM ADISYON WHERE ")
          + c.where + QStringLiteral(" GROUP BY TUR");
    QSqlQuery q = db.query(sql, c.values, error);
    if (!q.isActive())
        return false;
    while (q.next()) {
        // The type is trimmed and upper-cased before it is matched, so " ikram" counts as IKRAM.
        const QString tur = q.value(0).toString().trimmed().toUpper();
        const double typeTotal = q.value(11).toDouble();
        // COUNT(*) per type, summed over the types, gives the number of checks in the report.
        adet += q.value(1).toDouble();
        nakit += q.value(2).toDouble();
        kk += q.value(3).toDouble();
        t1 += q.value(4).toDouble();
        t2 += q.value(5).toDouble();
        t3 += q.value(6).toDouble();
        t4 += q.value(7).toDouble();
        acik += q.value(8).toDouble();
        ind += q.value(9).toDouble();
        servis += q.value(10).toDouble();
        toplam += typeTotal;
        kisi += q.value(12).toDouble();
        // PERSONEL, ODENMEZ, IKRAM and ZAYI or ZAYII go to their own totals. Every other type, an
        // empty one included, goes to satis.
        if (tur == QLatin1String("PERSONEL"))
            personel += typeTotal;
        else if (tur == QLatin1String("ODENMEZ"))
            odenmez += typeTotal;
        else if (tur == QLatin1String("IKRAM"))
            ikram += typeTotal;
        else if (tur == QLatin1String("ZAYI") || tur == QLatin1String("ZAYII"))
            zayi += typeTotal;
        else
            satis += typeTotal;
    }
    // Rounding happens once, after all the types are summed, not per row.
    for (double *v : {&nakit,
                      &kk,
                      &t1,
                      &t2,
                      &t3,
                      &t4,
                      &acik,
                      &ind,
                      &servis,
                      &toplam,
                      &personel,
                      &odenmez,
                      &ikram,
                      &zayi,
                      &satis})
        *v = money(*v);
    turToplam = money(satis + personel + odenmez + ikram + zayi);
    // With nakit 100, kk 50, t1 20 and acik 30, tahsilat is 200. In hotel mode it is 150, because
    // only cash and card count. t4 is never part of it.
    tahsilat = r.hotelMode ? money(nakit + kk) : money(nakit + kk + t1 + t2 + t3 + acik);
    return true;
}

void Builder::header()
{
    // The same banner closes the staff list block.
    const QString banner = tr(QStringLiteral(" ***** VELMORA POS SISTEM *****"),
                              QStringLiteral(" ***** VELMORA POS SYSTEM *****"));
    lines << banner << QString();
    lines << tr(QStringLiteral("            TARIH   :"), QStringLiteral("            DATE   :"))
                 + r.format.formatDate(r.now.date());
    lines << tr(QStringLiteral("            P.TARIH :"), QStringLiteral("            P.DATE :"))
                 + r.format.formatDate(r.programDate);
    lines << tr(QStringLiteral("            SAAT    :"), QStringLiteral("            TIME    :"))
                 + r.format.formatTime(r.now.time());
    lines << QString();
    // A general report is titled as such. Any other report carries the department name from the
    // request.
    lines << (r.general ? tr(QStringLiteral("Genel X Raporu"), QStringLiteral("General  X Report"))
                        : r.departmentName);
}

void Builder::sales()
{
    // Every share is a percentage of tahsilat, and KALAN is toplam minus tahsilat. With a toplam
    // of 250 and a tahsilat of 200, it shows 50.
    lines << QString()
          << tr(QStringLiteral("  S A T I S     A N A L I Z I  "),
                QStringLiteral("  S A L E S     A N A L Y S I S  "))
          << dashes << QString()
          << tr(QStringLiteral("TAHSILAT TOPLAMLARI       ORAN%"),
                QStringLiteral(" TOTAL PAYMENTS       PERCENTAGE%"))
          << splitDashes;
    auto share = [&](const QString &label, double v) {
        lines << label + amount(v) + percent(v, tahsilat);
    };
    share(tr(QStringLiteral("NAKIT      : "), QStringLiteral("CASH       : ")), nakit);
    share(tr(QStringLiteral("K KARTI    : "), QStringLiteral("CRDT CARD  : ")), kk);
    // The voucher rows appear only outside hotel mode, which matches their place in tahsilat.
    if (!r.hotelMode) {
        // Each voucher name gets its own pad, in order with t1, t2 and t3. A name missing from
        // voucherNames comes back empty through value(i).
        static const QString pads[]
            = {QStringLiteral("    :"), QStringLiteral("     :"), QStringLiteral("   :")};
        const double vouchers[] = {t1, t2, t3};
        for (int i = 0; i < 3; ++i)
            share(r.voucherNames.value(i) + pads[i], vouchers[i]);
    }
    share(tr(QStringLiteral("KREDI      : "), QStringLiteral("CREDIT     : ")), acik);
    lines << splitDashes;
    share(tr(QStringLiteral("ALINAN     : "), QStringLiteral("RECEIVED      : ")), tahsilat);
    lines << splitDashes;
    lines << tr(QStringLiteral("TOPLAM     : "), QStringLiteral("TOTAL      : ")) + amount(toplam);
    lines << splitDashes;
    lines << tr(QStringLiteral("KALAN      : "), QStringLiteral("BALANCE    : "))
                 + amount(money(toplam - tahsilat));
}

void Builder::accountPayments()
{
    // build calls this only for general reports.
    lines << QString() << QString();
    if (r.blocks.accountPayments) {
        block(QStringLiteral("CARI ODEMELER"), [&](QStringList &part, QString *error) {
            part << tr(QStringLiteral("CARI ODEMELER "), QStringLiteral("  ACCOUNT PAYMENT"))
                 << dashes;
            double cash = 0;
            double all = 0;
            // CARIISL is filtered by the program date alone. The department, window and receipt
            // filters of c do not apply here, which is why db.query is called directly and not
            // through queryRows.
            QSqlQuery q = db.query(
                QStringLiteral(
                    "SELECT COALESCE(ISLEMTURU,''),SUM(ALACAK) FROM CARIISL "
                    "WHERE TARIH=? GROUP BY COALESCE(ISLEMTURU,'') HAVING SUM(ALACAK)<>0 "
                    "ORDER BY 1"),
                {db.dialect().dateValue(r.programDate)},
                error);
            if (!q.isActive())
                return false;
            while (q.next()) {
                const QString kind = q.value(0).toString().trimmed();
                const double v = money(q.value(1).toDouble());
                part << row(kind, v);
                all += v;
                // A row with no ISLEMTURU, or with NAKIT in any letter case, counts as cash.
                if (kind.isEmpty()
                    || kind.compare(QLatin1String("NAKIT"), Qt::CaseInsensitive) == 0)
                    cash += v;
            }
            part << dashes << QStringLiteral("CARI TOPLAM ") + amount(money(all));
            // Written only after every row has been read. If the block fails, cariNakit keeps its
            // earlier value of 0.
            cariNakit = money(cash);
            return true;
        });
    }
    // The cash summary is printed whenever this method runs, even when the block is turned off or
    // was skipped, and CARI NAKIT then shows 0.
    lines << QString() << QString()
          << tr(QStringLiteral("NAKIT KASA TOPLAM "), QStringLiteral("CASH TOTAL       ")) << dashes
          << tr(QStringLiteral("SATIS NAKIT  :"), QStringLiteral("SALES CASH   :")) + amount(nakit)
          << tr(QStringLiteral("CARI NAKIT   :"), QStringLiteral("ACCOUNT CASH :"))
                 + amount(cariNakit)
          << dashes
          << tr(QStringLiteral("TOPLAM NAKIT :"), QStringLiteral("TOTAL CASH   :"))
                 + amount(money(nakit + cariNakit))
          << QString() << QString();
}

void Builder::breakdown(const QString &name,
                        const QString &title,
                        const QString &sql,
                        bool trailingEmpty)
{
    // sql must use c.where and no other placeholders, since queryRows is given no extra values.
    // Amounts are rounded row by row.
    block(name, [&](QStringList &part, QString *error) {
        part << title << dashes;
        if (!queryRows(sql, {}, error, [&](const QSqlQuery &q) {
                part << row(q.value(0).toString(), money(q.value(1).toDouble()));
            }))
            return false;
        part << dashes;
        if (trailingEmpty)
            part << QString();
        return true;
    });
}

// Both percentages are taken against toplam. A servis of 30 on a toplam of 300 shows 10%.
void Builder::discountService()
{
    lines << tr(QStringLiteral("INDIRIM VE SERVIS ANALIZI ORT.%"),
                QStringLiteral("DISCOUNT AND SERVICE ANALYSIS AVG.%"))
          << splitDashes
          << tr(QStringLiteral("SERVIS  : "), QStringLiteral("SERVICE : ")) + amount(servis)
                 + percent(servis, toplam)
          << tr(QStringLiteral("INDIRIM : "), QStringLiteral("DISCOUNT: ")) + amount(ind)
                 + percent(ind, toplam)
          << splitDashes << QString() << QString();
}

void Builder::averages()
{
    // The averages per person and per check both divide toplam through divisor, so a zero count
    // shows toplam itself.
    lines << tr(QStringLiteral("KISI-ADISYON       ORTALAMA(TL)"),
                QStringLiteral("PAX -CHECKS AVAREGE(TL)"))
          << dashes
          << QStringLiteral("KISI    : ") + count(kisi) + amount(money(toplam / divisor(kisi)))
          << QStringLiteral("ADISYON : ") + count(adet) + amount(money(toplam / divisor(adet)))
          << dashes << QString();
}

void Builder::checkTypes()
{
    lines << QString() << QStringLiteral("      TUM ISLEMLER ANALIZI") << dashes
          << QStringLiteral("ISLEM TOPLAMLARI          ORAN%") << splitDashes;
    // Each type's percentage is taken against turToplam, the sum of these five.
    const std::pair<QString, double> types[] = {{QStringLiteral("SATIS   : "), satis},
                                                {QStringLiteral("PERS/UYE: "), personel},
                                                {QStringLiteral("ODENMEZ : "), odenmez},
                                                {QStringLiteral("IKRAM   : "), ikram},
                                                {QStringLiteral("ZAYI    : "), zayi}};
    for (const auto &[label, v] : types)
        lines << label + amount(v) + percent(v, turToplam);
    lines << splitDashes << QStringLiteral("TOPLAM  : ") + amount(turToplam) << QString();
}

// The product rows of the returned and the sold products: name cut to 14, quantity, amount.
static QString productRow(const RegionalFormat &f, const QString &name, double qty, double v)
{
    // 14 name columns, then the quantity with one decimal in 5 columns, then the amount in 10,
    // giving 29 columns. A 20-character name keeps only its first 14 characters.
    return name.left(14).leftJustified(14) + f.formatNumber(qty, 1, false).rightJustified(5)
           + f.formatNumber(v, 2, true).rightJustified(10);
}

void Builder::returnedProducts()
{
    // Only groups whose net quantity is below zero are listed. A product sold 3 times and returned
    // 5 times at one price in one department shows -2, and one sold 5 and returned 3 is left out.
    // STOKID is not in the grouping, so products that share a name, code and price end up in one
    // row.
    block(QStringLiteral("IADE URUNLER ANALIZI"), [&](QStringList &part, QString *error) {
        part << QStringLiteral("       IADE URUNLER ANALIZI") << dashes
             << QStringLiteral("URUN ADI       MIKT      TUTARI")
             << QStringLiteral("-------------- ---- -----------");
        const QString sql
            = QStringLiteral("SELECT URUN.ADI,SUM(L.ADET),SUM(L.TUTAR) FROM XRAPSATIR L "
                             "INNER JOIN STOK URUN ON URUN.STOKID=L.STOKID GROUP BY L.DEPKODU,"
                             "URUN.ADI,URUN.KODU,L.BIRIMFIYAT HAVING SUM(L.ADET)<0 ORDER BY "
                             "URUN.KODU,L.DEPKODU");
        // lineSummary runs first, so the product query always reads a table filled for this
        // report.
        if (!lineSummary(error) || !productRows(sql, part, error))
            return false;
        part << QString() << QString();
        return true;
    });
}

bool Builder::summaryRows(const QString &sql,
                          QString *error,
                          const std::function<void(const QSqlQuery &)> &each)
{
    // No values are bound, because XRAPSATIR already holds only the lines this report covers.
    QSqlQuery q = db.query(sql, QVariantList{}, error);
    if (!q.isActive())
        return false;
    while (q.next())
        each(q);
    return true;
}

bool Builder::productRows(const QString &sql, QStringList &part, QString *error)
{
    return summaryRows(sql, error, [&](const QSqlQuery &q) {
        part << productRow(
            r.format, q.value(0).toString(), q.value(1).toDouble(), money(q.value(2).toDouble()));
    });
}

void Builder::soldProducts()
{
    // STOKID is part of the grouping, so products that share a name stay separate rows. Amounts
    // are at list price, and the footer adds servis and ind and then shows toplam.
    block(QStringLiteral("URUNLER ANALIZI"), [&](QStringList &part, QString *error) {
        part << tr(QStringLiteral("       URUNLER ANALIZI"),
                   QStringLiteral("       ITEMS ANALYSIS "))
             << dashes
             << tr(QStringLiteral("URUN ADI       MIKT      TUTARI"),
                   QStringLiteral("ITEM NAME      QUANT      PRICE "))
             << QStringLiteral("-------------- ---- -----------");
        const QString sql
            = QStringLiteral("SELECT URUN.ADI,SUM(L.ADET),SUM(L.TUTAR) FROM XRAPSATIR L "
                             "INNER JOIN STOK URUN ON URUN.STOKID=L.STOKID GROUP BY L.DEPKODU,"
                             "L.STOKID,URUN.ADI,URUN.KODU,L.BIRIMFIYAT ORDER BY URUN.KODU,"
                             "L.DEPKODU,L.BIRIMFIYAT");
        if (!lineSummary(error) || !productRows(sql, part, error))
            return false;
        part << dashes
             << tr(QStringLiteral("SERVIS         +"), QStringLiteral("SERVICE      +"))
                    + amount(servis)
             << tr(QStringLiteral("INDIRIM        -"), QStringLiteral("DISCOUNT       -"))
                    + amount(ind)
             << dashes
             << tr(QStringLiteral("TUKETILEN URUN: "), QStringLiteral("TOTAL ITEMS   : "))
                    + amount(toplam)
             << QString();
        return true;
    });
}

void Builder::revenueGroups()
{
    // Groups are formed on the first 16 characters of the group name, so names that share those
    // characters merge into one row. Products with no matching GELIRGRUP drop out of the inner
    // join. The total is the sum of the rounded rows.
    block(QStringLiteral("GELIR GRUPLARI ANALIZI"), [&](QStringList &part, QString *error) {
        part << tr(QStringLiteral("   GELIR GRUPLARI ANALIZI    "),
                   QStringLiteral("  INCOME GROUPS ANALYIS "))
             << dashes;
        // Line discounts come off; the check's own discount and service do not.
        const QString sql
            = QStringLiteral("SELECT SUBSTR(GELIRGRUP.ADI,1,16),SUM(L.NET) FROM XRAPSATIR L "
                             "INNER JOIN STOK URUN ON URUN.STOKID=L.STOKID "
                             "INNER JOIN GELIRGRUP ON GELIRGRUP.KODU=URUN.GGRUP "
                             "GROUP BY SUBSTR(GELIRGRUP.ADI,1,16) ORDER BY 1");
        double sum = 0;
        if (!lineSummary(error) || !summaryRows(sql, error, [&](const QSqlQuery &q) {
                const double v = money(q.value(1).toDouble());
                sum += v;
                part << row(q.value(0).toString(), v);
            }))
            return false;
        part << dashes
             << tr(QStringLiteral("TOPLAM:         "), QStringLiteral("TOTAL :         "))
                    + amount(money(sum))
             << QString();
        return true;
    });
}

void Builder::ingredientCost()
{
    // Four portions sold with an ORAN of 0.25 and a SALISFIYAT of 8 give an ingredient quantity of
    // 1 and a cost of 8. Products with no RECETE rows drop out, and a missing SALISFIYAT counts as
    // 0.
    block(QStringLiteral("HAMMADDE MALİYET ANALIZI"), [&](QStringList &part, QString *error) {
        part << tr(QStringLiteral("   HAMMADDE MALİYET ANALIZI"),
                   QStringLiteral("   INGREDIENTS COST ANALYSIS  "))
             << dashes
             << tr(QStringLiteral("STOK ADI     MIKT       TUTARI"),
                   QStringLiteral("STOCK NAME    AMOUNT     TOTAL"))
             << QStringLiteral("------------ ---- ------------");
        // RECETE: STOKID the product sold, HSTOKID the ingredient, ORAN per portion.
        const QString sql
            = QStringLiteral("SELECT HAM.ADI,SUM(L.ADET*RECETE.ORAN),"
                             "SUM(L.ADET*RECETE.ORAN*COALESCE(HAM.SALISFIYAT,0)) "
                             "FROM XRAPSATIR L INNER JOIN RECETE ON RECETE.STOKID=L.STOKID "
                             "INNER JOIN STOK HAM ON HAM.STOKID=RECETE.HSTOKID "
                             "GROUP BY HAM.KODU,HAM.ADI ORDER BY HAM.KODU");
        double sum = 0;
        if (!lineSummary(error) || !summaryRows(sql, error, [&](const QSqlQuery &q) {
                const double v = money(q.value(2).toDouble());
                sum += v;
                // The name is cut to 10 characters, the quantity has three decimals in 9 columns,
                // and the amount takes 10 columns.
                part << q.value(0).toString().left(10).leftJustified(10)
                            + r.format.formatNumber(q.value(1).toDouble(), 3, false)
                                  .rightJustified(9)
                            + amount(v, 10);
            }))
            return false;
        part << dashes << QStringLiteral("TUKETILEN HAM.: ") + amount(money(sum)) << QString();
        return true;
    });
}

void Builder::waiters()
{
    // Reads ADISYON through the shared filter. The LEFT JOIN keeps checks whose waiter code has no
    // GARSON row, and they come out as one row with an empty code and name.
    block(QStringLiteral("GARSON PERFORMANS ANALIZI"), [&](QStringList &part, QString *error) {
        part << tr(QStringLiteral("   GARSON PERFORMANS ANALIZI"),
                   QStringLiteral("   WAITERS PERFORMANCE ANALYSIS"))
             << dashes
             << tr(QStringLiteral("GARSON             SATIS TUTARI"),
                   QStringLiteral("WAITERS            SALES COUNT"))
             << QStringLiteral("--------------- ---------------");
        const QString sql = QStringLiteral("SELECT GARSON.GKODU,GARSON.GADI,SUM(ADISYON.TOPLAM) "
                                           "FROM ADISYON LEFT JOIN GARSON ON "
                                           "ADISYON.GARSONKODU=GARSON.GKODU WHERE ")
                            + c.where
                            + QStringLiteral(" GROUP BY GARSON.GKODU,GARSON.GADI ORDER BY "
                                             "GARSON.GKODU");
        if (!queryRows(sql, {}, error, [&](const QSqlQuery &q) {
                // The code and name are padded to 4 and 10 characters but not cut, so longer
                // values push the amount to the right.
                part << q.value(0).toString().leftJustified(4)
                            + q.value(1).toString().leftJustified(10)
                            + amount(money(q.value(2).toDouble()));
            }))
            return false;
        part << QStringLiteral("--------------- ---------------")
             << tr(QStringLiteral("SATIS TOPLAMI : "), QStringLiteral("TOTAL SALES   : "))
                    + amount(toplam)
             << QString() << QString() << QString();
        return true;
    });
}

void Builder::staffList()
{
    // Lists every check type other than SATIS, grouped by customer code and name. build skips this
    // block for receipts-only reports.
    block(QStringLiteral("PERSONEL ODENMEZ IKRAM"), [&](QStringList &part, QString *error) {
        part << tr(QStringLiteral("PERSONEL  ODENMEZ IKRAM TOPLAMI"),
                   QStringLiteral("STAFF     TOTAL UNPAYABLE "))
             << dashes
             << tr(QStringLiteral("PERSONEL           HARCA.TUTARI"),
                   QStringLiteral("STAFF              TOTAL PAYMENT "))
             << QStringLiteral("------------------ ------------");
        const QString sql = QStringLiteral("SELECT MUSTERIKODU,MUSTERIADI,SUM(TOPLAM) FROM ADISYON "
                                           "WHERE TUR<>'SATIS' AND ")
                            + c.where
                            + QStringLiteral(" GROUP BY MUSTERIKODU,MUSTERIADI ORDER BY "
                                             "MUSTERIKODU,MUSTERIADI");
        double staff = 0;
        if (!queryRows(sql, {}, error, [&](const QSqlQuery &q) {
                const double v = money(q.value(2).toDouble());
                staff += v;
                part << q.value(0).toString().left(4).leftJustified(4)
                            + q.value(1).toString().left(14).leftJustified(14) + amount(v, 13, 0);
            }))
            return false;
        part << QStringLiteral("------------------ ------------")
             << tr(QStringLiteral("PERSONEL TOPLAMI :"), QStringLiteral("TOTAL STAFF:"))
                        .left(15)
                        .rightJustified(15)
                    + amount(money(staff), 14)
             << QString(31, QLatin1Char(' '))
             << tr(QStringLiteral(" ***** VELMORA POS SISTEM *****"),
                   QStringLiteral(" ***** VELMORA POS SYSTEM *****"));
        return true;
    });
}

XReportText Builder::build()
{
    // Without a database the result carries only this error.
    if (!r.db) {
        out.error = QStringLiteral("No database");
        return out;
    }
    const SqlDialect &d = db.dialect();
    // The checks of the program date: the department's, with a receipt, closed, in the window.
    c.where = QStringLiteral(" ADISYON.TARIH=?");
    c.values << d.dateValue(r.programDate);
    // The department condition applies only to department reports. A general report covers every
    // department.
    if (!r.general) {
        c.where += QStringLiteral(" AND ADISYON.DEPKODU=?");
        c.values << r.departmentCode;
    }
    if (r.receiptsOnly)
        c.where += QStringLiteral(" AND ADISYON.FISLI=1");
    // Only tables whose MASANO starts with 'Z' are counted, and the time window is then ignored.
    if (r.closedOnly)
        c.where += QStringLiteral(" AND SUBSTR(ADISYON.MASANO,1,1)='Z'");
    if (!r.closedOnly && !r.window.wholeDay()) {
        // Both bounds are inclusive. The start is bound at second 00 and the end at lastSecond, so
        // a window of 09:00 to 14:30 runs from 09:00:00 to 14:30:59.
        const QString t = d.timeOfDayText(QStringLiteral("ADISYON.KSAATI"));
        c.where += QStringLiteral(" AND %1>=? AND %1<=?").arg(t);
        c.values << r.window.start.toString(QStringLiteral("HH:mm:00"))
                 << r.window.lastSecond().toString(QStringLiteral("HH:mm:ss"));
    }
    // The trailing space lets every caller append " AND ..." or " GROUP BY ..." directly after the
    // filter.
    c.where += QLatin1Char(' ');

    QString error;
    if (!accumulate(&error)) {
        out.error = error;
        return out;
    }
    // With no checks nothing is laid out, and the caller reports noChecks.
    if (adet == 0) {
        out.noChecks = true;
        return out;
    }
    // These summary figures are returned with the text, for callers that need the numbers without
    // parsing the lines.
    out.collected = tahsilat;
    out.total = toplam;
    out.checkCount = int(adet);

    // Blocks appear in a fixed order. Only the flagged ones run, and those that go through block()
    // may be dropped one at a time.
    header();
    if (r.blocks.sales)
        sales();
    if (r.general)
        accountPayments();
    if (r.blocks.currency)
        breakdown(
            QStringLiteral("DÖVİZ ANALİZİ"),
            tr(QStringLiteral("ALINAN DÖVİZ ANALİZİ "), QStringLiteral("CURRENCY ANALYSIS    ")),
            QStringLiteral("SELECT DTURU,SUM(DTOPLAM) FROM ADISYON WHERE ") + c.where
                + QStringLiteral(" AND ONAKIT>0 AND DTURU<>'' AND DTURU<>'TL' GROUP BY "
                                 "DTURU ORDER BY 1"),
            true);
    if (r.blocks.creditCards)
        breakdown(
            QStringLiteral("KREDİ KARTI ANALİZİ"),
            tr(QStringLiteral("KREDİ KARTI    ANALİZİ "), QStringLiteral("CREDIT CARD ANALYSIS ")),
            QStringLiteral("SELECT COALESCE(KKTURU,''),SUM(OKK) FROM ADISYON WHERE ") + c.where
                + QStringLiteral(" AND OKK>0 GROUP BY COALESCE(KKTURU,'') ORDER BY 1"),
            true);
    if (r.blocks.vouchers)
        breakdown(
            QStringLiteral("TİCKET ANALİZİ"),
            tr(QStringLiteral("TİCKET    ANALİZİ              "),
               QStringLiteral("TICKET    ANALYSIS             ")),
            QStringLiteral("SELECT COALESCE(TICKETTURU,''),SUM(OTICKET) FROM ADISYON WHERE ")
                + c.where
                + QStringLiteral(" AND OTICKET>0 GROUP BY COALESCE(TICKETTURU,'') ORDER BY 1"),
            false);
    lines << QString();
    if (r.blocks.discountService)
        discountService();
    if (r.blocks.averages)
        averages();
    if (r.blocks.checkTypes)
        checkTypes();
    lines << QString();
    if (r.blocks.returnedProducts)
        returnedProducts();
    if (r.blocks.soldProducts)
        soldProducts();
    if (r.blocks.revenueGroups)
        revenueGroups();
    if (r.blocks.ingredientCost)
        ingredientCost();
    if (r.blocks.waiters)
        waiters();
    // A receipts-only report never lists staff, unpaid or complimentary checks.
    if (r.blocks.staffList && !r.receiptsOnly)
        staffList();
    return out;
}

} // namespace

XReportText BuildXReport(const XReportRequest &request)
{
    // One Builder per call, so the totals and the XRAPSATIR cache start fresh for each report.
    Builder b(request);
    return b.build();
}

XReportRequest XReportRequestFor(TFSDM &sdm, bool general)
{
    // window and receiptsOnly keep their defaults here, and the caller sets them, as
    // XReportSession::Build does.
    XReportRequest r;
    r.db = &sdm.DB;
    r.programDate = sdm.ProgramDate();
    r.now = sdm.clock.now();
    r.general = general;
    r.departmentCode = sdm.departmentCode;
    r.departmentName = sdm.departmentName;
    // English unless the language reads TURKISH in any letter case, so an empty language also
    // gives English.
    r.english = sdm.language.compare(QLatin1String("TURKISH"), Qt::CaseInsensitive) != 0;
    // True only when the setting reads exactly "0", which is also its default.
    r.hotelMode = sdm.ReadSetting(QStringLiteral("Entegrasyon"),
                                  QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                                  QStringLiteral("0"))
                  == QLatin1String("0");
    const QString view = QStringLiteral("Gorunum");
    // The three labels of the voucher rows in sales, each with its own default.
    r.voucherNames
        = {sdm.ReadSetting(view, QStringLiteral("Ticket 1 Tusun Adi"), QStringLiteral("Sodexho")),
           sdm.ReadSetting(view, QStringLiteral("Ticket 2 Tusun Adi"), QStringLiteral("Ticket")),
           sdm.ReadSetting(view, QStringLiteral("Ticket 3 Tusun Adi"), QStringLiteral("Multinet"))};
    r.blocks = XReportBlocks::Read(sdm.settings);
    r.format = sdm.regional;
    return r;
}

XReportPasswords::XReportPasswords(SettingsStore &settings)
    : m_settings(settings)
{}

// On a successful match, a stored value that is not yet in hash form is replaced by the hash of
// the typed password, so later checks compare against a hash. A failed match writes nothing.
bool XReportPasswords::check(const QString &section, const QString &key, const QString &typed)
{
    const QString stored = m_settings.ReadSetting(section, key, QString());
    if (!PasswordHash::verify(stored, typed))
        return false;
    if (!stored.isEmpty() && !PasswordHash::isHash(stored))
        m_settings.WriteSetting(section, key, PasswordHash::hash(typed));
    return true;
}

void XReportPasswords::set(const QString &section, const QString &key, const QString &password)
{
    // An empty password is stored as an empty value and not as the hash of an empty string.
    m_settings.WriteSetting(
        section, key, password.isEmpty() ? QString() : PasswordHash::hash(password));
}

// The receipts-only password is tried first, so a password that matches both keys gives the
// receipts-only access.
XReportPasswords::XAccess XReportPasswords::CheckX(const QString &typed)
{
    if (check(QStringLiteral("TPOS"), QStringLiteral("X Raporu Sadece Fişli"), typed))
        return XAccess::ReceiptsOnly;
    if (check(QStringLiteral("TPOS"), QStringLiteral("X Raporu"), typed))
        return XAccess::Full;
    return XAccess::Refused;
}

bool XReportPasswords::CheckZ(const QString &typed)
{
    const QString system = QStringLiteral("Sistem");
    // The Z password is used when one is set. Otherwise the general system password opens the Z
    // report.
    if (!m_settings.ReadSetting(system, QStringLiteral("Z Raporu Şifresi"), QString()).isEmpty())
        return check(system, QStringLiteral("Z Raporu Şifresi"), typed);
    return check(system, QStringLiteral("Sistem Şifresi"), typed);
}

bool XReportPasswords::CheckOldReports(const QString &typed)
{
    return check(QStringLiteral("Sistem"), QStringLiteral("Eski Z Raporları Şifresi"), typed);
}

void XReportPasswords::SetXPassword(bool receiptsOnly, const QString &password)
{
    set(QStringLiteral("TPOS"),
        receiptsOnly ? QStringLiteral("X Raporu Sadece Fişli") : QStringLiteral("X Raporu"),
        password);
}

void XReportPasswords::SetZPassword(const QString &password)
{
    set(QStringLiteral("Sistem"), QStringLiteral("Z Raporu Şifresi"), password);
}

void XReportPasswords::SetOldReportsPassword(const QString &password)
{
    set(QStringLiteral("Sistem"), QStringLiteral("Eski Z Raporları Şifresi"), password);
}

// "GX" for a general report, otherwise the department code, followed by the date and time with
// '/', '.' and ':' removed, and ".ZRP" at the end.
QString XReportFileName(bool general,
                        const QString &departmentCode,
                        const QDateTime &now,
                        const RegionalFormat &format)
{
    QString stamp = format.formatDate(now.date()) + format.formatTime(now.time());
    stamp.remove(QLatin1Char('/')).remove(QLatin1Char('.')).remove(QLatin1Char(':'));
    // The name goes into a path: a department code is no folder.
    QString code = general ? QStringLiteral("GX") : departmentCode;
    // Slashes, backslashes and ".." are removed, so the name cannot reach outside the ZRAP folder.
    code.remove(QLatin1Char('/')).remove(QLatin1Char('\\')).remove(QStringLiteral(".."));
    return code + stamp + QStringLiteral(".ZRP");
}

QString SaveReportFile(const StationFolder &station,
                       const QString &name,
                       const QStringList &lines,
                       QString *error)
{
    // The folder is created when needed, and the error then names only the folder.
    if (!station.ensureFolder(QStringLiteral("ZRAP"))) {
        if (error)
            *error = QStringLiteral("ZRAP");
        return {};
    }
    const QString path = station.path(QStringLiteral("ZRAP/") + name);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file with that name as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return {};
    }
    // Lines are joined with CRLF and the file ends with one more CRLF, in UTF-8. ReadReportFile
    // undoes exactly this.
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return {};
    }
    return path;
}

// Splits the report into pages and ends each page with a footer of an empty line, a rule and the
// page number. A linesPerPage of 0 gives one run of lines with no footer and no padding.
XReportPrintLayout LayoutXReportPrint(const QStringList &lines,
                                      int linesPerPage,
                                      int fontSize,
                                      const QStringList &pageHeader)
{
    XReportPrintLayout out;
    int size = fontSize;
    int page = 1;
    int onPage = 0; // report lines on the current page
    // The first page holds linesPerPage report lines; the next ones less the repeated header.
    const int headerLines = pageHeader.isEmpty() ? 0 : 3 + int(pageHeader.size());
    // With 75 lines per page and a two-line pageHeader, headerLines is 5, so page one holds 75
    // report lines and each later page holds 70.
    int capacity = linesPerPage;
    const auto foot = [&](bool newPage) {
        out.lines.append({QString(), false, size, false});
        out.lines.append({QStringLiteral(" ___________"), false, size, false});
        // The page-number line carries newPage in its fourth field, and it is true only when
        // another page follows.
        out.lines.append({QStringLiteral(" Sayfa : %1").arg(page), false, size, newPage});
    };
    for (int i = 0; i < lines.size(); ++i) {
        // A break happens before a line is added and only when the page already holds lines, so a
        // report never starts with an empty page.
        if (linesPerPage > 0 && onPage > 0 && onPage >= capacity) {
            foot(true);
            ++page;
            onPage = 0;
            if (headerLines > 0) {
                for (int k = 0; k < 3; ++k)
                    out.lines.append({QString(), false, size, false});
                for (const QString &h : pageHeader)
                    out.lines.append({h, false, size, false});
                // At least one report line per page, even when the header alone fills
                // linesPerPage.
                capacity = std::max(1, linesPerPage - headerLines);
            }
        }
        QString text = lines.at(i);
        // Only the first '@' is read. Its next three characters are a font size, so "@012" gives
        // 12. The four characters are replaced by spaces to keep the width, and the size holds for
        // every later line.
        const int at = text.indexOf(QLatin1Char('@'));
        if (at >= 0) {
            const QString mark = text.mid(at + 1, 3);
            bool ok = false;
            const int newSize = mark.size() == 3 ? mark.toInt(&ok) : 0;
            if (ok && newSize > 0) {
                size = newSize;
                text.replace(at, 4, QString(4, QLatin1Char(' ')));
            } else {
                // A mark that is not three digits above zero leaves the text and the size
                // unchanged and adds a warning.
                out.warnings << QStringLiteral("Font Size Okunamadı; @012 Seklinde olmalı ");
            }
        }
        // A line containing this character is marked bold, and the character stays in the text.
        const bool bold = text.contains(QChar(213));
        out.lines.append({text, bold, size, false});
        ++onPage;
    }
    // The last page is padded with empty lines up to its capacity, so its footer sits at the same
    // height as on the full pages.
    if (linesPerPage > 0 && onPage > 0) {
        for (; onPage < capacity; ++onPage)
            out.lines.append({QString(), false, size, false});
        foot(false);
    }
    return out;
}

XReportSession::XReportSession(TFSDM &sdm, bool general, const XReportWindow &window)
    : m_sdm(sdm)
    , m_general(general)
    , m_window(window)
{}

bool XReportSession::Build()
{
    // Reset first, so a refused or failed build leaves no earlier report behind.
    m_report = XReportText();
    QString typed;
    const bool answered
        = m_sdm.ui.inputPassword(m_sdm.Translate(QStringLiteral("Şifre")),
                                 m_sdm.Translate(QStringLiteral("X Raporu Şifresini Giriniz")),
                                 &typed);
    XReportPasswords passwords(m_sdm.settings);
    const XReportPasswords::XAccess access
        = answered ? passwords.CheckX(typed) : XReportPasswords::XAccess::Refused;
    m_allowed = access != XReportPasswords::XAccess::Refused;
    if (!m_allowed) {
        m_sdm.ShowError(QStringLiteral("Yetkiniz Yok"));
        return false;
    }
    m_receiptsOnly = access == XReportPasswords::XAccess::ReceiptsOnly;
    // The request takes the session's window and the access level, so a receipts-only password
    // limits the report to checks with a receipt.
    XReportRequest request = XReportRequestFor(m_sdm, m_general);
    request.window = m_window;
    request.receiptsOnly = m_receiptsOnly;
    m_sdm.ui.setBusy(true);
    m_report = BuildXReport(request);
    m_sdm.ui.setBusy(false);
    // Every skipped block is written to the error log, while the report still shows without it.
    for (const QString &skipped : m_report.skippedBlocks)
        m_sdm.WriteErrorLog(QStringLiteral("X Raporu : ") + skipped);
    // A database error comes before the no-checks case, and both end the session with a message.
    if (!m_report.error.isEmpty()) {
        m_sdm.ShowError(m_report.error);
        return false;
    }
    if (m_report.noChecks) {
        m_sdm.ShowError(QStringLiteral("X Raporu Almak İçin Adisyon Yok"));
        return false;
    }
    return true;
}

bool XReportSession::Save(const QStringList &lines)
{
    // The file name uses the clock at save time, not the moment the report was built.
    const QString name
        = XReportFileName(m_general, m_sdm.departmentCode, m_sdm.clock.now(), m_sdm.regional);
    QString error;
    if (SaveReportFile(m_sdm.station, name, lines, &error).isEmpty()) {
        m_sdm.ShowError(error);
        return false;
    }
    m_sdm.ShowInfo(m_sdm.Translate(QStringLiteral("Rapor Kaydedildi : ")) + name);
    return true;
}

bool XReportSession::AskOldReportsPassword()
{
    QString typed;
    if (!m_sdm.ui.inputPassword(
            m_sdm.Translate(QStringLiteral("Şifre")),
            m_sdm.Translate(QStringLiteral("Eski Z Raporları Şifresini Giriniz")),
            &typed))
        return false;
    // A temporary XReportPasswords is enough, since it holds only the settings store.
    if (XReportPasswords(m_sdm.settings).CheckOldReports(typed))
        return true;
    m_sdm.ShowError(QStringLiteral("Yetkiniz Yok"));
    return false;
}

XReportPrintSettings ReadXReportPrintSettings(TFSDM &sdm)
{
    XReportPrintSettings s;
    bool ok = false;
    // 75 lines by default. A value that is not a number, or is negative, becomes 0, which turns
    // paging off in LayoutXReportPrint.
    s.linesPerPage = sdm.ReadStationSetting(QStringLiteral("Printer"),
                                            QStringLiteral("Windows Çıktısında Satır Sayısı"),
                                            QStringLiteral("75"))
                         .trimmed()
                         .toInt(&ok);
    if (!ok || s.linesPerPage < 0)
        s.linesPerPage = 0;
    // 9 by default, which is also used for a value that is not a number or is zero or below.
    s.fontSize = sdm.ReadStationSetting(QStringLiteral("Printer"),
                                        QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"),
                                        QStringLiteral("9"))
                     .trimmed()
                     .toInt(&ok);
    if (!ok || s.fontSize <= 0)
        s.fontSize = 9;
    // The key carries the department code, and cutting is on when it reads "1", which is also its
    // default.
    s.cut = sdm.ReadSetting(QStringLiteral("Kesme"),
                            sdm.departmentCode + QStringLiteral(" Kesme Komutu Gonder"),
                            QStringLiteral("1"))
            == QLatin1String("1");
    // The printer for cutting is looked up per system user and defaults to the system user name
    // itself.
    s.cutPrinter = sdm.ReadSetting(
        QStringLiteral("Kesme"), sdm.systemUser + QStringLiteral(" Yazicisi"), sdm.systemUser);
    return s;
}

// Reverses SaveReportFile by dropping every '\r' and one final newline. A file that cannot be
// opened gives an empty list, and an empty file gives one empty line.
QStringList ReadReportFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QLatin1Char('\r'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}
