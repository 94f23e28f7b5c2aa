/*
 * Turns a test station into a list of text lines that can be compared between runs. The lines
 * cover the TFSDM fields, everything the scripted UI recorded, every file under the station
 * folder, and the database's schema catalog and rows. Each part is sorted or ordered by query so
 * that row and directory order do not show up as differences. Finally the temporary folder path
 * and the database name are replaced by placeholders, so snapshots taken in different folders or
 * databases can still match.
 */
#include "StationSnapshot.h"

#include "TestStation.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>

namespace {

// Keeps SQL NULL apart from an empty string, which toString() would otherwise merge.
QString cellText(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("<null>") : value.toString();
}

// Every row of a query, one line each.
QStringList rows(TVelmoraDB &db, const QString &sql)
{
    QStringList out;
    QString error;
    // A query that fails yields one line holding the SQL and its error, so the snapshot records
    // the failure instead of silently losing rows.
    QSqlQuery q = db.query(sql, &error);
    if (!q.isActive())
        return {sql + QStringLiteral(": ") + error};
    while (q.next()) {
        QStringList cells;
        // Cells are joined with '|': a row (1, NULL, 'a') becomes "1|<null>|a".
        for (int i = 0; i < q.record().count(); ++i)
            cells << cellText(q.value(i));
        out << cells.join(u'|');
    }
    return out;
}

QStringList catalog(TVelmoraDB &db, QStringList *tables)
{
    QStringList out;
    // For the SQLite file database, sqlite_master holds the schema text; table names come back
    // already wrapped in double quotes so the SELECT * below accepts any name.
    if (db.kind() == SqlDialect::Kind::File) {
        out << rows(db,
                    QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                   "ORDER BY type, name"));
        *tables = rows(db,
                       QStringLiteral("SELECT '\"' || name || '\"' FROM sqlite_master "
                                      "WHERE type = 'table' ORDER BY name"));
        return out;
    }
    // Every server catalog query is limited to the connection's current schema by inserting this
    // expression into the SQL text.
    const QString schema = QStringLiteral("current_schema()");
    out << rows(db,
                QStringLiteral("SELECT table_name, column_name, ordinal_position, data_type, "
                               "character_maximum_length, numeric_precision, column_default, "
                               "is_nullable, is_identity, collation_name, domain_name "
                               "FROM information_schema.columns WHERE table_schema = ")
                    + schema + QStringLiteral(" ORDER BY table_name, ordinal_position"));
    out << rows(db,
                QStringLiteral("SELECT indexname, indexdef FROM pg_indexes WHERE schemaname = ")
                    + schema + QStringLiteral(" ORDER BY indexname"));
    out << rows(db,
                QStringLiteral("SELECT conrelid::regclass::text, conname, "
                               "pg_get_constraintdef(oid) FROM pg_constraint WHERE "
                               "connamespace = current_schema()::regnamespace "
                               "ORDER BY 1, 2"));
    out << rows(db,
                QStringLiteral("SELECT viewname, definition FROM pg_views WHERE schemaname = ")
                    + schema + QStringLiteral(" ORDER BY viewname"));
    // Internal triggers are left out; this query is not filtered by schema, unlike the others.
    out << rows(db,
                QStringLiteral("SELECT tgrelid::regclass::text, tgname, pg_get_triggerdef(oid) "
                               "FROM pg_trigger WHERE NOT tgisinternal ORDER BY 1, 2"));
    out << rows(db,
                QStringLiteral("SELECT proname, pg_get_functiondef(oid) FROM pg_proc WHERE "
                               "pronamespace = current_schema()::regnamespace ORDER BY 1, 2"));
    out << rows(db,
                QStringLiteral("SELECT collname, collprovider, colliculocale, "
                               "collisdeterministic FROM pg_collation WHERE collnamespace = "
                               "current_schema()::regnamespace ORDER BY 1"));
    out << rows(db,
                QStringLiteral("SELECT typname, format_type(typbasetype, typtypmod) FROM "
                               "pg_type WHERE typtype = 'd' AND typnamespace = "
                               "current_schema()::regnamespace ORDER BY 1"));
    // Sequence positions are part of the state, so ids consumed by a rolled-back step still show.
    out << rows(db,
                QStringLiteral("SELECT sequencename, last_value FROM pg_sequences WHERE "
                               "schemaname = ")
                    + schema + QStringLiteral(" ORDER BY 1"));
    *tables = rows(db,
                   QStringLiteral("SELECT quote_ident(table_name) FROM "
                                  "information_schema.tables WHERE table_schema = ")
                       + schema + QStringLiteral(" AND table_type = 'BASE TABLE' ORDER BY 1"));
    return out;
}

QStringList database(TVelmoraDB &db)
{
    QStringList tables;
    QStringList out = catalog(db, &tables);
    // Each row line is prefixed with its table name, so a row that moves between tables shows as a
    // difference.
    for (const QString &table : std::as_const(tables)) {
        QStringList content = rows(db, QStringLiteral("SELECT * FROM ") + table);
        // The order rows come back in is not part of the state.
        content.sort();
        for (const QString &row : std::as_const(content))
            out << table + QStringLiteral(": ") + row;
    }
    return out;
}

