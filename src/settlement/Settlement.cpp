/*
 * Takes payment for the open check and closes it. The cash, card and folio shares live in the
 * header fields ONAKIT, OKK and OACIK; PayAll, PayRest and ShareLeft adjust them, and SplitRefusal
 * validates them against TOPLAM. StartSettlement gates the payment screen and OpenPaymentScreen
 * resets the split and looks the guest up again. SettleCheck validates and asks the cashier its
 * questions outside any transaction. runInTransaction then claims the check by version, stamps it
 * closed, replaces earlier postings and writes staff, room and cash/card rows. After a failure,
 * reloadAfterFailure reopens the check from the database and puts back what the cashier entered.
 */
#include "Settlement.h"

#include "AmountInWords.h"
#include "HotelStays.h"
#include "RevenueLines.h"
#include "RoomCharge.h"
#include "TFDM.h"
#include "TFSDM.h"

#include <QSqlQuery>

#include <cmath>

namespace {
// The header fields the payment screen sets, put back after a failed try.
const QStringList enteredFields{QStringLiteral("ONAKIT"),
                                QStringLiteral("OKK"),
                                QStringLiteral("OACIK"),
                                QStringLiteral("OTICKET"),
                                QStringLiteral("KKTURU"),
                                QStringLiteral("TUR"),
                                QStringLiteral("MKNO"),
                                QStringLiteral("FKISINO"),
                                QStringLiteral("MUSTERIID"),
                                QStringLiteral("MUSTERIKODU"),
                                QStringLiteral("MUSTERIADI"),
                                QStringLiteral("MODANO"),
                                QStringLiteral("MODAADI"),
                                QStringLiteral("INDORAN"),
                                QStringLiteral("ADISYONNO"),
                                QStringLiteral("FUNVANI"),
                                QStringLiteral("SECINDID"),
                                QStringLiteral("KALANKREDI"),
                                QStringLiteral("ODENMEZTOPLAM")};

// Folio, like any value the switch does not name, maps to OACIK.
const char *shareField(Settlement::Share s)
{
    switch (s) {
    case Settlement::Share::Cash:
        return "ONAKIT";
    case Settlement::Share::Card:
        return "OKK";
    case Settlement::Share::Folio:
        break;
    }
    return "OACIK";
}
} // namespace

// Only references are held; the three objects must outlive this one.
Settlement::Settlement(TFSDM &sdm, TFDM &fdm, RoomCharge &room)
    : m_sdm(sdm)
    , m_fdm(fdm)
    , m_room(room)
{}

QString Settlement::setting(const QString &section, const QString &key, const QString &def)
{
    return m_sdm.ReadSetting(section, key, def);
}

double Settlement::total() const
{
    // Read on every call, so after RecalculateTotals the shares are compared against the new
    // total.
    return m_fdm.Header(QStringLiteral("TOPLAM")).toDouble();
}

double Settlement::round(double v) const
{
    return RevenueLines::roundTo(v, m_sdm.standardDecimals);
}

// Returns false so callers can write `return red(text), Result::Refused` with the comma operator.
bool Settlement::red(const QString &text)
{
    m_fdm.PosMessage(text, false, 20, QStringLiteral("red"));
    return false;
}

// Hotel mode only when the setting is exactly "0"; "1", "2" or anything else is not hotel mode.
bool Settlement::HotelMode()
{
    return setting(QStringLiteral("Entegrasyon"),
                   QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                   QStringLiteral("0"))
           == QLatin1String("0");
}

QString Settlement::CashDeskCode()
{
    // One default for every reader of the key.
    return setting(QStringLiteral("POS"), QStringLiteral("POS Kasa Kodu"), QStringLiteral("090"));
}

QString Settlement::CardDeskCode()
{
    return setting(QStringLiteral("Folyo"),
                   QStringLiteral("KrediKarti işlemleri Kasa Kodu"),
                   QStringLiteral("91"));
}

