#pragma once

#include <QList>
#include <QString>

class TFSDM;

// The upkeep behind "Salon Masa ve Garson Tanımları": halls (DEPART) with their tables
// (MASALAR), waiters (GARSON), waiter groups (GARSONGRUP) and the rights of each group
// (GARSONGRUPYETKI). Every write is one bound statement or one transaction; a waiter's code
// is kept only as its keyed hash and is never handed out in clear.
class HallsAndTables
{
public:
    struct Hall
    {
        QString code;
        QString name;
        bool yi = true;
        QString kind;
    };
    struct Table
    {
        qint64 id = 0;
        QString tableNo;
        int persons = 0;
        QString group;
        int x = 0;
        int y = 0;
    };
    struct Waiter
    {
        qint64 id = 0; // 0: a new waiter
        QString code;
        QString name;
        QString departments;
        QString secretShown; // masked: "***" when a code is stored, else empty
        QString level;
        qint64 groupId = 0;
        QString groupName;
    };
    struct Group
    {
        qint64 id = 0;
        QString name;
    };
    struct Right
    {
        qint64 id = 0;
        QString operation;
        bool allowed = false;
    };

    static inline const QString duplicateTableText
        = QStringLiteral("Bu Masa Numarası Bu Salonda Zaten Tanımlı.");
    static inline const QString duplicateHallText = QStringLiteral("Bu Salon Kodu Zaten Tanımlı.");
    static inline const QString duplicateWaiterText
        = QStringLiteral("Bu Garson Kodu Zaten Tanımlı.");
    static inline const QString tableInUseText
        = QStringLiteral("Masada Açık Adisyon Var. Masa Silinemez.");
    static inline const QString emptyCodeText = QStringLiteral("Kodu Boş Olamaz.");

    explicit HallsAndTables(TFSDM &sdm);

    QList<Hall> Halls(QString *error = nullptr);
    // A new hall is a restaurant hall ("B") in use.
    bool AddHall(const QString &code, const QString &name, QString *error);

    // The tables of a hall by number.
    QList<Table> Tables(const QString &hall, QString *error = nullptr);
    // The number is refused like everywhere a table number is typed (empty, leading "Z", too
    // long) and must be new in its hall.
    bool AddTable(const QString &hall, const Table &table, QString *error);
    bool UpdateTable(const Table &table, QString *error);
    // Refused while an open check stands on the table.
    bool DeleteTable(qint64 id, QString *error);

    QList<Waiter> Waiters(QString *error = nullptr);
    // Inserts (id 0) or updates a waiter. A typed code is stored as its keyed hash; an empty
    // one keeps the stored code.
    bool SaveWaiter(Waiter &waiter, const QString &typedCode, QString *error);
    bool DeleteWaiter(qint64 id, QString *error);

    QList<Group> Groups(QString *error = nullptr);
    bool AddGroup(const QString &name, qint64 *id, QString *error);
    QList<Right> Rights(qint64 groupId, QString *error = nullptr);
    bool SetRight(qint64 rightId, bool allowed, QString *error);
    // "Tüm Yetkileri Aktar": a denying row for every operation some group has and this group
    // lacks, in one statement inside one transaction; the number of rows added or -1.
    int CopyAllRights(qint64 groupId, QString *error);

private:
    TFSDM &m_sdm;
};
