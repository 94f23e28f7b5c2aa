/*
 * Takes the Z report that ends a business day for one department, or for all departments when
 * general. RunZReport asks for the password and confirmations, builds a Plan from settings and
 * station state, and hands it to Execute. Execute runs every database step in one transaction, in
 * this order: lock the department counters, extend or delete open checks, capture the day's closed
 * checks, then archive, back up as XML, write stock slips, build, store and delete, and finally
 * advance the date. From the capture on, every step reads the same check ids through capturedIds.
 * A failure rolls everything back and removes the XML backups; only after the commit is the .ZRP
 * text file written. The optional hooks failAt, progress, runEnded, taken and buildText are
 * checked before each use.
 */
#include "ZReport.h"

#include "CounterTable.h"
#include "MemoryDataSet.h"
#include "SchemaCatalog.h"
#include "SqlText.h"
#include "TFSDM.h"

#include <QDir>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace {

// The ids of the checks a run archives, captured once: every later step works on exactly
// these, whatever another station closes meanwhile.
const QString capturedIds = QStringLiteral("SELECT FISCOUNTER FROM ZRAPORADS");

// Turns a slip type into a condition on ADISYON.TUR using the same groups as slipTypeOf. ZAYI
// covers both ZAYI and ZAYII, and SATIS covers NULL and every type outside the four named ones.
// Any other type becomes an equality, so "IKRAM" gives ADISYON.TUR='IKRAM' with the value quoted
// by QuotedSql.
QString typeCondition(const QString &type)
{
    if (type == QLatin1String("ZAYI"))
        return QStringLiteral("ADISYON.TUR IN ('ZAYI','ZAYII')");
    if (type == QLatin1String("SATIS"))
        return QStringLiteral("(ADISYON.TUR IS NULL OR ADISYON.TUR NOT IN "
                              "('PERSONEL','IKRAM','ODENMEZ','ZAYI','ZAYII'))");
    return QStringLiteral("ADISYON.TUR=") + QuotedSql(type);
}

// Column names of a table in SchemaCatalog order; archive uses the same list on both sides of
// INSERT ... SELECT, so the two sides match by name rather than by position.
QStringList columnNames(const QString &table)
{
    QStringList names;
    for (const ColumnDef &c : SchemaCatalog::table(table)->columns)
        names << c.name;
    return names;
}

// Rounds to two decimals through CoreUtilities::RoundTo. The captured totals and the built report
// total pass through it before buildReportText compares them, so tiny floating-point differences
// cannot cause a mismatch.
double round2(double v)
{
    return CoreUtilities::RoundTo(v, 2);
}

} // namespace

// The type is trimmed and upper-cased before matching, so " ikram " gives "IKRAM". ZAYII folds
// into ZAYI, and anything unrecognised, including an empty type, counts as SATIS: "PAKET" gives
// "SATIS".
QString ZReport::slipTypeOf(const QString &checkType)
{
    const QString t = checkType.trimmed().toUpper();
    if (t == QLatin1String("ZAYI") || t == QLatin1String("ZAYII"))
        return QStringLiteral("ZAYI");
    if (t == QLatin1String("PERSONEL") || t == QLatin1String("IKRAM")
        || t == QLatin1String("ODENMEZ"))
        return t;
    return QStringLiteral("SATIS");
}

// The five slip types in the fixed order writeSlips walks them; the progress total there is the
// number of department/date pairs times this list's size.
const QStringList &ZReport::slipTypes()
{
    static const QStringList types{QStringLiteral("SATIS"),
                                   QStringLiteral("PERSONEL"),
                                   QStringLiteral("IKRAM"),
                                   QStringLiteral("ODENMEZ"),
                                   QStringLiteral("ZAYI")};
    return types;
}

ZReport::ZReport(TFSDM &sdm)
    : m_sdm(sdm)
{}

// The placeholders must line up with dayValues: a general report binds only the date, a department
// report binds the department code first and then the date.
QString ZReport::dayCondition(const Plan &plan) const
{
    return plan.general ? QStringLiteral("ADISYON.TARIH=?")
                        : QStringLiteral("ADISYON.DEPKODU=? AND ADISYON.TARIH=?");
}

QVariantList ZReport::dayValues(const Plan &plan) const
{
    // The date goes through the dialect's dateValue, so it binds in the form the database expects
    // for TARIH.
    const QVariant date = m_sdm.DB.dialect().dateValue(plan.programDate);
    return plan.general ? QVariantList{date} : QVariantList{plan.departmentCode, date};
}

// With no failAt hook every step passes. A set hook can stop the run just before any chosen step
// and fill the error, and Execute then rolls back exactly as for a real failure.
bool ZReport::step(Step s, QString *error)
{
    return !failAt || failAt(s, error);
}

// Progress goes to the progress callback only when one is set; all stage names and counts pass
// through here.
void ZReport::report(const QString &stage, int done, int total)
{
    if (progress)
        progress(stage, done, total);
}

