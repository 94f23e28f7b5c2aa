#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TFSDM;
class TFDM;

// The table dialog's work without its widgets: opening a new check on a typed table, the
// table status keys, and the checks on a typed table number. Every refusal is shown through
// the data module's messages; the caller only moves the focus and closes.
//
// Two stations never get two open checks on one table: the header of a new check is written
// at once, and the write itself is the test (the open-check index on department and table
// refuses the second one, which then sees the in-use message).
class TableOperations
{
public:
    static inline const QString inUseText
        = QStringLiteral("Aynı Masa Kullanımda!\n\nFarklı Bir Masa Numarası Giriniz!");
    static inline const QString undefinedTableText
        = QStringLiteral("Masa Numarası Bu Departmanda Tanımlı Değil.Kontrol Ediniz...");
    static inline const QString badTableText = QStringLiteral(
        "Geçersiz Masa Numarası: Boş Olamaz, \"Z\" İle Başlayamaz, 10 Karakteri Geçemez.");
    // The width of MASANO.
    static constexpr int maxTableNumberLength = 10;

    enum class Result {
        FocusTable,   // the table number is missing, refused or unknown: type it again
        FocusPersons, // the person count is required
        Refused,      // told why (in use, no right, not written)
        OpenedExisting,
        Opened,    // a new check with its waiter, saved and loaded
        WaiterPage // a new check without a waiter: the waiter page completes it
    };

    struct NewCheck
    {
        QString tableNo;
        QString persons;
        QString name;
        QString waiter; // the waiter box: "code:name", or empty
    };

    TableOperations(TFSDM &sdm, TFDM &fdm);

    // The refusal of a typed table number (empty, a leading "Z" that would read as a closed
    // check, longer than the column); empty when it may be used.
    static QString TableNumberProblem(const QString &tableNo);
    // Table numbers are texts ("7", "7/2", "B12"): the order a waiter counts them in, "2" before
    // "10", numbers before names, whatever the station's locale.
    static bool TableNumberBefore(const QString &a, const QString &b);
    // Whether an open check other than the given one stands on the table.
    static bool
    TableTaken(TFSDM &sdm, const QString &department, const QString &tableNo, qint64 exceptCheckId);
    // "&Yeni Çek Aç": the existing check of the table, or a new one written at once.
    Result OpenNewCheck(const NewCheck &request);
    // The waiters of the department (and those of every department) as "code:name".
    QStringList WaiterChoices();
    // The logged-in waiter as the waiter box shows him.
    QString LoggedInWaiterChoice();
    // The status keys: 4 reserved, 0 free, 5 closed, each behind its operation right.
    bool SetTableStatus(const QString &tableNo, int status);
    // The operation name that guards a status.
    static QString StatusOperation(int status);

    // The person, waiter and table change of the loaded check ("Masa Listesi"). Empty fields
    // keep what the check has. The new table's status follows in the save's transaction.
    struct CheckChange
    {
        QString tableNo;
        QString waiterCode;
        QString waiterName;
        QString persons;
    };
    enum class ChangeResult { Stay, Stopped, Unchanged, Saved };
    ChangeResult ChangeCheck(const CheckChange &change, QString *summary);
    // The table number a move onto an occupied table gets: the table followed by "/" and the
    // first number no open check of the department carries.
    QString NextSplitName(const QString &tableNo);
    // The waiters for the change dialogs, by name.
    struct Waiter
    {
        QString code;
        QString name;
    };
    QList<Waiter> AllWaiters();
    // The tables of the department, by number.
    QStringList DepartmentTables();
    // "Garson Seç": asks, changes and saves the loaded check's waiter.
    bool ChangeWaiter(const Waiter &waiter);
    // A new name (ADISYONNO) for the loaded check, kept in memory until the next save.
    bool SetCheckName(const QString &name);
    // The rename dialog's fields of the loaded check, kept in memory; false (told why) when the
    // table number may not be used.
    bool RenameCheck(const QString &tableNo, const QString &persons, const QString &name);
    // Whether the loaded check may be renamed ("Z" tables are closed checks).
    bool CanRename();

    // Settings, each read here only.
    bool personsRequired();
    bool manualTableNumbers();
    bool refuseTablesInUse();
    bool waiterPageForNewCheck();
    bool preselectWaiter();
    bool sendAfterChange();
    bool sendAfterWaiterChange();
    int pagingRows(bool forward);

private:
    bool tableDefined(const QString &tableNo);
    bool tableHasCheck(const QString &tableNo);

    TFSDM &m_sdm;
    TFDM &m_fdm;
};
