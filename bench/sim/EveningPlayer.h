#pragma once

#include "TVelmoraDB.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TFSDM;

// One station's evening without windows: a waiter logs in and plays checks through the rules
// the POS screens call (table page, product taps and barcodes, order send, table moves, voids,
// check print, payment), with a fixed seed, against a station folder and a database that
// Prepare filled. The check's printers are network printers (socket://), one per preparation
// group and one for checks.
class EveningPlayer
{
public:
    // Department, waiter code and the table numbers the evenings use.
    static inline const QString department = QStringLiteral("10");
    static inline const QString waiterCode = QStringLiteral("1111");
    static constexpr int sharedTables = 20; // tables 1..20, played by every station
    static constexpr int ownTables = 30;    // station n: tables n*100+1 .. n*100+30
    static constexpr int maxStations = 99;
    // The order slip layout of the evenings: every row carries its line id, so a checker can
    // find each sent line on the paper.
    static QByteArray SlipLayout();
    static inline const QString slipRowMark = QStringLiteral("SIMROW");

    struct Config
    {
        ConnectionParams params;
        QString home; // this station's folder
        int station = 1;
        int checks = 10;
        quint32 seed = 1;
        bool shared = false;  // about half of the checks on the shared tables
        QStringList printers; // socket URIs: kitchen, bar, checks
    };

    // The restaurant of the evenings on an empty database: default objects, the POS tables,
    // departments, products with barcodes, tables, the waiter, a few guests in house and the
    // printers of department 10 (the first two printers take preparation groups 1 and 2, the
    // third one the checks). False with error set.
    static bool Prepare(const ConnectionParams &params,
                        const QString &home,
                        const QStringList &printers,
                        int stations,
                        QString *error);

    // The restaurant's rows on a started station whose POS tables exist.
    static bool PrepareRestaurant(TFSDM &sdm, int stations, QString *error);
    // The order printers (kitchen, bar) and the check printer of department 10.
    static void AssignPrinters(TFSDM &sdm, const QStringList &printers);

    explicit EveningPlayer(const Config &config);
    ~EveningPlayer();

    // Connects, logs the waiter in, points the printers at the sinks. False with error set.
    bool Start(QString *error);
    // Plays check number index (0-based) of this station's evening: the same index gives the
    // same check. False only when the station cannot go on (the database is gone).
    bool PlayCheck(int index);
    // Sends and settles what is still open on this station's tables (and on the shared tables
    // when it plays them): what a waiter does before going home, and what a restarted station
    // does with the checks of the run that died.
    bool Sweep();

    struct Stats
    {
        std::vector<double> tapMs;
        std::vector<double> settleMs;
        int settled = 0;
        int takenOver = 0;    // the check was closed by another station meanwhile
        int refusedSaves = 0; // a save refused because another station changed the check
        int failedSlips = 0;  // slips not delivered (printer off)
        int moves = 0;
        int merges = 0;
        int voids = 0;
        int checkPrints = 0;
        int errors = 0;
    };
    Stats stats;
    // What went wrong, for the station's log.
    QStringList log;
    TFSDM &sdm();

private:
    struct Parts;
    bool addLines(QRandomGenerator &rng, qint64 checkId, int count);
    bool send(qint64 checkId, int attempts);
    bool openById(qint64 checkId);
    bool moveOrMerge(QRandomGenerator &rng, qint64 *checkId);
    bool voidSentLine(QRandomGenerator &rng, qint64 checkId);
    void printCheck(qint64 checkId);
    bool settle(QRandomGenerator &rng, qint64 checkId);
    QString ownTable(int n) const;
    void note(const QString &text);

    Config m_config;
    std::unique_ptr<Parts> m_parts;
};
