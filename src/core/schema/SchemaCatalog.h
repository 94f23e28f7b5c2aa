#pragma once

#include "SchemaModel.h"

#include <QList>
#include <QString>
#include <QStringList>

// Every table, view and index this program creates, described once: the default objects of
// every company database, the check and POS master tables, the hotel front-office tables the
// POS reads, and the current-account tables it posts to. The dialect turns a description into
// the DDL of either database; a new table is added here and nowhere else.
namespace SchemaCatalog {

// A view created by a schema step, with the version its flag key carries.
struct VersionedView
{
    ViewDef view;
    QString version;
    bool release = false; // its key also carries the program's version text
};

// An index created by a schema step (its name is "IX_" + table + "_" + columns).
struct StepIndex
{
    QString table;
    QStringList columns;
};

// A foreign key set up by a schema step: detail.foreignKey refers to master.masterKey.
struct Relation
{
    QString master;
    QString masterKey;
    QString detail;
    QString foreignKey;
    QString detailKey;
};

QList<TableDef> defaultTables();
QList<TableDef> posTables();
QList<TableDef> hotelTables();
QList<TableDef> accountTables();
// The Z report's stored texts and the stock consumption slips it writes.
QList<TableDef> dayCloseTables();
// Columns that settlements and guest look-ups added to older tables (a schema step adds them).
QList<ColumnDef> discountRuleColumns();
QList<ColumnDef> accountCardColumns();
QList<ColumnDef> accountPostingColumns();
// The contact and second invoice address of a current-account card.
QList<ColumnDef> invoiceAddressColumns();
// All of the above.
QList<TableDef> tables();
const TableDef *table(const QString &name);

// The views of the check tables, the POS products and the current accounts, in the order they
// depend on each other.
QList<VersionedView> upgradeViews();
// The check views that the check-table repair recreates.
QList<ViewDef> checkViews();
QList<StepIndex> posIndexes();
QList<Relation> posRelations();

} // namespace SchemaCatalog
