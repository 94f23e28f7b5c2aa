#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TFSDM;

// Which printer prints what for a department: the guest check, the invoice and the order slips
// of each preparation group (1 to 11), each with an alternate printer used when the first one
// fails. Stored in "Yazici Ayarlari", or per station when the installation says so.
class PrinterAssignments
{
public:
    static constexpr int groupCount = 11;
    // Slots: 0 the check printer, 1 the invoice printer, 2.. the order printers of groups 1..11.
    static constexpr int slotCount = 2 + groupCount;
    static constexpr int checkSlot = 0;
    static constexpr int invoiceSlot = 1;
    static int groupSlot(int group) { return 1 + group; }

    struct Department
    {
        QString code;
        QString name;
    };
    struct Assignment
    {
        QString printer;
        QString alternate;
    };

    explicit PrinterAssignments(TFSDM &sdm);

    static QString Key(const QString &department, int slot);
    static QString AlternateKey(const QString &department, int slot);
    static QString SlotCaption(int slot);

    // True: assignments are kept per station.
    bool PerStation();
    QString Section();
    // True: the raw printer list is offered (else the page printers).
    bool RawMode();

    QList<Department> Departments();
    Assignment Read(const QString &department, int slot);
    // Writes every slot of the department (empty values too, so a cleared printer is cleared).
    void Save(const QString &department, const QList<Assignment> &entries);

private:
    TFSDM &m_sdm;
};
