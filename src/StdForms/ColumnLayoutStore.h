#pragma once

#include <QByteArray>
#include <QString>

class TFSDM;

// Where a generic form keeps the column layouts of its grids ("DBG", "RDBD", "DBD"): per user
// under Tnm/<user>/ while "Formlar" / "Kolon Dizaynlari Kullaniciya Gore Degissin" is on, else
// under Tnm/. Layouts are stored in and read from the "2.tnm" file.
class ColumnLayoutStore
{
public:
    ColumnLayoutStore(TFSDM &sdm, const QString &formName);

    QString LayoutPath() const { return m_layoutPath; }
    QString MainPath() const { return m_mainPath; }

    bool Save(const QString &view, const QByteArray &state);
    QByteArray Load(const QString &view) const;
    // Removes the layout file (the grids go back to their built-in columns).
    bool Reset();

    // A user identifier usable as a folder name.
    static QString UserFolder(const QString &user);

private:
    QString m_mainPath;
    QString m_layoutPath;
};