// Collects every setting and station value the run needs before the transaction starts, so nothing
// is read from settings mid-run.
ZReport::Plan ZReport::MakePlan(bool general)
{
    Plan plan;
    plan.general = general;
    plan.departmentCode = m_sdm.departmentCode;
    plan.departmentName = m_sdm.departmentName;
    plan.programDate = m_sdm.ProgramDate();
    const auto setting = [this](const QString &section, const QString &key, const QString &def) {
        return m_sdm.ReadSetting(section, key, def);
    };
    // Archiving and slip writing default to on, and any stored value other than "0" keeps them on.
    plan.archive = setting(QStringLiteral("Z Raporu"),
                           QStringLiteral("Adisyonları Arsive Kaydet"),
                           QStringLiteral("1"))
                   != QLatin1String("0");
    plan.slips = setting(QStringLiteral("Z Raporu"),
                         QStringLiteral("Adisyonları Stoktan Düş"),
                         QStringLiteral("1"))
                 != QLatin1String("0");
    // The consumption tables are used only when the setting is exactly "1"; any other value keeps
    // DEPOFIS/DEPOFISI.
    plan.consumptionTables = setting(QStringLiteral("Z Raporu"),
                                     QStringLiteral("DEPOFIS yerine TUKETIMFIS i kullan"),
                                     QStringLiteral("0"))
                             == QLatin1String("1");
    plan.advanceBeforeMidnight
        = setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Z Raporu Alındığında Gün Bitmesede Tarihi Ilerlet"),
                  QStringLiteral("0"))
          != QLatin1String("0");
    // hotelMode is true only when the integration choice is "0"; the values "1" and "2" both leave
    // it false.
    plan.hotelMode = setting(QStringLiteral("Entegrasyon"),
                             QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                             QStringLiteral("0"))
                     == QLatin1String("0");
    plan.branchCode = setting(QStringLiteral("Adisyon"),
                              QStringLiteral("UrunFis Aktarimi Sube Kodu"),
                              QStringLiteral("01"));
    // A non-numeric stored branch id converts to 0 through toInt.
    plan.branchId
        = setting(QStringLiteral("Cari"), QStringLiteral("Default SubeId"), QStringLiteral("1"))
              .toInt();
    plan.voucherNames = {setting(QStringLiteral("Gorunum"),
                                 QStringLiteral("Ticket 1 Tusun Adi"),
                                 QStringLiteral("Sodexho")),
                         setting(QStringLiteral("Gorunum"),
                                 QStringLiteral("Ticket 2 Tusun Adi"),
                                 QStringLiteral("Ticket")),
                         setting(QStringLiteral("Gorunum"),
                                 QStringLiteral("Ticket 3 Tusun Adi"),
                                 QStringLiteral("Multinet"))};
    plan.english = m_sdm.language != QLatin1String("TURKISH");
    plan.graphicPrint
        = setting(QStringLiteral("X Raporu"),
                  plan.departmentCode + QStringLiteral("Nolu Departmanda X Raporunu Grafik Yazdir"),
                  QStringLiteral("0"))
          == QLatin1String("1");
    // The user recorded in logs and slips falls back from the current user to the cashier and then
    // to the waiter code.
    plan.user = m_sdm.currentUser.isEmpty() ? m_sdm.cashier : m_sdm.currentUser;
    if (plan.user.isEmpty())
        plan.user = m_sdm.waiterCode;
    // The counters that serve as locks and number the slips exist before the transaction.
    if (general) {
        // A general report locks every department in DEPART plus any department code that appears
        // on the day's checks. A check whose department is missing from DEPART is therefore
        // covered by a lock too.
        QSqlQuery q = m_sdm.DB.query(
            QStringLiteral("SELECT KODU FROM DEPART UNION SELECT DEPKODU FROM ADISYON WHERE "
                           "TARIH=?"),
            {m_sdm.DB.dialect().dateValue(plan.programDate)});
        while (q.next())
            plan.lockedDepartments << q.value(0).toString();
    } else {
        plan.lockedDepartments << plan.departmentCode;
    }
    // Removing duplicates and sorting give the single fixed lock order that lockDepartments relies
    // on to keep two general reports from waiting on each other.
    plan.lockedDepartments.removeDuplicates();
    std::sort(plan.lockedDepartments.begin(), plan.lockedDepartments.end());
    // Open checks are read outside the transaction, together with their versions; handleOpenChecks
    // later touches only those still matching.
    plan.openChecks = OpenChecks(plan);
    return plan;
}

// Open checks are those of the plan's day whose MASANO does not start with 'Z', ordered by table.
// A missing VERSIYON reads as 0, the same value the delete in handleOpenChecks compares against.
QList<ZReport::OpenCheck> ZReport::OpenChecks(const Plan &plan)
{
    QList<OpenCheck> out;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT FISCOUNTER,COALESCE(VERSIYON,0),MASANO,"
                                                "TOPLAM FROM ADISYON WHERE ")
                                     + dayCondition(plan)
                                     + QStringLiteral(" AND SUBSTR(MASANO,1,1)<>'Z' ORDER BY "
                                                      "MASANO"),
                                 dayValues(plan));
    while (q.next())
        out << OpenCheck{q.value(0).toLongLong(),
                         q.value(1).toLongLong(),
                         q.value(2).toString(),
                         q.value(3).toDouble()};
    return out;
}

bool ZReport::RunZReport(bool general)
{
    // Nothing is read or changed unless the Z password is given and the user confirms that all
    // work is finished.
    if (!m_sdm.AskNamedPassword(QStringLiteral("Z Raporu Şifresi")))
        return false;
    if (!m_sdm.ui.posMessage(
            m_sdm.Translate(
                QStringLiteral("Adisyonlarınız Arsivlenecek; Tüm İşlemlerinizi Tamamladınız mı ?")),
            true,
            16,
            QStringLiteral("black")))
        return false;
    if (general
        && !m_sdm.AskYesNo(
            QStringLiteral("Tüm Departmanlara Ait Z Raporu Alınacak. Emin misiniz ?"))) {
        m_sdm.ShowError(QStringLiteral("İşlem Durduruldu !"));
        return false;
    }
    Plan plan = MakePlan(general);
    // The questions about open checks come only when there are some.
    if (!plan.openChecks.isEmpty()) {
        const auto flag = [this](const QString &key, const QString &def) {
            return m_sdm.ReadSetting(QStringLiteral("X Raporu"), key, def) == QLatin1String("1");
        };
        const bool extend
            = flag(QStringLiteral("Z Raporu Alinirken Acik Adisyonlari Uzat"), QStringLiteral("0"));
        const bool stop = flag(QStringLiteral("Z Raporu Alınırken Açık Adisyon Varsa Durdur"),
                               QStringLiteral("1"));
        const bool mayDelete
            = flag(QStringLiteral("Z Raporu Alınırken Açık Adisyonları Sil"), QStringLiteral("0"));
        if (extend
            && m_sdm.AskYesNo(QStringLiteral("Açık Masalar Bir Gün Sonraya Aktarılsın Mı?"))) {
            plan.openAction = OpenCheckAction::Extend;
        } else if (stop) {
            m_sdm.ShowError(QStringLiteral("Açık Adisyonlar Var Once Onları Kapatınız"));
            return false;
        } else if (m_sdm.AskYesNo(QStringLiteral("Acık Adisyonlar Var Once Onlar Silinsin mi ?"))
                   && mayDelete) {
            plan.openAction = OpenCheckAction::Delete;
        }
    }
    // The busy state wraps only Execute; runEnded fires whether the run committed or not.
    m_sdm.ui.setBusy(true);
    const Outcome out = Execute(plan);
    m_sdm.ui.setBusy(false);
    if (runEnded)
        runEnded();
    // On failure the translated failure text and the error from Execute are shown, and false is
    // returned without calling taken.
    if (!out.ok) {
        m_sdm.ui.posMessage(m_sdm.Translate(QString::fromUtf16(failedText)) + u'\n' + out.error,
                            false,
                            20,
                            QStringLiteral("maroon"));
        return false;
    }
    // A run that captured no checks still succeeds, for example when it only advances the date,
    // and reports that there were no closed checks.
    QString text = m_sdm.Translate(out.archived > 0 ? QStringLiteral("Z Raporu Tamamlandı.")
                                                    : QStringLiteral("Z Raporu İçin Kapalı "
                                                                     "Adisyon Yok."));
    if (!out.reportFile.isEmpty())
        text += u'\n' + m_sdm.Translate(QStringLiteral("Rapor Kaydedildi : ")) + out.reportFile;
    if (out.dateMoved)
        text += u'\n' + m_sdm.Translate(QStringLiteral("Gün Kapatıldı ; Program Tarihi :"))
                + m_sdm.regional.formatDate(out.newDate);
    m_sdm.ui.posMessage(text, false, 20, QStringLiteral("maroon"));
    // taken receives the plan and the committed outcome only after a successful run.
    if (taken)
        taken(plan, out);
    return true;
}

