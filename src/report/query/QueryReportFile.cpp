/*
 * Reads, parses and writes query report files. The text is one SQL line, then an optional line
 * holding only an integer output kind, then the layout lines. Parse splits the text this way and
 * derives the title and the filterable fields from the layout, and Text joins the parts back with
 * CRLF. The QueryReportFiles functions find a report under RprSS/ or Rpr/, load it with UTF-8 or
 * Windows-1254 decoding, and store the text and layout copies through QSaveFile.
 */
#include "QueryReportFile.h"

#include "SqlDialect.h"
#include "StationFolder.h"
#include "TemplateRenderer.h"
#include "TemplateReport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

QueryReportFile QueryReportFile::Parse(const QString &fileName, const QString &text)
{
    QueryReportFile f;
    f.fileName = fileName;
    // ".SBL" anywhere in the name, in any case, marks a form letter. That changes which lines
    // FindFields reads.
    f.formLetter = fileName.contains(QLatin1String(".SBL"), Qt::CaseInsensitive);
    QStringList lines = TemplateRenderer::splitLines(text);
    if (!lines.isEmpty())
        f.sql = lines.takeFirst().trimmed();
    if (!lines.isEmpty()) {
        QString kind = lines.first();
        // Blanks are removed before toInt, so " 2 " gives 2. A line that is not a number stays as
        // the first layout line, and outputKind keeps its default.
        kind.remove(u' ');
        bool ok = false;
        const int n = kind.toInt(&ok);
        if (ok) {
            f.outputKind = n;
            lines.removeFirst();
        }
    }
    f.layout = lines;
    f.title = FindTitle(f.layout);
    f.fields = FindFields(f.layout, f.formLetter);
    return f;
}

QString QueryReportFile::Text() const
{
    QStringList lines{sql};
    // A negative outputKind writes no kind line.
    if (outputKind >= 0)
        lines.append(QString::number(outputKind));
    lines.append(layout);
    return lines.join(QLatin1String("\r\n"));
}

const QueryField *QueryReportFile::Field(const QString &name) const
{
    for (const QueryField &f : fields) {
        // The lookup ignores case and returns the first matching field.
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

int QueryReportFile::DetailLine() const
{
    // Scans from the bottom, so the last line holding both braces is the detail line. The result
    // is -1 when no line has them.
    for (int i = int(layout.size()) - 1; i >= 0; --i) {
        if (layout[i].contains(u'{') && layout[i].contains(u'}'))
            return i;
    }
    return -1;
}

QString QueryReportFile::FindTitle(const QStringList &layout)
{
    static const char *const marks[] = {"LİSTESİ",
                                        "R A P O R U",
                                        "RAPORU",
                                        "L İ S T E S İ",
                                        "L I S T",
                                        "LIST",
                                        "R E P O R T",
                                        "REPORT"};
    QString title;
    // The loop over lines does not stop at a match, so the last line holding any mark gives the
    // title. The title is empty when no line does.
    for (const QString &line : layout) {
        const QString upper = line.toUpper();
        for (const char *m : marks) {
            if (upper.contains(QString::fromUtf8(m))) {
                title = line.trimmed();
                break;
            }
        }
    }
    return title;
}

QList<QueryField> QueryReportFile::FindFields(const QStringList &layout, bool formLetter)
{
    QList<QueryField> out;
    for (const QString &line : layout) {
        // Other reports read only lines holding both braces, while form letters read every line.
        if (!formLetter && !(line.contains(u'{') && line.contains(u'}')))
            continue;
        int from = 0;
        while (true) {
            const int open = int(line.indexOf(u'[', from));
            if (open < 0)
                break;
            const int close = int(line.indexOf(u']', open + 1));
            if (close < 0)
                break;
            from = close + 1;
            QString name = line.mid(open + 1, close - open - 1);
            // Tags containing "#" never become fields.
            if (name.contains(u'#'))
                continue;
            QueryField field;
            const int colon = int(name.indexOf(u':'));
            // ":N" or ":D" after the name sets the kind, and both characters are removed. Example:
            // "[TUTAR:N]" gives TUTAR as a number.
            if (colon >= 0) {
                const QChar format
                    = colon + 1 < name.size() ? name.at(colon + 1).toUpper() : QChar();
                if (format == u'N')
                    field.kind = QueryField::Kind::Number;
                else if (format == u'D')
                    field.kind = QueryField::Kind::Date;
                name.remove(colon, 2);
            }
            // "~2" and "|2" give the decimals of a number column.
            if (name.size() > 1 && (name.at(0) == u'~' || name.at(0) == u'|')
                && name.at(1).isDigit())
                name.remove(0, 2);
            // The remaining marks and blanks are removed anywhere in the name. Example: "[~2TUTAR
            // ]" gives TUTAR.
            for (const QChar mark : {u'~', u'|', u'>', u'+', u'^', u'$', u' '})
                name.remove(mark);
            name = name.toUpper();
            // Only a plain column name can stand in a condition.
            if (!SqlDialect::isColumnName(name))
                continue;
            bool known = false;
            // For a repeated name the first occurrence is kept, along with its kind.
            for (const QueryField &f : out)
                known = known || f.name == name;
            field.name = name;
            if (!known)
                out.append(field);
        }
    }
    return out;
}

namespace QueryReportFiles {

QString Resolve(const StationFolder &station, const QString &name, bool serverDatabase)
{
    // A name that is not plain resolves to an empty path.
    if (!Report::IsPlainFileName(name))
        return QString();
    // With a server database, a copy in RprSS/ is preferred when it exists. Otherwise the Rpr/
    // path is returned even if that file is missing, and Load then reports it.
    if (serverDatabase) {
        const QString ss = station.path(QStringLiteral("RprSS/") + name);
        if (QFileInfo::exists(ss))
            return ss;
    }
    return station.path(QStringLiteral("Rpr/") + name);
}

bool Load(const QString &path, QueryReportFile *file, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(" Rapor Dosyasi Bulunamadi");
        return false;
    }
    const QByteArray bytes = f.readAll();
    // Files of older sites are in the Turkish Windows code page; ours are UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // The bytes are decoded as UTF-8 first. On any error the whole file is decoded again as
    // Windows-1254, or as Latin-1 when that codec is unavailable.
    if (utf8.hasError()) {
        QStringDecoder cp1254("windows-1254");
        text = cp1254.isValid() ? cp1254.decode(bytes) : QString::fromLatin1(bytes);
    }
    *file = QueryReportFile::Parse(QFileInfo(path).fileName(), text);
    file->path = path;
    return true;
}

bool WriteText(const QString &path, const QString &text, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

bool WriteLayout(const StationFolder &station,
                 const QString &fileName,
                 const QStringList &layout,
                 QString *error)
{
    // A name that is not plain returns false without setting *error.
    if (!Report::IsPlainFileName(fileName))
        return false;
    return WriteText(station.pathForWriting(QStringLiteral("Tsr/") + fileName),
                     layout.join(QLatin1String("\r\n")),
                     error);
}

bool StoreCopies(const StationFolder &station, const QueryReportFile &file, QString *error)
{
    if (!Report::IsPlainFileName(file.fileName))
        return false;
    // && short-circuits, so the layout is written to Tsr/ only after the Rprs/ copy has succeeded.
    return WriteText(
               station.pathForWriting(QStringLiteral("Rprs/") + file.fileName), file.Text(), error)
           && WriteLayout(station, file.fileName, file.layout, error);
}

} // namespace QueryReportFiles