QStringList folder(const QString &root)
{
    QStringList out;
    const QDir dir(root);
    // Hidden entries are included and subfolders are walked recursively; the result is sorted at
    // the end, so iteration order does not matter.
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = dir.relativeFilePath(path);
        // Folders are listed by name only, and database files (any name starting DB/TEST.db) are
        // listed by name only because their rows are compared in database(); every other file is
        // listed with its full text.
        if (it.fileInfo().isDir()) {
            out << QStringLiteral("folder ") + name;
        } else if (name.startsWith(QLatin1String("DB/TEST.db"))) {
            // The database is compared by its content.
            out << QStringLiteral("file ") + name;
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            // File content is read as UTF-8.
            QString content = QString::fromUtf8(file.readAll());
            // Traces tell entries of one second apart by a random number.
            if (name.startsWith(QLatin1String("Actions/")))
                content.replace(QRegularExpression(QStringLiteral(" \\(\\d+\\)=")),
                                QStringLiteral(" (n)="));
            out << QStringLiteral("file ") + name + QStringLiteral(": ") + content;
        }
    }
    out.sort();
    return out;
}

// Lists are written in a fixed order of kinds, so a change in order within one kind is a
// difference but interleaving between kinds is not.
QStringList shown(const ScriptedUserInteraction &ui)
{
    QStringList out;
    for (const auto &m : ui.messages)
        out << QStringLiteral("message %1: %2").arg(int(m.first)).arg(m.second);
    for (const auto &m : ui.posMessages)
        out << QStringLiteral("pos message %1 %2 %3: %4")
                   .arg(m.showCancel)
                   .arg(m.fontSize)
                   .arg(m.colour, m.text);
    for (const QString &q : ui.questions)
        out << QStringLiteral("question: ") + q;
    for (const QString &q : ui.unexpected)
        out << QStringLiteral("unexpected: ") + q;
    out << QStringLiteral("status 0: ") + ui.status[0]
        << QStringLiteral("status 1: ") + ui.status[1];
    for (const QString &s : ui.statusHistory)
        out << QStringLiteral("status shown: ") + s;
    // Answers left over and a non-zero busy depth reveal questions that were never asked or
    // setBusy calls that were not balanced.
    out << QStringLiteral("answers left: %1").arg(ui.pending.size())
        << QStringLiteral("busy: %1").arg(ui.busyDepth);
    return out;
}

QStringList values(TFSDM &sdm)
{
    // Boolean switches are written as one digit each and run together, e.g. "0110…", so a single
    // flipped switch changes that line.
    auto flag = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
    return {QStringLiteral("station ") + sdm.stationName,
            QStringLiteral("system user ") + sdm.systemUser,
            QStringLiteral("menu file ") + sdm.userMenuFile,
            QStringLiteral("user ") + sdm.currentUser,
            QStringLiteral("language ") + sdm.language + flag(sdm.translationActive),
            QStringLiteral("currencies ") + sdm.localCurrency + u' ' + sdm.mainCurrency + u' '
                + QString::number(sdm.mainCurrencyRate) + u' '
                + QString::number(sdm.standardDecimals),
            QStringLiteral("list rows %1 output %2").arg(sdm.listRowLimit).arg(sdm.listOutputKind),
            QStringLiteral("switches ") + flag(sdm.sqlToLog) + flag(sdm.sqlTrace)
                + flag(sdm.securityActive) + flag(sdm.activityLogActive) + flag(sdm.recordFormNames)
                + flag(sdm.trialBalanceByDifference) + flag(sdm.reportScreenReadOnly)
                + flag(sdm.formsAsChildWindows) + flag(sdm.excelBackgroundColors)
                + flag(sdm.userMenuByNetworkUser) + flag(sdm.gridBold)
                + flag(sdm.gridFontSizeChanges) + flag(sdm.reportShowSqlWithFilters),
            QStringLiteral("grid font %1").arg(sdm.gridFontSize),
            QStringLiteral("report title ") + sdm.reportTitle2,
            QStringLiteral("no right message ") + sdm.noRightMessage,
            QStringLiteral("connection ") + flag(sdm.connection.configured)
                + flag(sdm.connection.serverKind) + flag(sdm.DB.isOpen())
                + flag(sdm.DB.inTransaction()) + u' ' + sdm.DatabaseName(),
            QStringLiteral("settings cache %1 of %2")
                .arg(flag(sdm.settings.cacheActive()))
                .arg(sdm.settings.cacheSize()),
            QStringLiteral("department ") + sdm.departmentCode + u' ' + sdm.departmentName,
            QStringLiteral("waiter ") + sdm.waiterCode + u' ' + sdm.waiterName + u' ' + sdm.cashier,
            QStringLiteral("business date ") + sdm.ProgramDate().toString(Qt::ISODate)};
}

} // namespace

QStringList stationSnapshot(TestStation &st)
{
    QStringList out;
    // A station without a TFSDM contributes no value lines.
    if (st.sdm)
        out << values(*st.sdm);
    out << shown(st.ui) << folder(st.dir.path());
    {
        // The braces end db's lifetime right after the database has been read.
        auto db = st.openDirect();
        out << database(*db);
    }
    const ConnectionParams &params = st.params();
    // Replacing the path maps, for example, "/tmp/abc/Actions" inside file text to
    // "<station>/Actions", so two stations in different temporary folders compare equal.
    out.replaceInStrings(st.dir.path(), QStringLiteral("<station>"));
    // The database name is replaced only when one is set.
    if (!params.databaseName.isEmpty())
        out.replaceInStrings(params.databaseName, QStringLiteral("<database>"));
    return out;
}
