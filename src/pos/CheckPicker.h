#pragma once

#include <QList>
#include <QString>

class TFSDM;

// The rules of the check picker ("Açık Adisyon Listesi"): the checks of the department,
// newest first, as the caller and the three check boxes narrow them, and the search of the
// keypad field by check number or table number. The conditions are joined only from those
// that apply, so no choice leaves a dangling AND.
class CheckPicker
{
public:
    static constexpr int pageRows = 24; // "Önceki" and "Sonraki"

    struct Filter
    {
        bool includeClosed = false; // "Kapalılar Dahil"
        bool fisliOnly = false;     // "&F": only checks with FISLI set
        bool closedOnly = false;    // "Sadece Kapalılar"
    };
    struct Row
    {
        qint64 id = 0;
        QString table;
        double total = 0.0;
        QString room;
    };

    explicit CheckPicker(TFSDM &sdm);

    // The caller's narrowing: the checks of one table and its split checks ("5", "5/1", ...);
    // empty: every table of the department.
    QString table;

    // The rows for the filter; false (error filled) when the query failed.
    bool Rows(const Filter &filter, QList<Row> *rows, QString *error = nullptr);
    // The first row whose check number (byCheckNumber) or table number (case-insensitive, the
    // Turkish way) starts with text; -1 when none.
    static int Find(const QList<Row> &rows, const QString &text, bool byCheckNumber);

private:
    TFSDM &m_sdm;
};
