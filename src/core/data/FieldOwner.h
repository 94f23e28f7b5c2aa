#pragma once

#include <QVariant>

class RegionalFormat;
class TVelmoraDB;

// What a TDDField asks of the data set that owns it: the value of its column in the current
// record, the connection whose dialect stores the values, and the formats they are shown in.
// A field knows its data set only through this.
class FieldOwner
{
public:
    virtual TVelmoraDB &Connection() const = 0;
    virtual const RegionalFormat &Regional() const = 0;

protected:
    ~FieldOwner() = default;

private:
    friend class TDDField;

    virtual QVariant currentValue(int field) const = 0;
    virtual QVariant oldValue(int field) const = 0;
    virtual bool setFieldValue(int field, const QVariant &value) = 0;
};
