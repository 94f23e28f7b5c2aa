#pragma once

#include <QHash>
#include <QList>
#include <QString>

class TFSDM;
class TFDM;

// The rules of the main screen's buttons and start-up that are not a page: department mode,
// cancel, save-and-unload, the FPOS clean-up, the start-up warnings, and the waiter page.
class PosScreenRules
{
public:
    struct Waiter
    {
        QString code;
        QString name;
    };

    enum class CancelResult { NotLoaded, Refused, Kept, Unloaded, EmptyDeleted };

    PosScreenRules(TFSDM &sdm, TFDM &fdm);

    // TPOS (tables) or FPOS (one running check per waiter and station) for the department.
    bool TposMode(const QString &department);
    // The cancel button: asks first, then forgets the unsaved changes and unloads. A check that
    // was never sent and has no line in the database is deleted; the test is repeated by the
    // deleting statement itself, so lines another station or a handheld wrote meanwhile stay.
    CancelResult CancelCheck();
    // Saves, and unloads only when the save went through: a refused save keeps the check and
    // its new lines on screen to try again.
    bool SaveAndUnload();
    // FPOS exit with "Cikarken Bos Adisyonlari Sil": this station's running check of the waiter
    // goes when it has no lines. The number of checks deleted.
    int DeleteEmptyRunningCheck();
    // "Gelir Grubu Tanımsız Urunler Var Adet :" with the count and the first names; empty when
    // every product has a revenue group.
    QString MissingRevenueGroupText();
    // Outside hotel mode, when the program date is not today's: "Program tarihi " + the program
    // date + " Yenilemek İçin Z Raporu Almak İster misiniz ?". Empty otherwise (a hotel's day is
    // closed by its night audit).
    QString StaleProgramDateQuestion();
    // The waiters of the waiter page (those without a level), by name; notice is set when the
    // department filter leaves none.
    QList<Waiter> LoadWaiters(QString *notice);
    // The code or card typed on the waiter page: the waiter it names, or the message shown.
    bool CheckWaiterCode(const QString &entry, QString *waiterCode, QString *message);
    // The name of a waiter (the code itself when the waiter is not known).
    QString WaiterName(const QString &waiterCode);
    // A waiter tile (or the waiter of the accepted code) takes over the loaded check.
    bool AssignWaiter(const QString &waiterCode);
    // The names of the products by id, for the line grid: one query.
    QHash<qint64, QString> ProductNames();

    // Settings, each read here only.
    bool orderPrintingOn();
    bool confirmCancel();
    bool deleteEmptyOnExit();
    bool waitersOfDepartmentOnly();

private:
    TFSDM &m_sdm;
    TFDM &m_fdm;
};