// The order matters. The permission check comes first, then an empty check gives Nothing, then the
// print rule and the closed-check rule. Only then is the check saved, so the payment screen works
// on what is stored.
Settlement::Start Settlement::StartSettlement()
{
    if (!m_sdm.OperationAllowed(QStringLiteral("CEK KAPAT")))
        return Start::Refused;
    if (!m_fdm.CheckLoaded())
        return Start::Nothing;
    if (m_fdm.LineCount() == 0)
        return Start::Nothing;
    // The print-first rule applies only in tposMode, with the setting on, to a check never printed
    // (YAZCOUNT 0).
    if (m_fdm.tposMode
        && setting(QStringLiteral("Adisyon"),
                   QStringLiteral("Adisyon yazdirmadan kapatilirsa uyar"),
                   QStringLiteral("0"))
               == QLatin1String("1")
        && m_fdm.Header(QStringLiteral("YAZCOUNT")).toInt() == 0) {
        if (!m_sdm.AskYesNo(m_sdm.Translate(
                QStringLiteral("Adisyon Yazdırılmadan Ödeme Alınamaz; Önce Adisyonu Yazdırmak "
                               "İster misiniz ?"))))
            return Start::Refused;
        QString error;
        // A missing print handler counts as a failed print, so payment is refused.
        if (!printCheck || printCheck(&error) != PrintResult::Printed) {
            red(QStringLiteral("Adisyon Yazdırılamadı; Ödeme Alınmadı."));
            return Start::Refused;
        }
    }
    // A table number starting with Z marks a closed check. The check is unloaded so it cannot be
    // paid again.
    if (setting(QStringLiteral("Odeme Al"),
                QStringLiteral("Kapanmis Cekte Odeme Tekrar Alinamaz"),
                QStringLiteral("1"))
            == QLatin1String("1")
        && m_fdm.Header(QStringLiteral("MASANO")).toString().startsWith(u'Z')) {
        red(QStringLiteral("Kapanmış Çekte Ödeme Alınamaz."));
        m_fdm.UnloadCheck();
        return Start::Refused;
    }
    m_fdm.happyHourLabelVisible = false;
    m_fdm.RecalculateTotals();
    if (!m_fdm.SaveCheck())
        return Start::Refused;
    // Outside hotel mode there is no room screen, and the caller is told the card screen is
    // missing.
    if (!HotelMode())
        return Start::CardScreenMissing;
    m_prefilledRoom.clear();
    const qint64 stay = m_fdm.Header(QStringLiteral("MKNO")).toLongLong();
    // The room is pre-filled from the stay the check already names, if any.
    if (stay > 0)
        m_prefilledRoom
            = m_sdm.DB.scalar(QStringLiteral("SELECT ODANO FROM RES WHERE KNO=?"), {stay})
                  .toString();
    return Start::RoomScreen;
}

void Settlement::OpenPaymentScreen()
{
    // Every share is cleared and the whole total starts on the folio share.
    cardKind.clear();
    m_fdm.SetHeader(QStringLiteral("KKTURU"), QString());
    m_fdm.SetHeader(QStringLiteral("OACIK"), total());
    m_fdm.SetHeader(QStringLiteral("ONAKIT"), 0.0);
    m_fdm.SetHeader(QStringLiteral("OKK"), 0.0);
    m_fdm.SetHeader(QStringLiteral("OTICKET"), 0.0);
    // Must come before any look-up, so the guest pricing applied by FindChosen can be undone by
    // Forget.
    m_room.RememberLines();
    // The guest or card the check already names is looked up again by its ids.
    bool found = false;
    const qint64 stay = m_fdm.Header(QStringLiteral("MKNO")).toLongLong();
    const qint64 account = m_fdm.Header(QStringLiteral("MUSTERIID")).toLongLong();
    const bool sale = m_fdm.Header(QStringLiteral("TUR")).toString() == RoomCharge::saleType;
    // A sale looks up its stay, and a non-sale looks up its account. A non-numeric FKISINO falls
    // back to person 1, so "2" gives person 2 and "" gives person 1.
    if (stay > 0 && sale) {
        bool number = false;
        const int person = m_fdm.Header(QStringLiteral("FKISINO")).toString().toInt(&number);
        found = m_room.FindChosen(stay, number ? person : 1, 0);
    } else if (account > 0 && !sale) {
        found = m_room.FindChosen(0, 1, account);
    }
    // The split is reset only when the guest was found; otherwise the folio-only split set above
    // stays.
    if (found)
        ResetSplitForGuest();
}

void Settlement::ResetSplitForGuest()
{
    const bool cashStay = m_fdm.Header(QStringLiteral("MODANO")).toString() == RoomCharge::cashRoom
                          && m_fdm.Header(QStringLiteral("TUR")).toString() == RoomCharge::saleType;
    // A sale on the cash room cannot leave an open balance, so its whole total goes to cash; every
    // other guest starts on the folio.
    PayAll(cashStay ? Share::Cash : Share::Folio);
}

