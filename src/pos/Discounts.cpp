/*
 * Carries out the check's discount, service, treat and happy-hour actions against the loaded check
 * (TFDM), the station services (TFSDM) and the activity log. Each action first checks that a check
 * is loaded, then changes header or line fields through TFDM's setters, so the header and line
 * rules recompute totals, and then writes a LogEntry through WriteLog. DiscountMenu keeps a
 * snapshot from Begin that Apply and Cancel compare against, so Begin must run before them.
 * Definition choice and removal save the check and roll the header back when the save is refused.
 * HappyHourList changes the HHOUR table inside database transactions.
 */
#include "Discounts.h"

#include "DiscountDefinitions.h"
#include "SecretMask.h"
#include "TFDM.h"
#include "TFSDM.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <cmath>

namespace Discounts {

namespace {

// Header field names; noteField holds both the discount menu's note and the definition picker's
// reason.
const QString discountRate = QStringLiteral("INDORAN");
const QString discountAmount = QStringLiteral("INDTUTAR");
const QString serviceRate = QStringLiteral("SERVISORAN");
const QString serviceAmount = QStringLiteral("SERVISTUTAR");
const QString noteField = QStringLiteral("INDSEBEP");
// SetNote cuts the note to this width, the same width Choose uses through reasonWidth.
constexpr int noteWidth = 50;

QString amountText(TFSDM &sdm, double value)
{
    return sdm.regional.formatNumber(value, sdm.standardDecimals, false);
}

// Ten significant digits with no padding: 2 gives "2" and 1.5 gives "1.5".
QString quantityText(double value)
{
    return QString::number(value, 'g', 10);
}

// Amounts closer than 0.005 count as equal: 10.004 against 10 is no change, 10.005 against 10 is
// one. An invalid QVariant reads as 0, so a field missing from the snapshot compares as 0.
bool differs(const QVariant &a, const QVariant &b)
{
    return std::abs(a.toDouble() - b.toDouble()) >= 0.005;
}

} // namespace

// Builds a short summary for DEGISIKLIK (cut to 100) and a full line for ICERIK1, and passes both
// through SecretMask before storing. On failure it shows the masked error and returns false. The
// callers in this file ignore the result, so a failed log line never undoes the change it records.
bool WriteLog(TFSDM &sdm, const LogEntry &e)
{
    // Trimmed so that an empty code or name leaves no stray space.
    const QString waiter = (sdm.waiterCode + u' ' + sdm.waiterName).trimmed();
    QString summary = e.product + u' ' + quantityText(e.quantity) + QStringLiteral(" / ")
                      + amountText(sdm, e.amount) + QStringLiteral(" / ") + e.reason
                      + QStringLiteral(" / ") + waiter;
    QString full = QStringLiteral("Adisyon: ") + QString::number(e.checkId)
                   + QStringLiteral("; Ürün: ") + e.product + QStringLiteral("; Adet: ")
                   + quantityText(e.quantity) + QStringLiteral("; Tutar: ")
                   + amountText(sdm, e.amount) + QStringLiteral("; Sebep: ") + e.reason
                   + QStringLiteral("; Garson: ") + waiter;
    if (!e.approver.isEmpty()) {
        summary += QStringLiteral(" / Onay: ") + e.approver;
        full += QStringLiteral("; Onaylayan: ") + e.approver;
    }
    const QDateTime now = sdm.clock.now();
    // At most 5 characters of the user, then up to 8 of the station in parentheses, which is
    // 5+1+8+1 = 15 characters and fits the left(15) below.
    const QString user = sdm.currentUser.left(5) + u'(' + sdm.stationName.left(8) + u')';
    QString error;
    // The values follow the column order. The date goes through the dialect and the time through
    // regional formatting.
    const bool ok = sdm.DB.exec(
        QStringLiteral("INSERT INTO LOG (TARIH,SAAT,\"table\",\"user\",ISLEM,KAYITNO,DEGISIKLIK,"
                       "ICERIK1) VALUES (?,?,?,?,?,?,?,?)"),
        {sdm.DB.dialect().dateValue(now.date()),
         sdm.regional.formatTime(now.time()),
         QStringLiteral("ADISYON"),
         user.left(15),
         e.operation.left(50),
         QString::number(e.checkId),
         SecretMask::maskText(summary).left(100),
         SecretMask::maskText(full)},
        &error);
    if (!ok)
        sdm.ShowError(SecretMask::maskText(error));
    return ok;
}

// Takes the highest LOGID before the right check, so any KASIYERSIFRE line that the check writes
// has a larger id and the newest one is parsed. A refused right returns false with approver
// already emptied.
bool OperationAllowed(TFSDM &sdm, const QString &operation, QString *approver)
{
    approver->clear();
    // On an empty LOG, MAX gives NULL, which reads as 0, so every row counts as newer.
    const qint64 before = sdm.DB.scalar(QStringLiteral("SELECT MAX(LOGID) FROM LOG")).toLongLong();
    if (!sdm.OperationAllowed(operation))
        return false;
    QSqlQuery q = sdm.DB.query(QStringLiteral("SELECT DEGISIKLIK FROM LOG WHERE LOGID>? AND "
                                              "ISLEM='KASIYERSIFRE' ORDER BY LOGID DESC"),
                               {before});
    if (q.isActive() && q.next()) {
        // "<operation> <waiter> İçin <authoriser> Şifresini Kullandı"
        QString text = q.value(0).toString();
        const QString marker = QStringLiteral(" İçin ");
        // Example: "<op> <waiter> İçin Y Şifresini Kullandı" gives "Y". Without the marker,
        // approver stays empty. Without " Şifresini", the whole rest of the text is taken.
        const qsizetype at = text.lastIndexOf(marker);
        if (at >= 0) {
            text = text.mid(at + marker.size());
            const qsizetype end = text.indexOf(QStringLiteral(" Şifresini"));
            *approver = (end >= 0 ? text.left(end) : text).trimmed();
        }
    }
    return true;
}

// The pattern allows one to seven digits between 1 and 7. The set size then rejects repeats: "135"
// passes, while "1135" gives a set of 3 against a length of 4 and fails. An empty text fails the
// pattern.
bool ValidDays(const QString &days)
{
    static const QRegularExpression digits(QStringLiteral("^[1-7]{1,7}$"));
    if (!digits.match(days).hasMatch())
        return false;
    return QSet<QChar>(days.begin(), days.end()).size() == days.size();
}

// ---------------------------------------------------------------------------------------------

TreatWindow TreatWindow::Parse(const QString &text)
{
    // Any malformed part returns the default window, which has valid false. Example: "22:00-02:00"
    // gives 79200 and 7200, and "24:00" gives 86400.
    TreatWindow w;
    const QStringList parts = text.split(u'-');
    if (parts.size() != 2)
        return w;
    // "9:00" and "09:00" alike; "24:00" is the end of the day.
    static const QRegularExpression time(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    int seconds[2];
    for (int i = 0; i < 2; ++i) {
        const QRegularExpressionMatch m = time.match(parts.at(i).trimmed());
        if (!m.hasMatch())
            return w;
        const int hour = m.captured(1).toInt();
        const int minute = m.captured(2).toInt();
        // Rejects "12:60" and "24:30". "24:00" is the only hour-24 time allowed.
        if (minute > 59 || hour > 24 || (hour == 24 && minute != 0))
            return w;
        seconds[i] = hour * 3600 + minute * 60;
    }
    w.startSecond = seconds[0];
    w.endSecond = seconds[1];
    w.valid = true;
    return w;
}

// The window is half-open and works in whole seconds. With 22:00-02:00, 23:30 (84600) is inside,
// while 02:00 (7200) is outside because it is not below 7200. The default "00:00-24:00" covers
// every second, because its end of 86400 lies above every time of day.
bool TreatWindow::Contains(const QTime &time) const
{
    if (!valid || !time.isValid())
        return false;
    const int now = time.msecsSinceStartOfDay() / 1000;
    if (startSecond < endSecond)
        return now >= startSecond && now < endSecond;
    if (startSecond > endSecond) // over midnight
        return now >= startSecond || now < endSecond;
    return false; // an empty window
}

// ---------------------------------------------------------------------------------------------

const QStringList DiscountMenu::rateChoices{QStringLiteral("0"),
                                            QStringLiteral("5"),
                                            QStringLiteral("10"),
                                            QStringLiteral("15"),
                                            QStringLiteral("20"),
                                            QStringLiteral("25"),
                                            QStringLiteral("50"),
                                            QStringLiteral("100")};
const QStringList DiscountMenu::quickRates{QStringLiteral("0"),
                                           QStringLiteral("5"),
                                           QStringLiteral("10"),
                                           QStringLiteral("15"),
                                           QStringLiteral("20"),
                                           QStringLiteral("25"),
                                           QStringLiteral("50")};

DiscountMenu::DiscountMenu(TFSDM &sdm, TFDM &fdm)
    : m_sdm(sdm)
    , m_fdm(fdm)
{}

// Snapshots the five fields. A failed Begin returns before the clear, so the earlier snapshot
// stays in place.
bool DiscountMenu::Begin()
{
    if (!m_fdm.CheckLoaded())
        return false;
    m_before.clear();
    for (const QString &f : {discountRate, discountAmount, serviceRate, serviceAmount, noteField})
        m_before.insert(f, m_fdm.Header(f));
    return true;
}

// A refused value shows a message and leaves the header as it was. A value that matches the header
// is accepted without calling SetHeader, so the header rules do not run again.
bool DiscountMenu::SetField(const QString &field, const QString &text)
{
    double value = 0.0;
    QString typed = text.trimmed();
    // A separator just typed is the start of the decimals, not a mistake.
    if (typed.endsWith(u',') || typed.endsWith(u'.'))
        typed.chop(1);
    // A negative discount or service would turn into a surcharge or a credit.
    if (typed.startsWith(u'-')) {
        m_sdm.ShowError(negativeValue);
        return false;
    }
    // An empty text leaves value at 0, so clearing a field sets it to 0.
    if (!typed.isEmpty()) {
        bool ok = false;
        value = m_sdm.regional.parseNumber(typed, &ok);
        if (!ok) {
            // The message quotes the typed text, including a trailing separator that was chopped
            // off before parsing.
            m_sdm.ShowError(text.trimmed() + QStringLiteral(" : Sayı Giriniz"));
            return false;
        }
    }
    // A negative discount or service would turn into a surcharge or a credit.
    if (value < 0.0) {
        m_sdm.ShowError(negativeValue);
        return false;
    }
    if (std::abs(value - m_fdm.Header(field).toDouble()) < 1e-9)
        return true;
    return m_fdm.SetHeader(field, value);
}

// Runs through SetField, so the unchanged-value shortcut and the message path apply here too.
bool DiscountMenu::QuickRate(int rate)
{
    return SetField(discountRate, QString::number(rate));
}

// The result of SetHeader is not checked.
void DiscountMenu::SetNote(const QString &note)
{
    m_fdm.SetHeader(noteField, note.left(noteWidth));
}

QString DiscountMenu::Note() const
{
    return m_fdm.Header(noteField).toString();
}

double DiscountMenu::Value(const QString &field) const
{
    return m_fdm.Header(field).toDouble();
}

// Only the exact setting "1" makes the note required, and the requirement applies whether or not
// anything changed.
bool DiscountMenu::Apply()
{
    if (!m_fdm.CheckLoaded())
        return false;
    const bool noteRequired = m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                                                QStringLiteral("Ind Varsa Aciklama Zorunlu"),
                                                QStringLiteral("0"))
                              == QLatin1String("1");
    if (noteRequired && Note().trimmed().isEmpty()) {
        m_sdm.ShowError(noteMissing);
        return false;
    }
    // The log line's product text reads "Adisyon İnd %<rate>", with " Servis %<rate> = <amount>"
    // added only when the service changed. Its amount is always the discount amount, even when
    // only the service changed.
    const bool discountChanged = differs(m_before.value(discountRate), Value(discountRate))
                                 || differs(m_before.value(discountAmount), Value(discountAmount));
    const bool serviceChanged = differs(m_before.value(serviceRate), Value(serviceRate))
                                || differs(m_before.value(serviceAmount), Value(serviceAmount));
    if (discountChanged || serviceChanged) {
        LogEntry e;
        e.operation = QStringLiteral("INDIRIM");
        e.checkId = m_fdm.CheckId();
        e.product = QStringLiteral("Adisyon İnd %") + amountText(m_sdm, Value(discountRate));
        if (serviceChanged)
            e.product += QStringLiteral(" Servis %") + amountText(m_sdm, Value(serviceRate))
                         + QStringLiteral(" = ") + amountText(m_sdm, Value(serviceAmount));
        e.quantity = 1;
        e.amount = Value(discountAmount);
        e.reason = Note();
        e.approver = approver;
        WriteLog(m_sdm, e);
    }
    // Takes a new snapshot, so a later Cancel returns to the applied values and a second Apply
    // with no changes logs nothing.
    Begin();
    return true;
}

// Does nothing without a Begin snapshot.
void DiscountMenu::Cancel()
{
    if (!m_fdm.CheckLoaded() || m_before.isEmpty())
        return;
    // The service rate first: the discount rate's recomputation then gives both amounts back.
    m_fdm.SetHeader(serviceRate, m_before.value(serviceRate).toDouble());
    m_fdm.SetHeader(discountRate, m_before.value(discountRate).toDouble());
    // The amount is set only when the recomputation did not already restore it, which avoids
    // another header recomputation.
    if (differs(m_fdm.Header(serviceAmount), m_before.value(serviceAmount)))
        m_fdm.SetHeader(serviceAmount, m_before.value(serviceAmount).toDouble());
    m_fdm.SetHeader(noteField, m_before.value(noteField));
}

// ---------------------------------------------------------------------------------------------

DefinitionPicker::DefinitionPicker(TFSDM &sdm, TFDM &fdm)
    : m_sdm(sdm)
    , m_fdm(fdm)
{}

// A failed query yields an empty list, with error as DB.query left it. Rows whose department list
// does not name the station's department as a whole code are skipped.
QList<DefinitionPicker::Definition> DefinitionPicker::Definitions(QString *error)
{
    QList<Definition> out;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT INDID,INDADI,INDORAN,DEPART FROM INDTANIM "
                                                "WHERE POSIND<>0 ORDER BY INDID"),
                                 error);
    while (q.isActive() && q.next()) {
        // The department is one whole code of the list: "1" is not in "10,12".
        if (!DiscountDefinitions::listHas(q.value(3).toString(), m_sdm.departmentCode, false))
            continue;
        out << Definition{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble()};
    }
    return out;
}