// Reads back the XRAP rows that store wrote for the plan's date, keyed "GX" for a general report
// or by department code otherwise. Returns null with the error filled when the query fails.
std::unique_ptr<MemoryDataSet> ZReport::StoredReportRows(const Plan &plan, QString *error)
{
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT * FROM XRAP WHERE TARIH=? AND DEPT=?"),
                                 {m_sdm.DB.dialect().dateValue(plan.programDate),
                                  plan.general ? QStringLiteral("GX") : plan.departmentCode},
                                 error);
    if (!q.isActive())
        return nullptr;
    return MemoryDataSet::fromQuery(q);
}

// Runs the steps as one short-circuit chain inside a single transaction, so the first false skips
// everything after it.
ZReport::Outcome ZReport::Execute(const Plan &plan)
{
    Outcome out;
    TVelmoraDB &db = m_sdm.DB;
    QString error;
    if (!db.transaction()) {
        out.error = db.lastError();
        return out;
    }
    // Each step first passes its failAt check and then does its work; both write failures into the
    // shared error.
    const auto run
        = [&](Step s, const std::function<bool()> &work) { return step(s, &error) && work(); };
    // When capture finds no closed checks, Archive through Delete are skipped as a block, but Date
    // still runs, so an empty day can still be closed. Step::Commit has no work of its own and
    // gives the hook a last chance to fail before the commit.
    const bool ok
        = run(Step::Lock, [&] { return lockDepartments(plan, &error); })
          && run(Step::OpenChecks, [&] { return handleOpenChecks(plan, &out, &error); })
          && run(Step::Capture, [&] { return capture(plan, &out, &error); })
          && (out.archived == 0
              || (run(Step::Archive, [&] { return !plan.archive || archive(&error); })
                  && run(Step::Xml, [&] { return writeXml(plan, &out, &error); })
                  && run(Step::Slips, [&] { return !plan.slips || writeSlips(plan, &out, &error); })
                  && run(Step::Text, [&] { return buildReportText(plan, &out, &error); })
                  && run(Step::Store, [&] { return store(plan, &out, &error); })
                  && run(Step::Delete, [&] { return deleteDay(&error); })))
          && run(Step::Date, [&] { return advanceDate(plan, &out, &error); })
          && run(Step::Commit, [] { return true; });
    // A failed commit takes the same path as a failed step. The database's last error is used when
    // no step supplied a message.
    if (!ok || !db.commit()) {
        if (error.isEmpty())
            error = db.lastError();
        db.rollback();
        // The backups of a day that stays live would only mislead.
        for (const QString &f : std::as_const(out.xmlFiles))
            QFile::remove(f);
        // A fresh Outcome is returned so that the totals and counts of the rolled-back run never
        // reach the caller.
        Outcome failed;
        failed.error = error;
        m_sdm.ReportError(QString::fromUtf16(failedText) + u' ' + error);
        return failed;
    }
    out.ok = true;
    // The program-date copies are stored only after the commit has made the date move permanent.
    if (out.dateMoved)
        m_sdm.programDates.StoreDateCopies(out.newDate);
    if (out.archived > 0) {
        // The report file comes last: it must not tell of a day that is still open.
        const QString name = fileStamp(plan) + QStringLiteral(".ZRP");
        QDir().mkpath(m_sdm.station.path(QStringLiteral("ZRAP")));
        // QSaveFile writes the report under the station's ZRAP folder, and it appears only on a
        // successful commit. If writing fails, reportFile stays empty and the run still counts as
        // a success.
        QSaveFile file(m_sdm.station.path(QStringLiteral("ZRAP/") + name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(out.text.toUtf8());
            if (file.commit())
                out.reportFile = name;
        }
    }
    // The final progress mark is reported on success, whether or not a report file was written.
    report(QStringLiteral("Z Raporu"), 1, 1);
    return out;
}

bool ZReport::lockDepartments(const Plan &plan, QString *error)
{
    // The counter row of each department is its lock: the increment holds the row until the
    // commit, so a second Z of the department (or a general one) waits here. Departments are
    // taken in one order, so two general reports cannot wait for each other.
    for (const QString &code : plan.lockedDepartments) {
        qint64 number = 0;
        // The counter key is "Z RAPORU " plus the department code. The number taken is not used;
        // only the row the increment holds matters.
        if (!CounterTable::take(m_sdm.DB,
                                QStringLiteral("Z RAPORU ") + code,
                                QStringLiteral("1"),
                                QStringLiteral("0"),
                                &number,
                                error))
            return false;
    }
    return true;
}

// Acts only on the open checks the plan listed. Each check is changed only if it is still open and
// still on the plan's day, so one closed or moved by another station meanwhile is skipped without
// being counted.
bool ZReport::handleOpenChecks(const Plan &plan, Outcome *out, QString *error)
{
    if (plan.openAction == OpenCheckAction::Leave)
        return true;
    TVelmoraDB &db = m_sdm.DB;
    // Progress starts at 0 of the number of listed checks and advances once per check, including
    // the ones skipped.
    report(QStringLiteral("Açık Adisyonlar"), 0, int(plan.openChecks.size()));
    int done = 0;
    const QString who = QStringLiteral(" Kullanici:") + plan.user;
    for (const OpenCheck &c : plan.openChecks) {
        report(QStringLiteral("Açık Adisyonlar"), ++done, int(plan.openChecks.size()));
        const QString still = QStringLiteral(" WHERE FISCOUNTER=? AND SUBSTR(MASANO,1,1)<>'Z' AND ")
                              + dayCondition(plan);
        QVariantList values{c.id};
        values += dayValues(plan);
        if (plan.openAction == OpenCheckAction::Extend) {
            // The new date is bound first, ahead of the check id and the day values, to match the
            // placeholder order of the UPDATE.
            QVariantList moved{db.dialect().dateValue(plan.programDate.addDays(1))};
            moved += values;
            // Extending moves the check to the next day and bumps its version, so a later delete
            // that relied on the old version no longer matches it.
            QSqlQuery q = db.query(
                QStringLiteral("UPDATE ADISYON SET TARIH=?,VERSIYON=COALESCE(VERSIYON,0)+1")
                    + still,
                moved,
                error);
            if (!q.isActive())
                return false;
            // Zero rows affected means the check is no longer an open check of this day, and it is
            // left alone.
            if (q.numRowsAffected() == 0)
                continue;
            if (!m_sdm.WriteActivityLog(
                    QStringLiteral("ADISYON"),
                    QString::number(c.id),
                    QStringLiteral("Z RAPORU ACIK ADS. UZATILDI"),
                    QStringLiteral("Masa:%1 Toplam:%2 Yeni Tarih:%3")
                            .arg(c.table,
                                 QString::number(c.total, 'f', 2),
                                 m_sdm.regional.formatDate(plan.programDate.addDays(1)))
                        + who)) {
                *error = QStringLiteral("LOG");
                return false;
            }
        } else {
            // Only the check the user saw: a check someone changed since keeps its lines.
            values << c.version;
            // The header is deleted first, and its lines only when the header really went; a check
            // that was changed since keeps both.
            QSqlQuery q = db.query(QStringLiteral("DELETE FROM ADISYON") + still
                                       + QStringLiteral(" AND COALESCE(VERSIYON,0)=?"),
                                   values,
                                   error);
            if (!q.isActive())
                return false;
            if (q.numRowsAffected() == 0)
                continue;
            if (!db.exec(QStringLiteral("DELETE FROM ADSSATIR WHERE FISCOUNTER=?"), {c.id}, error))
                return false;
            if (!m_sdm.WriteActivityLog(QStringLiteral("ADISYON"),
                                        QString::number(c.id),
                                        QStringLiteral("Z RAPORU ACIK ADS. SILINDI"),
                                        QStringLiteral("Masa:%1 Toplam:%2")
                                                .arg(c.table, QString::number(c.total, 'f', 2))
                                            + who)) {
                *error = QStringLiteral("LOG");
                return false;
            }
        }
        // openChecksHandled counts only the checks actually extended or deleted.
        ++out->openChecksHandled;
    }
    return true;
}

bool ZReport::capture(const Plan &plan, Outcome *out, QString *error)
{
    TVelmoraDB &db = m_sdm.DB;
    // The temporary id table is created if needed and emptied, so a second run on the same
    // connection starts from no ids.
    if (!db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS ZRAPORADS (FISCOUNTER BIGINT "
                                "PRIMARY KEY)"),
                 error)
        || !db.exec(QStringLiteral("DELETE FROM ZRAPORADS"), error))
        return false;
    // Only closed checks, taken and locked by one statement: a check closed by another station
    // from here on stays for the next Z, and no station changes a captured one until the end.
    QSqlQuery q = db.query(QStringLiteral("UPDATE ADISYON SET VERSIYON=COALESCE(VERSIYON,0)+1 "
                                          "WHERE ")
                               + dayCondition(plan)
                               + QStringLiteral(" AND SUBSTR(MASANO,1,1)='Z' RETURNING FISCOUNTER,"
                                                "COALESCE(TOPLAM,0),COALESCE(ONAKIT,0),"
                                                "COALESCE(OKK,0),COALESCE(OACIK,0)"),
                           dayValues(plan),
                           error);
    // A failed capture query leaves the error filled and ends the run before anything is summed.
    if (!q.isActive())
        return false;
    // The money columns read as 0 when NULL, and the per-check values are summed and then rounded
    // to two decimals once.
    QStringList ids;
    while (q.next()) {
        ids << QString::number(q.value(0).toLongLong());
        out->total += q.value(1).toDouble();
        out->cash += q.value(2).toDouble();
        out->card += q.value(3).toDouble();
        out->open += q.value(4).toDouble();
    }
    // The RETURNING result is finished before the next statements run on the same connection.
    q.finish();
    out->total = round2(out->total);
    out->cash = round2(out->cash);
    out->card = round2(out->card);
    out->open = round2(out->open);
    // archived is the number of captured checks; zero makes Execute skip the archive through
    // delete steps.
    out->archived = int(ids.size());
    // The ids are numbers the database gave; they go in as literals, a few hundred at a time.
    for (qsizetype i = 0; i < ids.size(); i += 500) {
        const QStringList part = ids.mid(i, 500);
        if (!db.exec(QStringLiteral("INSERT INTO ZRAPORADS (FISCOUNTER) VALUES (")
                         + part.join(QStringLiteral("),(")) + u')',
                     error))
            return false;
    }
    // The planner learns how many checks it joins against.
    if (out->archived > 0 && !db.exec(QStringLiteral("ANALYZE ZRAPORADS"), error))
        return false;
    // lines counts the order lines of the captured checks and is left untouched when nothing was
    // captured.
    if (out->archived > 0)
        out->lines = db.scalar(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER IN (")
                                   + capturedIds + u')',
                               {},
                               error)
                         .toInt();
    return true;
}

// Copies the captured checks and their lines into the archive tables, headers first; the source
// rows are removed later by deleteDay.
bool ZReport::archive(QString *error)
{
    TVelmoraDB &db = m_sdm.DB;
    report(QStringLiteral("Arşiv"), 0, 2);
    // Named columns on both sides: the archive's column order is nobody's business, and the
    // line ids (COUNTER) travel with the lines.
    const QString headers = columnNames(QStringLiteral("FISARSIV")).join(u',');
    if (!db.exec(QStringLiteral("INSERT INTO FISARSIV (") + headers + QStringLiteral(") SELECT ")
                     + headers + QStringLiteral(" FROM ADISYON WHERE FISCOUNTER IN (") + capturedIds
                     + u')',
                 error))
        return false;
    report(QStringLiteral("Arşiv"), 1, 2);
    const QString lines = columnNames(QStringLiteral("FSSTRARV")).join(u',');
    if (!db.exec(QStringLiteral("INSERT INTO FSSTRARV (") + lines + QStringLiteral(") SELECT ")
                     + lines + QStringLiteral(" FROM ADSSATIR WHERE FISCOUNTER IN (") + capturedIds
                     + u')',
                 error))
        return false;
    report(QStringLiteral("Arşiv"), 2, 2);
    return true;
}

// Builds a file-name stamp from the current date and time in the regional format, with slashes,
// dots, colons and blanks removed. It is prefixed with "GX" for a general report or with the
// department code. The date and time come from two separate reads of the clock.
QString ZReport::fileStamp(const Plan &plan) const
{
    QString stamp = m_sdm.regional.formatDate(m_sdm.clock.now().date())
                    + m_sdm.regional.formatTime(m_sdm.clock.now().time());
    stamp.remove(u'/');
    stamp.remove(u'.');
    stamp.remove(u':');
    stamp.remove(u' ');
    return (plan.general ? QStringLiteral("GX") : plan.departmentCode) + stamp;
}

namespace {

// An attribute value as XML text: the markup characters and the line breaks as references.
void appendEscaped(QByteArray &out, const QString &text)
{
    // Escaping works byte by byte on the UTF-8 form. Bytes of 0x80 and above pass through
    // unchanged, so multibyte characters survive. Only the four markup characters and bytes below
    // 0x20 are replaced; a newline, for example, becomes "&#10;".
    const QByteArray utf8 = text.toUtf8();
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (c < 0x20) {
                out += "&#";
                out += QByteArray::number(int(c));
                out += ';';
            } else {
                out += ch;
            }
        }
    }
}

