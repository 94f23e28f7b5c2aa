/*
 * Manages the .FR3 layouts kept per form under RPRTSR/ plus the form name. Each operation first
 * checks the form and file names with Report::IsPlainFileName, then resolves the folder through
 * Folder, which creates it when it is missing. Copy and Delete try counters from 1 to 9999 and use
 * the first target name that does not exist yet. Delete moves the file into SIL/ rather than
 * removing it. A failure fills *error and returns empty or false.
 */
#include "FormReportFiles.h"

#include "StationFolder.h"
#include "TemplateReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace FormReportFiles {

namespace {

// Both names must pass. The message names the file even when it is the form name that failed.
bool checkNames(const QString &formName, const QString &name, QString *error)
{
    if (Report::IsPlainFileName(formName) && Report::IsPlainFileName(name))
        return true;
    *error = name + QStringLiteral(" : Geçersiz Dosya Adı");
    return false;
}

} // namespace

QString Folder(const StationFolder &station, const QString &formName)
{
    if (!Report::IsPlainFileName(formName))
        return QString();
    const QString relative = QStringLiteral("RPRTSR/") + formName;
    // Each level is ensured in turn, the parent first and then the form's folder, before the path
    // is returned.
    station.ensureFolder(QStringLiteral("RPRTSR"));
    station.ensureFolder(relative);
    return station.path(relative);
}

QStringList List(const StationFolder &station, const QString &formName)
{
    const QString folder = Folder(station, formName);
    if (folder.isEmpty())
        return {};
    // Both spellings of the extension are matched. IgnoreCase sorts the names without regard to
    // letter case.
    return QDir(folder).entryList({QStringLiteral("*.FR3"), QStringLiteral("*.fr3")},
                                  QDir::Files,
                                  QDir::Name | QDir::IgnoreCase);
}

QString
Copy(const StationFolder &station, const QString &formName, const QString &name, QString *error)
{
    if (!checkNames(formName, name, error))
        return QString();
    const QDir dir(Folder(station, formName));
    const QFileInfo info(name);
    // Example: "Fatura.fr3" gives the base "Fatura" and the suffix ".fr3", so the first free copy
    // is "Fatura Kopya 1.fr3". A name without an extension gets no trailing dot.
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 1; n < 10000; ++n) {
        const QString target
            = info.completeBaseName() + QStringLiteral(" Kopya ") + QString::number(n) + suffix;
        // A taken name moves on to the next counter.
        if (QFileInfo::exists(dir.filePath(target)))
            continue;
        if (!QFile::copy(dir.filePath(name), dir.filePath(target))) {
            *error = name + QStringLiteral(" Kopyalanamadı");
            return QString();
        }
        return target;
    }
    // Once all 9999 names are taken the result is empty and *error is left as it was.
    return QString();
}

QString
Delete(const StationFolder &station, const QString &formName, const QString &name, QString *error)
{
    if (!checkNames(formName, name, error))
        return QString();
    QDir dir(Folder(station, formName));
    // SIL is created inside the form's folder when missing.
    dir.mkpath(QStringLiteral("SIL"));
    for (int n = 1; n < 10000; ++n) {
        // Example: "Fatura.fr3" goes to "SIL/Fatura.fr3 Sil-1", keeping its full name, or to
        // "Sil-2" when that name already exists.
        const QString target
            = QStringLiteral("SIL/") + name + QStringLiteral(" Sil-") + QString::number(n);
        if (QFileInfo::exists(dir.filePath(target)))
            continue;
        if (!QFile::rename(dir.filePath(name), dir.filePath(target))) {
            *error = name + QStringLiteral(" Silinemedi");
            return QString();
        }
        return target;
    }
    return QString();
}

bool Rename(const StationFolder &station,
            const QString &formName,
            const QString &name,
            const QString &newName,
            QString *error)
{
    // Only the new name is trimmed, and it is checked after trimming.
    QString target = newName.trimmed();
    if (!checkNames(formName, name, error) || !checkNames(formName, target, error))
        return false;
    const QString suffix = QFileInfo(name).suffix();
    // Example: renaming "A.fr3" to "B" gives "B.fr3", while "B.txt" is kept exactly as typed.
    if (QFileInfo(target).suffix().isEmpty() && !suffix.isEmpty())
        target += u'.' + suffix;
    const QDir dir(Folder(station, formName));
    // An existing target is refused rather than overwritten.
    if (QFileInfo::exists(dir.filePath(target))) {
        *error = target + QStringLiteral(" Zaten Var");
        return false;
    }
    if (!QFile::rename(dir.filePath(name), dir.filePath(target))) {
        *error = name + QStringLiteral(" Adı Değiştirilemedi");
        return false;
    }
    return true;
}

} // namespace FormReportFiles