double Settlement::ShareAmount(Share share) const
{
    return m_fdm.Header(QLatin1String(shareField(share))).toDouble();
}

void Settlement::SetShareAmount(Share share, double amount)
{
    m_fdm.SetHeader(QLatin1String(shareField(share)), round(amount));
}

void Settlement::PayAll(Share share)
{
    for (Share s : {Share::Cash, Share::Card, Share::Folio})
        SetShareAmount(s, s == share ? total() : 0.0);
}

// Gives the chosen share whatever the other two leave. With total 100, cash 30 and card 50, the
// folio gets 20. With cash 80 and card 50 the rest would be -30, so the folio gets 0 and a warning
// is shown.
void Settlement::PayRest(Share share)
{
    double rest = total();
    for (Share s : {Share::Cash, Share::Card, Share::Folio})
        if (s != share)
            rest -= ShareAmount(s);
    rest = round(rest);
    // The rest cannot turn against the check's own direction.
    if ((total() >= 0.0 && rest < 0.0) || (total() < 0.0 && rest > 0.0)) {
        rest = 0.0;
        red(QStringLiteral("Adisyon Toplamı Geçilemez"));
    }
    SetShareAmount(share, rest);
}

void Settlement::ShareLeft(Share share)
{
    // Clears a share larger in magnitude than the total, allowing a tolerance of 0.004. With total
    // 100, a folio share of 150 becomes 0.
    if (std::abs(ShareAmount(share)) > std::abs(total()) + 0.004)
        SetShareAmount(share, 0.0);
}

double Settlement::ChangeDue(double given) const
{
    // Cash given 200 against a cash share of 150 gives 50. Nothing given gives 0, and giving less
    // than the share gives a negative result.
    return given > 0.0 ? round(given - ShareAmount(Share::Cash)) : 0.0;
}

// Each share must have the total's sign and be no larger in magnitude, and the shares must add up
// to the total at standardDecimals. On a refund of -40, a cash share of 10 is refused for its
// wrong sign.
QString Settlement::SplitRefusal() const
{
    const double t = total();
    double sum = 0.0;
    for (Share s : {Share::Cash, Share::Card, Share::Folio}) {
        const double v = ShareAmount(s);
        sum += v;
        const bool wrongSign = (t >= 0.0 && v < -0.004) || (t < 0.0 && v > 0.004);
        if (wrongSign || std::abs(v) > std::abs(t) + 0.004)
            return QStringLiteral("Ödeme Tutarları Adisyon Toplamı ile Aynı İşaretli ve Ondan "
                                  "Büyük Olmamalıdır.");
    }
    if (!RevenueLines::sameAmount(sum, t, m_sdm.standardDecimals))
        return QStringLiteral("Ödeme Tutarı Adisyon Net Tutara Eşit Olmalıdır. Kontrol Ediniz.");
    return QString();
}

