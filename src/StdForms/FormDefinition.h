#pragma once

#include "SchemaModel.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TFSDM;

// One row of FORMLAR: how a generic form is built (its table, columns, order, filter, titles,
// row limit, detail link, group tabs, window size).
struct FormDefinition
{
    QString formName;
    QString caption;
    int windowState = 1; // 1 normal, 2 maximized
    int maxRecords = 1000;
    QString listTitle, recordTitle, detailTitle;
    bool listEditable = false;
    bool detailEditable = false;
    QString dateField;
    QString groupField;
    int groupTabWidth = 0;
    QString groupSql;
    QString groupTabs;
    QString tableName;
    QString columns;
    QString order;
    QString requiredFields;
    QString labels;
    QString detailTable, masterKey, detailKey;
    QString className;
    int width = 0;
    int height = 0;
    bool designAllowed = true;
    bool recordPanelKept = false;
    QString filter;

    // The row of the form; false when there is none (or it could not be read).
    static bool Read(TFSDM &sdm, const QString &formName, FormDefinition *definition);
    // The first-open row of a form: name, caption, size, limit, titles, table, filter, columns,
    // order and date field, every text quoted and cut to its column.
    static QString InsertSql(const FormDefinition &definition);
    bool Insert(TFSDM &sdm) const;
    // The definition a form opens with: its row, or at the first opening the row written from
    // what the window was built with (name, caption, size, limit, editable grids, table,
    // filter, columns, order) and read back; built itself when no row can be read afterwards.
    static FormDefinition ReadOrInsert(TFSDM &sdm, const FormDefinition &built);
    // Titles left empty are the window's caption; a limit of 0 or less is the station's.
    void FillDefaults(const QString &windowCaption, int rowLimit);
    // A definition without a date field takes the field its window was built with (the date
    // toolbar's caption, e.g. "TARIH") when the list has that column, and writes it to its row.
    // True when the field was taken.
    bool AdoptDateField(TFSDM &sdm,
                        const QString &toolbarField,
                        const QHash<QString, ColumnKind> &listColumns);
    // Removes a form's design (FORMDETAY) and its definition (FORMLAR); the next opening writes
    // the definition again. False when a statement failed.
    static bool Remove(TFSDM &sdm, const QString &formName);

    // The caption overrides of the row: "component=text;" pairs, in their order.
    QList<QPair<QString, QString>> LabelOverrides() const;
    // The tabs of the list's group tab bar (see ListConditions::GroupTabs), with the values the
    // tab query of the row reads.
    QStringList GroupTabs(TFSDM &sdm) const;
    // The class that implements a defined form: CLASSNAME, else "T" + FORMADI; empty when the
    // form has no row.
    static QString ClassOf(TFSDM &sdm, const QString &formName);
    // The defined-form name of an opening request: the text before the first blank.
    static QString DefinedName(const QString &requested);
};