// The ADO XML persistence format: the schema of the row set, then one z:row per record with
// the values as attributes (NULL values are left out). A busy day has a hundred thousand rows:
// the text is put together in a buffer and written in large pieces.
bool writeRowSet(TVelmoraDB &db, const QString &sql, const QString &path, QString *error)
{
    // The query runs before the file is opened, so a failed query leaves no file behind.
    QSqlQuery q = db.query(sql, error);
    if (!q.isActive())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString() + QStringLiteral(" (") + path + u')';
        return false;
    }
    QByteArray out;
    // Text collects in a 1 MiB buffer. The extra 4096 bytes reserved absorb the row that crosses
    // the limit before the flush.
    constexpr qsizetype chunk = 1 << 20;
    out.reserve(chunk + 4096);
    // flush fails on a short write and empties the buffer only after a complete write.
    const auto flush = [&] {
        if (file.write(out) != out.size())
            return false;
        out.resize(0);
        return true;
    };
    out += "<xml xmlns:s=\"uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882\" "
           "xmlns:dt=\"uuid:C2F41010-65B3-11d1-A29F-00AA00C14882\" "
           "xmlns:rs=\"urn:schemas-microsoft-com:rowset\" xmlns:z=\"#RowsetSchema\">\n"
           "<s:Schema id=\"RowsetSchema\">\n"
           "<s:ElementType name=\"row\" content=\"eltOnly\">\n";
    const QSqlRecord record = q.record();
    // Each column's attribute name with its blank and quote: ' NAME="'.
    QList<QByteArray> prefixes;
    QList<ColumnKind> kinds;
    // For each column the SQL kind picks both the schema datatype and how values are written
    // later; kinds with no case here are declared as string.
    for (int i = 0; i < record.count(); ++i) {
        int size = 0;
        const ColumnKind kind = SqlDialect::kindOfResultField(record.field(i), &size);
        QByteArray name;
        appendEscaped(name, record.fieldName(i).toUpper());
        // The attribute prefix is built once per column and reused for every row.
        prefixes << " " + name + "=\"";
        kinds << kind;
        const char *type = "string";
        switch (kind) {
        case ColumnKind::SmallInt:
            type = "i2";
            break;
        case ColumnKind::Integer:
            type = "int";
            break;
        case ColumnKind::BigInt:
            type = "i8";
            break;
        case ColumnKind::Float:
        case ColumnKind::Currency:
            type = "float";
            break;
        case ColumnKind::Date:
        case ColumnKind::DateTime:
            type = "dateTime";
            break;
        case ColumnKind::Time:
            type = "time";
            break;
        default:
            break;
        }
        // rs:number counts columns from 1 in result order.
        out += "<s:AttributeType name=\"" + name + "\" rs:number=\"" + QByteArray::number(i + 1)
               + "\" rs:nullable=\"true\">\n<s:datatype dt:type=\"" + type
               + "\"/>\n</s:AttributeType>\n";
    }
    out += "<s:extends type=\"rs:rowbase\"/>\n</s:ElementType>\n</s:Schema>\n<rs:data>\n";
    const int columns = int(prefixes.size());
    while (q.next()) {
        out += "<z:row";
        for (int i = 0; i < columns; ++i) {
            const QVariant v = q.value(i);
            // NULL values are left out of the row entirely, so a missing attribute means NULL.
            if (v.isNull())
                continue;
            out += prefixes.at(i);
            switch (kinds.at(i)) {
            case ColumnKind::Date:
                out += SqlDialect::toDate(v).toString(Qt::ISODate).toLatin1();
                break;
            case ColumnKind::DateTime:
                out += SqlDialect::toDateTime(v).toString(Qt::ISODate).toLatin1();
                break;
            case ColumnKind::Time:
                out += SqlDialect::toTime(v).toString(Qt::ISODate).toLatin1();
                break;
            case ColumnKind::Float:
            case ColumnKind::Currency:
                // Float and currency values are written with 15 significant digits.
                out += QByteArray::number(v.toDouble(), 'g', 15);
                break;
            case ColumnKind::SmallInt:
            case ColumnKind::Integer:
            case ColumnKind::BigInt:
                // Integer columns are written as plain numbers only when the driver returns an Int
                // or a LongLong; any other representation is written as escaped text.
                if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                    out += QByteArray::number(v.toLongLong());
                    break;
                }
                appendEscaped(out, v.toString());
                break;
            default:
                appendEscaped(out, v.toString());
            }
            out += '"';
        }
        out += "/>\n";
        // After a short write the loop stops. The write error then makes the final flush or
        // QSaveFile's commit fail, and the function returns false with the file's error.
        if (out.size() >= chunk && !flush())
            break;
    }
    out += "</rs:data>\n</xml>\n";
    if (!flush() || !file.commit()) {
        *error = file.errorString() + QStringLiteral(" (") + path + u')';
        return false;
    }
    return true;
}

} // namespace

