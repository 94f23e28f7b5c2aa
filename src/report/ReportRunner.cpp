/*
 * Runs a report or print-form layout from start to finish for the four public entry points, which
 * all lead into execute. execute checks the list right and the names. findLayout then locates the
 * file under the station folder, reinstalls a shipped one, or creates an empty one for the
 * designer. The layout is loaded, and plain reports run and bind their detail queries. The chooser
 * may divert the run to design or cancel it. fillRunValues puts in the company, title and logo,
 * and output hands the prepared pages to the preview or the printer. Every outcome comes back in a
 * RunResult, and say shows messages unless the run is unattended.
 */
#include "ReportRunner.h"

#include "OutputDataSet.h"
#include "ReportContext.h"
#include "ReportLayoutFile.h"
#include "ShippedReportLayouts.h"
#include "StationFolder.h"
#include "TemplateReport.h"
#include "UserInteraction.h"

#include <QFile>
#include <QFileInfo>

namespace Report {

namespace {

// Slot names in binding order: the data set at index i of a run goes to the name at index i, so
// index 0 is frDB and index 5 is frDB6. The count of six also caps how many data sets execute
// binds.
const QStringList &slotNames()
{
    static const QStringList names{QStringLiteral("frDB"),
                                   QStringLiteral("frDB2"),
                                   QStringLiteral("frDB3"),
                                   QStringLiteral("frDB4"),
                                   QStringLiteral("frDB5"),
                                   QStringLiteral("frDB6")};
    return names;
}

// Returns an empty array both when the file cannot be opened and when it is empty, so a caller
// cannot tell the two apart; fillRunValues treats either as no picture.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

ReportRunner::ReportRunner(RunnerServices services)
    : m_services(std::move(services))
{}

RunResult ReportRunner::RunFr3Report(const QString &layoutName, OutputDataSet *data)
{
    return runReport(Kind::Fr3, layoutName, data);
}

RunResult ReportRunner::RunFr2Report(const QString &layoutName, OutputDataSet *data)
{
    return runReport(Kind::Fr2, layoutName, data);
}

RunResult ReportRunner::RunFr3Form(const FormRun &run)
{
    return runForm(Kind::Fr3, run);
}

RunResult ReportRunner::RunFr2Form(const FormRun &run)
{
    return runForm(Kind::Fr2, run);
}

// A plain report has one data set, which lands in slot frDB. Passing no form makes execute run the
// layout's detail queries and treat the run as attended.
RunResult ReportRunner::runReport(Kind kind, const QString &layoutName, OutputDataSet *data)
{
    return execute(kind, layoutName, {data}, nullptr);
}

// A form brings its own folder, printer and flags; execute reads them through the pointer, so run
// must stay alive until execute returns.
RunResult ReportRunner::runForm(Kind kind, const FormRun &run)
{
    return execute(kind, run.layoutName, run.dataSets, &run);
}

// Messages reach the user only as errors. With no interaction service they are dropped, and the
// text survives only in the RunResult.
void ReportRunner::say(const QString &text)
{
    if (m_services.ui)
        m_services.ui->showMessage(UserInteraction::MessageKind::Error, text);
}

// Passes when the list-right setting is off, when no checker is installed, or when the checker
// grants the name. Only otherwise is result set to Refused with a message naming the layout.
bool ReportRunner::rightsAllow(const QString &layoutName, RunResult *result)
{
    if (!m_services.listRightRequired || !m_services.hasListRight
        || m_services.hasListRight(layoutName))
        return true;
    result->outcome = RunResult::Outcome::Refused;
    result->message = layoutName + QStringLiteral(" raporunu almaya yetkili degilsiniz.");
    return false;
}

// The layout written when an absent one is to be designed: one page, a 40-unit report title band,
// and a master data band on slot frDB, the slot that a plain report's single data set binds to.
static ReportLayout emptyLayout()
{
    ReportLayout layout;
    ReportPage page;
    page.name = QStringLiteral("Page1");
    Band title;
    title.name = QStringLiteral("ReportTitle1");
    title.kind = BandKind::ReportTitle;
    title.height = 40;
    page.bands << title;
    Band data;
    data.name = QStringLiteral("MasterData1");
    data.kind = BandKind::MasterData;
    data.dataSlot = QStringLiteral("frDB");
    page.bands << data;
    layout.pages << page;
    return layout;
}

bool ReportRunner::CreateEmptyLayout(const QString &path, QString *error)
{
    return SaveLayout(path, emptyLayout(), error);
}

// Returns true only with *path naming an existing file. Every false return leaves the reason in
// result: Failed when quiet or when writing fails, Cancelled when the question is refused or
// cannot be asked, and Designed after an empty layout was written and opened in the designer.
bool ReportRunner::findLayout(Kind kind,
                              const QString &layoutFolder,
                              const QString &layoutName,
                              bool quiet,
                              bool askFirst,
                              QString *path,
                              RunResult *result)
{
    // With no folder from the caller, the kind picks the default folder: FR3 for Fr3 and FRF for
    // Fr2.
    const QString folder = !layoutFolder.isEmpty() ? layoutFolder
                                                   : (kind == Kind::Fr3 ? QStringLiteral("FR3")
                                                                        : QStringLiteral("FRF"));
    const StationFolder &station = *m_services.station;
    *path = station.path(folder + u'/' + layoutName);
    if (QFileInfo(*path).isFile())
        return true;
    // A layout the program ships is put in place again instead of asking.
    if (kind == Kind::Fr3 && layoutFolder.isEmpty()
        && ShippedReportLayouts::Install(station, layoutName, m_services.shippedPaper)) {
        *path = station.path(folder + u'/' + layoutName);
        // Only the default FR3 folder is refilled from the shipped set. The path is resolved again
        // after the install so that it names the file just written.
        return true;
    }
    const QString missing
        = kind == Kind::Fr3
              ? QStringLiteral("FR3 dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? ")
              : QStringLiteral("FRF dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? ");
    // Quiet runs (direct or unattended forms) never ask. The message is the path followed by the
    // part of the question before the semicolon.
    if (quiet) {
        result->outcome = RunResult::Outcome::Failed;
        result->message = *path + QStringLiteral(" ") + missing.section(u';', 0, 0);
        return false;
    }
    // With askFirst, an absent interaction service counts as a refusal, so nothing is written
    // unless someone answered yes.
    if (askFirst && (!m_services.ui || !m_services.ui->askYesNo(missing))) {
        result->outcome = RunResult::Outcome::Cancelled;
        return false;
    }
    // The folder is made first, and the empty layout is written to the writable location, which
    // may differ from the path looked up above.
    station.ensureFolder(folder);
    const QString target = station.pathForWriting(folder + u'/' + layoutName);
    QString error;
    if (!SaveLayout(target, emptyLayout(), &error)) {
        result->outcome = RunResult::Outcome::Failed;
        result->message = error;
        return false;
    }
    // The confirmation appears only when the question was asked; a layout created without asking
    // goes straight to the designer.
    if (askFirst && m_services.ui)
        m_services.ui->showMessage(
            UserInteraction::MessageKind::Info,
            QStringLiteral("Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız..."));
    if (m_services.design)
        m_services.design(target);
    // Returning false with Designed ends the run: execute finishes with no message, so the user
    // sees the designer instead of a report.
    result->outcome = RunResult::Outcome::Designed;
    return false;
}

// Each value is filled only when the layout has an object or variable of that name. put writes a
// memo's text and also always sets the preparer variable, so both plain memos and expressions that
// read the variable see the value.
void ReportRunner::fillRunValues(
    Kind kind, ReportLayout &layout, ReportPreparer &preparer, bool quiet, RunResult *result)
{
    const auto has = [&layout](const QString &name) {
        return layout.findObject(name) || layout.hasVariable(name);
    };
    const auto put = [&layout, &preparer](const QString &name, const QString &value) {
        if (ReportObject *object = layout.findObject(name);
            object && object->kind == ObjectKind::Memo)
            object->text = value;
        preparer.setVariable(name, value);
    };
    // The logo: the branch's own for the older layouts, else the common one.
    for (const QString &name : {QStringLiteral("Picture1"), QStringLiteral("LOGO")}) {
        // Both picture names are tried and each picture found is loaded; an object of another kind
        // under either name is left alone.
        ReportObject *picture = layout.findObject(name);
        if (!picture || picture->kind != ObjectKind::Picture)
            continue;
        QString path;
        if (kind == Kind::Fr2) {
            // Only Fr2 layouts try the branch file first; with branchId 3 that is LOGO/LOGO3.JPG,
            // and when it is absent the common LOGO/LOGO.JPG is used.
            const QString branch = m_services.station->path(
                QStringLiteral("LOGO/LOGO%1.JPG").arg(m_services.branchId));
            if (QFileInfo(branch).isFile())
                path = branch;
        }
        if (path.isEmpty())
            path = m_services.station->path(QStringLiteral("LOGO/LOGO.JPG"));
        // An unreadable or empty file leaves whatever picture the layout already holds.
        const QByteArray bytes = readFile(path);
        if (!bytes.isEmpty())
            picture->picture = bytes;
    }
    if (has(QStringLiteral("Unvan1"))) {
        QString company = m_services.companyName ? m_services.companyName() : QString();
        // The company editor is offered only when the name is empty, the run is not quiet, and
        // both the interaction and editor services exist; the name is read again after editing.
        if (company.isEmpty() && !quiet && m_services.ui && m_services.editCompany
            && m_services.ui->askYesNo(
                m_services.companyWord
                + QStringLiteral(" Adı Belirlenmemiş ; Şimdi Yazmak İster misiniz ?"))) {
            m_services.editCompany();
            company = m_services.companyName ? m_services.companyName() : QString();
        }
        // A name that is still empty is recorded in warnings, and the empty text is written
        // anyway, replacing whatever the layout held.
        if (company.isEmpty())
            result->warnings << QStringLiteral("Unvan1");
        put(QStringLiteral("Unvan1"), company);
    }
    if (has(QStringLiteral("Unvan2")))
        put(QStringLiteral("Unvan2"), m_services.unvan2);
    if (m_services.context) {
        // The filter form's conditions and title overwrite the layout only when set; empty ones
        // leave the designed text in place.
        if (has(QStringLiteral("Kosullar")) && !m_services.context->listConditions.isEmpty())
            put(QStringLiteral("Kosullar"), m_services.context->listConditions);
        if (has(QStringLiteral("Baslik")) && !m_services.context->reportTitle.isEmpty())
            put(QStringLiteral("Baslik"), m_services.context->reportTitle);
    }
    if (has(QStringLiteral("YetkiliAdi")) && !m_services.userFullName.isEmpty())
        put(QStringLiteral("YetkiliAdi"), m_services.userFullName);
}

// Rejects a layout name that fails IsPlainFileName before any path is built, and loads the file
// without preparing it or filling any value.
bool ReportRunner::LoadForRun(const QString &folder,
                              const QString &layoutName,
                              ReportLayout *layout,
                              QString *error)
{
    if (!IsPlainFileName(layoutName)) {
        *error = layoutName + QStringLiteral(": not a plain layout name");
        return false;
    }
    return LoadLayout(m_services.station->path(folder + u'/' + layoutName), layout, error);
}

RunResult ReportRunner::execute(Kind kind,
                                const QString &layoutName,
                                const QList<OutputDataSet *> &dataSets,
                                const FormRun *form)
{
    // result collects warnings and the prepared report as the steps go; finish stamps the outcome
    // and message onto it and returns a copy.
    RunResult result;
    // The conditions and the title of the filter form serve one run, also a failed one.
    struct ClearContext
    {
        ReportContext *context;
        ~ClearContext()
        {
            if (context) {
                context->listConditions.clear();
                context->reportTitle.clear();
            }
        }
    } clear{m_services.context};
    // An unattended form is also direct: it prints without preview, never asks, and shows no
    // message.
    const bool unattended = form && form->unattended;
    const bool direct = form && (form->direct || form->unattended);
    // An empty message, as with cancels and designs, shows nothing.
    const auto finish = [&](RunResult::Outcome outcome, const QString &message) {
        result.outcome = outcome;
        result.message = message;
        if (!message.isEmpty() && !unattended)
            say(message);
        return result;
    };

    // The right is checked first, before the station folder and the names, so a refused run
    // touches no file.
    if (!rightsAllow(layoutName, &result))
        return finish(result.outcome, result.message);
    if (!m_services.station)
        return finish(RunResult::Outcome::Failed, QStringLiteral("no station folder"));
    if (!IsPlainFileName(layoutName))
        return finish(RunResult::Outcome::Failed,
                      layoutName + QStringLiteral(" Dosyası Bulunamadı"));

    // A folder of the caller's stays under the station folder: plain names only.
    const QString folder = form ? form->folder : QString();
    // Each part of the caller's folder is checked on its own; empty parts from doubled or trailing
    // slashes are skipped, so RPRTSR//Form1/ yields RPRTSR and Form1.
    for (const QString &part : folder.split(u'/', Qt::SkipEmptyParts)) {
        if (!IsPlainFileName(part))
            return finish(RunResult::Outcome::Failed,
                          folder + QStringLiteral(" Dosyası Bulunamadı"));
    }

    QString path;
    // The older print forms are designed at once, without the question.
    const bool askFirst = !(kind == Kind::Fr2 && form);
    // direct is passed as quiet, so a direct or unattended run fails on an absent layout instead
    // of asking or creating one.
    if (!findLayout(kind, folder, layoutName, direct, askFirst, &path, &result))
        return finish(result.outcome, result.message);

    ReportLayout layout;
    QString error;
    if (!LoadLayout(path, &layout, &error))
        return finish(RunResult::Outcome::Failed, error);

    // The preparer is built over this run's freshly loaded layout. The detail data sets bound to
    // it are owned by details and must outlive prepare() below.
    ReportPreparer preparer(layout, m_services.prepare);
    // Detail queries of the layout: run once, their rows matched to each master row by the
    // field values in memory.
    std::vector<std::unique_ptr<OutputDataSet>> details;
    // Detail queries run only for plain reports; forms bring their rows in dataSets.
    if (!form) {
        const QString masterFields = layout.variable(QStringLiteral("MFIELD"));
        const QString detailFields = layout.variable(QStringLiteral("DFIELD"));
        const QList<QPair<QString, QString>> queries{
            {QStringLiteral("SQLD"), QStringLiteral("frDB2")},
            {QStringLiteral("SQLD2"), QStringLiteral("frDB3")}};
        for (const auto &query : queries) {
            // SQLD feeds slot frDB2 and SQLD2 feeds frDB3; a blank query text leaves its slot
            // unbound.
            const QString sql = layout.variable(query.first).trimmed();
            if (sql.isEmpty())
                continue;
            // An absent MFIELD or DFIELD is warned about, but the query still runs, and the bands
            // get empty link fields.
            if (masterFields.isEmpty()) {
                result.warnings << QStringLiteral("MFIELD");
                say(QStringLiteral("Detay SQL İçin Master Field Tanımlayınız : MFIELD ?"));
            }
            if (detailFields.isEmpty()) {
                result.warnings << QStringLiteral("DFIELD");
                say(QStringLiteral("Detay SQL İçin Detay Field Tanımlayınız  : DFIELD ?"));
            }
            // Without an SQL service the query is skipped after the warnings.
            if (!m_services.runSql)
                continue;
            error.clear();
            std::unique_ptr<OutputDataSet> rows
                = m_services.runSql(sql, m_services.queryProgress, &error);
            // runSql signals a cancel by a null result with no error text and a failure by a null
            // result with text; either ends the run.
            if (!rows && error.isEmpty())
                return finish(RunResult::Outcome::Cancelled, {});
            if (!rows)
                return finish(RunResult::Outcome::Failed, error);
            for (ReportPage &page : layout.pages) {
                for (Band &band : page.bands) {
                    // Only detail bands on this query's slot that have no master fields of their
                    // own take the layout-wide MFIELD and DFIELD; a band's own setting is kept.
                    if (band.kind == BandKind::DetailData
                        && band.dataSlot.compare(query.second, Qt::CaseInsensitive) == 0
                        && band.masterFields.isEmpty()) {
                        band.masterFields = masterFields;
                        band.detailFields = detailFields;
                    }
                }
            }
            preparer.bind(query.second, rows.get());
            details.push_back(std::move(rows));
        }
    }

    RunChoice choice = direct ? RunChoice::Print : RunChoice::Preview;
    // The chooser is offered only to attended runs with userLevel above 5 and a chooser installed.
    // It is not offered to a plain FR3 report started while the filter form is open.
    const bool offerChooser = !direct && m_services.userLevel > 5 && m_services.chooser
                              && !(!form && kind == Kind::Fr3 && m_services.filterFormOpen);
    if (offerChooser) {
        choice = m_services.chooser();
        if (choice == RunChoice::Cancel)
            return finish(RunResult::Outcome::Cancelled, {});
        if (choice == RunChoice::Design) {
            // Design needs the named password when that service exists; without the service the
            // designer opens directly.
            if (m_services.askNamedPassword
                && !m_services.askNamedPassword(QStringLiteral("FR Rapor Tasarım")))
                return finish(RunResult::Outcome::Refused,
                              QStringLiteral("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."));
            if (m_services.design)
                m_services.design(path);
            return finish(RunResult::Outcome::Designed, {});
        }
    }

    // The values are filled after the chooser, so a run that is diverted or cancelled never asks
    // about the company name; direct runs are quiet here too.
    fillRunValues(kind, layout, preparer, direct, &result);
    // Null entries leave their slot unbound, and entries past the sixth are ignored.
    for (int i = 0; i < dataSets.size() && i < slotNames().size(); ++i) {
        if (dataSets.at(i))
            preparer.bind(slotNames().at(i), dataSets.at(i));
    }
    // The branch table fills frDB6 only when the caller gave no sixth data set, so a form's own
    // frDB6 wins.
    if (m_services.branchTable && (dataSets.size() < 6 || !dataSets.at(5)))
        preparer.bind(QStringLiteral("frDB6"), m_services.branchTable);

    result.report = preparer.prepare();
    if (result.report.cancelled)
        return finish(RunResult::Outcome::Cancelled, {});
    // The output title is the filter form's title when set, else the file name without its last
    // extension; Adisyon.FR3 gives Adisyon.
    const QString title = m_services.context && !m_services.context->reportTitle.isEmpty()
                              ? m_services.context->reportTitle
                              : QFileInfo(layoutName).completeBaseName();
    // Only the outcome and message are taken from output; warnings and the report stay from this
    // run. A result without a message returns without finish, so nothing is shown.
    RunResult out = output(result.report, title, choice, form);
    result.outcome = out.outcome;
    if (!out.message.isEmpty())
        return finish(out.outcome, out.message);
    return result;
}

// Any choice other than Print previews; by this point that can only be Preview, since Cancel and
// Design returned earlier.
RunResult ReportRunner::output(const PreparedReport &report,
                               const QString &title,
                               RunChoice choice,
                               const FormRun *form)
{
    RunResult result;
    if (choice != RunChoice::Print) {
        if (!m_services.preview) {
            result.outcome = RunResult::Outcome::Failed;
            result.message = title + QStringLiteral(": no preview on this station");
            return result;
        }
        m_services.preview(report, title);
        result.outcome = RunResult::Outcome::Previewed;
        return result;
    }
    if (!m_services.print) {
        result.outcome = RunResult::Outcome::Failed;
        result.message = title + QStringLiteral(": no printer on this station");
        return result;
    }
    const QString printer = form ? form->printer : QString();
    // The print dialog is shown only when no printer is preset and someone is at the station; an
    // unattended form without a printer fails rather than opening a dialog.
    const bool dialog = printer.isEmpty() && !(form && form->unattended);
    if (form && form->unattended && printer.isEmpty()) {
        result.outcome = RunResult::Outcome::Failed;
        result.message = title + QStringLiteral(": no printer given");
        return result;
    }
    QList<PreparedReport> jobs;
    // A form with promptPerPage splits a report of two or more pages into one-page jobs, each
    // preceded by a prompt; with 3 pages the prompts read 1/3, 2/3 and 3/3. A one-page report or
    // an unattended run prints as one job.
    const bool perPage
        = form && form->promptPerPage && !form->unattended && report.pages.size() > 1;
    if (perPage) {
        for (const PreparedPage &page : report.pages) {
            PreparedReport one;
            one.pages << page;
            jobs << one;
        }
    } else {
        jobs << report;
    }
    for (int i = 0; i < jobs.size(); ++i) {
        if (perPage && m_services.ui)
            m_services.ui->showMessage(
                UserInteraction::MessageKind::Info,
                QStringLiteral("%1/%2 sayfayı takınız.").arg(i + 1).arg(jobs.size()));
        const PrintResult printed = m_services.print(jobs.at(i), printer, dialog);
        // A cancel or failure stops the remaining jobs; pages already sent are not taken back, and
        // the outcome reports only the stop.
        if (printed.status == PrintResult::Status::Cancelled) {
            result.outcome = RunResult::Outcome::Cancelled;
            return result;
        }
        if (printed.status == PrintResult::Status::Failed) {
            result.outcome = RunResult::Outcome::Failed;
            result.message = printed.error;
            return result;
        }
    }
    result.outcome = RunResult::Outcome::Printed;
    return result;
}

} // namespace Report
