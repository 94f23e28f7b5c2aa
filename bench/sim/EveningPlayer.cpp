/*
 * Plays one station's evening against a database shared with other stations. Prepare seeds the
 * restaurant once (departments, waiter, products, tables, guests in house, printer slots); Start
 * writes the slip layout, opens the database, logs the waiter in and builds the order, table,
 * void, settlement and printing objects held in Parts. PlayCheck then drives one check through
 * opening, rounds of lines, sends, an occasional move or merge, a void, a check print and
 * settlement, and Sweep settles what this station left open. Most steps reopen the check by id and
 * unload it afterwards, because other stations may have changed it, and retry on refused saves or
 * pending slips; counts and timings go to stats, messages to log through note.
 */
#include "EveningPlayer.h"

#include "BarcodeEntry.h"
#include "CheckPrinting.h"
#include "Clock.h"
#include "DefaultLayouts.h"
#include "DefaultObjects.h"
#include "OrderEntry.h"
#include "OrderSend.h"
#include "PosLogin.h"
#include "PrintJobRunner.h"
#include "PrinterAssignments.h"
#include "ReportContext.h"
#include "RoomCharge.h"
#include "Settlement.h"
#include "StationFolder.h"
#include "SystemPrinterService.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TableMoves.h"
#include "TableOperations.h"
#include "TextOutput.h"
#include "UserInteraction.h"
#include "Voids.h"
#include "WaiterSecret.h"

#include <QDate>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace {

// The station's user: remembers what it was told (the station's log shows it) and answers every
// question with no, as a waiter who does not want anything the evening did not plan.
class SimUser : public UserInteraction
{
public:
    // Collects every message and question text, whitespace simplified; callers join it with '|'
    // into their notes and errors and clear it after each step, so a note shows only that step's
    // messages.
    QStringList told;
    void showMessage(MessageKind, const QString &text) override { told << text.simplified(); }
    bool askYesNo(const QString &text) override
    {
        told << text.simplified();
        return false;
    }
    Answer askYesNoCancel(const QString &text) override
    {
        told << text.simplified();
        return Answer::No;
    }
    // Text, password and list prompts are declined (false or -1), so any flow that needs typed
    // input or a pick ends unanswered.
    bool inputText(const QString &, const QString &, QString *) override { return false; }
    bool inputPassword(const QString &, const QString &, QString *) override { return false; }
    int pickFromList(const QString &, const QStringList &, int) override { return -1; }
    // Returning true acknowledges the message while still recording its text.
    bool posMessage(const QString &text, bool, int, const QString &) override
    {
        told << text.simplified();
        return true;
    }
    void setStatus(int, const QString &) override {}
    void setBusy(bool) override {}
};

// id becomes STOKID, 1000 + id becomes KODU and the barcode comes from barcodeOf; group sets HYERI
// and picks the revenue group, YIY for 1 and ICK for 2.
struct Product
{
    int id;
    const char *name;
    double price;
    int group; // preparation group: 1 kitchen, 2 bar
};

// Prices that need rounding once quantities, halves and splits apply.
const Product products[] = {
    {1, "KÖFTE", 33.33, 1},
    {2, "ÇORBA", 12.35, 1},
    {3, "İSKENDER", 47.77, 1},
    {4, "SALATA", 18.9, 1},
    {5, "BAKLAVA", 26.15, 1},
    {6, "PİLAV", 9.99, 1},
    {7, "AYRAN", 7.77, 2},
    {8, "ÇAY", 3.33, 2},
    {9, "RAKI", 41.05, 2},
    {10, "ŞARAP", 55.55, 2},
    {11, "SU", 4.45, 2},
    {12, "KOLA", 11.11, 2},
};

// Seven fixed digits, then the id padded to six digits with zeros: product 7 gives
// "8690000000007", and BarcodeEntry is fed this same string.
QString barcodeOf(int productId)
{
    return QStringLiteral("8690000%1").arg(productId, 6, 10, QLatin1Char('0'));
}

