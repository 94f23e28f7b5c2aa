#pragma once

#include "SchemaModel.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

class FieldOwner;
class TDDSet;

// One field of a TDDSet: its name, its kind as the database declares the column (small integer,
// integer, large integer, float, currency, text of size n, memo, date, date-time, time, boolean,
// auto-increment, blob), and its value in the data set's current record.
//
// Values are kept as the database returns them; SetValue converts what it is given to that form
// (dates as ISO text on the file database, as QDate/QDateTime/QTime on the server database).
class TDDField
{
public:
    enum class FieldKind {
        Data,       // a column the data set read
        Calculated, // filled by the OnCalcFields handler, never written
    };

    TDDField() = default; // what FieldByName answers for a name the data set does not have

    bool IsValid() const { return m_set != nullptr; }
    const QString &FieldName() const { return m_name; }
    ColumnKind DataType() const { return m_type; }
    int Size() const { return m_size; } // characters of a text field, 0 otherwise
    FieldKind Kind() const { return m_kind; }
    int Index() const { return m_index; }
    // A column of the table the data set writes to.
    bool InTable() const { return m_inTable; }
    bool Required() const { return m_required; }
    QString DisplayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void SetDisplayLabel(const QString &label) { m_label = label; }

    // Small integer, integer, large integer, boolean, float and currency (not auto-increment).
    bool IsNumeric() const;
    bool IsInteger() const; // small, plain and large integers and auto-increment
    bool IsBlob() const { return m_type == ColumnKind::Blob; }
    // A password or card-secret column: masked when shown, never in an audit line.
    bool IsSecret() const;
    // Decimals a value is shown with: 2 for currency, -1 (as it is) otherwise.
    int Decimals() const { return m_type == ColumnKind::Currency ? 2 : -1; }

    // The value in the current record (in edit: the edited value).
    QVariant Value() const;
    // The value before the current edit began; NULL for a record being inserted.
    QVariant OldValue() const;
    bool IsNull() const { return Value().isNull(); }
    QString AsString() const { return TextOf(Value()); }
    qint64 AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const { return AsInteger() != 0; }
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    QTime AsTime() const;
    // What a grid shows: currency with 2 decimals and thousands groups, secrets masked.
    QString DisplayText() const { return DisplayTextOf(Value()); }

    // Sets the value in the edited record. False (and the data set reports why) when the data
    // set is not in edit or insert, or the value does not fit the field. An empty text makes a
    // field that is not a text NULL; a text longer than the field is cut to its size.
    bool SetValue(const QVariant &value);
    void Clear() { SetValue(QVariant()); }

    // The text form of a value of this field, as AsString shows it and the audit lines write
    // it: dates in the regional short format, numbers with the regional decimal separator,
    // booleans 1 and 0.
    QString TextOf(const QVariant &value) const;
    QString DisplayTextOf(const QVariant &value) const;
    // The stored form of a value; false with a reason when it does not fit the field.
    bool Normalize(const QVariant &value, QVariant *stored, QString *error) const;
    // The value to bind for a stored value.
    QVariant BindValue(const QVariant &stored) const;
    // The value an editor works with (QDate for a date, a number for a number).
    QVariant EditValue(const QVariant &stored) const;
    // The text a typed editor starts from: a fraction or an amount with the regional decimal
    // mark (amounts with their 2 decimals, no thousands groups), so that what the user sees is
    // what is read back.
    QString EditText(const QVariant &stored) const;
    bool SameValue(const QVariant &a, const QVariant &b) const;

private:
    friend class TDDSet;

    FieldOwner *m_set = nullptr;
    int m_index = -1;
    QString m_name;
    ColumnKind m_type = ColumnKind::Memo;
    int m_size = 0;
    FieldKind m_kind = FieldKind::Data;
    bool m_inTable = false;
    bool m_required = false;
    QString m_label;
};