DefinitionPicker::Result DefinitionPicker::Choose(const Definition &definition,
                                                  const QString &reason)
{
    if (!m_fdm.CheckLoaded())
        return Result::NoCheck;
    // The reason is measured after trimming: "  abc  " has 3 characters and is refused with a
    // message.
    if (reason.trimmed().size() < minimumReason) {
        m_fdm.PosMessage(reasonTooShort + u'\n' + reasonHint, false, 0, QStringLiteral("maroon"));
        return Result::ReasonTooShort;
    }
    const QVariant oldId = m_fdm.Header(QStringLiteral("SECINDID"));
    const QVariant oldReason = m_fdm.Header(noteField);
    const QString kept = reason.trimmed().left(reasonWidth);
    m_fdm.SetHeader(QStringLiteral("SECINDID"), definition.id);
    m_fdm.SetHeader(noteField, kept);
    // The save is what confirms the choice, so the log line and the success message follow it.
    if (!m_fdm.SaveCheck()) {
        // Nothing was chosen: the check keeps its earlier choice for the next save.
        m_fdm.SetHeader(QStringLiteral("SECINDID"), oldId);
        m_fdm.SetHeader(noteField, oldReason);
        return Result::SaveFailed;
    }
    LogEntry e;
    e.operation = QStringLiteral("INDIRIM SECIMI");
    e.checkId = m_fdm.CheckId();
    // For example, rate 12.5 gives "<name> %12.5". The amount is logged as 0 because the choice
    // itself changes no total here.
    e.product = definition.name + QStringLiteral(" %") + quantityText(definition.rate);
    e.quantity = 1;
    e.amount = 0;
    e.reason = kept;
    WriteLog(m_sdm, e);
    m_fdm.PosMessage(
        definition.name + QStringLiteral(" Seçilmiştir "), false, 0, QStringLiteral("maroon"));
    return Result::Chosen;
}