// Runs the event loop until done() was called (print jobs and sends end asynchronously).
template<typename Start>
void waitFor(Start start)
{
    // The flag covers a start that calls done at once: quit would then run before the loop does,
    // and exec would block with nothing left to end it.
    QEventLoop loop;
    bool finished = false;
    start([&] {
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
}

// Rounds to the nearest cent: 47.77 × 0.37 = 17.6749, times 100 is 1767.49, rounded 1767, giving
// 17.67.
double roundCents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

} // namespace

// Members are built in declaration order, so station, user and clock exist before sdm takes them;
// the unique_ptr members are destroyed before sdm, and each of them is built on sdm.
struct EveningPlayer::Parts
{
    explicit Parts(const QString &home, const QString &stationName)
        : station(home)
        , sdm(station, user, clock, {stationName, QStringLiteral("sim")})
    {}
    StationFolder station;
    SimUser user;
    SystemClock clock;
    TFSDM sdm;
    // These stay empty until Start succeeds; note and every play method dereference them, so none
    // may run before a successful Start.
    std::unique_ptr<TFDM> fdm;
    std::unique_ptr<OrderEntry> entry;
    std::unique_ptr<BarcodeEntry> barcodes;
    std::unique_ptr<TableOperations> tables;
    std::unique_ptr<TableMoves> moves;
    std::unique_ptr<Voids> voids;
    std::unique_ptr<RoomCharge> room;
    std::unique_ptr<Settlement> settlement;
    // Declared before runner, which is built on it in Start.
    SystemPrinterService printerService;
    std::unique_ptr<PrintJobRunner> runner;
    ReportContext context;
    std::unique_ptr<TextOutput> text;
    std::unique_ptr<OrderSlipPrinter> slips;
    std::unique_ptr<CheckPrinter> checks;
};

// Start writes these UTF-8 bytes with CRLF line ends to Tsr/SIPARIS.RPF before opening the
// database, so order slips use this layout.
QByteArray EveningPlayer::SlipLayout()
{
    // The row line names the line id, the product and the quantity.
    return QStringLiteral("               SİPARİŞ\r\n"
                          "Masa  : [MASANO    ]  Adisyon: [>FISCOUNTER]\r\n"
                          "----------------------------------------\r\n"
                          "{SIMROW:[COUNTER    ] [+ADET] [URUNADI             ]}\r\n"
                          "----------------------------------------\r\n")
        .toUtf8();
}

// Runs on a throwaway Parts named HAZIRLIK. If the framework upgrade fails, the error is whatever
// the silent user was told. The settings cache is switched on before PrepareRestaurant writes
// settings, and the printer slots are saved last.
bool EveningPlayer::Prepare(const ConnectionParams &params,
                            const QString &home,
                            const QStringList &printers,
                            int stations,
                            QString *error)
{
    Parts parts(home, QStringLiteral("HAZIRLIK"));
    TFSDM &sdm = parts.sdm;
    if (!sdm.DB.open(params, error, true) || !DefaultObjects::ensure(sdm.DB, error))
        return false;
    if (!sdm.schema.RunFrameworkUpgrade()) {
        *error = parts.user.told.join(u'|');
        return false;
    }
    sdm.settings.setCacheActive(true);
    if (!PrepareRestaurant(sdm, stations, error))
        return false;
    AssignPrinters(sdm, printers);
    return true;
}

// Every insert runs in one transaction: on any failure it rolls back and returns false with error
// holding the first failing statement's message. The two settings are written only after the
// commit.
bool EveningPlayer::PrepareRestaurant(TFSDM &sdm, int stations, QString *error)
{
    TVelmoraDB &db = sdm.DB;
    const auto &d = db.dialect();
    const QDate today = QDate::currentDate();
    WaiterSecret secrets(db, sdm.settings);
    bool ok = db.transaction();
    // Once ok is false, later calls run nothing, so the first error is kept and the rest of the
    // script is skipped.
    const auto exec = [&](const QString &sql, const QVariantList &values = {}) {
        if (ok && !db.exec(sql, values, error))
            ok = false;
    };
    exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (?)"), {d.dateValue(today)});
    exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,ISLEMTURU) VALUES ('10','RESTORAN','B',"
                        "1)"));
    // Payment departments: cash, credit card, and KK1 in group KK, which settle names as cardKind.
    for (const QString &row : {QStringLiteral("'090','KASA',NULL"),
                               QStringLiteral("'91','KREDI KARTI',NULL"),
                               QStringLiteral("'KK1','VISA','KK'")})
        exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,GRUBU) VALUES (") + row + u')');
    exec(QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('YIY','YİYECEK')"));
    exec(QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('ICK','İÇECEK')"));
    // Stores the keyed hash of waiterCode, so the login in Start can confirm the same code for
    // G01.
    exec(QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,GYETKI,DEPKODU,GGRUPID) VALUES "
                        "('G01','GARSON AHMET',?,'','10',2)"),
         {secrets.keyedHash(waiterCode)});
    exec(QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES ('20','MENÜ','URUN',"
                        "1)"));
    for (const Product &p : products)
        exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,HYERI,GRUP,GGRUP,TURU,"
                            "POSTURU,SDEPART,BARKOD) VALUES (?,?,?,?,?,'20',?,'Mamul',2,'10',?)"),
             {p.id,
              QString::number(1000 + p.id),
              QString::fromUtf8(p.name),
              p.price,
              p.group,
              p.group == 1 ? QStringLiteral("YIY") : QStringLiteral("ICK"),
              barcodeOf(p.id)});
    // Moves the STOK counter to 100, above the product ids 1 to 12 inserted here.
    exec(QStringLiteral("UPDATE SAYACLAR SET SIRANO=100 WHERE TABLENAME='STOK'"));
    QStringList tables;
    // Shared tables are 1..sharedTables; station s owns s*100+1 to s*100+ownTables, so with five
    // own tables station 3 gets 301 to 305. ownTable and Sweep's number / 100 rely on this scheme.
    for (int t = 1; t <= sharedTables; ++t)
        tables << QString::number(t);
    for (int s = 1; s <= stations; ++s)
        for (int t = 1; t <= ownTables; ++t)
            tables << QString::number(s * 100 + t);
    for (const QString &t : tables)
        exec(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS) VALUES ('10',?,0,4)"),
             {t});
    // The cash stay and five rooms in house with ample limits.
    const QList<QPair<int, QString>> stays{{1, QStringLiteral("T9999")},
                                           {2, QStringLiteral("101")},
                                           {3, QStringLiteral("102")},
                                           {4, QStringLiteral("103")},
                                           {5, QStringLiteral("104")},
                                           {6, QStringLiteral("105")}};
    // Stay 1 is room T9999 and stays 2 to 6 are rooms 101 to 105. Each stay is checked in (DURUM
    // 'I') from two days ago until five days ahead, and settle's folio case picks 101 + bounded(5)
    // among these rooms.
    for (const auto &[kno, room] : stays) {
        exec(QStringLiteral("INSERT INTO MISAFIR (MID,AD,SOYAD,ADI) VALUES (?,?,'YILMAZ','AD')"),
             {kno, QStringLiteral("MİSAFİR %1").arg(kno)});
        exec(QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA,CITARIHI,COUTTARIHI,MADI1,"
                            "HLIMITI) VALUES (?,'I',?,'SOLD',?,?,?,0)"),
             {kno,
              room,
              d.dateValue(today.addDays(-2)),
              d.dateValue(today.addDays(5)),
              QStringLiteral("MİSAFİR %1").arg(kno)});
        exec(QStringLiteral("INSERT INTO REZKISI (KNO,SIRA,MID,KLIMITI) VALUES (?,1,?,0)"),
             {kno, kno});
    }
    exec(QStringLiteral("INSERT INTO KNO (SONNO) VALUES (50)"));
    if (!ok || !db.commit()) {
        db.rollback();
        return false;
    }
    // Written after the commit, outside the transaction; the second setting switches on order
    // printouts, which send relies on.
    sdm.WriteSetting(QStringLiteral("Entegrasyon"),
                     QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                     QStringLiteral("0"));
    sdm.WriteSetting(QStringLiteral("Siparis"),
                     QStringLiteral("Siparis Cıktıları Verilsin"),
                     QStringLiteral("1"));
    return true;
}

