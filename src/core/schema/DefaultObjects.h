#pragma once

#include "SchemaModel.h"

#include <QList>
#include <QString>
#include <QStringList>

class TVelmoraDB;

// The tables and views every company database has from its first start: settings, counters,
// the activity log, the program date, users and rights, translations, form definitions,
// currencies, branches, access tracking, the hotel's own row, saved connections, messages and
// the phone book.
namespace DefaultObjects {

QList<TableDef> tables();
QList<ViewDef> views();
const TableDef *table(const QString &name);

// Creates what is missing (asks the catalog first, so it can run any number of times).
// Returns false and the first error when a statement fails; what was created stays.
bool ensure(TVelmoraDB &db, QString *error = nullptr);

} // namespace DefaultObjects
