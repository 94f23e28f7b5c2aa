#pragma once

#include <QDate>
#include <QList>
#include <QString>

class TVelmoraDB;
class SettingsStore;

// The stays of the hotel front office as the POS sees them: in-house stays by room, the key
// cards of their guests, the cash stay and the staff folio. Card data of the stay (PAN,
// authorisation code) is never read here.
class HotelStays
{
public:
    static inline const QString cashRoom = QStringLiteral("T9999");

    struct Stay
    {
        qint64 kno = 0;
        QString room;
        QString holder;   // MADI1
        QString stayType; // KONAKLAMA
        double limit = 0.0;
    };

    HotelStays(TVelmoraDB &db, SettingsStore &settings);

    // The next stay number: KNO.SONNO raised and read in one statement (inside the caller's
    // transaction when there is one), so two stations never get the same number. 0 on failure.
    qint64 NextStayNumber();
    // The in-house stays of a room, oldest first. Two stays on one room are both returned: the
    // user chooses, and postings go by the chosen KNO.
    QList<Stay> StaysOnRoom(const QString &room);
    // The staff folio's key: the in-house stay of the room "Folyo" / "Personel Folyosu", made
    // once when missing (also when several stations start at the same time). 0 on failure.
    qint64 EnsureStaffFolio(const QDate &programDate);
    QString StaffFolioRoom();
    // The same for any house room (the staff folio's room is a setting).
    qint64 EnsureStayOfRoom(const QDate &programDate, const QString &room);
    // A guest's key card: stored as its keyed hash, found by its number.
    bool SetKeyCard(qint64 kno, int person, const QString &cardNumber);
    // The stay and person of a key card among the in-house stays; false when none.
    bool FindKeyCard(const QString &cardNumber, qint64 *kno, int *person);

private:
    qint64 inHouseStay(const QString &room);

    TVelmoraDB &m_db;
    SettingsStore &m_settings;
};