// The first printer goes to group 1 (kitchen), the second to group 2 (bar) and the third to the
// check slot. With fewer printers the later slots keep their default assignment.
void EveningPlayer::AssignPrinters(TFSDM &sdm, const QStringList &printers)
{
    QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
    for (int g = 1; g <= 2 && g <= printers.size(); ++g)
        assigned[PrinterAssignments::groupSlot(g)].printer = printers.at(g - 1);
    if (printers.size() >= 3)
        assigned[PrinterAssignments::checkSlot].printer = printers.at(2);
    PrinterAssignments(sdm).Save(department, assigned);
}

// The station is named SIM followed by its number (station 3 is SIM3); the database stays closed
// until Start.
EveningPlayer::EveningPlayer(const Config &config)
    : m_config(config)
    , m_parts(std::make_unique<Parts>(config.home, QStringLiteral("SIM%1").arg(config.station)))
{}

EveningPlayer::~EveningPlayer() = default;

TFSDM &EveningPlayer::sdm()
{
    return m_parts->sdm;
}

bool EveningPlayer::Start(QString *error)
{
    Parts &p = *m_parts;
    TFSDM &sdm = p.sdm;
    // Layouts are installed and the slip layout overwritten before the database opens, so a write
    // failure returns before any connection is made.
    DefaultLayouts::InstallDefaultLayouts(p.station);
    QFile slip(p.station.pathForWriting(QStringLiteral("Tsr/SIPARIS.RPF")));
    if (!slip.open(QIODevice::WriteOnly) || slip.write(SlipLayout()) < 0) {
        *error = QStringLiteral("cannot write the slip layout");
        return false;
    }
    slip.close();
    if (!sdm.DB.open(m_config.params, error, true))
        return false;
    sdm.settings.setCacheActive(true);
    // The station's network printers are stored as one ';'-joined setting, after the settings
    // cache is switched on.
    sdm.WriteStationSetting(
        QStringLiteral("Printer"), QStringLiteral("Ağ Yazıcıları"), m_config.printers.join(u';'));
    // The waiter's login, as on the keypad.
    PosLogin login(sdm);
    login.Begin();
    // Confirm runs only when the card is accepted; a refusal reports both messages and everything
    // the user was told.
    const PosLogin::CardResult card = login.ConfirmCard(waiterCode);
    const PosLogin::ConfirmResult confirmed
        = card.accepted ? login.Confirm(department, waiterCode) : PosLogin::ConfirmResult{};
    if (!confirmed.accepted) {
        *error = QStringLiteral("login refused: ") + card.message + u' ' + confirmed.message + u' '
                 + p.user.told.join(u'|');
        return false;
    }
    // Each station gets its own cashier name, KASA followed by the station number.
    sdm.cashier = QStringLiteral("KASA%1").arg(m_config.station);
    // fdm is built first: every other object takes it or sdm, and slips and checks also need text,
    // runner and context.
    p.fdm = std::make_unique<TFDM>(sdm);
    p.entry = std::make_unique<OrderEntry>(sdm, *p.fdm);
    p.barcodes = std::make_unique<BarcodeEntry>(sdm, *p.fdm, *p.entry);
    p.tables = std::make_unique<TableOperations>(sdm, *p.fdm);
    p.moves = std::make_unique<TableMoves>(sdm);
    p.voids = std::make_unique<Voids>(sdm, *p.fdm);
    p.room = std::make_unique<RoomCharge>(sdm, *p.fdm);
    p.settlement = std::make_unique<Settlement>(sdm, *p.fdm, *p.room);
    p.runner = std::make_unique<PrintJobRunner>(p.printerService);
    p.text = std::make_unique<TextOutput>(sdm, p.context, *p.runner, nullptr);
    p.slips = std::make_unique<OrderSlipPrinter>(sdm, *p.text);
    p.checks = std::make_unique<CheckPrinter>(sdm, *p.fdm, *p.text, p.context);
    return true;
}