// Writes two XML backups of the captured checks, headers ordered by FISCOUNTER and lines by
// COUNTER, into the station's XML folder. Both share one stamp.
bool ZReport::writeXml(const Plan &plan, Outcome *out, QString *error)
{
    report(QStringLiteral("XML Yedek"), 0, 2);
    const QString folder = m_sdm.station.path(QStringLiteral("XML"));
    if (!QDir().mkpath(folder)) {
        *error = folder;
        return false;
    }
    const QString name = fileStamp(plan) + QStringLiteral(".XML");
    const QString headers = folder + QStringLiteral("/ADISYON") + name;
    const QString lines = folder + QStringLiteral("/ADSSATIR") + name;
    // Each path is recorded before its file is written, so a rollback removes the first backup
    // even when the second one fails.
    out->xmlFiles << headers;
    if (!writeRowSet(m_sdm.DB,
                     QStringLiteral("SELECT * FROM ADISYON WHERE FISCOUNTER IN (") + capturedIds
                         + QStringLiteral(") ORDER BY FISCOUNTER"),
                     headers,
                     error))
        return false;
    report(QStringLiteral("XML Yedek"), 1, 2);
    out->xmlFiles << lines;
    if (!writeRowSet(m_sdm.DB,
                     QStringLiteral("SELECT * FROM ADSSATIR WHERE FISCOUNTER IN (") + capturedIds
                         + QStringLiteral(") ORDER BY COUNTER"),
                     lines,
                     error))
        return false;
    report(QStringLiteral("XML Yedek"), 2, 2);
    return true;
}

