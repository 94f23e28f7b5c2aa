#pragma once

#include <QStringList>

class TestStation;

// What a test can see of a station, as lines of text to compare: the database (its schema
// objects, sequences and rows), the station folder (every entry and the text files' contents),
// what the user was shown, and the values of the data module. The station's own folder and
// server database names read as <station> and <database>, so two stations compare equal.
QStringList stationSnapshot(TestStation &st);
