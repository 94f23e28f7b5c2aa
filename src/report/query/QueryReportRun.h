#pragma once

#include "MemoryDataSet.h"

#include <QString>

#include <functional>
#include <memory>

class TVelmoraDB;

// The result of a query report's statement, copied into memory.
struct QueryRunResult
{
    bool ok = false;
    bool cancelled = false;
    QString error;
    std::unique_ptr<MemoryDataSet> data;
};

// Runs a query report's statement so that it cannot write: only one SELECT or WITH statement
// is taken; on the server database it runs in a read-only transaction (with the report
// time-out for that transaction only), on the file database with the connection set to
// query only. progress is called with the rows read so far; false from it cancels the run.
QueryRunResult RunReadOnlyQuery(TVelmoraDB &db,
                                const QString &sql,
                                int timeoutSeconds,
                                const std::function<bool(int rows)> &progress = {});