// Writes stock slips for each distinct department and date among the captured checks, one call per
// slip type that has lines.
bool ZReport::writeSlips(const Plan &plan, Outcome *out, QString *error)
{
    TVelmoraDB &db = m_sdm.DB;
    // Every department of the captured checks, each with its own warehouses.
    struct Day
    {
        QString department;
        QDate date;
    };
    QList<Day> days;
    {
        // The department/date pairs come from the captured checks themselves, so a general report
        // produces slips for every department it closed.
        QSqlQuery q = db.query(QStringLiteral("SELECT DISTINCT DEPKODU,TARIH FROM ADISYON WHERE "
                                              "FISCOUNTER IN (")
                                   + capturedIds + QStringLiteral(") ORDER BY DEPKODU,TARIH"),
                               error);
        if (!q.isActive())
            return false;
        while (q.next())
            days << Day{q.value(0).toString(), SqlDialect::toDate(q.value(1))};
    }
    int done = 0;
    const int total = int(days.size() * slipTypes().size());
    for (const Day &d : days) {
        QString food, other;
        {
            QSqlQuery q = db.query(QStringLiteral("SELECT DEPOY,DEPOI FROM DEPART WHERE KODU=?"),
                                   {d.department},
                                   error);
            if (!q.isActive())
                return false;
            // A department with no DEPART row leaves both warehouses empty, and a blank " " is
            // then passed on as the warehouse.
            if (q.next()) {
                food = q.value(0).toString();
                other = q.value(1).toString();
            }
        }
        // Which types have food and other lines, in one pass: the rest costs nothing more.
        QSet<QString> foodTypes, otherTypes;
        {
            QSqlQuery q = db.query(
                QStringLiteral("SELECT DISTINCT ADISYON.TUR,CASE WHEN URUN.POSTURU=1 THEN 1 ELSE 0 "
                               "END FROM (ADSSATIR INNER JOIN ADISYON ON ADSSATIR.FISCOUNTER="
                               "ADISYON.FISCOUNTER) INNER JOIN STOK URUN ON ADSSATIR.STOKID="
                               "URUN.STOKID WHERE ADISYON.FISCOUNTER IN (")
                    + capturedIds + QStringLiteral(") AND ADISYON.DEPKODU=? AND ADISYON.TARIH=?"),
                {d.department, db.dialect().dateValue(d.date)},
                error);
            if (!q.isActive())
                return false;
            // POSTURU 1 marks a food line and everything else an other line; the check types are
            // folded through slipTypeOf so they match the loop below.
            while (q.next())
                (q.value(1).toInt() == 1 ? foodTypes : otherTypes)
                    << slipTypeOf(q.value(0).toString());
        }
        for (const QString &type : slipTypes()) {
            // A type with no lines is skipped but still counted, so progress reaches its total.
            if (!foodTypes.contains(type) && !otherTypes.contains(type)) {
                ++done;
                continue;
            }
            report(d.department + u' ' + type + QStringLiteral("  ")
                       + QStringLiteral(" Fişleri İşleniyor"),
                   done++,
                   total);
            ConsumptionSlipRequest r;
            r.type = type;
            r.departmentCode = d.department;
            r.date = d.date;
            r.foodWarehouse = food.isEmpty() ? QStringLiteral(" ") : food;
            r.otherWarehouse = other.isEmpty() ? QStringLiteral(" ") : other;
            r.consumptionTables = plan.consumptionTables;
            r.user = plan.user;
            r.branchCode = plan.branchCode;
            r.branchId = plan.branchId;
            r.food = foodTypes.contains(type);
            r.other = otherTypes.contains(type);
            // A negative return means failure with the error filled; otherwise it adds the number
            // of slip headers written.
            const int written = WriteConsumptionSlips(db, r, error);
            if (written < 0)
                return false;
            out->slips += written;
        }
    }
    return true;
}

