/*
 * Builds the texts of the generic data form and runs its detail deletion, with no window involved.
 * Most functions only assemble strings. DeleteDetails alone changes data: it deletes through the
 * detail data set while TFSDM's deletingDetails flag is raised.
 */
#include "DataFormRules.h"

#include "TFSDM.h"

#include <QAbstractItemModel>
#include <QStringList>

namespace DataFormRules {

QString OpenFailureQuestion(const QString &error, const QString &dataSetName)
{
    return error + u' ' + dataSetName + openFailedText;
}

bool IsConnectionFailure(const QString &error)
{
    // The match is case-sensitive. The Turkish word must be followed by a blank to count.
    return error.contains(QLatin1String("Connection"))
           || error.contains(QStringLiteral("Bağlantı "));
}

QString StatusText(TDDSet::DataSetState state, ListActivity activity)
{
    // A running open or filter takes precedence over the data set's state, whatever that state is.
    if (activity == ListActivity::Opening)
        return QStringLiteral("Açılıyor");
    if (activity == ListActivity::Filtering)
        return QStringLiteral("Filtreleniyor");
    switch (state) {
    case TDDSet::DataSetState::Inactive:
        return QStringLiteral("Aktif Değil");
    case TDDSet::DataSetState::Edit:
        return QStringLiteral("Düzelt");
    case TDDSet::DataSetState::Insert:
        return QStringLiteral("Yeni Kayıt");
    case TDDSet::DataSetState::Browse:
        break;
    }
    // Browse, and any state value outside the listed cases, gives an empty text.
    return QString();
}

QString ShowSqlText(const QString &listSql,
                    bool detailOpen,
                    const QString &detailSql,
                    bool recordOpen,
                    const QString &recordSql,
                    const QString &databaseName)
{
    QStringList lines;
    lines << listSql;
    lines << (detailOpen ? QStringLiteral("Detay : (Acık) ") : QStringLiteral("Detay : (Kapalı) "))
                 + detailSql;
    lines << (recordOpen ? QStringLiteral("Record : (Acık) ")
                         : QStringLiteral("Record : (Kapalı) "))
                 + recordSql;
    lines << QStringLiteral("DB: ") + databaseName;
    // Lines are joined with carriage returns only, with no line feeds: the four parts give three
    // "\r".
    return lines.join(u'\r');
}

QString
SelectionText(const QAbstractItemModel &model, const QList<int> &rows, const QList<int> &columns)
{
    auto cell = [](QString text) {
        text.replace(u'\t', u' ');
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
        return text;
    };
    QStringList lines;
    QStringList header;
    for (int c : columns)
        header << cell(model.headerData(c, Qt::Horizontal).toString());
    lines << header.join(u'\t');
    for (int r : rows) {
        QStringList line;
        for (int c : columns)
            line << cell(model.index(r, c).data().toString());
        lines << line.join(u'\t');
    }
    // Every line, the last included, ends with "\n". With no rows, the result is the header line
    // followed by "\n".
    return lines.join(u'\n') + u'\n';
}

QString WithLabelOverride(const QString &labels, const QString &labelName, const QString &text)
{
    QString result;
    for (const QString &entry : labels.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(u'=');
        // The test eq > 0 keeps entries that have no "=" or start with "=", unchanged. Every entry
        // for labelName is dropped, so duplicates collapse into the single entry appended at the
        // end. For example, "a=x;b=y;" with ("a", "z") gives "b=y;a=z;".
        if (eq > 0 && entry.left(eq).trimmed() == labelName)
            continue;
        result += entry + u';';
    }
    QString clean = text;
    clean.remove(u';');
    return result + labelName + u'=' + clean + u';';
}

bool DeleteDetails(TFSDM &sdm, TDDSet &detail, const TDDSet *master)
{
    if (!master || !master->Active()) {
        sdm.ShowInfo(noMasterText);
        return false;
    }
    if (!detail.Active())
        return true;
    // Sums over data sets read 0 while rows disappear one by one.
    sdm.deletingDetails = true;
    bool ok = true;
    while (!detail.IsEmpty()) {
        // Each pass moves to the last row and deletes it. Stopping at the first failure keeps the
        // loop from repeating forever on a row that will not go.
        if (!detail.Last() || !detail.Delete()) {
            ok = false;
            break;
        }
    }
    // The flag is cleared on both the success path and the failure path, because break only leaves
    // the loop.
    sdm.deletingDetails = false;
    return ok;
}

} // namespace DataFormRules
