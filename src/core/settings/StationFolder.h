#pragma once

#include <QString>

// The station folder: the files a station keeps for itself (Database.Ini, Tsr/, DB/, Errors/...).
// Relative paths use '/' ('\' written by older sites is accepted); an existing file is found
// whatever the case of its name, so "TSR/ADISYON.RPF" finds "Tsr/Adisyon.rpf".
class StationFolder
{
public:
    explicit StationFolder(const QString &root);

    // --home DIR, else $VELMORA_HOME, else the user's application data folder.
    static QString chooseRoot(const QString &homeArgument);

    QString root() const { return m_root; }

    // The absolute path of a relative one: the existing entry that matches it ignoring case
    // where there is one, else the path as written under the root.
    QString path(const QString &relative) const;
    // Like path(), and creates the folders on the way to the file.
    QString pathForWriting(const QString &relative) const;
    // Creates a folder under the root when missing; true when it exists afterwards.
    bool ensureFolder(const QString &relative) const;

    // The database files of a station are its owner's alone, like Database.Ini: a database file
    // inside the DB/ folder (and its write-ahead log and journal) becomes 0600 and the folder
    // 0700. A file elsewhere is left as its owner set it; false when it is not in DB/.
    bool protectDatabaseFile(const QString &file) const;

    static QString normalize(const QString &relative);

private:
    QString m_root;
};