// Clears told so the next note starts with no earlier messages.
void EveningPlayer::note(const QString &text)
{
    log << text;
    m_parts->user.told.clear();
}

// n wraps over the own tables: with five own tables, station 2 and n = 7 give 7 % 5 = 2, so table
// 203.
QString EveningPlayer::ownTable(int n) const
{
    return QString::number(m_config.station * 100 + 1 + n % ownTables);
}

// Unloads any loaded check first. Returns false, leaving nothing loaded, when the check cannot be
// opened or its MASANO begins with Z; callers treat false as a check no longer playable.
bool EveningPlayer::openById(qint64 checkId)
{
    TFDM &fdm = *m_parts->fdm;
    fdm.UnloadCheck();
    if (!fdm.OpenCheck(QString(), checkId))
        return false;
    if (fdm.Header(QStringLiteral("MASANO")).toString().startsWith(u'Z')) {
        fdm.UnloadCheck();
        return false;
    }
    return true;
}

// Returns true once the round is saved, and false if the check cannot be opened or four saves are
// refused.
bool EveningPlayer::addLines(QRandomGenerator &rng, qint64 checkId, int count)
{
    Parts &p = *m_parts;
    // What the waiter keys in this round, kept to key it again after a refused save.
    QList<QPair<int, QString>> taps;
    // All taps are drawn before any attempt, so a retry keys the same round and the random stream
    // advances the same way however many saves are refused. One tap in ten orders 2, one in ten
    // orders 0,5, and the rest use the default quantity.
    for (int i = 0; i < count; ++i) {
        const int product = 1 + int(rng.bounded(quint32(std::size(products))));
        const quint32 q = rng.bounded(10u);
        taps.append({product,
                     q == 0   ? QStringLiteral("2")
                     : q == 1 ? QStringLiteral("0,5")
                              : QString()});
    }
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!openById(checkId))
            return false;
        for (int i = 0; i < taps.size(); ++i) {
            const auto &[product, quantity] = taps.at(i);
            QElapsedTimer t;
            t.start();
            bool added = false;
            // Every fourth tap (i = 3, 7, …) goes through the barcode path, so both entry paths
            // are exercised.
            if (i % 4 == 3) {
                added
                    = p.barcodes->Add(barcodeOf(product), quantity) == BarcodeEntry::Result::Added;
            } else {
                const OrderEntry::Tap tap = p.entry->AddProduct(product, quantity);
                added = tap.kind == OrderEntry::Tap::Added || tap.kind == OrderEntry::Tap::Merged;
            }
            // Each tap's duration is recorded in milliseconds, refused taps included.
            stats.tapMs.push_back(double(t.nsecsElapsed()) / 1e6);
            if (!added) {
                note(QStringLiteral("tap refused on %1: %2")
                         .arg(checkId)
                         .arg(p.user.told.join(u'|')));
                ++stats.errors;
            }
        }
        if (p.fdm->SaveCheck())
            return true;
        // Another station saved the check meanwhile: read it again and key the round again.
        ++stats.refusedSaves;
        p.user.told.clear();
    }
    note(QStringLiteral("check %1: the round was refused four times").arg(checkId));
    ++stats.errors;
    return false;
}

