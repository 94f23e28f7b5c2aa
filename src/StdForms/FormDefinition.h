#pragma once

#include <QString>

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
    // The class that implements a defined form: CLASSNAME, else "T" + FORMADI; empty when the
    // form has no row.
    static QString ClassOf(TFSDM &sdm, const QString &formName);
    // The defined-form name of an opening request: the text before the first blank.
    static QString DefinedName(const QString &requested);
};
