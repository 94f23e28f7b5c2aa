#pragma once

#include "Clock.h"

// A clock that shows the time a test sets.
class FixedClock : public Clock
{
public:
    explicit FixedClock(const QDateTime &t = QDateTime(QDate(2026, 12, 14), QTime(12, 0)))
        : time(t)
    {}
    QDateTime now() const override { return time; }
    QDateTime time;
};