Settlement::Result Settlement::SettleCheck()
{
    if (!m_fdm.CheckLoaded())
        return Result::Refused;
    if (!m_sdm.OperationAllowed(QStringLiteral("ADISYON YAZ VE KAPAT")))
        return Result::Refused;
    // Totals are recalculated before the split is judged, so it is measured against the current
    // lines.
    m_fdm.RecalculateTotals();
    const QString split = SplitRefusal();
    if (!split.isEmpty())
        return red(split), Result::Refused;
    const qint64 id = m_fdm.CheckId();
    const QString paperNo = m_fdm.Header(QStringLiteral("ADISYONNO")).toString().trimmed();
    if (setting(QStringLiteral("Adisyon"), QStringLiteral("Evrak No Zorunlu"), QStringLiteral("0"))
            == QLatin1String("1")
        && paperNo.isEmpty())
        return red(QStringLiteral("Adisyon No Zorunlu ; Lütfen Giriniz...")), Result::Refused;
    // Duplicate paper numbers are searched across other checks only; this check's own FISCOUNTER
    // is excluded.
    if (setting(
            QStringLiteral("Adisyon"), QStringLiteral("Ayni EvrakNoyu Uyar"), QStringLiteral("0"))
            == QLatin1String("1")
        && !paperNo.isEmpty()
        && m_sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM TUMADS WHERE FISCOUNTER<>? AND "
                                          "ADISYONNO=?"),
                           {id, paperNo})
                   .toInt()
               > 0)
        return red(QStringLiteral(
                   "Ayni Adisyon No Daha Önce Kullanılmış ; Lütfen Kontrol Ediniz...")),
               Result::Refused;

    // Every line must reach a revenue group, or its share would vanish from the folio. The
    // products are read once for the whole settlement.
    QString error;
    m_products = RevenueLines::readProducts(m_sdm.DB, m_fdm, &error);
    // The guard resets m_products on every return path, so PostCashAndCardPayments uses the cached
    // products only during this settlement.
    const struct Forget
    {
        std::optional<RevenueLines::Products> &products;
        ~Forget() { products.reset(); }
    } forgetProducts{m_products};
    const QStringList orphans = RevenueLines::productsWithoutGroup(*m_products, m_fdm);
    if (!orphans.isEmpty())
        return red(QString::number(orphans.size())
                   + QStringLiteral(" Adet Satır Folyoya İşlenemeyecek ; Urune Ait Gelir Grup Kodu "
                                    "Yok : ")
                   + orphans.join(QStringLiteral(", "))),
               Result::Refused;

    const double t = total();
    const double cash = ShareAmount(Share::Cash);
    const double card = ShareAmount(Share::Card);
    const double open = ShareAmount(Share::Folio);
    // The amount in words is truncated to 80 characters for the header field.
    m_fdm.SetHeader(QStringLiteral("FYAZIYLA"), AmountToWords(t, [this](const QString &s) {
                                                    return m_sdm.Translate(s);
                                                }).left(80));

    // A card kind is required only when the card share is non-zero and none is chosen yet. A
    // missing chooser or an empty choice refuses the settlement.
    if (setting(QStringLiteral("Adisyon"),
                QStringLiteral("Kredi Kartı Secmek Zorunlu"),
                QStringLiteral("1"))
            == QLatin1String("1")
        && card != 0.0 && cardKind.isEmpty()) {
        if (chooseCardKind)
            cardKind = chooseCardKind();
        if (cardKind.isEmpty())
            return Result::Refused;
    }
    m_fdm.SetHeader(QStringLiteral("KKTURU"), cardKind);

    // What the cashier decides is asked now, before any lock is held; the transaction checks
    // the same rules again without asking.
    const bool sale = m_fdm.Header(QStringLiteral("TUR")).toString() == RoomCharge::saleType
                      || m_fdm.Header(QStringLiteral("TUR")).toString().isEmpty();
    bool wholeToFolio = false;
    if (!sale) {
        const RoomCharge::StaffAmounts a = m_room.StaffFigures(id);
        if (!a.refusal.isEmpty())
            return red(QStringLiteral("İşlem Durduruldu.\r") + a.refusal), Result::Refused;
        // The "whole to folio" answer is carried into the transaction as wholeToFolio.
        if (a.askWhole) {
            if (!m_sdm.AskYesNo(m_sdm.Translate(a.question)))
                return red(QStringLiteral("İşlem Durduruldu.\r")
                           + QStringLiteral(" Tümü Folyoya İşlenmesin İstendi")),
                       Result::Refused;
            wholeToFolio = true;
        }
    } else if (open != 0.0) {
        const qint64 stay = m_fdm.Header(QStringLiteral("MKNO")).toLongLong();
        if (stay <= 0)
            return red(QStringLiteral("İşlem Durduruldu.\r")
                       + QStringLiteral("Seçilen Oda Bulunamadı veya CheckOut Olmuş.")),
                   Result::Refused;
        // The cash room may not keep an open balance, even though a stay was found.
        if (m_fdm.Header(QStringLiteral("MODANO")).toString() == RoomCharge::cashRoom)
            return red(QStringLiteral("İşlem Durduruldu.\r")
                       + QStringLiteral("Peşin Hesaba Açık Bakiye Bırakılamaz; Ödemeyi Nakit veya "
                                        "Kredi Kartı Olarak Giriniz.")),
                   Result::Refused;
        if (m_room.GuestLimitApplies()) {
            QString text;
            const QString person = m_fdm.Header(QStringLiteral("FKISINO")).toString();
            // This check's own folio debits from an earlier settlement are subtracted, since the
            // transaction deletes them before posting. A re-settlement therefore does not count
            // its old charge twice.
            const double spending = m_room.Spending(stay, person)
                                    - m_sdm.DB
                                          .scalar(QStringLiteral("SELECT COALESCE(SUM(BORC),0) "
                                                                 "FROM FOLYOISL WHERE FOLYONO=? "
                                                                 "AND ADISYON=?"),
                                                  {stay, id})
                                          .toDouble();
            const double limit = m_room.GuestLimit(stay, person);
            // With limit 1000 and an excess of 10 percent, the maximum is 1100.
            const double maximum = limit * (1.0 + m_room.ExcessPercent() / 100.0);
            switch (RoomCharge::JudgeLimit(spending, open, limit, maximum, &text)) {
            case RoomCharge::LimitVerdict::Stop:
                return red(QStringLiteral("İşlem Durduruldu.\r") + text), Result::Refused;
            case RoomCharge::LimitVerdict::Warn:
                // A warning is shown but the settlement goes on.
                red(text);
                break;
            case RoomCharge::LimitVerdict::Pass:
                break;
            }
        }
    }

    TVelmoraDB &db = m_sdm.DB;
    // An open transaction here belongs to other code, so the check is not closed.
    if (db.inTransaction()) {
        // Someone else's transaction: committing it here would commit their half-done work.
        m_sdm.WriteErrorLog(QStringLiteral("Adisyon kapatma: beklenmeyen açık işlem, adisyon ")
                            + QString::number(id));
        return red(QStringLiteral("İşlem Durduruldu.\rAçık bir veritabanı işlemi var; Adisyon "
                                  "Kapatılmadı.")),
               Result::Failed;
    }
    // The settings are read before the transaction starts.
    readSettingsFirst();
    m_sdm.ui.setBusy(true);
    const bool ok = runInTransaction(cash, card, open, wholeToFolio, &error);
    m_sdm.ui.setBusy(false);
    if (!ok) {
        // The database is rolled back, so the check is reread. The error text is shown only when
        // the transaction produced one.
        reloadAfterFailure();
        if (!error.isEmpty())
            red(QStringLiteral("İşlem Durduruldu.\r") + m_sdm.Translate(error));
        return Result::Failed;
    }
    m_sdm.WriteActivityLog(QStringLiteral("ADISYON"),
                           QString::number(id),
                           QStringLiteral("ODEME ALINDI"),
                           QStringLiteral("Fis:%1 Nakit:%2 KK:%3 Folyo:%4 Kasiyer:%5")
                               .arg(m_fdm.Header(QStringLiteral("FISNO")).toString(),
                                    QString::number(cash, 'f', 2),
                                    QString::number(card, 'f', 2),
                                    QString::number(open, 'f', 2),
                                    m_sdm.cashier));

    // Balances for the printed check, after the commit.
    if (HotelMode()) {
        // For a staff or card check, MUSTERIBAKIYE is the account's folio debits and PBAKIYE its
        // account debits minus credits. For a sale it is the stay's folio debits.
        const qint64 account = m_fdm.Header(QStringLiteral("MUSTERIID")).toLongLong();
        if (!sale) {
            m_fdm.SetHeader(QStringLiteral("MUSTERIBAKIYE"),
                            db.scalar(QStringLiteral("SELECT COALESCE(SUM(BORC),0) FROM FOLYOISL "
                                                     "WHERE CARIID=?"),
                                      {account})
                                .toDouble());
            m_fdm.SetHeader(QStringLiteral("PBAKIYE"),
                            db.scalar(QStringLiteral("SELECT COALESCE(SUM(BORC),0)-COALESCE(SUM("
                                                     "ALACAK),0) FROM CARIISLEM WHERE CARIID=?"),
                                      {account})
                                .toDouble());
        } else {
            m_fdm.SetHeader(QStringLiteral("MUSTERIBAKIYE"),
                            db.scalar(QStringLiteral("SELECT COALESCE(SUM(BORC),0) FROM FOLYOISL "
                                                     "WHERE FOLYONO=?"),
                                      {m_fdm.Header(QStringLiteral("MKNO")).toLongLong()})
                                .toDouble());
        }
    }
    // The check is closed whatever the printer does: a failed print is told, never undone.
    QString printError;
    // Runs after the commit, so a print failure cannot undo the settlement.
    const PrintResult printed = CloseAndPrintCheck(&printError);
    if (printed == PrintResult::Failed)
        m_fdm.PosMessage(m_sdm.Translate(QStringLiteral("Adisyon Kapatıldı ancak Yazdırılamadı. "
                                                        "Kapanmış Adisyonlardan Yeniden "
                                                        "Yazdırabilirsiniz."))
                             + (printError.isEmpty() ? QString() : u'\n' + printError),
                         false,
                         20,
                         QStringLiteral("maroon"));
    // Runs only when a handler is installed and AutomaticInvoiceApplies.
    AutomaticInvoice(id);
    return Result::Settled;
}

