/*
 * Opens a branch's own database from a connection text that each branch keeps in SUBELER. Open
 * reads the current branch's row through the main database of TFSDM and picks the column by
 * Source. It passes the text to ParseConnectionText, then opens the given TVelmoraDB with the
 * parameters that come back. ParseConnectionText is static and needs no TFSDM; the ending of the
 * data source decides between a file database and a server database. Open reports each failure
 * through TFSDM::ShowError before returning false.
 */
#include "BranchDatabase.h"

#include "TFSDM.h"

#include <QDir>

BranchDatabase::BranchDatabase(TFSDM &sdm)
    : m_sdm(sdm)
{}

bool BranchDatabase::ParseConnectionText(const QString &text,
                                         const QString &folder,
                                         ConnectionParams *params)
{
    ConnectionParams p;
    QString source;
    // Parts with no '=' or with '=' first (an empty key) are skipped, keys match whatever their
    // case and spacing, and a repeated key keeps its last value; e.g. "Server=db1,5433;
    // Database=Otel ;UID=sa" gives source "db1,5433", databaseName "Otel", user "sa".
    for (const QString &part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1).trimmed();
        if (key == QLatin1String("data source") || key == QLatin1String("server"))
            source = value;
        else if (key == QLatin1String("initial catalog") || key == QLatin1String("database"))
            p.databaseName = value;
        else if (key == QLatin1String("user id") || key == QLatin1String("uid"))
            p.user = value;
        else if (key == QLatin1String("password") || key == QLatin1String("pwd"))
            p.password = value;
    }
    if (source.isEmpty())
        return false;
    const QString lower = source.toLower();
    // The test runs on the lowercased source, so "Otel.DB" is a file too, and a file needs no
    // catalog; e.g. "Data Source=otel.db" with folder "/st/DB" gives fileName "/st/DB/otel.db".
    if (lower.endsWith(QLatin1String(".db")) || lower.endsWith(QLatin1String(".sqlite"))) {
        p.kind = SqlDialect::Kind::File;
        p.fileName = QDir::isAbsolutePath(source) ? source : QDir(folder).filePath(source);
        *params = p;
        return true;
    }
    if (p.databaseName.isEmpty())
        return false;
    p.kind = SqlDialect::Kind::Server;
    // Only the first comma splits host from port: "db1,5433" gives host "db1" and port 5433, a
    // non-numeric port gives 0 through toInt, and with no comma p.port keeps its ConnectionParams
    // default.
    const qsizetype comma = source.indexOf(u',');
    p.host = comma < 0 ? source : source.left(comma);
    if (comma >= 0)
        p.port = source.mid(comma + 1).toInt();
    *params = p;
    return true;
}

bool BranchDatabase::Open(TVelmoraDB &ent, Source source)
{
    // A branchId of 0 means no branch is set for the user, so there is no SUBELER row to read.
    if (m_sdm.branchId == 0) {
        m_sdm.ShowError(noBranchText);
        return false;
    }
    const QString column = source == Source::Personnel    ? QStringLiteral("PERSONELCONNSTR")
                           : source == Source::Accounting ? QStringLiteral("KRMCONNSTR")
                                                          : QStringLiteral("HOTELCONNSTR");
    QString error;
    const QString text = m_sdm.DB
                             .scalar(QStringLiteral("SELECT ") + column
                                         + QStringLiteral(" FROM SUBELER WHERE SUBEID=?"),
                                     {m_sdm.branchId},
                                     &error)
                             .toString();
    if (!error.isEmpty()) {
        m_sdm.ShowError(error);
        return false;
    }
    ConnectionParams params;
    // A relative file name in the text is resolved under the station's DB folder.
    if (!ParseConnectionText(text, m_sdm.station.path(QStringLiteral("DB")), &params)) {
        m_sdm.ShowError(QStringLiteral("SUBELER.") + column + QStringLiteral(" : ")
                        + m_sdm.Translate(QStringLiteral("Ent DB Açılamaz.")));
        return false;
    }
    if (!ent.open(params, &error, false)) {
        m_sdm.ShowError(error);
        return false;
    }
    // Columns the shared tables gained later; where they exist already the error is expected.
    for (const char *sql : {"ALTER TABLE DEPGGMUH ADD FHESAPID INT",
                            "ALTER TABLE FATISL ADD MASMERID INT",
                            "ALTER TABLE PANDEPTGG ADD FHESAPID INT"})
        ent.exec(QString::fromLatin1(sql), &error);
    // The results of the ALTER statements are not checked, so true only says that ent opened.
    return true;
}
