#include "OutputDataSet.h"

#include "TurkishText.h"

int OutputDataSet::fieldIndex(const QString &name) const
{
    // Field names are identifiers: PostgreSQL hands them back in lower case, where "adi" must
    // still find ADI, while a layout may also spell a Turkish name in the other case.
    const int count = fieldCount();
    for (int i = 0; i < count; ++i) {
        const QString field = fieldName(i);
        if (field.compare(name, Qt::CaseInsensitive) == 0
            || TurkishText::equalsIgnoreCase(field, name))
            return i;
    }
    return -1;
}
