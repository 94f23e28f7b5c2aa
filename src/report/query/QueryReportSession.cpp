/*
 * Holds one filter form's report and runs it. Load fills m_file through the service, and
 * InitialRows and InitialOutputKind give the form its starting state. Prepare builds and runs the
 * statement and also fills m_context with the filter description and title that the renderer
 * reads. RenderLines and RenderLetters therefore turn an Outcome from Prepare on the same session
 * into text, and Clear empties the context when the form closes. BrowseValue reruns the report's
 * SQL to move a value box to its neighbouring value. Load comes first, since most methods read
 * m_file.
 */
#include "QueryReportSession.h"

#include "QuerySqlText.h"
#include "SqlText.h"
#include "TFSDM.h"
#include "TemplateRenderer.h"
#include "TemplateReport.h"
#include "TemplateSettings.h"

#include <QFileInfo>

#include <algorithm>

QueryReportSession::QueryReportSession(TFSDM &sdm)
    : m_sdm(sdm)
    , m_service(sdm)
{}

bool QueryReportSession::Load(const QString &nameOrPath)
{
    return m_service.Load(nameOrPath, &m_file);
}

QList<FilterRow> QueryReportSession::InitialRows()
{
    // Starts with rowCount (7) empty rows.
    QList<FilterRow> rows(rowCount);
    FilterRow branch;
    if (m_service.BranchRow(m_file, &branch)) {
        // The row already on SUBEID, else the first free one.
        int at = -1;
        // All rows are still empty here, so the first free row found is row 0.
        for (int i = 0; i < rowCount && at < 0; ++i) {
            if (rows[i].field.isEmpty())
                at = i;
        }
        if (at >= 0)
            rows[at] = branch;
    }
    FilterRow stock;
    // The stock count date goes to row 1 unless that row is locked. The branch row sits at row 0,
    // so the two do not meet.
    if (m_service.StockCountRow(m_file, &stock) && !rows[1].locked)
        rows[1] = stock;
    return rows;
}

int QueryReportSession::InitialOutputKind() const
{
    // A file without a kind (-1) starts at 0.
    int kind = m_file.outputKind < 0 ? 0 : m_file.outputKind;
    // Kind 7 needs the report's layout file in FR3/; without it, kind 2 is used instead.
    if (kind == 7
        && !QFileInfo::exists(m_sdm.station.path(QStringLiteral("FR3/")
                                                 + Report::ReportLayoutFileName(m_file.fileName))))
        kind = 2;
    // Values above 7 are cut to 7, so 9 becomes 7.
    return std::clamp(kind, 0, 7);
}

int QueryReportSession::LinesPerPage()
{
    bool ok = false;
    const int n = m_sdm
                      .ReadStationSetting(QStringLiteral("Printer"),
                                          QStringLiteral("Windows Çıktısında Satır Sayısı"),
                                          QStringLiteral("75"))
                      .toInt(&ok);
    // A missing, non-numeric, zero or negative setting gives 75.
    return ok && n > 0 ? n : 75;
}

void QueryReportSession::SetLinesPerPage(int lines)
{
    m_sdm.WriteStationSetting(QStringLiteral("Printer"),
                              QStringLiteral("Windows Çıktısında Satır Sayısı"),
                              QString::number(lines));
}

