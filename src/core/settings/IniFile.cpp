/*
 * Keeps an INI file as its list of raw lines, so a rewrite changes only the lines it touches.
 * load() checks every line and refuses the whole file on one bad line. Lookups scan that list on
 * each call: the first matching section, then its keys up to the next header. setValue edits or
 * inserts a single line. save() joins the lines with the line ending the file was read with;
 * nothing reaches the disk between load() and save().
 */
#include "IniFile.h"

#include "TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

IniFile::IniFile(const QString &path)
    : m_path(path)
{}

bool IniFile::exists() const
{
    return QFileInfo::exists(m_path);
}

bool IniFile::isSectionLine(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    // "[" alone fails the size check and "[Name" without "]" fails below. Text after "]" is
    // ignored, so "[A] ; note" is section "A".
    if (t.size() < 2 || !t.startsWith(u'['))
        return false;
    const int close = t.indexOf(u']');
    if (close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool IniFile::isKeyLine(const QString &line, QString *key, QString *value)
{
    const int eq = line.indexOf(u'=');
    // eq <= 0 rejects both a line without '=' and one starting with '=', which would have no key.
    if (eq <= 0)
        return false;
    const QString k = line.left(eq).trimmed();
    // Keeps a bracketed line that holds an '=' from being taken as a key.
    if (k.isEmpty() || k.startsWith(u'['))
        return false;
    if (key)
        *key = k;
    if (value) {
        QString v = line.mid(eq + 1).trimmed();
        // Only one pair of enclosing quotes is stripped: "\"a b\"" gives a b, while a lone quote
        // stays.
        if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

bool IniFile::load()
{
    m_lines.clear();
    m_error.clear();
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1 okunamadı: %2").arg(m_path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A NUL byte marks binary content; such a file is refused instead of being split into lines.
    if (bytes.contains('\0')) {
        m_error = QStringLiteral("%1 bir INI dosyası değil.").arg(m_path);
        return false;
    }
    // One CRLF anywhere makes save() end every line with CRLF.
    m_crlf = bytes.contains("\r\n");
    QString text = TextEncoding::decodeSiteText(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    m_lines = text.split(u'\n');
    // A final line ending leaves an empty last item; dropping it keeps each load and save round
    // trip from adding a blank line.
    if (!m_lines.isEmpty() && m_lines.constLast().isEmpty())
        m_lines.removeLast();
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString t = m_lines.at(i).trimmed();
        if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
            continue;
        if (isSectionLine(t, nullptr) || isKeyLine(t, nullptr, nullptr))
            continue;
        m_error = QStringLiteral("%1: satır %2 anlaşılamadı: %3")
                      .arg(m_path)
                      .arg(i + 1)
                      .arg(t.left(60));
        // The lines are emptied on failure, so no partial content remains to be written back.
        m_lines.clear();
        return false;
    }
    return true;
}

int IniFile::findSection(const QString &section) const
{
    QString name;
    for (int i = 0; i < m_lines.size(); ++i) {
        // The first matching header wins; a repeated section later in the file is never read or
        // changed.
        if (isSectionLine(m_lines.at(i), &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString &key) const
{
    QString k;
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const QString &line = m_lines.at(i);
        if (isSectionLine(line, nullptr))
            break;
        const QString t = line.trimmed();
        // Commented-out keys such as ";Port=1" are skipped, so they are neither found nor
        // overwritten.
        if (t.startsWith(u';') || t.startsWith(u'#'))
            continue;
        if (isKeyLine(line, &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString IniFile::value(const QString &section, const QString &key, bool *found) const
{
    if (found)
        *found = false;
    const int s = findSection(section);
    if (s < 0)
        return QString();
    const int k = findKey(s, key);
    if (k < 0)
        return QString();
    QString v;
    isKeyLine(m_lines.at(k), nullptr, &v);
    if (found)
        *found = true;
    return v;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // A value never spans lines in this layout.
    QString v = value;
    v.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString line = key + u'=' + v;
    int s = findSection(section);
    if (s < 0) {
        // A blank line separates the new section from the previous text unless the file already
        // ends blank.
        if (!m_lines.isEmpty() && !m_lines.constLast().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(u'[' + section + u']');
        m_lines.append(line);
        return;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        m_lines[k] = line;
        return;
    }
    // Append after the last non-blank line of the section.
    int insertAt = s + 1;
    // Trailing blanks of the section stay after the new key. With "[A]", "x=1", "", "[B]",
    // insertAt ends at 2, so the new key comes right after x=1 and before the blank.
    for (int i = s + 1; i < m_lines.size(); ++i) {
        if (isSectionLine(m_lines.at(i), nullptr))
            break;
        if (!m_lines.at(i).trimmed().isEmpty())
            insertAt = i + 1;
    }
    m_lines.insert(insertAt, line);
}

QStringList IniFile::sections() const
{
    QStringList out;
    QString name;
    for (const QString &line : m_lines)
        if (isSectionLine(line, &name))
            out << name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    QString k;
    for (int i = s + 1; i < m_lines.size(); ++i) {
        if (isSectionLine(m_lines.at(i), nullptr))
            break;
        const QString t = m_lines.at(i).trimmed();
        if (t.startsWith(u';') || t.startsWith(u'#'))
            continue;
        if (isKeyLine(m_lines.at(i), &k, nullptr))
            out << k;
    }
    return out;
}

bool IniFile::save(bool ownerOnly)
{
    // The folder is made first so the first save into a new station folder can open its file.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("%1 yazılamadı: %2").arg(m_path, file.errorString());
        return false;
    }
    const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = m_lines.join(eol);
    if (!m_lines.isEmpty())
        text += eol;
    file.write(text.toUtf8());
    // QSaveFile writes to a temporary file and only commit() replaces the target, so a failed
    // write leaves the old file as it was.
    if (!file.commit()) {
        m_error = QStringLiteral("%1 yazılamadı: %2").arg(m_path, file.errorString());
        return false;
    }
    if (ownerOnly)
        QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}
