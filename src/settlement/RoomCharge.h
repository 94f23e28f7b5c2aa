#pragma once

#include "DiscountDefinitions.h"

#include <QList>
#include <QString>
#include <QVariant>

class TFSDM;
class TFDM;

// A check charged to a hotel guest or to a staff or member card: finding the guest by room or
// card, the refusals and limits of the stay, the discounts the guest's stay brings, and the
// folio and account rows of the charge. Look-ups change the open check only in memory: the
// lines are re-priced from the prices they had before the first look-up each time, and
// Forget() puts them back, so a cancelled payment screen leaves the check as it was.
class RoomCharge
{
public:
    static inline const QString cashRoom = QStringLiteral("T9999");
    static inline const QString saleType = QStringLiteral("SATIS");

    // What the guest panel shows.
    struct Panel
    {
        QString name, vip, board, agency, repeat, status, checkOutTime, stayDates, nationality;
    };
    // L, M (guests) and F (card holders).
    struct Limits
    {
        double account = 0.0;
        double maximum = 0.0;
        double folioCeiling = 0.0;
    };
    enum class LimitVerdict { Pass, Warn, Stop };

    RoomCharge(TFSDM &sdm, TFDM &fdm);

    // Takes the open check's line prices and discounts as the base of every look-up.
    void RememberLines();
    // The lines as they were before the first look-up (the payment screen was cancelled).
    void Forget();

    // By card (hotel key card in house or arriving today, else a member or staff card), else
    // by room. Fills the header, the panel and the limits and applies the guest's discounts.
    // False with the cashier told why (nothing found, refused, or a choice cancelled).
    bool FindGuest(const QString &room, const QString &card);
    // The guest a search row names: a stay and its person, or an account (never a number).
    bool FindChosen(qint64 stay, int person, qint64 account);
    // A card number typed and confirmed with Enter, without the station's two texts to remove
    // ("Kart Okuyucu" / " 1. Temizlenecek Karakter", " 2. Temizlenecek Karakter").
    QString CleanTypedCard(const QString &typed);
    // The person stepper: FKISINO one up (+1) or down (-1), kept between 1 and the stay's
    // persons (and below 10), then the look-up again. Nothing happens without a room.
    bool StepPerson(const QString &room, int delta);
    // The stay or card of the header checked and shown (refusals, panel, limits).
    bool FillGuest(QString *error);
    // KALANKREDI and ODENMEZTOPLAM of the header.
    bool ComputeCreditFigures();
    // The discount definitions and the all-inclusive zero price on the lines (in memory).
    void ApplyDiscountDefinitions();

    // Spending S of a stay: its folio rows, or the person's with per-person limits.
    double Spending(qint64 stay, const QString &person);
    // L of the stay or of the person.
    double GuestLimit(qint64 stay, const QString &person);
    // N = spending + amount against L and M: pass, warn (text says by how much) or stop.
    static LimitVerdict
    JudgeLimit(double spending, double amount, double limit, double maximum, QString *text);
    // Whether the settings ask the guest limit to be checked for this header.
    bool GuestLimitApplies();
    double ExcessPercent();
    bool PerPersonLimit();

    // The refusals of a stay as they stand now in the database (type, locked folio, cash
    // stay, checked out); empty when it may be charged.
    QString StayRefusal(qint64 stay);

    // Writes the open share to the guest's folio (inside the caller's transaction).
    bool PostRoomCharge(double amount, QString *error);
    // The allowance and payable parts of a staff or complimentary check.
    struct StaffAmounts
    {
        double allowance = 0.0;
        double payable = 0.0;
        double balance = 0.0;  // B: the account's balance
        double folioUse = 0.0; // U: what the staff folio holds of the card, plus the allowance
        double limit = 0.0;    // L: KLIMITI
        double ceiling = 0.0;  // F
        bool askWhole = false; // the "Hepsi Folyoya" question applies
        QString refusal;       // a limit that stops the settlement
        QString question;      // the question to ask before the transaction
    };
    StaffAmounts StaffFigures(qint64 checkId);
    // Replaces this check's account and staff-folio rows (inside the caller's transaction).
    // wholeToFolio: the cashier answered "yes" to the question before the transaction.
    bool PostStaffCheck(bool wholeToFolio, QString *error);
    // The staff folio's stay, made when missing (inside the caller's transaction).
    qint64 EnsureStaffFolio();

    Panel panel;
    Limits limits;
    DiscountDefinitions::Guest guest; // the look-up's guest attributes

    // The condition on RES R of a stay that may be charged: in house, or arriving today with a
    // check-in time (the program date is bound after the stay's key).
    static QString chargeableStay();
    // The check type of a card's KARTTURU ("ZAYI" and "ZAYII" are both waste).
    static QString CheckTypeOfCard(const QString &cardType);

private:
    void clearGuest();
    bool refuse(const QString &text);
    bool findByCard(const QString &card, bool *found);
    bool findByRoom(const QString &room);
    bool fillCardHolder(QString *error);
    bool fillStay(QString *error);
    QString setting(const QString &section, const QString &key, const QString &def);
    double round(double v) const;
    bool insertFolioLine(qint64 folio,
                         const QString &group,
                         double amount,
                         double discount,
                         bool refund,
                         const QString &note,
                         const QVariant &accountId,
                         QString *error);

    struct LineBase
    {
        QVariant price, rate, id, group;
    };

    TFSDM &m_sdm;
    TFDM &m_fdm;
    QList<LineBase> m_base;
    bool m_remembered = false;
};