// Writes at most two slips for one department, day and type, food first and then other. Returns
// how many slips were written, or -1 on failure.
int WriteConsumptionSlips(TVelmoraDB &db, const ConsumptionSlipRequest &r, QString *error)
{
    const QString slip
        = r.consumptionTables ? QStringLiteral("TUKETIMFIS") : QStringLiteral("DEPOFIS");
    const QString lines
        = r.consumptionTables ? QStringLiteral("TUKETIMFISISL") : QStringLiteral("DEPOFISISL");
    // The source rows are the captured lines of this department, day and type, joined to their
    // product for POSTURU.
    const QString from = QStringLiteral(" FROM (ADSSATIR INNER JOIN ADISYON ON ADSSATIR.FISCOUNTER="
                                        "ADISYON.FISCOUNTER) INNER JOIN STOK URUN ON "
                                        "ADSSATIR.STOKID=URUN.STOKID WHERE ADISYON.FISCOUNTER IN (")
                         + capturedIds
                         + QStringLiteral(") AND ADISYON.DEPKODU=? AND ADISYON.TARIH=? AND ")
                         + typeCondition(r.type);
    const QVariantList where{r.departmentCode, db.dialect().dateValue(r.date)};
    // A line's price after its own discount, rounded as a slip line keeps it; the slip's total
    // is the sum of its rounded lines. An empty discount rate is no discount.
    const QString net = QStringLiteral(
        "ROUND(CAST(ADSSATIR.BIRIMFIYAT*(1-COALESCE(ADSSATIR.INDORAN,0)) AS NUMERIC),2)");
    const QString amount
        = QStringLiteral("ROUND(CAST(ADSSATIR.ADET*") + net + QStringLiteral(" AS NUMERIC),2)");
    struct Part
    {
        bool wanted;
        QString condition;
        QString warehouse;
        bool withBranch;
    };
    // Only the other slip carries the branch id; the food slip stores SUBEID as NULL.
    const QList<Part> parts{{r.food, QStringLiteral(" AND URUN.POSTURU=1"), r.foodWarehouse, false},
                            {r.other,
                             QStringLiteral(" AND (URUN.POSTURU<>1 OR URUN.POSTURU IS NULL)"),
                             r.otherWarehouse,
                             true}};
    int written = 0;
    for (const Part &p : parts) {
        if (!p.wanted)
            continue;
        // The counter hands out the number; a number someone typed in by hand is skipped.
        qint64 n = 0;
        // Numbers are taken from the counter until one is found that is not already used as a
        // DEPOFISID in the slip table.
        for (;;) {
            if (!CounterTable::take(db, slip, QStringLiteral("1"), QStringLiteral("0"), &n, error))
                return -1;
            QSqlQuery used = db.query(QStringLiteral("SELECT DEPOFISID FROM ") + slip
                                          + QStringLiteral(" WHERE DEPOFISID=?"),
                                      {n},
                                      error);
            if (!used.isActive())
                return -1;
            if (!used.next())
                break;
        }
        // The slip number binds first, ahead of the department and date of the source condition,
        // to match the placeholder order.
        QVariantList lineValues{n};
        lineValues += where;
        // One slip line per check line; YETKILI of a line carries the room of its check.
        QSqlQuery inserted = db.query(
            QStringLiteral("INSERT INTO ") + lines
                + QStringLiteral(" (STOKID,MIKTAR,FMIKTAR,BFIYAT,SFIYAT,DEPOFISID,YETKILI) "
                                 "SELECT URUN.STOKID,ADSSATIR.ADET,ADSSATIR.ADET,")
                + net + u',' + net + QStringLiteral(",?,ADISYON.MODANO") + from + p.condition,
            lineValues,
            error);
        if (!inserted.isActive())
            return -1;
        // When no line matched, no header is written and the number taken stays unused.
        if (inserted.numRowsAffected() == 0)
            continue;
        // The insert result is finished before the header insert runs on the same connection.
        inserted.finish();
        // The slip's total is the sum of its lines as they were stored.
        if (!db.exec(QStringLiteral("INSERT INTO ") + slip
                         + QStringLiteral(" (DEPOFISID,SUBEID,TARIH,ISLEM,CDEPOID,TTUTAR,YETKILI,"
                                          "GSKODU,CSKODU,SDEPART) SELECT ?,?,?,?,?,SUM(ROUND(CAST("
                                          "MIKTAR*BFIYAT AS NUMERIC),2)),?,?,?,? FROM ")
                         + lines + QStringLiteral(" WHERE DEPOFISID=?"),
                     {n,
                      p.withBranch ? QVariant(r.branchId) : QVariant(),
                      db.dialect().dateValue(r.date),
                      r.type,
                      p.warehouse,
                      r.user.left(15),
                      r.branchCode.left(5),
                      r.branchCode.left(5),
                      r.departmentCode,
                      n},
                     error))
            return -1;
        ++written;
    }
    return written;
}

