/*
 * Applies the running program's rules around a query report through the shared TFSDM object. It
 * covers the checks before a run (list right, report password, the file in Rpr/), loading a report
 * only from Rpr/ or RprSS/, the automatic filter rows, and the branch start condition and table
 * rights. It also covers the read-only run, statements that change data, saving a report and
 * appending it to the user's menu file. Most methods show their own message on refusal and then
 * return false or an empty string, so callers only need to stop. The service keeps no state
 * besides the TFSDM reference, and the build and run are delegated to QueryBuilder and
 * RunReadOnlyQuery.
 */
#include "QueryReportService.h"

#include "IniFile.h"
#include "QuerySqlText.h"
#include "TFSDM.h"
#include "TemplateReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A name that came from a user or a computer as one plain file name.
QString plainName(const QString &name)
{
    // Makes a single path component. Slashes, backslashes, colons and control characters each
    // become '_', so "PC:01/a" gives "PC_01_a".
    QString out;
    for (const QChar c : name.trimmed()) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            out += u'_';
        else
            out += c;
    }
    // Leading dots also become '_', so ".." gives "__" and "..x" gives "__x". A name that trims to
    // nothing becomes "_".
    while (out.startsWith(u'.'))
        out.replace(0, 1, u'_');
    return out.isEmpty() ? QStringLiteral("_") : out;
}

} // namespace

QueryReportService::QueryReportService(TFSDM &sdm)
    : m_sdm(sdm)
{}

int QueryReportService::TimeoutSeconds()
{
    return m_sdm.sqlExec.timeoutSeconds();
}

QString QueryReportService::PrepareRun(const QString &name)
{
    // The list right is checked only when the "Raporlar" setting reads exactly "1". Any other
    // value, including the default "0" used when the setting is absent, skips the check.
    const bool listRight
        = m_sdm.ReadSetting(QStringLiteral("Raporlar"),
                            QStringLiteral("Menudeki Raporlar Liste Yetkisi Ile Sinirli"),
                            QStringLiteral("0"))
          == QLatin1String("1");
    if (listRight && !m_sdm.HasListRight(m_sdm.rightsCode, name)) {
        m_sdm.ShowError(name + QStringLiteral(" raporunu almaya yetkili degilsiniz."));
        return QString();
    }
    // A refused password ends the run without a message from this method.
    if (!m_sdm.AskNamedPassword(QStringLiteral("Raporlama Şifresi")))
        return QString();
    // A name that is not a plain file name gets the same "not found" message as a missing file,
    // before it is ever joined to Rpr/.
    if (!Report::IsPlainFileName(name)) {
        m_sdm.ShowError(name + u' ' + QStringLiteral("Dosyası Bulunamadı"));
        return QString();
    }
    // Unlike Load, this looks only in Rpr/, never in RprSS/.
    const QString path = m_sdm.station.path(QStringLiteral("Rpr/") + name);
    if (!QFileInfo(path).isFile()) {
        m_sdm.ShowError(path + u' ' + QStringLiteral("Dosyası Bulunamadı"));
        return QString();
    }
    return path;
}

bool QueryReportService::Load(const QString &nameOrPath, QueryReportFile *file)
{
    QString path;
    // A plain name goes through Resolve, which picks RprSS/ over Rpr/ on the server database.
    if (Report::IsPlainFileName(nameOrPath)) {
        path = QueryReportFiles::Resolve(
            m_sdm.station, nameOrPath, m_sdm.DB.kind() == SqlDialect::Kind::Server);
    } else {
        // Paths come only from the program (the runner, the workbench): they stay in Rpr/.
        const QString rpr = QDir(m_sdm.station.path(QStringLiteral("Rpr"))).canonicalPath();
        // Canonical paths resolve links and ".." before the prefix test. A path that does not
        // exist canonicalizes to an empty string and fails the test. The prefix includes the
        // trailing "/", so a sibling folder such as "RprX" does not count as inside Rpr.
        const QString canonical = QFileInfo(nameOrPath).canonicalFilePath();
        const QString ss = QDir(m_sdm.station.path(QStringLiteral("RprSS"))).canonicalPath();
        const bool inside = !canonical.isEmpty()
                            && ((!rpr.isEmpty() && canonical.startsWith(rpr + u'/'))
                                || (!ss.isEmpty() && canonical.startsWith(ss + u'/')));
        path = inside ? canonical : QString();
    }
    QString error;
    // An empty path and a failed load share one message: Load's own error when it set one, else
    // the name followed by the not-found text.
    if (path.isEmpty() || !QueryReportFiles::Load(path, file, &error)) {
        m_sdm.ShowError(error.isEmpty() ? nameOrPath + QStringLiteral(" Rapor Dosyasi Bulunamadi")
                                        : error);
        return false;
    }
    // A failure to store the copies only shows a status line; the report still counts as loaded.
    if (!QueryReportFiles::StoreCopies(m_sdm.station, *file, &error))
        m_sdm.ShowStatus(error);
    return true;
}