bool Settlement::AutomaticInvoiceApplies()
{
    const double cash = ShareAmount(Share::Cash);
    const double card = ShareAmount(Share::Card);
    // Requires a non-zero rounded cash plus card. Cash 10 with card -10 sums to 0 and gives no
    // invoice.
    return m_fdm.tposMode
           && setting(QStringLiteral("Fatura"),
                      QStringLiteral("Peşin Ödemede Otomatik Fatura"),
                      QStringLiteral("1"))
                  == QLatin1String("1")
           && (cash != 0.0 || card != 0.0) && round(cash + card) != 0.0;
}

void Settlement::AutomaticInvoice(qint64 closedCheckId)
{
    if (!printInvoice || !AutomaticInvoiceApplies())
        return;
    printInvoice(closedCheckId);
}

void Settlement::readSettingsFirst()
{
    // A setting read for the first time stores its default: inside the transaction that row
    // would stay locked until the commit and hold up every other station reading it.
    RevenueLines::postingOf(m_sdm, m_fdm, 0);
    m_room.GuestLimitApplies();
    m_room.PerPersonLimit();
    m_room.ExcessPercent();
    CashDeskCode();
    CardDeskCode();
    HotelStays(m_sdm.DB, m_sdm.settings).StaffFolioRoom();
    setting(QStringLiteral("Personel"),
            QStringLiteral("Personeli Sadece Cariye Isle"),
            QStringLiteral("0"));
    setting(QStringLiteral("Cari"), QStringLiteral("Default SubeId"), QStringLiteral("1"));
    setting(QStringLiteral("Odeme Al"),
            QStringLiteral("Kapanmis Cekte Odeme Tekrar Alinamaz"),
            QStringLiteral("1"));
    setting(QStringLiteral("Adisyon"),
            QStringLiteral("FCOMP Odaya Adisyon Kesilebilir"),
            QStringLiteral("0"));
    setting(QStringLiteral("Adisyon"),
            QStringLiteral("HUSE Odaya Adisyon Kesilebilir"),
            QStringLiteral("0"));
    setting(QStringLiteral("Folyo"),
            QStringLiteral("Pesin Folyoya Adisyon Kesilebilir"),
            QStringLiteral("1"));
}

