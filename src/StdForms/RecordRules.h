#pragma once

#include <QString>

class TDDField;
class TDDSet;
class TVelmoraDB;

// Rules of the generic data form that do not depend on its window.
namespace RecordRules {

// Whether duplicating a record copies this field: not calculated fields, not null values, not
// the field "ID", fields holding "OTOID", auto-increment fields or a first field whose name
// holds "ID"; under the program "KRM" not the integer fields DURUM and MUHFC either.
bool CopiesOnDuplicate(const TDDField &field, const QString &programName);

// Duplicates the current record of the set: inserts a new record holding the copied values.
// False when the set refused the insert.
bool DuplicateCurrent(TDDSet &set, const QString &programName);

// The message for a failed delete: when another table's rows refer to the record, the refusal
// naming that table; otherwise the database's text unchanged.
QString DeleteFailureMessage(TVelmoraDB &db, const QString &table, const QString &error);
// The table whose foreign key refers to table, read from the catalog; empty when none.
QString ReferencingTable(TVelmoraDB &db, const QString &table);

inline const QString deleteRefusedText = QStringLiteral(
    "Silinen kayıtla ilişkili kayıtlar olduğu için kayıt silinemiyor! İlişkili tablo: ");

} // namespace RecordRules
