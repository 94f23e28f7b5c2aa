/*
 * Writes a data set to a timestamped .xlsx under the station's Excel/ folder with
 * ExcelExport::WriteWorkbook. It then either opens the file through the replaceable openFile
 * callback or shows its path in the status line. Both public exports go through write, which
 * collects the company name, the current time and the background colours from TFSDM and marks the
 * UI busy during the write. CopyFields turns a list's fields into an in-memory data set that can
 * then go through the same path.
 */
#include "ExcelOutput.h"

#include "MemoryDataSet.h"
#include "OutputDataSet.h"
#include "TDDSet.h"
#include "TFSDM.h"

#include <QDesktopServices>
#include <QUrl>

ExcelOutput::ExcelOutput(TFSDM &sdm)
    : m_sdm(sdm)
{
    // This is only the default opener. If openFile is left null, write shows the path instead of
    // opening the file.
    openFile = [](const QString &path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
}

QString ExcelOutput::TargetPath(const QString &title) const
{
    QString name;
    // The title is cut to 60 characters. Every character other than a letter, digit, blank, '-' or
    // '_' becomes '_', so "Kasa/Banka" gives "Kasa_Banka".
    for (const QChar c : title.trimmed().left(60)) {
        name += (c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_') ? c : QChar(u'_');
    }
    // An empty or all-blank title falls back to a fixed name, so the file name never starts with
    // "-".
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Velmora");
    // The second-resolution stamp keeps two exports of the same title from sharing a path, unless
    // they fall within the same second.
    const QString stamp = m_sdm.clock.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return m_sdm.station.pathForWriting(QStringLiteral("Excel/") + name.trimmed() + u'-' + stamp
                                        + QStringLiteral(".xlsx"));
}

QString ExcelOutput::write(OutputDataSet &data,
                           const QList<ExcelExport::Column> &columns,
                           const QString &title,
                           const QString &sheet,
                           bool open)
{
    ExcelExport::Options options;
    options.companyName = m_sdm.SqlLookup(QStringLiteral("SELECT OTEL FROM OTEL")).trimmed();
    options.now = m_sdm.clock.now();
    options.backgroundColours = m_sdm.excelBackgroundColors;
    const QString path = TargetPath(title);
    QString error;
    m_sdm.ui.setBusy(true);
    const bool ok
        = ExcelExport::WriteWorkbook(path, data, columns, title, sheet, options, &error, progress);
    m_sdm.ui.setBusy(false);
    if (!ok) {
        m_sdm.ShowError(error);
        return QString();
    }
    // The file is opened only when that was asked for and an opener is set. Otherwise the path is
    // shown, so the user can still find the file.
    if (open && openFile)
        openFile(path);
    else
        m_sdm.ShowStatus(path);
    return path;
}

QString ExcelOutput::ExportToExcel(OutputDataSet &data,
                                   const QList<ExcelExport::Column> &visible,
                                   const QString &title)
{
    return write(data, visible, title, title, true);
}

QString ExcelOutput::ExportDetailToExcel(OutputDataSet &data, const QString &title)
{
    // Rewinds first, so that atEnd reflects whether the whole set is empty rather than a position
    // left over from earlier reading.
    data.first();
    if (data.atEnd()) {
        m_sdm.ShowError(QStringLiteral("Gönderilecek Kayıt Yok ! "));
        return QString();
    }
    const bool saveOnly = m_sdm.ReadSetting(QStringLiteral("Excel"),
                                            QStringLiteral("Exceli Açmadan Kaydet"),
                                            QStringLiteral("0"))
                          == QLatin1String("1");
    return write(data, ExcelExport::AllColumns(data), title, QStringLiteral("Velmora"), !saveOnly);
}

std::unique_ptr<MemoryDataSet>
ExcelOutput::CopyFields(TDDSet &set, const QList<int> &fields, QList<ExcelExport::Column> *columns)
{
    auto data = std::make_unique<MemoryDataSet>();
    QList<int> kept;
    for (const int f : fields) {
        // Out-of-range indices, secret fields and blob fields are skipped. A column's index is
        // therefore its position among the kept fields, not the field number. For example, fields
        // {3, 5, 7} with field 5 secret give columns 0 and 1 for fields 3 and 7.
        if (f < 0 || f >= set.FieldCount() || set.Fields(f).IsSecret() || set.Fields(f).IsBlob())
            continue;
        const TDDField &field = set.Fields(f);
        data->addField(field.FieldName(), field.DataType());
        // columns must not be null. New entries are appended after whatever it already holds.
        columns->append({int(kept.size()), field.DisplayLabel(), field.DataType()});
        kept.append(f);
    }
    for (int r = 0; r < set.RecordCount(); ++r) {
        QVariantList row;
        for (const int f : kept)
            row.append(set.ValueAt(r, f));
        data->appendRow(row);
    }
    return data;
}
