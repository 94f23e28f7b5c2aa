/*
 * Reads the record print form list and the layout switch from a form's definition INI file in the
 * station folder, writing a default whenever one is missing. DefinitionFile gives the relative
 * path, Read and UseFrfLayout both load it through StationFolder::pathForWriting, and LayoutFile
 * screens a listed layout name before use.
 */
#include "RecordPrintForms.h"

#include "IniFile.h"
#include "StationFolder.h"
#include "TemplateReport.h"

namespace RecordPrintForms {

namespace {

const QString section = QStringLiteral("Raporlar");

} // namespace

QString DefinitionFile(const QString &formName)
{
    // The name is cut to 8 characters before the plain-name check, so only the cut name has to
    // pass it.
    const QString name = formName.trimmed().left(8);
    if (!Report::IsPlainFileName(name))
        return QString();
    return QStringLiteral("Tnm/") + name + QStringLiteral(".tnm");
}

bool Read(const StationFolder &station,
          const QString &formName,
          QList<Entry> *entries,
          QString *error)
{
    entries->clear();
    const QString relative = DefinitionFile(formName);
    if (relative.isEmpty()) {
        *error = formName + QStringLiteral(" : Geçersiz Dosya Adı");
        return false;
    }
    IniFile ini(station.pathForWriting(relative));
    if (!ini.load()) {
        *error = ini.error();
        return false;
    }
    QStringList keys = ini.keys(section);
    if (keys.isEmpty()) {
        // The keys are read again after saving, so the entries come from the file as written.
        ini.setValue(section, formName.trimmed() + QStringLiteral(" Formu"), formName.trimmed());
        if (!ini.save()) {
            *error = ini.error();
            return false;
        }
        keys = ini.keys(section);
    }
    for (const QString &key : std::as_const(keys))
        entries->append({key, ini.value(section, key).trimmed()});
    return true;
}

bool UseFrfLayout(const StationFolder &station, const QString &formName)
{
    const QString relative = DefinitionFile(formName);
    // An unusable name or an unreadable file counts as the FRF layout, and so does a missing key,
    // whether or not writing its default succeeds.
    if (relative.isEmpty())
        return true;
    IniFile ini(station.pathForWriting(relative));
    if (!ini.load())
        return true;
    bool found = false;
    const QString value
        = ini.value(QStringLiteral("Yazdır"), QStringLiteral("FRF Dizaynı Kullan"), &found);
    if (!found) {
        ini.setValue(
            QStringLiteral("Yazdır"), QStringLiteral("FRF Dizaynı Kullan"), QStringLiteral("1"));
        ini.save();
        return true;
    }
    // Only the text "1", with blanks trimmed, selects the FRF layout; "0", "yes" and "true" do
    // not.
    return value.trimmed() == u"1";
}

QString LayoutFile(const Entry &entry)
{
    return Report::IsPlainFileName(entry.file) ? entry.file.trimmed() : QString();
}

} // namespace RecordPrintForms