bool Settlement::runInTransaction(
    double cash, double card, double open, bool wholeToFolio, QString *error)
{
    TVelmoraDB &db = m_sdm.DB;
    const qint64 id = m_fdm.CheckId();
    if (!db.transaction()) {
        *error = db.lastError();
        return false;
    }
    // The first error set is kept; later texts do not overwrite it. Every failure rolls back.
    const auto fail = [&](const QString &text) {
        if (error->isEmpty())
            *error = text;
        db.rollback();
        return false;
    };
    // The claim comes first: the check is still the one this station read, and still open.
    // A second station waits here and then finds it changed, before it has written anything.
    const bool refuseClosed = setting(QStringLiteral("Odeme Al"),
                                      QStringLiteral("Kapanmis Cekte Odeme Tekrar Alinamaz"),
                                      QStringLiteral("1"))
                              == QLatin1String("1");
    {
        // The claim is an optimistic version check. The no-op UPDATE matches only if VERSIYON
        // still equals what this station loaded and, with the setting on, the table is not
        // Z-prefixed. Its row lock holds until commit, so a second station blocks and then matches
        // nothing.
        QSqlQuery q = db.query(
            QStringLiteral("UPDATE ADISYON SET VERSIYON=COALESCE(VERSIYON,0) WHERE FISCOUNTER=? "
                           "AND COALESCE(VERSIYON,0)=?")
                + (refuseClosed ? QStringLiteral(" AND SUBSTR(MASANO,1,1)<>'Z'") : QString())
                + QStringLiteral(" RETURNING FISCOUNTER"),
            {id, m_fdm.Header(TFDM::versionColumn).toLongLong()},
            error);
        if (!q.isActive())
            return fail(db.lastError());
        if (!q.next())
            return fail(QStringLiteral("Bu Adisyon Başka Bir Terminalde Kapatılmış veya "
                                       "Değiştirilmiş; Ödeme Alınmadı."));
    }
    // The check is stamped closed inside the transaction, then the optional afterStamp hook runs,
    // and either failing rolls everything back.
    if (!m_fdm.StampCheckClosed())
        return fail(QStringLiteral("Adisyon Kapatılamadı."));
    if (afterStamp && !afterStamp(error))
        return fail(QStringLiteral("Adisyon Kapatılamadı."));
    // Every row an earlier settlement of this check wrote is replaced; a folio the hotel has
    // closed keeps its rows.
    if (!db.exec(QStringLiteral("DELETE FROM FOLYOISL WHERE ADISYON=? AND FOLYONO IN (SELECT KNO "
                                "FROM RES WHERE DURUM='I')"),
                 {id},
                 error)
        || !db.exec(QStringLiteral("DELETE FROM CARIISL WHERE ADISYONID=?"), {id}, error))
        return fail(db.lastError());
    const QString type = m_fdm.Header(QStringLiteral("TUR")).toString();
    // Sale is decided by the same rule SettleCheck used for its questions.
    const bool sale = type == RoomCharge::saleType || type.isEmpty();
    if (!sale) {
        if (!m_room.PostStaffCheck(wholeToFolio, error))
            return fail(db.lastError());
    } else if (open != 0.0) {
        const qint64 stay = m_fdm.Header(QStringLiteral("MKNO")).toLongLong();
        // The stay is locked: a second station charging it waits, then sees this charge in
        // the spending it measures.
        QSqlQuery lock = db.query(
            QStringLiteral("UPDATE RES SET KNO=KNO WHERE KNO=? AND ")
                + QString(RoomCharge::chargeableStay()).replace(QStringLiteral("R."), QString())
                + QStringLiteral(" RETURNING KNO"),
            {stay, db.dialect().dateValue(m_sdm.ProgramDate())},
            error);
        // The RoomCharge condition is used with its "R." prefix stripped because RES is not
        // aliased here. The program date is bound after the stay key. No row means the stay is
        // gone or no longer chargeable.
        const bool inHouse = lock.isActive() && lock.next();
        lock.finish();
        if (!inHouse)
            return fail(QStringLiteral("Seçilen Oda Bulunamadı veya CheckOut Olmuş."));
        // Refusals are read again under the lock, since the stay may have changed since the
        // look-up.
        const QString refusal = m_room.StayRefusal(stay);
        if (!refusal.isEmpty())
            return fail(refusal);
        // Only Stop refuses here; the warning was already shown before the transaction. This
        // check's old rows are deleted by now, so the spending needs no subtraction.
        if (m_room.GuestLimitApplies()) {
            const QString person = m_fdm.Header(QStringLiteral("FKISINO")).toString();
            const double limit = m_room.GuestLimit(stay, person);
            QString text;
            if (RoomCharge::JudgeLimit(m_room.Spending(stay, person),
                                       open,
                                       limit,
                                       limit * (1.0 + m_room.ExcessPercent() / 100.0),
                                       &text)
                == RoomCharge::LimitVerdict::Stop)
                return fail(text);
        }
        if (!m_room.PostRoomCharge(open, error))
            return fail(db.lastError());
    }
    // Cash and card shares are posted together through the cash stay.
    if ((cash != 0.0 || card != 0.0) && !PostCashAndCardPayments(cash, card, error))
        return fail(db.lastError());
    // When the commit fails, the transaction is rolled back and the database error is returned.
    if (!db.commit()) {
        *error = db.lastError();
        db.rollback();
        return false;
    }
    return true;
}

