#pragma once

class Clock;
class RegionalFormat;
class TVelmoraDB;
class UserMessages;
struct SessionValues;

// What a data set works with: the program's connection (unless it is given another), the
// formats and clock of its values and audit lines, the messages of its errors, and the branch
// and audit user of the run. The system data module hands one over: TDDSet set(sdm).
struct DataSetContext
{
    TVelmoraDB &db;
    const RegionalFormat &regional;
    const Clock &clock;
    UserMessages &messages;
    const SessionValues &session;
};