// Succeeds only when the orders are sent with no slip pending. A send that leaves slips pending
// counts as a failed slip, and any other outcome except NoCheck is noted. Each attempt waits 100
// ms, so 30 attempts wait at least three seconds before giving up.
bool EveningPlayer::send(qint64 checkId, int attempts)
{
    Parts &p = *m_parts;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (!openById(checkId))
            return false;
        // A new sender for each attempt, built on the freshly reopened check; the check is
        // unloaded after each send.
        OrderSend sender(p.sdm, *p.fdm, *p.slips, nullptr);
        OrderSend::Outcome outcome;
        waitFor([&](auto done) {
            sender.SendOrders([&, done](const OrderSend::Outcome &o) {
                outcome = o;
                done();
            });
        });
        p.fdm->UnloadCheck();
        if (outcome.kind == OrderSend::Outcome::Kind::Sent && outcome.dispatch.pending == 0)
            return true;
        if (outcome.kind == OrderSend::Outcome::Kind::Sent)
            ++stats.failedSlips;
        else if (outcome.kind != OrderSend::Outcome::Kind::NoCheck) {
            note(QStringLiteral("send of %1: %2 %3")
                     .arg(checkId)
                     .arg(int(outcome.kind))
                     .arg(p.user.told.join(u'|')));
        }
        p.user.told.clear();
        // A printer that is off: the waiter tries again a little later.
        QThread::msleep(100);
    }
    return false;
}

