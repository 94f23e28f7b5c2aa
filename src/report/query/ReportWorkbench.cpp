/*
 * Splits the workbench editor's text into an SQL first line and layout lines, builds layout
 * templates, SELECT lines and structure listings, and infers result column kinds.
 * ReportWorkbenchService does the work that touches TFSDM. Run rewrites the statement with
 * QueryBuilder, checks the rewritten text against IsRefused and the user's rights, then either
 * runs a non-query statement or reads a query through QueryReportService. The save methods check
 * the file name, user level, password or confirmation, depending on the method, before writing
 * under the station folder. SaveDesign and OpenDesign share an INI layout in RprX/: the SQL and
 * field order under "Rapor Tasarim", and each field's pixel width under "Grid".
 */
#include "ReportWorkbench.h"

#include "IniFile.h"
#include "QueryBuilder.h"
#include "QueryReportFile.h"
#include "QueryReportService.h"
#include "QuerySqlText.h"
#include "TFSDM.h"
#include "TemplateRenderer.h"
#include "TemplateReport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace ReportWorkbench {

// When splitLines gives no lines the result is empty; otherwise only the first line is trimmed.
QString SqlLine(const QString &editorText)
{
    const QStringList lines = TemplateRenderer::splitLines(editorText);
    return lines.isEmpty() ? QString() : lines.first().trimmed();
}

