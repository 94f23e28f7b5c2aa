/*
 * A log list window over LOGLISTESI, built on TFStdDev and sorted newest first. The constructor
 * hands LogCommands the shared database, SQL executor, messages and regional settings. It also
 * gives LogCommands two callbacks: one for a named password prompt and one to open the report
 * designer. Both menu commands read the LOGID of the current row through currentLogId and pass it
 * to LogCommands.
 */
#include "TFLog.h"

#include "QueryReportWindows.h"

#include "TDDSet.h"
#include "TFSDM.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

TFLog::TFLog(TFSDM &sdm, QWidget *parent)
    : TFStdDev(sdm, parent)
    , m_commands(sdm.DB, sdm.sqlExec, sdm.messages, sdm.regional)
{
    setObjectName(QStringLiteral("FLog"));
    setWindowTitle(QStringLiteral("Log Listesi"));
    tDBG->eTableName = QStringLiteral("LOGLISTESI");
    // Sorting by date, then time, both descending, puts the latest entry on top.
    tDBG->eOrder = QStringLiteral("TARIH DESC,SAAT DESC");
    // An empty set of allowed update kinds keeps the list read-only.
    tDBG->eAllowedUpdateKinds = {};
    const QList<QPair<const char *, const char *>> labels = {{"LOGID", "Log No"},
                                                             {"TARIH", "Tarih"},
                                                             {"SAAT", "Saat"},
                                                             {"KULLANICI", "Kullanıcı"},
                                                             {"ISLEM", "İşlem"},
                                                             {"TABLOADI", "Table"},
                                                             {"ICERIK1", "İçerik"},
                                                             {"KAYITNO", "Kayıt No"},
                                                             {"DEGISIKLIK", "Değişiklik"}};
    for (const auto &l : labels)
        SetFieldLabel(QString::fromLatin1(l.first), QString::fromUtf8(l.second));

    QMenu *commands = StdMenu->addMenu(QStringLiteral("&İşlemler"));
    commands->setObjectName(QStringLiteral("MenuIslemler"));
    MnGeriAl = commands->addAction(QStringLiteral("Silinen Kayıdı Geri Al"));
    MnGeriAl->setObjectName(QStringLiteral("MnGeriAl"));
    MnSqlTasarim = commands->addAction(QStringLiteral("SQL Rapor Tasarıma Gönder"));
    MnSqlTasarim->setObjectName(QStringLiteral("MnSqlTasarim"));
    // Both lambdas hold sdm by reference, so TFSDM must outlive this window. The report lambda
    // also captures this, making the window the designer's parent.
    m_commands.askNamedPassword
        = [&sdm](const QString &name) { return sdm.AskNamedPassword(name); };
    m_commands.openReportDesign = [this, &sdm](const QString &sql) {
        QueryReportWindows::OpenReportDesign(sdm, this, sql);
    };
    connect(MnGeriAl, &QAction::triggered, this, &TFLog::MnGeriAlClick);
    connect(MnSqlTasarim, &QAction::triggered, this, &TFLog::MnSqlTasarimClick);
}

// Returns 0 when the dataset is closed or empty; the callers treat 0 or less as no row.
qint64 TFLog::currentLogId() const
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return 0;
    return tDBG->FieldByName(QStringLiteral("LOGID")).AsInteger();
}

void TFLog::MnGeriAlClick()
{
    const qint64 id = currentLogId();
    // Nothing happens without a positive id.
    if (id > 0)
        m_commands.RestoreDeletedRecord(id);
}

void TFLog::MnSqlTasarimClick()
{
    const qint64 id = currentLogId();
    if (id > 0)
        m_commands.SendSqlToReportDesign(id);
}