bool QueryReportService::BranchRow(const QueryReportFile &file, FilterRow *row) const
{
    // There is no branch row for a user without a branch (branchId 0 or less). There is also none
    // when SUBEID appears nowhere in the SQL text. The check ignores case and also matches inside
    // strings and comments.
    if (m_sdm.branchId <= 0 || !file.sql.contains(QLatin1String("SUBEID"), Qt::CaseInsensitive))
        return false;
    row->field = QStringLiteral("SUBEID");
    // An empty op with the same value in both bounds, marked locked. InitialRows leaves locked
    // rows alone.
    row->op.clear();
    row->first = row->second = QString::number(m_sdm.branchId);
    row->orJoin = false;
    row->locked = true;
    return true;
}

bool QueryReportService::StockCountRow(const QueryReportFile &file, FilterRow *row)
{
    // The report is recognised by that name appearing anywhere in its SQL, in any case.
    if (!file.sql.contains(QLatin1String("QKRM_SAYIM2"), Qt::CaseInsensitive))
        return false;
    const QDate last = SqlDialect::toDate(
        m_sdm.DB.scalar(QStringLiteral("SELECT MAX(TARIH) AS MAXTAR FROM SAYIM2")));
    // When no valid latest date comes back from SAYIM2, no row is added.
    if (!last.isValid())
        return false;
    row->field = QStringLiteral("TARIH");
    row->op.clear();
    // Both bounds get the last count date in the regional format. Unlike the branch row, this row
    // is not locked.
    row->first = row->second = m_sdm.regional.formatDate(last);
    return true;
}

QString QueryReportService::StartCondition(const QString &sql)
{
    // Only in branch mode, and only when the "Raporlama" setting reads "1".
    if (m_sdm.branchId <= 0)
        return QString();
    if (m_sdm.ReadSetting(QStringLiteral("Raporlama"),
                          QStringLiteral("Sube SQL fatura,CariISLEM ve CekBordro Rap Ekle"),
                          QStringLiteral("0"))
        != QLatin1String("1"))
        return QString();
    // The first of the three table names found in the SQL yields the condition. A "0" is put
    // before the number, so branch 3 gives "SUBEID=03" and branch 12 gives "SUBEID=012".
    for (const char *table : {"FATURA", "CARIISLEM", "CEKBORDRO"}) {
        if (sql.contains(QLatin1String(table), Qt::CaseInsensitive))
            return QStringLiteral("SUBEID=0") + QString::number(m_sdm.branchId);
    }
    return QString();
}

bool QueryReportService::RightsAllow(const QString &sql)
{
    // needs refuses only when security is active; otherwise every report passes.
    const auto needs = [&](const QString &caption, const QString &refusal) {
        if (m_sdm.securityActive && !m_sdm.HasListRight(m_sdm.rightsCode, caption)) {
            m_sdm.ShowError(refusal);
            return false;
        }
        return true;
    };
    // These are substring matches in any case: FOLYO or DEPISL needs the "Folyo Islem Listesi"
    // right, and GYR needs the "Gunluk Yonetim Raporu" right. One statement can need both rights,
    // and the first refusal ends the check.
    if ((sql.contains(QLatin1String("FOLYO"), Qt::CaseInsensitive)
         || sql.contains(QLatin1String("DEPISL"), Qt::CaseInsensitive))
        && !needs(QStringLiteral("Folyo Islem Listesi"),
                  QStringLiteral("Folyo Islem Listesini Görme Yetkiniz Yok")))
        return false;
    if (sql.contains(QLatin1String("GYR"), Qt::CaseInsensitive)
        && !needs(QStringLiteral("Gunluk Yonetim Raporu"),
                  QStringLiteral("Gunluk Yonetim Raporunu Görme Yetkiniz Yok")))
        return false;
    return true;
}

