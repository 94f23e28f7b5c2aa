/*
 * A window over the LANGCAPT caption table, built on TFStdDev. The constructor points the
 * inherited grid dataset at the table and its sort order, then gives each column a heading.
 * ADetayExecute works on the current grid row: after a confirmation it issues one UPDATE per
 * non-empty LANGn column, keyed on that row's CAPTION. It then filters the grid down to the rows
 * it touched.
 */
#include "TFDilCeviri.h"

#include "GridFilter.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "TFSDM.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

TFDilCeviri::TFDilCeviri(TFSDM &sdm, QWidget *parent)
    : TFStdDev(sdm, parent)
{
    setObjectName(QStringLiteral("FDilCeviri"));
    setWindowTitle(QStringLiteral("Dil Çeviri Tablosu"));
    // The grid is sorted by form, then component, so all captions of one form sit together.
    tDBG->eTableName = QStringLiteral("LANGCAPT");
    tDBG->eOrder = QStringLiteral("FORMNAME,COMPNAME");
    // Each pair maps a database column to its grid heading. The column names are plain ASCII and
    // are read as Latin-1, while the headings are read as UTF-8.
    const QList<QPair<const char *, const char *>> labels = {{"LANGID", "LangID"},
                                                             {"FORMNAME", "Form Name"},
                                                             {"COMPNAME", "Comp Name"},
                                                             {"CAPTION", "Caption"},
                                                             {"LANG1", "English"},
                                                             {"LANG2", "German"},
                                                             {"LANG3", "Russian"},
                                                             {"LANG4", "Ek Dil 1"},
                                                             {"LANG5", "Ek Dil 2"}};
    for (const auto &l : labels)
        SetFieldLabel(QString::fromLatin1(l.first), QString::fromUtf8(l.second));
    MnTumAlanlar = MenuForm->addAction(QStringLiteral("Tüm Alanları Ekle"));
    MnTumAlanlar->setObjectName(QStringLiteral("MnTumAlanlar"));
    // What it should add is not settled yet; the entry waits switched off.
    MnTumAlanlar->setEnabled(false);
    // The inherited detail action is relabelled to name what the ADetayExecute override does.
    ADetay->setText(QStringLiteral("Tüm Formlara Uygula"));
}

void TFDilCeviri::ADetayExecute()
{
    // The command works only on an open, non-empty dataset, and only when CheckBrowseMode
    // succeeds.
    if (!tDBG->Active() || tDBG->IsEmpty() || !tDBG->CheckBrowseMode())
        return;
    const QString caption = tDBG->FieldByName(QStringLiteral("CAPTION")).AsString();
    // The question names the caption; answering no leaves the table untouched.
    if (!m_sdm.AskYesNo(QStringLiteral("Tüm Formlarda ") + caption
                        + QStringLiteral("  Çevrilecektir. Onaylayınız")))
        return;
    // The column name is built from n, so n=3 gives LANG3. An empty value is skipped, which means
    // the other rows keep their own text for that language rather than being blanked.
    for (int n = 1; n <= 5; ++n) {
        const QString column = QStringLiteral("LANG") + QString::number(n);
        const QString value = tDBG->FieldByName(column).AsString();
        if (value.isEmpty())
            continue;
        // The WHERE clause matches the caption exactly, so the current row is rewritten with its
        // own value too. Both the value and the caption pass through QuotedSql before they join
        // the statement.
        m_sdm.RunSql(QStringLiteral("UPDATE LANGCAPT SET ") + column + u'=' + QuotedSql(value)
                     + QStringLiteral(" WHERE CAPTION=") + QuotedSql(caption));
    }
    // A single Equal criterion on CAPTION leaves only the rows that the updates reached.
    GridFilter filter;
    filter.criteria << GridFilter::Criterion{QStringLiteral("CAPTION"),
                                             ColumnKind::Text,
                                             GridFilter::Operator::Equal,
                                             caption,
                                             QVariant()};
    SetGridFilter(filter);
}
