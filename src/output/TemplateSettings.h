#pragma once

#include "RenderOptions.h"

class TFSDM;

// Where the template renderer's settings come from in the running program: the settings store,
// the connection and the values of the run kept by the system data module.
namespace TemplateSettings {

// Options for rendering the station's layouts now (program date, user, printer codes, ...).
RenderOptions ReadRenderOptions(TFSDM &sdm);
// The report title the VELMORA tag shows.
QString ReadReportTitle(TFSDM &sdm);
// The skip-printed-rows flag, read when the POS main screen opens.
bool ReadSkipPrintedRows(TFSDM &sdm);

} // namespace TemplateSettings