QueryReportSession::Outcome QueryReportSession::Prepare(const QueryRequest &request,
                                                        const std::function<bool(int)> &progress)
{
    Outcome out;
    // A copy, so that the start condition is filled in without touching the caller's request. A
    // branch condition the caller already gave is kept.
    QueryRequest r = request;
    if (r.branchCondition.isEmpty())
        r.branchCondition = m_service.StartCondition(m_file.sql);
    out.build = m_service.Build(m_file, r);
    if (!out.build.ok) {
        m_sdm.ShowError(out.build.error);
        return out;
    }
    // Rights are checked on the built SQL, after the filters are in. RightsAllow has already shown
    // its message.
    if (!m_service.RightsAllow(out.build.sql))
        return out;
    if (out.build.layoutChanged) {
        QString error;
        // The changed layout is written to Tsr/ again for the text engine. A write error is not
        // shown and the run goes on.
        QueryReportFiles::WriteLayout(m_sdm.station, m_file.fileName, out.build.layout, &error);
    }
    if (m_sdm.reportShowSqlWithFilters)
        m_sdm.ShowInfo(out.build.sql);
    if (!QuerySqlText::IsQuery(out.build.sql)) {
        // A statement that changes data: only for users above level 5, after the system
        // password, and never through the read-only run.
        if (m_service.RunStatement(out.build.sql))
            m_sdm.ShowInfo(QStringLiteral("İşlem Başarıyla Tamamlandı"));
        // The outcome stays not ok even after a successful statement, so the caller renders
        // nothing.
        return out;
    }
    // Both description fields get the same text. The renderer reads them later from m_context.
    m_context.filterDescription = out.build.description;
    m_context.listConditions = out.build.description;
    m_context.reportTitle = m_file.title;
    m_sdm.ui.setBusy(true);
    QueryRunResult run = m_service.Run(out.build.sql, progress);
    m_sdm.ui.setBusy(false);
    // A cancel returns without any message.
    if (run.cancelled) {
        out.cancelled = true;
        return out;
    }
    if (!run.ok) {
        m_sdm.ShowError(run.error);
        return out;
    }
    out.data = std::move(run.data);
    // Kinds are corrected before anything renders the data.
    ApplyLayoutKinds(m_file, *out.data);
    out.ok = true;
    return out;
}

// Only fields the layout names can change. A Date field gets ColumnKind::Date unless its column
// already has a date part. A Number field gets ColumnKind::Float unless it is already a number
// kind.
void QueryReportSession::ApplyLayoutKinds(const QueryReportFile &file, MemoryDataSet &data)
{
    QList<MemoryDataSet::Field> fields;
    bool changed = false;
    for (int i = 0; i < data.fieldCount(); ++i) {
        ColumnKind kind = data.fieldKind(i);
        if (const QueryField *f = file.Field(data.fieldName(i))) {
            if (f->kind == QueryField::Kind::Date && !hasDatePart(kind)) {
                kind = ColumnKind::Date;
                changed = true;
            } else if (f->kind == QueryField::Kind::Number && !isNumberKind(kind)) {
                kind = ColumnKind::Float;
                changed = true;
            }
        }
        fields.append({data.fieldName(i), kind});
    }
    // With nothing to change, the data set is left as it is, cursor included.
    if (!changed)
        return;
    // A new set is built with the corrected kinds and receives every row's values as they are. It
    // then replaces data, and the cursor is put back on the first row.
    MemoryDataSet retyped(fields);
    for (data.first(); !data.atEnd(); data.next()) {
        QVariantList row;
        for (int i = 0; i < data.fieldCount(); ++i)
            row.append(data.value(i));
        retyped.appendRow(row);
    }
    data = std::move(retyped);
    data.first();
}

QStringList QueryReportSession::RenderLines(const Outcome &outcome, QString *error)
{
    RenderOptions options = TemplateSettings::ReadRenderOptions(m_sdm);
    TemplateRenderer renderer(options, m_context);
    MemoryDataSet *data = outcome.data.get();
    // A normal report renders the whole data set in one pass, passing it for both data arguments.
    if (!m_file.formLetter) {
        const auto result = renderer.renderLines(m_file.fileName, outcome.build.layout, data, data);
        if (!result.ok && error)
            *error = result.error;
        return result.lines;
    }
    QStringList lines;
    // For a form letter, the letters are joined one after another into one list, with nothing
    // added between them.
    for (const QStringList &letter : RenderLetters(outcome, error))
        lines.append(letter);
    return lines;
}

