/*
 * Maps each department and printer slot to setting keys and reads and writes the printer and its
 * alternate through TFSDM's settings. Keys name the department and the check, invoice or numbered
 * group slot, and each alternate key is the main key plus " Yedek". The section holding them
 * depends on another setting: a shared section, or one prefixed with the station name. Departments
 * come from the DEPART table in code order.
 */
#include "PrinterAssignments.h"

#include "TFSDM.h"

#include <QSqlQuery>

namespace {

// Captions for slots 2 to 12, indexed by slot - 2.
const char *const romans[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI"};

} // namespace

PrinterAssignments::PrinterAssignments(TFSDM &sdm)
    : m_sdm(sdm)
{}

QString PrinterAssignments::Key(const QString &department, int slot)
{
    if (slot == checkSlot)
        return department + QStringLiteral(" Nolu Departman Adisyon Yazıcısı");
    if (slot == invoiceSlot)
        return department + QStringLiteral(" Nolu Departman Fatura Yazıcısı");
    // A group slot is numbered by its group (slot - 1): department "3", slot 2 gives "3 Nolu
    // Departman 1.GrupYazicisi".
    return department + QStringLiteral(" Nolu Departman %1.GrupYazicisi").arg(slot - 1);
}

QString PrinterAssignments::AlternateKey(const QString &department, int slot)
{
    return Key(department, slot) + QStringLiteral(" Yedek");
}

QString PrinterAssignments::SlotCaption(int slot)
{
    if (slot == checkSlot)
        return QStringLiteral("Adisyon Yazıcısı");
    if (slot == invoiceSlot)
        return QStringLiteral("Fatura Yazıcısı");
    // Valid for slots 2 to 12; slot 2 gives "I. Siparis Çiktisi Yazicisi".
    return QString::fromLatin1(romans[slot - 2]) + QStringLiteral(". Siparis Çiktisi Yazicisi");
}

bool PrinterAssignments::PerStation()
{
    // Only the exact value "1" turns per-station storage on; the default is "0".
    return m_sdm.ReadSetting(QStringLiteral("Yazici Ayarlari"),
                             QStringLiteral("Yazicilar Bilgisayar Ismine Gore Tanimlansin"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

QString PrinterAssignments::Section()
{
    // The section changes with PerStation(), so reads and saves made under different settings land
    // in different sections.
    return PerStation() ? m_sdm.stationName + QStringLiteral(" Yazici Ayarlari")
                        : QStringLiteral("Yazici Ayarlari");
}

bool PrinterAssignments::RawMode()
{
    // Any value other than "0" counts as raw mode.
    return m_sdm.ReadSetting(
               QStringLiteral("Printer"), QStringLiteral("Dos Çıktısı Kullan"), QStringLiteral("0"))
           != QLatin1String("0");
}

QList<PrinterAssignments::Department> PrinterAssignments::Departments()
{
    QList<Department> list;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT KODU,ADI FROM DEPART ORDER BY KODU"));
    // An inactive query yields an empty list; codes are trimmed so key names stay stable.
    while (q.isActive() && q.next())
        list << Department{q.value(0).toString().trimmed(), q.value(1).toString()};
    return list;
}

PrinterAssignments::Assignment PrinterAssignments::Read(const QString &department, int slot)
{
    // The section is read once so the main and alternate keys come from the same section.
    const QString section = Section();
    return {m_sdm.ReadSetting(section, Key(department, slot), QString()),
            m_sdm.ReadSetting(section, AlternateKey(department, slot), QString())};
}

void PrinterAssignments::Save(const QString &department, const QList<Assignment> &entries)
{
    const QString section = Section();
    // Writes at most slotCount slots; a shorter list writes only its own slots, and values are
    // trimmed.
    for (int slot = 0; slot < slotCount && slot < entries.size(); ++slot) {
        m_sdm.WriteSetting(section, Key(department, slot), entries.at(slot).printer.trimmed());
        m_sdm.WriteSetting(
            section, AlternateKey(department, slot), entries.at(slot).alternate.trimmed());
    }
}
