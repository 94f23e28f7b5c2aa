/*
 * Builds two .tnm paths for one form under the station folder, then reads, writes or deletes grid
 * states in the second one. Each state is stored base64-encoded under its view name. The
 * constructor picks the per-user subfolder from a setting. Both the user name and the form name
 * pass through UserFolder first, so neither can add a path separator.
 */
#include "ColumnLayoutStore.h"

#include "IniFile.h"
#include "TFSDM.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

ColumnLayoutStore::ColumnLayoutStore(TFSDM &sdm, const QString &formName)
{
    // The setting defaults to "1", so layouts are per user unless the setting holds some other
    // value.
    const bool perUser
        = sdm.ReadSetting(QStringLiteral("Formlar"),
                          QStringLiteral("Kolon Dizaynlari Kullaniciya Gore Degissin"),
                          QStringLiteral("1"))
          == QLatin1String("1");
    QString folder = QStringLiteral("Tnm/");
    if (perUser)
        folder += UserFolder(sdm.currentUser) + u'/';
    const QString file = UserFolder(formName);
    m_mainPath = sdm.station.path(folder + file + QStringLiteral(".tnm"));
    m_layoutPath = sdm.station.path(folder + file + QStringLiteral("2.tnm"));
}

QString ColumnLayoutStore::UserFolder(const QString &user)
{
    // Names come from the USER table: anything that could leave the folder is replaced.
    QString out;
    for (const QChar c : user.trimmed())
        out += (c.isLetterOrNumber() || c == u'_' || c == u'-') ? c : u'_';
    // Each character that is not a letter, digit, '_' or '-' becomes '_', so "a/b" gives "a_b". A
    // name that is empty after trimming gives "_", so the path never has an empty segment.
    return out.isEmpty() ? QStringLiteral("_") : out;
}

bool ColumnLayoutStore::Save(const QString &view, const QByteArray &state)
{
    // The folder is created first because the per-user subfolder may not exist yet. The file is
    // loaded before setValue so that the entries of other views survive the save.
    QDir().mkpath(QFileInfo(m_layoutPath).absolutePath());
    IniFile ini(m_layoutPath);
    ini.load();
    ini.setValue(view, QStringLiteral("State"), QString::fromLatin1(state.toBase64()));
    return ini.save();
}

QByteArray ColumnLayoutStore::Load(const QString &view) const
{
    IniFile ini(m_layoutPath);
    if (!ini.load())
        return QByteArray();
    return QByteArray::fromBase64(ini.value(view, QStringLiteral("State")).toLatin1());
}

bool ColumnLayoutStore::Reset()
{
    // Also true when no file existed, so a second reset still succeeds.
    return !QFile::exists(m_layoutPath) || QFile::remove(m_layoutPath);
}
