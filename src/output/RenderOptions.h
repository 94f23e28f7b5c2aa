#pragma once

#include "RegionalFormat.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class OutputDataSet;

// Everything the template renderer needs from the running program, as plain values and
// callbacks, so that it renders without a database or a window. TemplateSettings fills it
// from the system data module.
struct RenderOptions
{
    // Folder the layouts are read from (the station's Tsr folder).
    QString templateFolder;

    RegionalFormat regional;
    QString currentUser;        // PYETKILI
    QDate programDate;          // BUGUN
    QDateTime now;              // GTARIH, BUSAAT; invalid: the computer's clock
    QString companyTitle2;      // UNVAN2
    QString programDateLiteral; // replaces BUGUN in SQL blocks

    // Rows whose "Font" field is 1 are printed between these two codes (each after ESC).
    bool boldRowsByFontField = false;
    int boldOnCode = 71;
    int boldOffCode = 72;
    // Lists (not forms) end with the count of listed records.
    bool listSummary = true;
    // Trial balance lists compute their balance columns from the debit and credit totals.
    bool trialBalanceByDifference = false;

    // Sentence translation; absent: texts stay Turkish.
    std::function<QString(const QString &)> translate;
    // A yes/no question (a field the layout names does not exist); absent: yes.
    std::function<bool(const QString &)> askYesNo;
    // A message the user should see while rendering goes on (a bad printer code).
    std::function<void(const QString &)> showMessage;
    // Runs the SQL of an SQL block; the result becomes the detail data set. Null: the SQL failed
    // (and the callback has told the user), the detail data set stays as it was.
    std::function<std::unique_ptr<OutputDataSet>(const QString &)> runSql;

    QString tr(const QString &text) const { return translate ? translate(text) : text; }
};