QueryBuild QueryReportService::Build(const QueryReportFile &file, const QueryRequest &request)
{
    // A new builder on every call, with the current dialect and program date.
    QueryBuilder builder(m_sdm.DB.dialect(), m_sdm.ProgramDate());
    return builder.Build(file, request);
}

QueryRunResult QueryReportService::Run(const QString &sql, const std::function<bool(int)> &progress)
{
    return RunReadOnlyQuery(m_sdm.DB, sql, TimeoutSeconds(), progress);
}

bool QueryReportService::RunStatement(const QString &sql)
{
    // Users at level 5 or below get the same refusal text as the read-only run gives for a
    // non-query.
    if (m_sdm.userLevel <= 5) {
        m_sdm.ShowError(QStringLiteral("Raporlar yalnız tek bir SELECT sorgusu çalıştırabilir."));
        return false;
    }
    if (!m_sdm.AskSystemPassword())
        return false;
    // Runs outside RunReadOnlyQuery, so this statement can change data.
    return m_sdm.RunSql(sql);
}

bool QueryReportService::SaveReport(const QueryReportFile &file, const QString &text)
{
    // Three gates in order: a level above 5, the system password, then a confirmation. Only the
    // level refusal shows a message here.
    if (m_sdm.userLevel <= 5) {
        m_sdm.ShowError(QStringLiteral("Yetki Seviyeniz Rapor Değiştirmeye Yetmiyor."));
        return false;
    }
    if (!m_sdm.AskSystemPassword())
        return false;
    if (!m_sdm.AskYesNo(
            QStringLiteral("Rapor Tasarımında Değişiklikleri kaydetmek İstiyor musunuz")))
        return false;
    QString error;
    // A report without a path cannot be saved; the message is then the file name.
    if (file.path.isEmpty() || !QueryReportFiles::WriteText(file.path, text, &error)) {
        m_sdm.ShowError(error.isEmpty() ? file.fileName : error);
        return false;
    }
    m_sdm.ShowInfo(QStringLiteral("Yaptığınız Değişiklikler Kaydedildi."));
    return true;
}

QString QueryReportService::MenuFile() const
{
    // The owner depends on the userMenuByNetworkUser setting. It goes through plainName so that it
    // stays one file name inside MNU/.
    const QString owner = m_sdm.userMenuByNetworkUser ? m_sdm.systemUser : m_sdm.stationName;
    return m_sdm.station.pathForWriting(QStringLiteral("MNU/") + plainName(owner)
                                        + QStringLiteral(".MNU"));
}

bool QueryReportService::AddToMenu(const QueryReportFile &file)
{
    if (!m_sdm.AskYesNo(
            QStringLiteral("Seçtiğiniz Rapor Raporlar Menüsüne Eklenecek ; Emin misiniz ?")))
        return false;
    // Append mode keeps earlier entries and creates the file when it is missing.
    QFile menu(MenuFile());
    if (!menu.open(QIODevice::WriteOnly | QIODevice::Append)) {
        m_sdm.ShowError(menu.errorString());
        return false;
    }
    // One entry a line: a title or file name with a line break would make two entries.
    QString title = file.title.isEmpty() ? file.fileName : file.title;
    title.replace(u'\r', u' ');
    title.replace(u'\n', u' ');
    // '=' separates title from file name, so it cannot appear in the title. A title "A=B\nC" for
    // "X.RPR" gives the line "A B C=X.RPR\r\n".
    title.replace(u'=', u' ');
    const QByteArray line = (title + u'=' + file.fileName + QStringLiteral("\r\n")).toUtf8();
    // A short write counts as a failure. On that return, QFile's destructor closes the file.
    if (menu.write(line) != line.size()) {
        m_sdm.ShowError(menu.errorString());
        return false;
    }
    menu.close();
    m_sdm.ShowInfo(QStringLiteral("Seçtiğiniz Rapor Raporlar Menüsüne Eklendi."));
    return true;
}
