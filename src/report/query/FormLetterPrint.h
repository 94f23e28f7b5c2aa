#pragma once

#include "PrinterService.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TextOutput;
class TFSDM;

// Form letters (".SBL" reports): one letter per result row, each its own job on the template
// printer, one after the other. A letter that fails ends the series; the letters before it
// were printed and are counted.
namespace FormLetterPrint {

// The template printer ("Printer" / "Şablon Standart Printer"); empty: the user picks one.
QString TemplatePrinter(TFSDM &sdm);

using Done = std::function<void(int printed, const PrintResult &last)>;

// Sends the letters in order through the text output's raw printing; done runs once, after
// the last letter or the first that was not delivered.
void Print(TextOutput &output,
           const QString &layoutName,
           const QList<QStringList> &letters,
           const QString &printer,
           Done done);

} // namespace FormLetterPrint
