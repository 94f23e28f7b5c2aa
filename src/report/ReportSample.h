#pragma once

#include "MemoryDataSet.h"
#include "ReportLayout.h"

#include <map>
#include <memory>

namespace Report {

// Data sets for looking at a layout without its data: for each slot the layout reads, the
// fields it names, each row filled with the field's name and the row number (numbers for
// fields whose memos show numbers).
std::map<QString, std::unique_ptr<MemoryDataSet>> SampleDataFor(const ReportLayout &layout,
                                                                int rows = 3);

} // namespace Report
