/*
 * Reads, creates and removes the FORMLAR rows that describe generic forms. It also derives label
 * overrides, group tabs and the implementing class from them. Every statement is built as text,
 * with each value passed through QuotedSql. ReadOrInsert inserts a row from the built definition
 * only when none exists. FillDefaults then fills empty titles and the row limit. AdoptDateField
 * and Remove write to the table afterwards.
 */
#include "FormDefinition.h"

#include "ListConditions.h"
#include "SqlDialect.h"
#include "SqlText.h"
#include "TFSDM.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

QString text(const QSqlQuery &q, const char *name)
{
    // A missing or NULL column reads as an empty string, because an invalid or null QVariant
    // converts to an empty text. Values are trimmed.
    return q.value(QString::fromLatin1(name)).toString().trimmed();
}

int number(const QSqlQuery &q, const char *name, int fallback = 0)
{
    const QVariant v = q.value(QString::fromLatin1(name));
    // The fallback applies only to a null value. A NULL MAXKAYIT takes the station's listRowLimit,
    // while a stored 0 stays 0 until FillDefaults.
    return v.isNull() ? fallback : v.toInt();
}

} // namespace

bool FormDefinition::Read(TFSDM &sdm, const QString &formName, FormDefinition *d)
{
    auto q
        = sdm.OpenSql(QStringLiteral("SELECT * FROM FORMLAR WHERE FORMADI=") + QuotedSql(formName));
    // Only the first matching row is used. A failed query and a missing row both return false
    // before d is touched.
    if (!q || !q->next())
        return false;
    d->formName = text(*q, "FORMADI");
    d->caption = text(*q, "CAPTION");
    d->windowState = number(*q, "WSTATE", 1);
    d->maxRecords = number(*q, "MAXKAYIT", sdm.listRowLimit);
    d->listTitle = text(*q, "LBASLIK");
    d->recordTitle = text(*q, "KBASLIK");
    d->detailTitle = text(*q, "DBASLIK");
    d->listEditable = number(*q, "LGIRIS") == 1;
    d->detailEditable = number(*q, "DGIRIS") == 1;
    d->dateField = text(*q, "TARIHALANI");
    d->groupField = text(*q, "TABALAN");
    d->groupTabWidth = number(*q, "TABGENISLIK");
    d->groupSql = text(*q, "TABSQL");
    // TABS is the one text read without trimming, so its blanks reach GroupTabs.
    d->groupTabs = q->value(QStringLiteral("TABS")).toString();
    d->tableName = text(*q, "ETABLENAME");
    d->columns = text(*q, "ECOLUMNS");
    d->order = text(*q, "EORDER");
    d->requiredFields = text(*q, "ZORUNLUALAN");
    d->labels = text(*q, "ETIKETLER");
    d->detailTable = text(*q, "DETAYTABLO");
    d->masterKey = text(*q, "MASTERKEY");
    d->detailKey = text(*q, "DETAYKEY");
    d->className = text(*q, "CLASSNAME");
    d->width = number(*q, "WIDTH");
    d->height = number(*q, "HEIGHT");
    const QVariant design = q->value(QStringLiteral("TASARIMAKTIF"));
    // A NULL TASARIMAKTIF allows design. Only a stored value other than 1 forbids it.
    d->designAllowed = design.isNull() || design.toInt() == 1;
    d->recordPanelKept = number(*q, "KAYITSAYFASIAKTIF") == 1;
    d->filter = text(*q, "EFILTER");
    return true;
}

QString FormDefinition::InsertSql(const FormDefinition &d)
{
    const QString n = QStringLiteral(",");
    // The caption is written both as CAPTION and as all three titles. Each text is cut to its
    // column length, for example the order to 15 characters. Any window state other than 2 is
    // written as 1.
    return QStringLiteral("INSERT INTO FORMLAR (FORMADI, TASARIMAKTIF,CAPTION, WSTATE, MAXKAYIT, "
                          "LBASLIK, KBASLIK, DBASLIK, LGIRIS, DGIRIS, ETABLENAME, EFILTER, "
                          "ECOLUMNS, EORDER,WIDTH,HEIGHT,TARIHALANI )VALUES (")
           + QuotedSql(d.formName.left(50)) + QStringLiteral(",1,") + QuotedSql(d.caption.left(50))
           + n + QString::number(d.windowState == 2 ? 2 : 1) + n + QString::number(d.maxRecords) + n
           + QuotedSql(d.caption.left(50)) + n + QuotedSql(d.caption.left(50)) + n
           + QuotedSql(d.caption.left(50)) + n + QString::number(d.listEditable ? 1 : 0) + n
           + QString::number(d.detailEditable ? 1 : 0) + n + QuotedSql(d.tableName.left(50)) + n
           + QuotedSql(d.filter.left(150)) + n + QuotedSql(d.columns.left(100)) + n
           + QuotedSql(d.order.left(15)) + n + QString::number(d.width) + n
           + QString::number(d.height) + n + QuotedSql(d.dateField.left(15)) + u')';
}

