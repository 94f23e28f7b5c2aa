#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

// An INI file in the plain Windows layout: "[Section]" lines and "key=value" lines, keys and
// sections compared without regard to case, keys with blanks and Turkish letters written as
// they are. Comments and the order of lines survive a rewrite. Files are read as UTF-8 or,
// failing that, code page 1254, and written as UTF-8.
class IniFile
{
public:
    explicit IniFile(const QString &path);

    // Reads the file. A missing file is an empty file (true). Unreadable bytes or a line that is
    // neither a section, a key, a comment nor blank make it false with a message in error().
    bool load();
    QString error() const { return m_error; }
    bool exists() const;

    // The value of a key; found tells whether the key is present (an empty value counts).
    QString value(const QString &section, const QString &key, bool *found = nullptr) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    // Writes the whole file at once (never half-written). ownerOnly restricts it to its owner.
    bool save(bool ownerOnly = false);

private:
    int findSection(const QString &section) const;
    int findKey(int sectionLine, const QString &key) const;
    static bool isSectionLine(const QString &line, QString *name);
    static bool isKeyLine(const QString &line, QString *key, QString *value);

    QString m_path;
    QStringList m_lines;
    QString m_error;
    bool m_crlf = false;
};