// Snapshots the entered header fields and each line's guest pricing, reopens the check by id, and
// puts both back. If the reopen fails, nothing is restored.
void Settlement::reloadAfterFailure()
{
    // The database is the truth after a rollback; what the cashier entered goes back on it.
    QVariantList entered;
    for (const QString &f : enteredFields)
        entered << m_fdm.Header(f);
    struct Pricing
    {
        QVariant price, rate, id, group;
    };
    QList<Pricing> lines;
    for (int row = 0; row < m_fdm.LineCount(); ++row)
        lines << Pricing{m_fdm.Line(row, QStringLiteral("BIRIMFIYAT")),
                         m_fdm.Line(row, QStringLiteral("INDORAN")),
                         m_fdm.Line(row, QStringLiteral("INDID")),
                         m_fdm.Line(row, QStringLiteral("GGRUP"))};
    const qint64 id = m_fdm.CheckId();
    if (!m_fdm.OpenCheck(QString(), id))
        return;
    for (int i = 0; i < enteredFields.size(); ++i)
        if (m_fdm.Header(enteredFields.at(i)) != entered.at(i))
            m_fdm.SetHeader(enteredFields.at(i), entered.at(i));
    // Pricing is matched by row position; rows beyond the shorter list keep their stored pricing.
    for (int row = 0; row < m_fdm.LineCount() && row < lines.size(); ++row)
        m_fdm.SetLineGuestPricing(row,
                                  lines.at(row).price.toDouble(),
                                  lines.at(row).rate.toDouble(),
                                  lines.at(row).id.toString(),
                                  lines.at(row).group.toString());
    m_fdm.RecalculateTotals();
}

