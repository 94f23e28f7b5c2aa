#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

class TFDM;
class TFSDM;

// The money changes that make a check cheaper: the check discount and service charge, the
// chosen discount definition, the manual happy hour and the treat. Each writes an activity-log
// line naming the check, what changed, the reason, the waiter and, when another waiter's code
// let the step through, that waiter.
namespace Discounts {

// One activity-log line of a money change (table ADISYON, record = the check id). The short
// summary goes into DEGISIKLIK, the whole line into ICERIK1.
struct LogEntry
{
    QString operation; // "INDIRIM", "IKRAM", "INDIRIM SECIMI"
    qint64 checkId = 0;
    QString product;
    double quantity = 0.0;
    double amount = 0.0;
    QString reason;
    QString approver; // the waiter whose code authorised the step; empty: none
};
bool WriteLog(TFSDM &sdm, const LogEntry &entry);

// The POS operation right; when another waiter's card or code let the step through, approver
// names that waiter (as the override's own log line recorded him), else it is emptied.
bool OperationAllowed(TFSDM &sdm, const QString &operation, QString *approver);

// Whether a text is a day list of happy hour: digits 1 (Monday) to 7 (Sunday), at most once
// each, at least one.
bool ValidDays(const QString &days);

// The window in which the treat may be given, "hh:mm-hh:mm". The end minute itself is
// outside; a start after the end runs over midnight; "24:00" is the end of the day.
struct TreatWindow
{
    int startSecond = 0;
    int endSecond = 0;
    bool valid = false;

    static TreatWindow Parse(const QString &text);
    bool Contains(const QTime &time) const;
};

// The discount menu over the loaded check's header: every change goes through the check's
// header rules at once, so the totals shown follow; Cancel puts back what the header held when
// the menu opened.
class DiscountMenu
{
public:
    static const QStringList rateChoices; // the rate lists: 0 … 100
    static const QStringList quickRates;  // the quick-rate row: 0 … 50
    static inline const QString noteMissing = QStringLiteral("İndirim Açıklaması Giriniz !");
    static inline const QString negativeValue = QStringLiteral("Eksi Değer Girilemez !");

    DiscountMenu(TFSDM &sdm, TFDM &fdm);

    // Remembers the header as it stands; false when no check is loaded.
    bool Begin();
    // A typed value for INDORAN, INDTUTAR, SERVISORAN or SERVISTUTAR; an empty text is 0. A
    // text that is not a number, or is below 0, is refused with a message and the header
    // keeps its value. False when refused (also when the header rules refused it).
    bool SetField(const QString &field, const QString &text);
    // The quick-rate row: INDORAN = rate.
    bool QuickRate(int rate);
    void SetNote(const QString &note);
    QString Note() const;
    double Value(const QString &field) const;

    // "İndirimi Uygula": refused with noteMissing while the note is required and empty;
    // otherwise the header stays changed in memory (the next save writes it) and a changed
    // discount or service leaves its log line.
    bool Apply();
    // "Vazgeç": the header's discount, service and note as they were at Begin.
    void Cancel();

    // The waiter whose code let the menu open (an override); empty when the waiter's own right.
    QString approver;

private:
    TFSDM &m_sdm;
    TFDM &m_fdm;
    QHash<QString, QVariant> m_before;
};

// The definition picker: the definitions offered at the POS in the current department.
class DefinitionPicker
{
public:
    struct Definition
    {
        qint64 id = 0;
        QString name;
        double rate = 0.0;
    };
    static inline const QString reasonTooShort = QStringLiteral("İndirim Sebebini Yazınız ");
    static inline const QString reasonHint = QStringLiteral("Lütfen En Az 6 Harf Giriniz");
    static inline const QString removed
        = QStringLiteral("Adisyonda Önceden Seçilmiş Olan İndirim Silinmiştir");
    static constexpr int reasonWidth = 50; // INDSEBEP
    static constexpr int minimumReason = 6;

    DefinitionPicker(TFSDM &sdm, TFDM &fdm);

    // POSIND not 0 and the department among the definition's codes (whole codes).
    QList<Definition> Definitions(QString *error = nullptr);

    enum class Result { Chosen, ReasonTooShort, SaveFailed, NoCheck };
    // SECINDID and INDSEBEP (the reason cut to its column) set and the check saved; the
    // success message only when the save went through. A refused save puts both back.
    Result Choose(const Definition &definition, const QString &reason);
    // SECINDID 0, saved; false (and the old choice kept) when the save was refused.
    bool Remove();

private:
    TFSDM &m_sdm;
    TFDM &m_fdm;
};

// The "HH" key on the loaded check: switches the manual happy hour on while the check has no
// lines, and tells which of its three cases it met.
enum class HappyHourKeyResult { Started, AlreadyOn, NotEmpty, NoCheck };
HappyHourKeyResult PressHappyHourKey(TFDM &fdm);

// The treat "İkram Et (Fiyatı Sıfırla)" of one line: the named password, the department's
// window, the question, then the price 0 and the note "Happy Hour Ikramı".
class Treat
{
public:
    static inline const QString password = QStringLiteral("Adisyon Ikram Sifresi");
    static inline const QString outsideHours = QStringLiteral("Happy Hour Saatleri Değil !");
    static inline const QString badWindow = QStringLiteral("Happy Hour Saatleri Hatalı : ");
    static inline const QString question
        = QStringLiteral("Bu ürünün fiyatı sıfırlanacaktır, Emin misiniz ? ");
    static inline const QString note = QStringLiteral("Happy Hour Ikramı");

    Treat(TFSDM &sdm, TFDM &fdm);
    // The setting "Happy Hour" / department name + " Happy Hour Saatleri".
    QString WindowSetting();
    // True when the line's price went to 0.
    bool Give(int row);

private:
    TFSDM &m_sdm;
    TFDM &m_fdm;
};

// The happy-hour price list's table work.
class HappyHourList
{
public:
    static inline const QString transferQuestion
        = QStringLiteral("Ürünler Tüm Departmanlar için Ürün Listesinden Aktarılacaktır.Emin "
                         "misiniz?");
    static inline const QString transferred
        = QStringLiteral("Ürün Bilgileri tüm Departmanlar için Başarı ile aktarıldı.");
    static inline const QString badDays
        = QStringLiteral("Günler 1 ile 7 Arası Rakamlardan Oluşmalıdır (Pzt=1,Sali=2,Çrş=3)");
    static inline const QString badRate = QStringLiteral("Happy Hour İndirim Oranı Sayı Olmalıdır");

    explicit HappyHourList(TFSDM &sdm);

    enum class Transfer { Done, NotEmpty, Failed };
    // Every product for every outlet department, in one transaction, only into an empty list.
    Transfer TransferProducts(QString *error = nullptr);

    // The bulk change of the selected rows: hours, rate and days, in one transaction. A rate
    // that is not a number or days that are not 1 to 7 are refused (message) before anything
    // is written.
    bool UpdateRows(const QList<qint64> &ids,
                    const QTime &start,
                    const QTime &end,
                    const QString &rateText,
                    const QString &days);

private:
    TFSDM &m_sdm;
};

} // namespace Discounts