QList<QStringList> QueryReportSession::RenderLetters(const Outcome &outcome, QString *error)
{
    // Render options are read again on each call.
    RenderOptions options = TemplateSettings::ReadRenderOptions(m_sdm);
    TemplateRenderer renderer(options, m_context);
    MemoryDataSet *data = outcome.data.get();
    QList<QStringList> letters;
    // An outcome without data, for example one that never ran, gives no letters.
    if (!data)
        return letters;
    // The layout once for every row.
    QList<MemoryDataSet::Field> fields;
    for (int i = 0; i < data->fieldCount(); ++i)
        fields.append({data->fieldName(i), data->fieldKind(i)});
    for (data->first(); !data->atEnd(); data->next()) {
        // Each letter gets a one-row data set, so the layout sees only that row.
        MemoryDataSet one(fields);
        QVariantList row;
        for (int i = 0; i < data->fieldCount(); ++i)
            row.append(data->value(i));
        one.appendRow(row);
        const auto result = renderer.renderLines(m_file.fileName, outcome.build.layout, &one, &one);
        if (!result.ok) {
            if (error)
                *error = result.error;
            // The first failure stops the loop. The letters rendered before it are returned, with
            // the error set. The cursor of data is left wherever the loop stopped.
            break;
        }
        letters.append(result.lines);
    }
    return letters;
}

QDate QueryReportSession::StepDate(const QString &current, int days, const QDate &programDate)
{
    QDate d;
    // An empty or unparsable value gives the program date itself, not stepped. Otherwise the
    // parsed date moves by days, so -1 gives the day before.
    if (current.trimmed().isEmpty() || !QueryBuilder::ParseDate(current, &d))
        return programDate;
    return d.addDays(days);
}

bool QueryReportSession::BrowseValue(
    const QString &field, const QString &current, bool previous, QString *value, QString *name)
{
    // The name is joined into SQL text, so it must be a plain column name.
    const QString column = field.trimmed().toUpper();
    if (!SqlDialect::isColumnName(column))
        return false;
    QueryBuilder builder(m_sdm.DB.dialect(), m_sdm.ProgramDate());
    QString sql = builder.Rewrite(m_file.sql);
    const QuerySqlText::Range order = QuerySqlText::OuterOrderBy(sql);
    // The report becomes a subquery whose order is set by the browse statement, so its own outer
    // ORDER BY is removed.
    if (order.start >= 0)
        sql.remove(order.start, order.end - order.start);
    // The value is a quoted text literal by default. Date and Number fields go through the
    // builder's Literal instead, and a value it cannot convert ends the browse.
    QString literal = QuotedSql(current), error;
    if (const QueryField *f = m_file.Field(column)) {
        if (f->kind != QueryField::Kind::Text
            && !builder.Literal(f->kind, current, &literal, &error))
            return false;
    }
    // For field CODE with value 100 and previous false, this builds "SELECT TBL1.CODE AS XYZALANI,
    // TBL1.* FROM (report) TBL1 WHERE TBL1.CODE > literal ORDER BY TBL1.CODE", followed by a
    // one-row limit. previous uses "<" and DESC, so the nearest smaller value comes first.
    const QString browse
        = QStringLiteral("SELECT TBL1.") + column + QStringLiteral(" AS XYZALANI, TBL1.* FROM (")
          + sql + QStringLiteral(") TBL1 WHERE TBL1.") + column
          + (previous ? QStringLiteral(" < ") : QStringLiteral(" > ")) + literal
          + QStringLiteral(" ORDER BY TBL1.") + column
          + (previous ? QStringLiteral(" DESC") : QString()) + SqlDialect::limitClause(1);
    // A statement containing USER or CONFIG anywhere, in any case and even inside a name such as
    // USERCODE, is dropped without running.
    if (browse.contains(QLatin1String("USER"), Qt::CaseInsensitive)
        || browse.contains(QLatin1String("CONFIG"), Qt::CaseInsensitive))
        return false;
    QueryRunResult run = m_service.Run(browse);
    if (!run.ok || !run.data)
        return false;
    run.data->first();
    // No row means there is no neighbour in that direction.
    if (run.data->atEnd())
        return false;
    *value = run.data->value(0).toString();
    name->clear();
    // The name comes from the first of three columns found in the result. For column CARI those
    // are CARIADI, CARINAME, then ADI. If none is found, the name stays empty.
    for (const QString &n :
         {column + QStringLiteral("ADI"), column + QStringLiteral("NAME"), QStringLiteral("ADI")}) {
        const int i = run.data->fieldIndex(n);
        if (i >= 0) {
            *name = run.data->value(i).toString();
            break;
        }
    }
    return true;
}

void QueryReportSession::Clear()
{
    // Only the context is cleared; the loaded file stays.
    m_context.filterDescription.clear();
    m_context.listConditions.clear();
    m_context.reportTitle.clear();
}