// Picks a free table among this station's own, then flips a coin: either the check moves there, or
// a new check at that table gets one to three lines, is sent twice and is merged into this one. It
// returns true on every path, failures only being noted.
bool EveningPlayer::moveOrMerge(QRandomGenerator &rng, qint64 *checkId)
{
    Parts &p = *m_parts;
    p.fdm->UnloadCheck();
    // A free table of this station's own.
    QStringList free;
    const QStringList all = p.moves->FreeTables(department);
    for (int n = 0; n < ownTables; ++n)
        if (all.contains(ownTable(n)))
            free << ownTable(n);
    if (free.isEmpty())
        return true;
    const QString target = free.at(int(rng.bounded(quint32(free.size()))));
    if (rng.bounded(2u) == 0) {
        if (p.moves->TransferTable(*checkId, department, target))
            ++stats.moves;
        else
            note(QStringLiteral("move of %1 to %2: %3")
                     .arg(*checkId)
                     .arg(target, p.moves->lastError));
        return true;
    }
    // A second party at another table joins this one: its check is merged into this one.
    if (p.tables->OpenNewCheck({target, QStringLiteral("2"), QString(), QStringLiteral("G01")})
        != TableOperations::Result::Opened) {
        p.fdm->UnloadCheck();
        return true;
    }
    const qint64 other = p.fdm->CheckId();
    p.fdm->UnloadCheck();
    if (!addLines(rng, other, 1 + int(rng.bounded(3u))))
        return true;
    send(other, 2);
    if (p.moves->MergeTables(other, *checkId))
        ++stats.merges;
    else
        note(QStringLiteral("merge of %1 into %2: %3")
                 .arg(other)
                 .arg(*checkId)
                 .arg(p.moves->lastError));
    return true;
}

// Candidates are lines already sent (SIP 1) with a positive quantity and a positive net quantity,
// so lines already voided in full are skipped. One is voided for its initial quantity. Returns
// false only when the check cannot be opened; with no candidate it returns true without a void.
bool EveningPlayer::voidSentLine(QRandomGenerator &rng, qint64 checkId)
{
    Parts &p = *m_parts;
    if (!openById(checkId))
        return false;
    QList<int> sent;
    for (int row = 0; row < p.fdm->LineCount(); ++row)
        if (p.fdm->Line(row, QStringLiteral("SIP")).toInt() == 1
            && p.fdm->Line(row, QStringLiteral("ADET")).toDouble() > 0
            && p.voids->NetQuantity(row) > 0)
            sent << row;
    if (sent.isEmpty()) {
        p.fdm->UnloadCheck();
        return true;
    }
    const int row = sent.at(int(rng.bounded(quint32(sent.size()))));
    const Voids::Outcome outcome = p.voids->VoidLine(
        row, p.voids->InitialQuantity(row), QStringLiteral("MİSAFİR VAZGEÇTİ"), false);
    if (outcome == Voids::Outcome::Done)
        ++stats.voids;
    else
        note(QStringLiteral("void on %1: %2").arg(checkId).arg(p.user.told.join(u'|')));
    p.fdm->UnloadCheck();
    return true;
}