// Everything after the first line, untrimmed, so the layout keeps its leading blanks.
QStringList LayoutLines(const QString &editorText)
{
    QStringList lines = TemplateRenderer::splitLines(editorText);
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

// With no lines the SQL becomes the only line. The result is always joined with '\n', whatever
// breaks the input had.
QString WithSqlLine(const QString &editorText, const QString &sql)
{
    QStringList lines = TemplateRenderer::splitLines(editorText);
    if (lines.isEmpty())
        lines.append(sql);
    else
        lines[0] = sql;
    return lines.join(u'\n');
}

bool IsRefused(const QString &sql)
{
    // A plain substring test with no word boundaries, so a column such as USERID or a comment
    // holding CONFIG also refuses the statement.
    if (sql.contains(QLatin1String("USER"), Qt::CaseInsensitive)
        || sql.contains(QLatin1String("CONFIG"), Qt::CaseInsensitive))
        return true;
    // FOLYOISL is also matched as a substring; only then is the DELETE/UPDATE word search done.
    if (!sql.contains(QLatin1String("FOLYOISL"), Qt::CaseInsensitive))
        return false;
    // Any DELETE or UPDATE word in a statement naming the folio lines, wherever it stands
    // (a WITH before it, a comment in front).
    static const QRegularExpression write(QStringLiteral("\\b(DELETE|UPDATE)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return write.match(sql).hasMatch();
}

int ColumnWidth(const GridColumn &column)
{
    // Examples: 100 pixels gives 12; 200 pixels gives 20, not 25; a 13-character name raises any
    // smaller width to 15.
    int w = column.pixels >= 168 ? 20 : column.pixels / 8;
    return std::max(w, int(column.name.size()) + 2);
}

// Example: a whole-number column ADET at width 12 gives inner ">ADET:N" (7 chars) padded to 10, so
// "[>ADET:N   ]" is 12 chars. A Date column TARIH gives "TARIH:D".
QString Placeholder(const GridColumn &column, int width)
{
    QString inner = column.name;
    if (isWholeNumberKind(column.kind)) {
        inner = u'>' + inner + QStringLiteral(":N");
    } else if (column.kind == ColumnKind::Float || column.kind == ColumnKind::Currency) {
        inner = u'$' + inner + QStringLiteral(":N");
    } else if (column.kind == ColumnKind::Date || column.kind == ColumnKind::DateTime) {
        inner += QStringLiteral(":D");
    }
    // The brackets count in the width; a long name widens its column rather than lose marks.
    return u'[' + inner.leftJustified(std::max(width - 2, int(inner.size()))) + u']';
}

// Each shown column adds its caption, a dash run and its placeholder, all the same width and each
// after one blank, so the three lines stay aligned. The detail line is wrapped in braces.
QStringList TemplateLines(const QList<GridColumn> &columns)
{
    QString captions;
    QString underline;
    QString detail = QStringLiteral("{");
    for (const GridColumn &c : columns) {
        // Hidden columns and columns of 7 pixels or fewer are left out of all three lines.
        if (!c.visible || c.pixels <= 7)
            continue;
        const QString placeholder = Placeholder(c, ColumnWidth(c));
        const int w = int(placeholder.size());
        const QString caption = c.caption.isEmpty() ? c.name : c.caption;
        // The caption is cut to the placeholder width so it never pushes later columns right.
        captions += u' ' + caption.left(w).leftJustified(w);
        underline += u' ' + QString(w, u'-');
        detail += u' ' + placeholder;
    }
    detail += u'}';
    // Header lines are right-aligned to the caption line's width, with at least 60. Example:
    // "Tarih" padded to 12, then ": [BUGUN   ]" makes 24 chars, so at width 60 it gets 36 leading
    // blanks.
    const int width = std::max(int(captions.size()), 60);
    const auto right = [width](const QString &caption, const QString &placeholder) {
        return (caption.leftJustified(12) + QStringLiteral(": ") + placeholder)
            .rightJustified(width);
    };
    return {QString(),
            QStringLiteral("Velmora"),
            right(QStringLiteral("Tarih"), QStringLiteral("[BUGUN   ]")),
            right(QStringLiteral("Saat"), QStringLiteral("[BUSAAT]")),
            right(QStringLiteral("Alındığı T."), QStringLiteral("[GTARIH  ]")),
            QString(),
            QString(25, u' ') + QStringLiteral("............      LİSTESİ"),
            QString(),
            QString(),
            captions,
            underline,
            detail};
}

// Starts from the data set's own kinds. A known column of the same name, compared
// case-insensitively, overrides it, and the last match wins.
QList<ColumnKind> ResultKinds(OutputDataSet &data, const QList<ColumnInfo> &known)
{
    QList<ColumnKind> out;
    for (int i = 0; i < data.fieldCount(); ++i) {
        ColumnKind kind = data.fieldKind(i);
        for (const ColumnInfo &c : known) {
            if (c.name.compare(data.fieldName(i), Qt::CaseInsensitive) == 0)
                kind = c.kind;
        }
        out.append(kind);
    }
    QList<int> wholes(out.size(), 0), decimals(out.size(), 0), others(out.size(), 0);
    // Reads every row, and only for Text or Memo columns, counting whole, decimal and other
    // non-null values.
    for (data.first(); !data.atEnd(); data.next()) {
        for (int i = 0; i < out.size(); ++i) {
            if (out[i] != ColumnKind::Text && out[i] != ColumnKind::Memo)
                continue;
            const QVariant v = data.value(i);
            if (v.isNull())
                continue;
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
                ++wholes[i];
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                ++decimals[i];
                break;
            default:
                ++others[i];
            }
        }
    }
    // Rewinds so the caller reads the data from its first row.
    data.first();
    for (int i = 0; i < out.size(); ++i) {
        // Any non-number value keeps Text or Memo, as does a column of only nulls. Examples: 3 and
        // 4.5 give Float; 3 and 7 give Integer; 3 and "x" stay Text.
        if ((out[i] != ColumnKind::Text && out[i] != ColumnKind::Memo) || others[i] > 0)
            continue;
        if (decimals[i] > 0)
            out[i] = ColumnKind::Float;
        else if (wholes[i] > 0)
            out[i] = ColumnKind::Integer;
    }
    return out;
}

QString SelectLine(const QString &table, const QStringList &fields, const QString &sortField)
{
    // Example: ("STOK", {"KOD","AD"}, "KOD") gives "SELECT KOD,AD FROM STOK WHERE 1=1  ORDER BY
    // KOD", with two blanks before ORDER.
    QString sql = QStringLiteral("SELECT ")
                  + (fields.isEmpty() ? QStringLiteral("*") : fields.join(u','))
                  + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE 1=1 ");
    if (!sortField.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + sortField;
    return sql;
}

QString TypeName(const ColumnInfo &column)
{
    // Blob falls through, as does any value not listed, and gives "UnKnown". Text carries its
    // size, e.g. "String(30)".
    switch (column.kind) {
    case ColumnKind::Text:
        return QStringLiteral("String(") + QString::number(column.size) + u')';
    case ColumnKind::SmallInt:
        return QStringLiteral("SmallInt");
    case ColumnKind::Integer:
        return QStringLiteral("Integer");
    case ColumnKind::BigInt:
        return QStringLiteral("LargeInt");
    case ColumnKind::Flag:
        return QStringLiteral("Boolean");
    case ColumnKind::Float:
    case ColumnKind::Currency:
        return QStringLiteral("Float");
    case ColumnKind::Date:
    case ColumnKind::DateTime:
    case ColumnKind::Time:
        return QStringLiteral("Date");
    case ColumnKind::AutoInc:
        return QStringLiteral("AutoNumber");
    case ColumnKind::Memo:
        return QStringLiteral("Memo");
    case ColumnKind::Blob:
        break;
    }
    return QStringLiteral("UnKnown");
}

QStringList TableStructure(const QList<ColumnInfo> &columns)
{
    // Names are padded to 20 so the types line up; leftJustified does not cut, so a longer name
    // pushes its type right.
    QStringList out{QStringLiteral("Field Name          Field Type ")};
    for (const ColumnInfo &c : columns)
        out.append(c.name.leftJustified(20) + TypeName(c));
    return out;
}

QString JoinLines(const QString &text)
{
    QString out = text;
    // Each break character becomes its own blank, so "\r\n" turns into two blanks.
    for (const QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::ParagraphSeparator)})
        out.replace(c, u' ');
    return out;
}

QString FromTable(const QString &sql)
{
    // Matches the first FROM anywhere, even inside a text or a sub-query, with an optional opening
    // double quote. Example: from "stok" s gives STOK.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+\"?([A-Za-z0-9_]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(sql);
    return m.hasMatch() ? m.captured(1).toUpper() : QString();
}

QString DefaultTitle(const QString &sql)
{
    const QString table = FromTable(sql);
    // Example: "select * from stok" gives "STOK Listesi".
    return table.isEmpty() ? QString() : table + QStringLiteral(" Listesi");
}

} // namespace ReportWorkbench

