// A POS station without windows that plays an evening of checks (see EveningPlayer), and the
// preparation and checking of the database such evenings run on.
//
//   station_sim --home DIR [--pg CONNINFO] --prepare [--stations N] [--printer HOST:PORT ...]
//   station_sim --home DIR [--pg CONNINFO] --station N --checks N --seed N [--shared-tables]
//               [--printer HOST:PORT ...]
//   station_sim --home DIR [--pg CONNINFO] --check [--slips GROUP=FILE,...]
//
// Without --pg the database is the SQLite file DIR/DB/VELMORA.db; CONNINFO is
// "host=... port=... user=... dbname=... [password=...]". The printers are the kitchen (group
// 1), the bar (group 2) and the check printer, in that order. A station keeps its folder in
// DIR/station-N; it writes there the next check to play (so a restarted station goes on where
// the killed one stopped) and the time of every product tap ("t ms") and settlement ("s ms").

#include "EveningPlayer.h"
#include "Invariants.h"
#include "TVelmoraDB.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

#include <cstdio>

namespace {

// Without conninfo the database is the SQLite file DB/VELMORA.db under home, and its folder is
// created. Otherwise the string is split on spaces into key=value pairs. A value is everything
// after the first '=', so a password containing '=' stays whole, but a value cannot hold a space.
// Unknown keys are ignored, and a non-numeric port becomes 0.
ConnectionParams parseConnection(const QString &home, const QString &conninfo)
{
    ConnectionParams p;
    if (conninfo.isEmpty()) {
        p.kind = SqlDialect::Kind::File;
        QDir(home).mkpath(QStringLiteral("DB"));
        p.fileName = QDir(home).absoluteFilePath(QStringLiteral("DB/VELMORA.db"));
        return p;
    }
    p.kind = SqlDialect::Kind::Server;
    for (const QString &part : conninfo.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0);
        const QString value = part.section(u'=', 1);
        if (key == QLatin1String("host"))
            p.host = value;
        else if (key == QLatin1String("port"))
            p.port = value.toInt();
        else if (key == QLatin1String("user"))
            p.user = value;
        else if (key == QLatin1String("password"))
            p.password = value;
        else if (key == QLatin1String("dbname"))
            p.databaseName = value;
    }
    return p;
}

// A missing, unreadable or non-numeric file gives 0, so a fresh station starts at check 0.
int readProgress(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toInt() : 0;
}

