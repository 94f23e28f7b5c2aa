#pragma once

#include "ReportRunner.h"

class TFSDM;

namespace Report {

// The runners' services taken from the system data module: the station folder, the user and
// rights, the company name, the report settings and the SQL of detail queries. The windows
// (chooser, preview, designer, printer) are added by the window layer.
RunnerServices RunnerServicesFor(TFSDM &sdm, ReportContext *context);

// The paper of the shipped layouts: "Yazdir" / "Hazır FR3 Tasarımları Kağıdı" ("80mm" or "A4").
ShippedReportLayouts::Paper ShippedPaper(TFSDM &sdm);

} // namespace Report