// Only a Printed outcome is counted; any other outcome is dropped silently, along with what the
// user was told.
void EveningPlayer::printCheck(qint64 checkId)
{
    Parts &p = *m_parts;
    if (!openById(checkId))
        return;
    CheckPrinter::Outcome outcome;
    waitFor([&](auto done) {
        p.checks->PrintCheck(false, [&, done](const CheckPrinter::Outcome &o) {
            outcome = o;
            done();
        });
    });
    if (outcome.kind == CheckPrinter::Outcome::Kind::Printed)
        ++stats.checkPrints;
    p.fdm->UnloadCheck();
    p.user.told.clear();
}

// A check that is gone, or a settlement Refused at the end, counts as taken over. The payment kind
// is drawn before any retry, so retries do not change it. The timer covers the retries too.
bool EveningPlayer::settle(QRandomGenerator &rng, qint64 checkId)
{
    Parts &p = *m_parts;
    if (!openById(checkId)) {
        ++stats.takenOver;
        return true;
    }
    Settlement &s = *p.settlement;
    const quint32 kind = rng.bounded(4u);
    QElapsedTimer t;
    t.start();
    Settlement::Start start = s.StartSettlement();
    for (int attempt = 0; attempt < 3 && start != Settlement::Start::RoomScreen; ++attempt) {
        // Another station changed the check meanwhile: read it again and close it again.
        p.user.told.clear();
        if (!openById(checkId)) {
            ++stats.takenOver;
            return true;
        }
        start = s.StartSettlement();
    }
    if (start != Settlement::Start::RoomScreen) {
        note(QStringLiteral("settlement of %1 did not start: %2")
                 .arg(checkId)
                 .arg(p.user.told.join(u'|')));
        p.fdm->UnloadCheck();
        return true;
    }
    s.OpenPaymentScreen();
    // The total is read after the payment screen opens, for the split case below.
    const double total = p.fdm->Header(QStringLiteral("TOPLAM")).toDouble();
    // 0 pays all in cash, 1 all by card, 2 to a guest folio in rooms 101 to 105 (cash if no guest
    // is found), and any other draw splits 37% cash with the rest on the card.
    switch (kind) {
    case 0:
        s.PayAll(Settlement::Share::Cash);
        break;
    case 1:
        s.PayAll(Settlement::Share::Card);
        s.cardKind = QStringLiteral("KK1");
        break;
    case 2:
        if (!p.room->FindGuest(QString::number(101 + rng.bounded(5u)), QString())) {
            note(QStringLiteral("no guest: ") + p.user.told.join(u'|'));
            s.PayAll(Settlement::Share::Cash);
        } else {
            s.ResetSplitForGuest();
            s.PayAll(Settlement::Share::Folio);
        }
        break;
    default:
        // Part in cash, the rest on a card.
        s.SetShareAmount(Settlement::Share::Folio, 0);
        s.SetShareAmount(Settlement::Share::Cash, roundCents(total * 0.37));
        s.PayRest(Settlement::Share::Card);
        s.cardKind = QStringLiteral("KK1");
        break;
    }
    const Settlement::Result result = s.SettleCheck();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (result == Settlement::Result::Settled) {
        stats.settleMs.push_back(ms);
        ++stats.settled;
    } else if (result == Settlement::Result::Refused) {
        ++stats.takenOver;
    } else {
        note(
            QStringLiteral("settlement of %1 failed: %2").arg(checkId).arg(p.user.told.join(u'|')));
        ++stats.errors;
    }
    p.fdm->UnloadCheck();
    p.user.told.clear();
    return true;
}