// The note is not cleared, so the log line records the reason given when the definition was
// chosen.
bool DefinitionPicker::Remove()
{
    if (!m_fdm.CheckLoaded())
        return false;
    const QVariant oldId = m_fdm.Header(QStringLiteral("SECINDID"));
    m_fdm.SetHeader(QStringLiteral("SECINDID"), 0);
    if (!m_fdm.SaveCheck()) {
        m_fdm.SetHeader(QStringLiteral("SECINDID"), oldId);
        return false;
    }
    LogEntry e;
    e.operation = QStringLiteral("INDIRIM SECIMI");
    e.checkId = m_fdm.CheckId();
    e.product = QStringLiteral("İndirim Silindi");
    e.reason = m_fdm.Header(noteField).toString();
    WriteLog(m_sdm, e);
    m_fdm.PosMessage(removed, false, 0, QStringLiteral("maroon"));
    return true;
}

// ---------------------------------------------------------------------------------------------

HappyHourKeyResult PressHappyHourKey(TFDM &fdm)
{
    // A check with no lines always returns Started, even when the manual happy hour is already on.
    // AlreadyOn is reported only once the check has lines.
    if (!fdm.CheckLoaded())
        return HappyHourKeyResult::NoCheck;
    if (fdm.LineCount() == 0) {
        fdm.manualHappyHour = true;
        fdm.PosMessage(QStringLiteral("Bu Adisyon için Happy Hour Uygulaması Başlatıldı....."),
                       false,
                       0,
                       QStringLiteral("maroon"));
        return HappyHourKeyResult::Started;
    }
    if (fdm.manualHappyHour) {
        fdm.PosMessage(QStringLiteral("Happy Hour Uygulamasi Bu Adisyon İçin Devrede..."),
                       false,
                       0,
                       QStringLiteral("blue"));
        return HappyHourKeyResult::AlreadyOn;
    }
    fdm.PosMessage(QStringLiteral("Happy Hour Uygulamasını Adisyon Boş İken Başlatabilirsiniz..."),
                   false,
                   0,
                   QStringLiteral("black"));
    return HappyHourKeyResult::NotEmpty;
}