ReportWorkbenchService::ReportWorkbenchService(TFSDM &sdm)
    : m_sdm(sdm)
{}

QString ReportWorkbenchService::Prepared(const QString &sql) const
{
    // The rewrite uses the database dialect and the program date; the input is trimmed first.
    QueryBuilder builder(m_sdm.DB.dialect(), m_sdm.ProgramDate());
    return builder.Rewrite(sql.trimmed());
}

ReportWorkbenchService::RunOutcome
ReportWorkbenchService::Run(const QString &sql, const std::function<bool(int)> &progress)
{
    RunOutcome out;
    // A statement that rewrites to nothing returns ok false without a message.
    const QString text = Prepared(sql);
    if (text.isEmpty())
        return out;
    // The guard looks at the text as it will run, after the rewrites.
    if (ReportWorkbench::IsRefused(text)) {
        m_sdm.ShowError(QStringLiteral("Bu tablolarla bu islemler yapilamaz"));
        return out;
    }
    QueryReportService reports(m_sdm);
    // The rights check comes before any statement runs, on both paths.
    if (!reports.RightsAllow(text))
        return out;
    // Anything that is not a single SELECT or WITH statement, including several statements, takes
    // this path. ok is set but query stays false.
    if (!QuerySqlText::IsQuery(text)) {
        if (!reports.RunStatement(text))
            return out;
        m_sdm.ShowInfo(QStringLiteral("İşlem Başarıyla Tamamlandı"));
        out.ok = true;
        return out;
    }
    // Only queries are logged, with their first 100 characters.
    m_sdm.WriteActivityLog(
        QStringLiteral("UPDDEL"), QString(), QStringLiteral("SQL"), text.left(100));
    out.result = reports.Run(text, progress);
    out.query = true;
    // A cancelled run returns quietly; query stays true so the caller knows a run was made.
    if (!out.result.ok) {
        if (!out.result.cancelled)
            m_sdm.ShowError(out.result.error);
        return out;
    }
    out.ok = true;
    return out;
}

QString ReportWorkbenchService::ScratchName() const
{
    // Up to 8 characters of the trimmed user code; "Rapor" when IsPlainFileName rejects them.
    const QString name = m_sdm.currentUser.trimmed().left(8);
    return Report::IsPlainFileName(name) ? name : QStringLiteral("Rapor");
}

QString ReportWorkbenchService::SaveScratch(const QString &editorText)
{
    // Unlike SaveAs there is no level or password check, and the scratch file is overwritten each
    // time.
    const QString path = m_sdm.station.pathForWriting(QStringLiteral("Rpr/") + ScratchName());
    QString error;
    if (!QueryReportFiles::WriteText(path, editorText, &error)) {
        m_sdm.ShowError(error);
        return QString();
    }
    return path;
}

QString ReportWorkbenchService::SaveAs(const QString &name, const QString &editorText)
{
    const QString fileName = name.trimmed();
    if (!Report::IsPlainFileName(fileName)) {
        m_sdm.ShowError(fileName + QStringLiteral(" : Geçersiz Dosya Adı"));
        return QString();
    }
    // The level is checked before the password prompt, so a user at level 5 or below is never
    // asked for it.
    if (m_sdm.userLevel <= 5) {
        m_sdm.ShowError(QStringLiteral("Yetki Seviyeniz Rapor Değiştirmeye Yetmiyor."));
        return QString();
    }
    if (!m_sdm.AskSystemPassword())
        return QString();
    // The trimmed name is returned, not the path.
    const QString path = m_sdm.station.pathForWriting(QStringLiteral("Rpr/") + fileName);
    QString error;
    if (!QueryReportFiles::WriteText(path, editorText, &error)) {
        m_sdm.ShowError(error);
        return QString();
    }
    m_sdm.ShowInfo(QStringLiteral("Yaptığınız Değişiklikler Kaydedildi."));
    return fileName;
}

