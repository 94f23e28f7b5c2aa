#pragma once

#include <QList>
#include <QString>

class StationFolder;

// The record print forms of the older generic forms: the section "Raporlar" of the form's
// definition file (Tnm/ + the first 8 letters of the form name + ".tnm") lists them as
// name = layout file.
namespace RecordPrintForms {

struct Entry
{
    QString name;
    QString file;
};

// The definition file relative to the station folder; empty for a name that is not plain.
QString DefinitionFile(const QString &formName);

// The print forms in the order of the file. An empty section gets the entry
// form name + " Formu" = form name, written back. False with the reason when the file cannot be
// read or written.
bool Read(const StationFolder &station,
          const QString &formName,
          QList<Entry> *entries,
          QString *error);

// "Yazdır" / "FRF Dizaynı Kullan" of the definition file (written with "1" when missing): the
// older report layout (FRF/) rather than the text layout.
bool UseFrfLayout(const StationFolder &station, const QString &formName);

// A layout file of an entry that stays inside its folder; empty when it would leave it.
QString LayoutFile(const Entry &entry);

} // namespace RecordPrintForms
