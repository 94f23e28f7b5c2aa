/*
 * Maps relative station paths to absolute ones under a root that is fixed at construction.
 * normalize turns backslashes into slashes and strips leading "./". path() then returns an
 * absolute path unchanged, returns the root for an empty path, and otherwise walks the components
 * and takes the spelling of any existing entry that matches ignoring case. pathForWriting and
 * ensureFolder build on path() and create folders. pathForWriting and protectDatabaseFile narrow
 * the permissions of the DB folder, and protectDatabaseFile also those of a database file and its
 * -wal, -shm and -journal companions.
 */
#include "StationFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

// The root is made absolute against the working directory at construction time and then cleaned,
// so every path built later starts from that fixed folder.
StationFolder::StationFolder(const QString &root)
    : m_root(QDir::cleanPath(QFileInfo(root).absoluteFilePath()))
{}

QString StationFolder::chooseRoot(const QString &homeArgument)
{
    if (!homeArgument.isEmpty())
        return homeArgument;
    const QString env = qEnvironmentVariable("VELMORA_HOME");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

// Only leading "./" pairs are stripped: "././a\\b" becomes "a/b", while a "../" or a "./" in the
// middle stays as written.
QString StationFolder::normalize(const QString &relative)
{
    QString p = relative;
    p.replace(u'\\', u'/');
    while (p.startsWith(QLatin1String("./")))
        p.remove(0, 2);
    return p;
}

// Walks the path component by component; each component takes the spelling of the
// existing entry that matches it ignoring case, so folders written TSR and Tsr both work.
static QString resolveIgnoringCase(const QString &root, const QString &relative)
{
    // SkipEmptyParts makes doubled slashes harmless: "Tsr//x" splits into just two parts.
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    QString current = root;
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        const QString exact = current + u'/' + part;
        // An exact match is tried first, so the folder is listed only when the spelling differs.
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        QString found;
        const QDir dir(current);
        if (dir.exists()) {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot
                                                      | QDir::Hidden | QDir::System);
            // When several entries differ only in case, the first one the listing returns wins.
            for (const QString &entry : entries) {
                if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
            }
        }
        if (found.isEmpty()) {
            // Nothing on disk: the rest is taken as written.
            QStringList rest = parts.mid(i);
            // Example: with root /r holding Tsr but nothing matching the second part,
            // "TSR/NEW.RPF" gives /r/Tsr/NEW.RPF.
            return current + u'/' + rest.join(u'/');
        }
        current += u'/' + found;
    }
    return current;
}

QString StationFolder::path(const QString &relative) const
{
    const QString rel = normalize(relative);
    // The absolute check runs after normalize, so an absolute path comes back with forward slashes
    // but without any case matching.
    if (QDir::isAbsolutePath(rel))
        return rel;
    if (rel.isEmpty())
        return m_root;
    return resolveIgnoringCase(m_root, rel);
}

// The folder of the station's databases; every file in it is the owner's alone.
static bool isDatabaseFolder(const QString &relative)
{
    // Only the first component counts: "db/x.sqlite" and "./DB/a" qualify, "Data/DB/a" does not.
    return StationFolder::normalize(relative)
               .section(u'/', 0, 0, QString::SectionSkipEmpty)
               .compare(QLatin1String("DB"), Qt::CaseInsensitive)
           == 0;
}

static void makeOwnerOnlyFolder(const QString &folder)
{
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString StationFolder::pathForWriting(const QString &relative) const
{
    const QString full = path(relative);
    // Creates the parent folders of the file, not the file itself.
    QDir().mkpath(QFileInfo(full).absolutePath());
    // The permission change goes to the DB folder itself, at whatever depth below it the file
    // lies.
    if (!QDir::isAbsolutePath(normalize(relative)) && isDatabaseFolder(relative))
        makeOwnerOnlyFolder(path(QStringLiteral("DB")));
    return full;
}

bool StationFolder::protectDatabaseFile(const QString &file) const
{
    const QString folder = QDir::cleanPath(path(QStringLiteral("DB")));
    const QFileInfo info(file);
    // Compared as cleaned absolute paths, so only a file directly in DB/ qualifies; a file in a
    // subfolder of DB/ gives false.
    if (QDir::cleanPath(info.absolutePath()) != folder)
        return false;
    makeOwnerOnlyFolder(folder);
    // The empty suffix stands for the database file itself; companions that do not exist are
    // skipped.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString name = info.absoluteFilePath() + QString::fromLatin1(suffix);
        if (QFileInfo::exists(name))
            QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return true;
}

bool StationFolder::ensureFolder(const QString &relative) const
{
    const QString full = path(relative);
    return QDir().mkpath(full);
}
