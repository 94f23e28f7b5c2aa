/*
 * Copies the layouts bundled in the program's resources into the station's Tsr folder, one file
 * for each layout that is missing there.
 */
#include "DefaultLayouts.h"

#include "StationFolder.h"

#include <QFile>
#include <QFileInfo>

namespace DefaultLayouts {

QStringList Names()
{
    return {QStringLiteral("ADISYON.RPF"),
            QStringLiteral("SIPARIS.RPF"),
            QStringLiteral("TPFatura.RPF"),
            QStringLiteral("SayfaKes.RPF")};
}

QStringList InstallDefaultLayouts(const StationFolder &station)
{
    QStringList copied;
    if (!station.ensureFolder(QStringLiteral("Tsr")))
        return copied;
    for (const QString &name : Names()) {
        const QString relative = QStringLiteral("Tsr/") + name;
        // An existing file is left as it is, so layouts edited at the site survive later installs.
        if (QFileInfo::exists(station.path(relative)))
            continue;
        QFile shipped(QStringLiteral(":/velmora/layouts/") + name);
        QFile target(station.pathForWriting(relative));
        // A layout that cannot be read, or whose target cannot be created, is skipped without a
        // report. Only complete writes are counted as copied.
        if (!shipped.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
            continue;
        const QByteArray bytes = shipped.readAll();
        if (target.write(bytes) == bytes.size())
            copied.append(name);
    }
    return copied;
}

} // namespace DefaultLayouts