// Builds the plain summary used when no buildText hook is set: program date, time, title, the
// number of checks and the four money totals.
QString ZReport::summaryText(const Plan &plan, const Outcome &out) const
{
    // Amounts are right-aligned to 13 characters with two decimals, so 1234.5 becomes six spaces
    // followed by "1234.50".
    const auto amount = [](double v) { return QStringLiteral("%1").arg(v, 13, 'f', 2); };
    QStringList lines{QStringLiteral(" ***** VELMORA POS SISTEM *****"),
                      QString(),
                      QStringLiteral("            P.TARIH :")
                          + m_sdm.regional.formatDate(plan.programDate),
                      QStringLiteral("            SAAT    :")
                          + m_sdm.regional.formatTime(m_sdm.clock.now().time()),
                      QString(),
                      plan.general ? QStringLiteral("Genel Z Raporu") : plan.departmentName,
                      QString(),
                      QStringLiteral("ADISYON    : %1").arg(out.archived, 13),
                      QStringLiteral("NAKIT      : ") + amount(out.cash),
                      QStringLiteral("K KARTI    : ") + amount(out.card),
                      QStringLiteral("KREDI      : ") + amount(out.open),
                      QStringLiteral("TOPLAM     : ") + amount(out.total)};
    return lines.join(u'\n');
}

// Builds the report text inside the transaction. The captured checks are still in ADISYON at this
// point because Delete runs later, so the builder sees exactly them.
bool ZReport::buildReportText(const Plan &plan, Outcome *out, QString *error)
{
    report(QStringLiteral("Z Raporu"), 0, 1);
    if (!buildText) {
        out->text = summaryText(plan, *out);
        return true;
    }
    XReportRequest request;
    request.db = &m_sdm.DB;
    request.programDate = plan.programDate;
    request.now = m_sdm.clock.now();
    request.general = plan.general;
    request.departmentCode = plan.departmentCode;
    request.departmentName = plan.departmentName;
    request.closedOnly = true;
    request.english = plan.english;
    request.hotelMode = plan.hotelMode;
    // The voucher names are passed on only when exactly three were read; otherwise the request
    // keeps its own.
    if (plan.voucherNames.size() == 3)
        request.voucherNames = plan.voucherNames;
    request.format = m_sdm.regional;
    const XReportText built = buildText(request);
    if (!built.error.isEmpty()) {
        *error = built.error;
        return false;
    }
    // The stored text must speak of the checks this run archives, not of one more or less.
    if (built.checkCount != out->archived || round2(built.total) != out->total) {
        *error = QStringLiteral("Z Raporu Metni Arşivlenen Adisyonlarla Uyuşmuyor.");
        return false;
    }
    out->text = built.text();
    return true;
}

// Stores the report text in XRAP under the program date, "GX" or the department code, and the
// current time, then logs who took it.
bool ZReport::store(const Plan &plan, Outcome *out, QString *error)
{
    TVelmoraDB &db = m_sdm.DB;
    if (!db.exec(QStringLiteral("INSERT INTO XRAP (TARIH,DEPT,SAAT,XRAP) VALUES (?,?,?,?)"),
                 {db.dialect().dateValue(plan.programDate),
                  plan.general ? QStringLiteral("GX") : plan.departmentCode,
                  db.dialect().timeValue(m_sdm.clock.now().time()),
                  out->text},
                 error))
        return false;
    // Who took the Z and what it closed, in the same transaction as the Z itself.
    if (!m_sdm.WriteActivityLog(QStringLiteral("XRAP"),
                                plan.general ? QStringLiteral("GX") : plan.departmentCode,
                                QStringLiteral("Z RAPORU ALINDI"),
                                QStringLiteral("Kullanici:%1 Adisyon:%2 Toplam:%3 Nakit:%4 "
                                               "KK:%5 Kredi:%6")
                                    .arg(plan.user,
                                         QString::number(out->archived),
                                         QString::number(out->total, 'f', 2),
                                         QString::number(out->cash, 'f', 2),
                                         QString::number(out->card, 'f', 2),
                                         QString::number(out->open, 'f', 2)))) {
        *error = QStringLiteral("LOG");
        return false;
    }
    return true;
}

// Lines go before headers, and both are limited to the captured ids, so a check closed elsewhere
// after the capture stays for the next Z.
bool ZReport::deleteDay(QString *error)
{
    TVelmoraDB &db = m_sdm.DB;
    report(QStringLiteral("Silme"), 0, 2);
    if (!db.exec(QStringLiteral("DELETE FROM ADSSATIR WHERE FISCOUNTER IN (") + capturedIds + u')',
                 error))
        return false;
    report(QStringLiteral("Silme"), 1, 2);
    if (!db.exec(QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER IN (") + capturedIds + u')',
                 error))
        return false;
    report(QStringLiteral("Silme"), 2, 2);
    return true;
}

// Decides whether the program date moves forward. It decides first from the plan and the clock
// alone, so a run that will not advance never takes the program-date lock.
bool ZReport::advanceDate(const Plan &plan, Outcome *out, QString *error)
{
    DayClose::Situation s;
    s.hotelMode = plan.hotelMode;
    s.programDate = plan.programDate;
    s.today = m_sdm.clock.today();
    s.advanceBeforeMidnight = plan.advanceBeforeMidnight;
    // Any decision other than Advance keeps the date and leaves dateMoved false.
    out->decision = DayClose::DecideDateAdvance(s);
    if (out->decision != DayClose::Decision::Advance)
        return true;
    // One day close after the other: the second sees the checks the first removed.
    TVelmoraDB &db = m_sdm.DB;
    if (!DayClose::LockProgramDate(db, error)
        || !DayClose::ChecksLeft(db, plan.programDate, &s.checksLeft, error))
        return false;
    // The second decision uses the count of checks left, read after the lock, since only then does
    // it reflect another day close that already removed checks.
    out->decision = DayClose::DecideDateAdvance(s);
    if (out->decision != DayClose::Decision::Advance)
        return true;
    if (!DayClose::CloseBusinessDay(db, plan.programDate, &out->dateMoved, error))
        return false;
    // newDate is the next day only when CloseBusinessDay reports that it moved the date.
    if (out->dateMoved)
        out->newDate = plan.programDate.addDays(1);
    return true;
}