// ---------------------------------------------------------------------------------------------

Treat::Treat(TFSDM &sdm, TFDM &fdm)
    : m_sdm(sdm)
    , m_fdm(fdm)
{}

// The default "00:00-24:00" lets a department with no setting give treats all day.
QString Treat::WindowSetting()
{
    return m_sdm.ReadSetting(QStringLiteral("Happy Hour"),
                             m_sdm.departmentName + QStringLiteral(" Happy Hour Saatleri"),
                             QStringLiteral("00:00-24:00"));
}

// The password is asked before the row is checked, so a bad row is refused silently after the
// password. The order is password, window, question, then the price.
bool Treat::Give(int row)
{
    if (!m_fdm.CheckLoaded() || !m_sdm.AskNamedPassword(password))
        return false;
    if (m_fdm.LineCount() == 0 || row < 0 || row >= m_fdm.LineCount())
        return false;
    const QString setting = WindowSetting();
    const TreatWindow window = TreatWindow::Parse(setting);
    if (!window.valid) {
        m_sdm.ShowError(badWindow + setting);
        return false;
    }
    if (!window.Contains(m_sdm.clock.now().time())) {
        m_sdm.ShowInfo(outsideHours);
        return false;
    }
    if (!m_sdm.AskYesNo(question))
        return false;
    // Quantity and amount are read before the price becomes 0, so the log records what was given
    // away.
    const double quantity = m_fdm.Line(row, QStringLiteral("ADET")).toDouble();
    const double amount = m_fdm.LineAmount(row);
    // When the price is refused, nothing else has changed yet.
    if (!m_fdm.SetLine(row, QStringLiteral("BIRIMFIYAT"), 0.0))
        return false;
    // The note replaces any earlier line note, and this result is not checked.
    m_fdm.SetLine(row, QStringLiteral("ACIKLAMA"), note);
    m_fdm.RecalculateTotals();
    LogEntry e;
    e.operation = QStringLiteral("IKRAM");
    e.checkId = m_fdm.CheckId();
    const qint64 product = m_fdm.Line(row, QStringLiteral("STOKID")).toLongLong();
    e.product = m_sdm.DB.scalar(QStringLiteral("SELECT ADI FROM STOK WHERE STOKID=?"), {product})
                    .toString();
    // Without a product name, the log shows the product id.
    if (e.product.isEmpty())
        e.product = QString::number(product);
    e.quantity = quantity;
    e.amount = TFSDM::RoundTo(amount, m_sdm.standardDecimals);
    e.reason = note;
    WriteLog(m_sdm, e);
    return true;
}