bool ReportWorkbenchService::SaveDesign(const QString &title,
                                        const QString &sql,
                                        const QList<ReportWorkbench::GridColumn> &columns)
{
    const QString name = title.trimmed();
    if (name.isEmpty()) {
        m_sdm.ShowWarning(QStringLiteral("Lütfen Rapor Adını/Başlığını Giriniz"));
        return false;
    }
    if (!Report::IsPlainFileName(name)) {
        m_sdm.ShowError(name + QStringLiteral(" : Geçersiz Dosya Adı"));
        return false;
    }
    if (!m_sdm.AskYesNo(name + QStringLiteral(" Adlı Rapor Tasarımı Saklanacak ; Emin misiniz ?")))
        return false;
    // An existing design needs a second confirmation before it is overwritten.
    const QString path = m_sdm.station.pathForWriting(QStringLiteral("RprX/") + name);
    if (QFileInfo::exists(path)
        && !m_sdm.AskYesNo(
            name + QStringLiteral(" Eski Tasarımın Üzerine Kopyalanacak ; Emin misiniz ?")))
        return false;
    IniFile ini(path);
    // The old layout is replaced, not merged.
    ini.setValue(QStringLiteral("Rapor Tasarim"), QStringLiteral("SQL"), sql);
    QStringList order;
    for (const ReportWorkbench::GridColumn &c : columns) {
        order.append(c.name);
        // A hidden column is saved with width 0; OpenDesign reads 0 as hidden. Kind and caption
        // are not saved, so reopened columns are Text with no caption.
        ini.setValue(QStringLiteral("Grid"), c.name, QString::number(c.visible ? c.pixels : 0));
    }
    ini.setValue(QStringLiteral("Rapor Tasarim"), QStringLiteral("Alanlar"), order.join(u','));
    if (!ini.save()) {
        m_sdm.ShowError(ini.error());
        return false;
    }
    return true;
}

bool ReportWorkbenchService::OpenDesign(const QString &title,
                                        QString *sql,
                                        QList<ReportWorkbench::GridColumn> *columns)
{
    const QString name = title.trimmed();
    // A name that is not plain gives an empty path, reported with the same not-found message.
    const QString path = Report::IsPlainFileName(name)
                             ? m_sdm.station.path(QStringLiteral("RprX/") + name)
                             : QString();
    IniFile ini(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !ini.load()) {
        m_sdm.ShowError(name + QStringLiteral(" Rapor Dosyasi Bulunamadi"));
        return false;
    }
    *sql = ini.value(QStringLiteral("Rapor Tasarim"), QStringLiteral("SQL"));
    columns->clear();
    // Field order comes from "Alanlar", skipping empty entries. A field missing from "Grid" reads
    // as 0 and so opens hidden.
    const QStringList order = ini.value(QStringLiteral("Rapor Tasarim"), QStringLiteral("Alanlar"))
                                  .split(u',', Qt::SkipEmptyParts);
    for (const QString &field : order) {
        ReportWorkbench::GridColumn c;
        c.name = field;
        c.pixels = ini.value(QStringLiteral("Grid"), field).toInt();
        c.visible = c.pixels > 0;
        columns->append(c);
    }
    return true;
}

QStringList ReportWorkbenchService::SavedDesigns() const
{
    // Lists files from the reading path, sorted ignoring case.
    const QDir folder(m_sdm.station.path(QStringLiteral("RprX")));
    return folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QStringList ReportWorkbenchService::Tables()
{
    // Tables and views are merged and sorted without removing duplicates.
    QStringList out = m_sdm.DB.tables() + m_sdm.DB.views();
    out.sort(Qt::CaseInsensitive);
    return out;
}

QList<ColumnInfo> ReportWorkbenchService::Fields(const QString &table)
{
    // Only a name the database lists is used in a statement.
    const QString name = table.trimmed().toUpper();
    // The match ignores case, and the upper-cased name is what reaches the database. Each call
    // reads the table list again.
    if (name.isEmpty() || !Tables().contains(name, Qt::CaseInsensitive))
        return {};
    return m_sdm.DB.columns(name);
}

bool ReportWorkbenchService::AllowGridEditing()
{
    // Level 6 or below is refused, one level stricter than SaveAs.
    if (m_sdm.userLevel <= 6) {
        m_sdm.ShowWarning(QStringLiteral("Yetki Seviyeni Yetersiz !"));
        return false;
    }
    if (!m_sdm.AskSystemPassword()) {
        m_sdm.ShowWarning(QStringLiteral("Şifreyi Bilmiyorsunuz !"));
        return false;
    }
    return true;
}