bool FormDefinition::Insert(TFSDM &sdm) const
{
    return sdm.RunSql(InsertSql(*this));
}

FormDefinition FormDefinition::ReadOrInsert(TFSDM &sdm, const FormDefinition &built)
{
    FormDefinition d;
    if (Read(sdm, built.formName, &d))
        return d;
    // First opening: the form writes its own definition from what it was built with.
    d = built;
    d.Insert(sdm);
    // Reading back gives d the values as the database stored them, such as the cut texts. If the
    // insert or the read fails, d stays equal to built, because Read writes d only after it finds
    // a row.
    Read(sdm, built.formName, &d);
    // Reached when the name that was read back trims to empty. Name, caption and limit are then
    // taken from built.
    if (d.formName.isEmpty()) {
        d.formName = built.formName;
        d.caption = built.caption;
        d.maxRecords = built.maxRecords;
    }
    return d;
}

void FormDefinition::FillDefaults(const QString &windowCaption, int rowLimit)
{
    // Each empty title takes the caption on its own. For example, if only KBASLIK was empty, only
    // the record title becomes the caption.
    for (QString *title : {&listTitle, &recordTitle, &detailTitle}) {
        if (title->isEmpty())
            *title = windowCaption;
    }
    // Zero or negative limits, including a stored MAXKAYIT of 0, fall back to rowLimit.
    if (maxRecords <= 0)
        maxRecords = rowLimit;
}

bool FormDefinition::AdoptDateField(TFSDM &sdm,
                                    const QString &toolbarField,
                                    const QHash<QString, ColumnKind> &listColumns)
{
    const QString field = toolbarField.trimmed().toUpper();
    // The lookup uses the upper-cased name, so it matches only if listColumns is keyed in upper
    // case. An existing date field is never replaced.
    if (!dateField.isEmpty() || !SqlDialect::isPlainName(field) || !listColumns.contains(field))
        return false;
    dateField = field;
    // The result of the update is ignored. The field is adopted in memory even when the write
    // fails.
    sdm.RunSql(QStringLiteral("UPDATE FORMLAR SET TARIHALANI=") + QuotedSql(field)
               + QStringLiteral(" WHERE FORMADI=") + QuotedSql(formName));
    return true;
}

bool FormDefinition::Remove(TFSDM &sdm, const QString &formName)
{
    // Both deletes always run, so the definition is removed even when deleting the design failed.
    const bool design
        = sdm.RunSql(QStringLiteral("DELETE FROM FORMDETAY WHERE FORMADI=") + QuotedSql(formName));
    const bool definition
        = sdm.RunSql(QStringLiteral("DELETE FROM FORMLAR WHERE FORMADI=") + QuotedSql(formName));
    return design && definition;
}

QList<QPair<QString, QString>> FormDefinition::LabelOverrides() const
{
    QList<QPair<QString, QString>> overrides;
    // Entries without "=" or starting with "=" are ignored. The text after the first "=" is kept
    // untrimmed and may itself contain "=": "Label1=Ad=Soyad;" gives ("Label1", "Ad=Soyad").
    for (const QString &pair : labels.split(u';', Qt::SkipEmptyParts)) {
        const int eq = int(pair.indexOf(u'='));
        if (eq > 0)
            overrides << qMakePair(pair.left(eq).trimmed(), pair.mid(eq + 1));
    }
    return overrides;
}

QStringList FormDefinition::GroupTabs(TFSDM &sdm) const
{
    QStringList values;
    // The tab query runs only for a plain group field with a query set. Otherwise
    // ListConditions::GroupTabs receives an empty value list.
    if (SqlDialect::isPlainName(groupField) && !groupSql.isEmpty()) {
        auto q = sdm.OpenSql(groupSql);
        while (q && q->next())
            values << q->value(0).toString();
    }
    return ListConditions::GroupTabs(groupField, values, groupTabs);
}

QString FormDefinition::ClassOf(TFSDM &sdm, const QString &formName)
{
    // COALESCE covers a NULL CLASSNAME inside SQL. The check below covers a blank one.
    auto q = sdm.OpenSql(QStringLiteral("SELECT COALESCE(CLASSNAME,'T' || FORMADI) FROM FORMLAR "
                                        "WHERE FORMADI = ")
                         + QuotedSql(formName));
    if (!q || !q->next())
        return QString();
    const QString cls = q->value(0).toString().trimmed();
    return cls.isEmpty() ? QStringLiteral("T") + formName : cls;
}

QString FormDefinition::DefinedName(const QString &requested)
{
    const QString t = requested.trimmed();
    const int blank = int(t.indexOf(u' '));
    // Only a space splits the name, so "CARI 12" gives "CARI". A tab does not split.
    return blank < 0 ? t : t.left(blank);
}