// ---------------------------------------------------------------------------------------------

HappyHourList::HappyHourList(TFSDM &sdm)
    : m_sdm(sdm)
{}

// Refuses a list that already has rows, rolling back and returning NotEmpty. When the transaction
// cannot start, error is set to "transaction".
HappyHourList::Transfer HappyHourList::TransferProducts(QString *error)
{
    TVelmoraDB &db = m_sdm.DB;
    if (!db.transaction()) {
        if (error)
            *error = QStringLiteral("transaction");
        return Transfer::Failed;
    }
    // The count runs inside the transaction, so the emptiness check and the inserts belong to the
    // same unit of work.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM HHOUR")).toInt() > 0) {
        db.rollback();
        return Transfer::NotEmpty;
    }
    QString failure;
    QStringList departments;
    QSqlQuery q
        = db.query(QStringLiteral("SELECT KODU FROM DEPART WHERE TUR='B' ORDER BY KODU"), &failure);
    // The codes are all read before any insert runs. A failed select leaves ok false, and the code
    // then rolls back and reports the failure text.
    bool ok = q.isActive();
    while (ok && q.next())
        departments << q.value(0).toString();
    // Each outlet department (TUR 'B') gets one row for each 'Mamul' product. With no such
    // departments, nothing is inserted and the result is still Done.
    for (const QString &code : std::as_const(departments)) {
        ok = db.exec(QStringLiteral("INSERT INTO HHOUR (STOKID,DEPART) SELECT STOKID,? FROM STOK "
                                    "WHERE TURU='Mamul'"),
                     {code},
                     &failure);
        if (!ok)
            break;
    }
    if (!ok || !db.commit()) {
        db.rollback();
        if (error)
            *error = failure;
        return Transfer::Failed;
    }
    return Transfer::Done;
}

