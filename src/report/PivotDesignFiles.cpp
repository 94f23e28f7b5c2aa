/*
 * Keeps each window's cross-table designs as files under the station folder, in "Cross/" plus the
 * form name. Every function first builds the folder through Folder, which checks the form name and
 * creates the folders when missing, so even List and Exists can create them. A file name must also
 * pass Report::IsPlainFileName before any path is made from it. Save writes Pivot::Design::toJson
 * text through QSaveFile, and Load reads it back with Design::fromJson, putting the file name in
 * front of any error.
 */
#include "PivotDesignFiles.h"

#include "StationFolder.h"
#include "TemplateReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace PivotDesignFiles {

namespace {

const QString root = QStringLiteral("Cross");

QString invalid(const QString &name)
{
    return name + QStringLiteral(" : Geçersiz Dosya Adı");
}

} // namespace

QString Folder(const StationFolder &station, const QString &formName)
{
    if (!Report::IsPlainFileName(formName))
        return QString();
    const QString relative = root + u'/' + formName;
    // The root is ensured before the window's folder inside it.
    station.ensureFolder(root);
    station.ensureFolder(relative);
    return station.path(relative);
}

QStringList List(const StationFolder &station, const QString &formName)
{
    const QString folder = Folder(station, formName);
    if (folder.isEmpty())
        return {};
    // Sorted by name ignoring case, files only.
    return QDir(folder).entryList(
        {QStringLiteral("*") + suffix}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString FileName(const QString &typed, QString *error)
{
    const QString name = typed.trimmed();
    // The trimmed name is checked, but the error quotes the text as typed.
    if (name.isEmpty() || !Report::IsPlainFileName(name)) {
        *error = invalid(typed);
        return QString();
    }
    // The ending is compared ignoring case: "Satis" becomes "Satis.CRS", while "satis.crs" is kept
    // as it is.
    return name.endsWith(suffix, Qt::CaseInsensitive) ? name : name + suffix;
}

bool Exists(const StationFolder &station, const QString &formName, const QString &fileName)
{
    const QString folder = Folder(station, formName);
    return !folder.isEmpty() && Report::IsPlainFileName(fileName)
           && QFileInfo::exists(QDir(folder).filePath(fileName));
}

bool Save(const StationFolder &station,
          const QString &formName,
          const QString &fileName,
          const Pivot::Design &design,
          QString *error)
{
    const QString folder = Folder(station, formName);
    if (folder.isEmpty() || !Report::IsPlainFileName(fileName)) {
        *error = invalid(folder.isEmpty() ? formName : fileName);
        return false;
    }
    // Written whole or not at all: an old design is never left half overwritten.
    QSaveFile file(QDir(folder).filePath(fileName));
    // A failed open, write or commit leaves any existing file as it was; commit replaces it only
    // after the whole text was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(design.toJson()) < 0 || !file.commit()) {
        *error = fileName + QStringLiteral(" : ") + file.errorString();
        return false;
    }
    return true;
}

bool Load(const StationFolder &station,
          const QString &formName,
          const QString &fileName,
          Pivot::Design *design,
          QString *error)
{
    const QString folder = Folder(station, formName);
    if (folder.isEmpty() || !Report::IsPlainFileName(fileName)) {
        *error = invalid(folder.isEmpty() ? formName : fileName);
        return false;
    }
    QFile file(QDir(folder).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = fileName + QStringLiteral(" : ") + file.errorString();
        return false;
    }
    // The parse error from fromJson is kept and prefixed with the file name.
    if (!Pivot::Design::fromJson(file.readAll(), design, error)) {
        *error = fileName + QStringLiteral(" : ") + *error;
        return false;
    }
    return true;
}

} // namespace PivotDesignFiles
