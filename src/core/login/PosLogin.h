#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TFSDM;

// The POS login: a waiter identifies himself by card or code and chooses the department he
// works in; the login then sets the department, waiter and user values of the run.
class PosLogin
{
public:
    struct Department
    {
        QString code;
        QString name;
    };
    struct Waiter
    {
        QString code;
        QString name;
        QString level; // GYETKI as text
        int groupId = 0;
        QString departments; // DEPKODU: empty for all
    };
    struct CardResult
    {
        bool accepted = false;
        QString message;               // the message line
        QList<Department> departments; // what the department list offers
        QString department;            // the department put into the field, or empty
        bool confirmNow = false;       // confirm at once (not for a department change)
    };
    struct ConfirmResult
    {
        bool accepted = false;
        QString message;        // the message line when refused
        bool clearCard = false; // the card field is cleared
        bool focusDepartment = false;
        bool showMainMenu = false;
        bool passwordChangeRefused = false;
    };

    static inline const QString defaultWaiterCode = QStringLiteral("GRS");
    static inline const QString defaultPasswordSection = QStringLiteral("Login");
    static inline const QString defaultPasswordKey = QStringLiteral("Standart Garson Sifresi");
    static inline const QString defaultPasswordValue = QStringLiteral("482915");
    static inline const QString mustChangeKey
        = QStringLiteral("Standart Garson Sifresi Degistirilmeli");

    explicit PosLogin(TFSDM &sdm);

    // On show: no department, no waiter; codes still in clear are hashed. A department change
    // keeps the waiter and department of the run until another login is confirmed, so leaving
    // it changes nothing.
    void Begin(bool departmentChange = false);
    // The clean-up texts of the station removed from a typed or read card.
    QString CleanCard(const QString &card);
    // Card confirmation: the waiter is identified and the departments offered to him here.
    CardResult ConfirmCard(const QString &card, bool departmentChange = false);
    // Confirmation with department and card: the values of the run are set.
    ConfirmResult Confirm(const QString &departmentCode, const QString &card);

    // The POS departments of the database, in their order.
    QStringList PosDepartments();
    // Every department ordered by name (the department look-up list).
    QList<Department> AllDepartments();
    // The departments this station may work in, ordered by name: what the department picker
    // offers before a card has narrowed them to a waiter's.
    QList<Department> StationDepartments();
    // The departments this waiter may use on this station.
    QList<Department> AllowedDepartments(const Waiter &waiter);
    // The departments the logged-in waiter may use on this station (the quick department tiles
    // of the table page).
    QList<Department> WaiterDepartments();
    // The logged-in waiter moves to another of his departments without a new card. False, and
    // nothing changed, for a department he may not use here.
    bool SwitchDepartment(const QString &departmentCode);
    // Inserts the standard waiter when GARSON is empty; its code comes from a setting.
    void EnsureDefaultWaiter();
    bool FindWaiter(const QString &card, Waiter *waiter);
    // The main menu bar is for waiter levels above "5" (compared as text, as they always were).
    static bool ShowsMainMenu(const QString &waiterLevel);
    // True when a comma list holds the code as one of its items (not as a part of one).
    static bool ListHolds(const QString &list, const QString &code);

    QString stationAllowedList;
    QString autoDepartment;

private:
    void ReadStationDepartments();
    void EnterDepartment(const Department &department);
    bool AskNewDefaultCode(const Waiter &waiter);
    // The code the standard waiter is given, from its setting.
    QString defaultCodeSetting();

    TFSDM &m_sdm;
};