// Posts to the lowest stay of the cash room. For each share, the amount is spread over the revenue
// groups and then balanced by a line of minus the amount on the desk's department. A negative
// total marks the counter line as a refund.
bool Settlement::PostCashAndCardPayments(double cash, double card, QString *error)
{
    TVelmoraDB &db = m_sdm.DB;
    const qint64 cashStay = db.scalar(QStringLiteral("SELECT MIN(KNO) FROM CIN WHERE ODANO=?"),
                                      {RoomCharge::cashRoom})
                                .toLongLong();
    if (cashStay <= 0) {
        *error = QStringLiteral("Cash Hesabı Bulunmadı; İşlem İptal Edildi");
        return false;
    }
    // The products cached by SettleCheck are used when present; otherwise the groups are read from
    // the database.
    const QList<RevenueLines::Group> groups = m_products
                                                  ? RevenueLines::groupsOf(*m_products, m_fdm, -1)
                                                  : RevenueLines::read(db, m_fdm, -1, error);
    const double t = total();
    const bool refund = t < 0.0;
    const auto post = [&](double amount, const QString &desk, const QString &missing) {
        // The desk must exist in DEPART, or nothing is posted for that share.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPART WHERE KODU=?"), {desk}).toInt()
            == 0) {
            *error = missing;
            return false;
        }
        RevenueLines::Posting p = RevenueLines::postingOf(m_sdm, m_fdm, cashStay);
        for (const RevenueLines::Line &l :
             RevenueLines::spread(groups, amount, t, m_sdm.standardDecimals))
            if (!RevenueLines::insertFolioLine(
                    db, p, l.group, l.amount, l.discount, l.refund, error))
                return false;
        p.department = desk;
        return RevenueLines::insertFolioLine(db, p, QString(), -amount, 0.0, refund, error);
    };
    if (cash != 0.0 && !post(cash, CashDeskCode(), QStringLiteral("Nakit Kasası Tanımlı Değil !")))
        return false;
    if (card != 0.0
        && !post(card,
                 cardKind.isEmpty() ? CardDeskCode() : cardKind,
                 QStringLiteral("Kredi kartı Kasası Tanımlı Değil !")))
        return false;
    return true;
}

Settlement::PrintResult Settlement::CloseAndPrintCheck(QString *printError)
{
    // A check whose table already starts with Z is not stamped again.
    if (!m_fdm.Header(QStringLiteral("MASANO")).toString().startsWith(u'Z')
        && !m_fdm.StampCheckClosed())
        return PrintResult::Failed;
    m_room.ComputeCreditFigures();
    m_fdm.SaveCheck();
    // The check print belongs to the printing part of the program; until it is installed
    // nothing is printed and the lines keep their print marks.
    if (!printCheck)
        return PrintResult::NotAvailable;
    QString error;
    const PrintResult r = printCheck(&error);
    if (printError)
        *printError = error;
    // Lines are marked printed only after a successful print.
    if (r == PrintResult::Printed)
        m_sdm.DB.exec(QStringLiteral("UPDATE ADSSATIR SET YAZ=1 WHERE FISCOUNTER=?"),
                      {m_fdm.CheckId()});
    return r;
}
