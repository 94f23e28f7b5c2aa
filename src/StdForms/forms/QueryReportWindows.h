#pragma once

#include <QString>

class QMenuBar;
class QWidget;
class TFSDM;

namespace QueryReportWindows {

// The query report runner: the rights, the password "Raporlama Şifresi", the file in Rpr/, then
// the filter form, modal. A second run while one is open is refused quietly.
void RunQueryReport(TFSDM &sdm, const QString &reportName, QWidget *parent);

// The main menu's "Raporlar": the catalogue entries whose files the station has, then the
// station's other query reports by title.
void AddReportMenu(QMenuBar *bar, TFSDM &sdm, QWidget *parent);

// The report design workbench, modal, primed with a statement, a table or a report file of
// Rpr/ (any of them may be empty).
void OpenReportDesign(TFSDM &sdm,
                      QWidget *parent,
                      const QString &sql = QString(),
                      const QString &table = QString(),
                      const QString &reportFile = QString());

} // namespace QueryReportWindows