// An empty rate means 0. An unparsable or negative rate, or bad days, is refused with a message
// before any transaction starts.
bool HappyHourList::UpdateRows(const QList<qint64> &ids,
                               const QTime &start,
                               const QTime &end,
                               const QString &rateText,
                               const QString &days)
{
    bool ok = true;
    const double rate
        = rateText.trimmed().isEmpty() ? 0.0 : m_sdm.regional.parseNumber(rateText.trimmed(), &ok);
    if (!ok || rate < 0.0) {
        m_sdm.ShowError(badRate);
        return false;
    }
    if (!ValidDays(days.trimmed())) {
        m_sdm.ShowError(badDays);
        return false;
    }
    // Validation still runs for an empty selection, and no transaction is opened.
    if (ids.isEmpty())
        return true;
    TVelmoraDB &db = m_sdm.DB;
    if (!db.transaction())
        return false;
    QString error;
    // Every selected row gets the same hours, rate and days. The first failure stops the loop, and
    // the whole batch is rolled back.
    for (qint64 id : ids) {
        ok = db.exec(
            QStringLiteral("UPDATE HHOUR SET HBASSAAT=?,HBITSAAT=?,HORAN=?,GUNLER=? "
                           "WHERE HHOURID=?"),
            {db.dialect().timeValue(start), db.dialect().timeValue(end), rate, days.trimmed(), id},
            &error);
        if (!ok)
            break;
    }
    if (!ok || !db.commit()) {
        db.rollback();
        m_sdm.ShowError(error);
        return false;
    }
    return true;
}

} // namespace Discounts
