#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class TFSDM;
class TFDM;

// The table page of the main screen without its widgets: the tiles of a department with their
// status, the table groups, and what a tap on a table leads to.
class TablePage
{
public:
    // Pictures by table status: free, occupied, printed, (3 unused), reserved, ..., 6.
    enum Picture { Free = 0, Occupied = 1, Printed = 2, Reserved = 4 };

    struct Tile
    {
        QString tableNo;
        QString caption;
        int picture = Free;
        int x = 0;
        int y = 0;
        QString group;
        int seats = 0;
        int checks = 0;     // open checks of the table, split checks included
        bool split = false; // one of them is a split check ("5/1")
        bool listed = true; // the table is in MASALAR
    };

    // A table's place on the page, in pixels.
    struct Position
    {
        QString tableNo;
        int x = 0;
        int y = 0;
    };

    struct Choice
    {
        enum Kind { Refused, Picker, Open, NoCheck };
        Kind kind = NoCheck;
        QString message;      // Refused: the text shown
        QList<qint64> checks; // Picker: the checks of the table and its splits
        QStringList tables;   // Picker: their table numbers
        qint64 checkId = 0;   // Open
        QString waiter;       // Open: the check's waiter
    };

    explicit TablePage(TFSDM &sdm);

    // The tiles of the department, ordered by table number (numbers in numeric order). The
    // stored statuses follow the open checks: the read is one query, and a second statement
    // writes only when a status has to change. An empty group means all groups.
    QList<Tile> RefreshTables(const QString &group = QString());
    // The table groups of the department ("HEPSİ" is the tab before them); empty: no tabs.
    QStringList TableGroups();
    // Stores the places the page gave to tables of the department without one, in one
    // transaction; a table another station placed meanwhile keeps its place.
    bool StorePositions(const QList<Position> &positions);
    // What a tap on a table leads to, for the logged-in waiter.
    Choice ChooseTable(const QString &tableNo);
    // Opens the chosen check in the data module; the current waiter becomes its waiter unless
    // the station asks waiters for their code at every table.
    bool OpenChosenCheck(TFDM &fdm, qint64 checkId);
    // The table number of a tile caption: the text before the first ":".
    static QString TableOfCaption(const QString &caption);

    // Settings of the page, each read here only.
    bool listedTablesOnly();
    bool checkNumberInLabel();
    bool ownTableOnly();
    bool askWaiterAtTable();

    // The statements of the last refresh (for the benchmark and the tests).
    int lastStatements = 0;

private:
    TFSDM &m_sdm;
};