// QSaveFile writes to a temporary file and replaces the target only on commit. A station killed
// mid-write therefore keeps the old number instead of an empty file that would read as 0 and
// replay the whole evening. An open failure skips the write silently.
void writeProgress(const QString &path, int next)
{
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(QByteArray::number(next));
        f.commit();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption home(
        QStringLiteral("home"), QStringLiteral("Base folder."), QStringLiteral("DIR"));
    const QCommandLineOption pg(
        QStringLiteral("pg"), QStringLiteral("Server database."), QStringLiteral("CONNINFO"));
    const QCommandLineOption prepare(QStringLiteral("prepare"),
                                     QStringLiteral("Fill an empty database."));
    const QCommandLineOption check(QStringLiteral("check"),
                                   QStringLiteral("Check the invariants."));
    const QCommandLineOption stations(QStringLiteral("stations"),
                                      QStringLiteral("Stations to prepare."),
                                      QStringLiteral("N"),
                                      QStringLiteral("16"));
    const QCommandLineOption station(QStringLiteral("station"),
                                     QStringLiteral("This station's number."),
                                     QStringLiteral("N"),
                                     QStringLiteral("1"));
    const QCommandLineOption checks(QStringLiteral("checks"),
                                    QStringLiteral("Checks to play."),
                                    QStringLiteral("N"),
                                    QStringLiteral("10"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Random seed."),
                                  QStringLiteral("N"),
                                  QStringLiteral("1"));
    const QCommandLineOption shared(
        QStringLiteral("shared-tables"),
        QStringLiteral("Play about half of the checks on the shared tables."));
    const QCommandLineOption printer(
        QStringLiteral("printer"),
        QStringLiteral("Printer sink (kitchen, bar, checks); repeat or separate by commas."),
        QStringLiteral("HOST:PORT"));
    const QCommandLineOption slips(QStringLiteral("slips"),
                                   QStringLiteral("Order printer sink files by group."),
                                   QStringLiteral("GROUP=FILE,..."));
    parser.addOptions(
        {home, pg, prepare, check, stations, station, checks, seed, shared, printer, slips});
    parser.process(app);
    // Exit code 2 marks a usage error, 1 a failed run.
    if (!parser.isSet(home)) {
        std::fprintf(stderr, "--home is required\n");
        return 2;
    }
    const QString base = QDir(parser.value(home)).absolutePath();
    QDir().mkpath(base);
    const ConnectionParams params = parseConnection(base, parser.value(pg));
    QStringList printers;
    for (const QString &value : parser.values(printer))
        for (const QString &p : value.split(u',', Qt::SkipEmptyParts))
            printers << QStringLiteral("socket://") + p;

    // Preparation is tested first, so it wins over --check; its station folder is base/prepare.
    if (parser.isSet(prepare)) {
        QString error;
        const QString folder = base + QStringLiteral("/prepare");
        QDir().mkpath(folder);
        if (!EveningPlayer::Prepare(
                params, folder, printers, parser.value(stations).toInt(), &error)) {
            std::fprintf(stderr, "prepare: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (parser.isSet(check)) {
        TVelmoraDB db;
        QString error;
        if (!db.open(params, &error, false)) {
            std::fprintf(stderr, "check: %s\n", qPrintable(error));
            return 1;
        }
        QMap<int, QString> files;
        // "--slips 1=k.bin,2=bar.bin" maps group 1 to k.bin and group 2 to bar.bin; a non-numeric
        // group becomes 0.
        for (const QString &s : parser.value(slips).split(u',', Qt::SkipEmptyParts))
            files.insert(s.section(u'=', 0, 0).toInt(), s.section(u'=', 1));
        const Invariants::Report report = Invariants::Check(db, files);
        std::printf("%s\n", qPrintable(report.summary()));
        // Any violation makes the exit code 1, so a script can fail the run on it.
        return report.ok() ? 0 : 1;
    }

    EveningPlayer::Config config;
    config.params = params;
    config.station = parser.value(station).toInt();
    config.checks = parser.value(checks).toInt();
    config.seed = parser.value(seed).toUInt();
    config.shared = parser.isSet(shared);
    config.printers = printers;
    config.home = base + QStringLiteral("/station-%1").arg(config.station);
    // The range is checked before any station folder is created, so a bad number leaves no folder
    // behind.
    if (config.station < 1 || config.station > EveningPlayer::maxStations) {
        std::fprintf(stderr, "--station must be 1..%d\n", EveningPlayer::maxStations);
        return 2;
    }
    QDir().mkpath(config.home);
    EveningPlayer player(config);
    QString error;
    if (!player.Start(&error)) {
        std::fprintf(stderr, "station %d: %s\n", config.station, qPrintable(error));
        return 1;
    }
    const QString progress = config.home + QStringLiteral("/progress");
    QFile times(config.home + QStringLiteral("/times.txt"));
    // Appending keeps the times of earlier runs of a restarted station.
    times.open(QIODevice::Append);
    QElapsedTimer wall;
    wall.start();
    const int first = readProgress(progress);
    for (int i = first; i < config.checks; ++i) {
        // Remembering the sizes lets only this check's new timings be written below.
        const auto tapsBefore = player.stats.tapMs.size();
        const auto settleBefore = player.stats.settleMs.size();
        // Progress is not advanced, so a restart replays this index, and the same index gives the
        // same check.
        if (!player.PlayCheck(i)) {
            std::fprintf(stderr, "station %d stopped at check %d\n", config.station, i);
            return 1;
        }
        QByteArray out;
        for (auto k = tapsBefore; k < player.stats.tapMs.size(); ++k)
            out += "t " + QByteArray::number(player.stats.tapMs[k], 'f', 3) + '\n';
        for (auto k = settleBefore; k < player.stats.settleMs.size(); ++k)
            out += "s " + QByteArray::number(player.stats.settleMs[k], 'f', 3) + '\n';
        // Times are flushed before progress is saved. A kill between the two replays the check and
        // writes its timings twice, but never skips a check.
        times.write(out);
        times.flush();
        writeProgress(progress, i + 1);
    }
    // Runs even when progress was already past the last check, settling what a killed run left
    // open; its result is not checked.
    player.Sweep();
    const EveningPlayer::Stats &s = player.stats;
    // first is where this run resumed, so after a restart the counters cover only this run's
    // checks.
    std::printf("station %d: checks %d..%d in %.1f s: settled %d, taken over %d, refused saves %d, "
                "failed slips %d, moves %d, merges %d, voids %d, check prints %d, errors %d\n",
                config.station,
                first,
                config.checks,
                double(wall.elapsed()) / 1000.0,
                s.settled,
                s.takenOver,
                s.refusedSaves,
                s.failedSlips,
                s.moves,
                s.merges,
                s.voids,
                s.checkPrints,
                s.errors);
    // Only the first 20 log entries reach stderr.
    for (const QString &line : player.log.mid(0, 20))
        std::fprintf(stderr, "station %d: %s\n", config.station, qPrintable(line));
    return 0;
}