// Returns settle's result, which is true on each of its paths.
bool EveningPlayer::PlayCheck(int index)
{
    Parts &p = *m_parts;
    // Each check has its own stream, so a restarted station plays the same checks.
    QRandomGenerator rng(m_config.seed * 7919u + quint32(m_config.station) * 104729u
                         + quint32(index));
    // Only when sharing is configured: half the checks then go to a shared table.
    const bool shared = m_config.shared && rng.bounded(2u) == 0;
    QString table = shared ? QString::number(1 + rng.bounded(quint32(sharedTables)))
                           : ownTable(int(rng.bounded(quint32(ownTables))));
    p.fdm->UnloadCheck();
    TableOperations::Result opened = TableOperations::Result::Refused;
    // OpenedExisting is accepted, so on a shared table taken a moment ago this station continues
    // the other's check.
    for (int attempt = 0; attempt < 3; ++attempt) {
        opened = p.tables->OpenNewCheck(
            {table, QStringLiteral("2"), QString(), QStringLiteral("G01")});
        if (opened == TableOperations::Result::Opened
            || opened == TableOperations::Result::OpenedExisting)
            break;
        // Another station took the table a moment ago: its check is there now.
        p.user.told.clear();
        QThread::msleep(20);
    }
    if (opened != TableOperations::Result::Opened
        && opened != TableOperations::Result::OpenedExisting) {
        note(QStringLiteral("table %1 could not be opened").arg(table));
        return true;
    }
    qint64 id = p.fdm->CheckId();
    p.fdm->UnloadCheck();
    // 3 to 15 lines. With 10 lines the first round draws 2 + bounded(8), 2 to 9 lines, leaving 1
    // to 8 for the second round.
    const int lines = 3 + int(rng.bounded(13u));
    // Two rounds of orders when there are enough lines.
    const int firstRound = lines <= 4 ? lines : 2 + int(rng.bounded(quint32(lines - 2)));
    // When the first round cannot be saved or sent, the check goes straight to settlement.
    if (!addLines(rng, id, firstRound) || !send(id, 3)) {
        settle(rng, id);
        return true;
    }
    const bool own = !shared;
    // One own-table check in eight is moved or merged.
    if (own && rng.bounded(8u) == 0)
        moveOrMerge(rng, &id);
    if (lines > firstRound) {
        if (!addLines(rng, id, lines - firstRound)) {
            settle(rng, id);
            return true;
        }
        send(id, 3);
    }
    // One check in four voids a sent line and sends again; half the checks print the check.
    if (rng.bounded(4u) == 0 && voidSentLine(rng, id))
        send(id, 3);
    if (rng.bounded(2u) == 0)
        printCheck(id);
    // Slips still pending (a printer was off): the waiter tries until the printer is back,
    // for a few seconds, before the guest pays.
    send(id, 30);
    return settle(rng, id);
}

// Uses one fixed stream per station. Covers the open checks on this station's tables, and on the
// shared tables when sharing is on, sending each up to five times and then settling it.
bool EveningPlayer::Sweep()
{
    Parts &p = *m_parts;
    p.fdm->UnloadCheck();
    QRandomGenerator rng(m_config.seed + quint32(m_config.station));
    const QList<TableMoves::CheckRef> open = p.moves->OpenChecks(department);
    for (const TableMoves::CheckRef &c : open) {
        // The table number is the part before '/': "203/1" gives 203, station 2.
        const int number = c.table.section(u'/', 0, 0).toInt();
        const bool mine = number / 100 == m_config.station;
        const bool shared = m_config.shared && number >= 1 && number <= sharedTables;
        if (!mine && !shared)
            continue;
        send(c.id, 5);
        settle(rng, c.id);
    }
    return true;
}
