// The layer rules, checked over the sources on every test run: a logic file (anything outside a
// forms/ folder and src/app) includes no widget or print-support header and no window header,
// the core includes nothing from the folders above it, and no two files of src/core include
// each other in a loop (a file and its header count as one unit).

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

struct SourceFile
{
    // One scanned source file, with its include names split by bracket kind so that quoted names
    // can be matched against project headers and angled names against Qt module headers.
    QString path;       // relative to src/, e.g. "core/db/TVelmoraDB.cpp"
    QStringList quoted; // #include "..." names
    QStringList angled; // #include <...> names
};

// Walks every .h and .cpp file under root, subfolders included, and collects each include it
// names. A file that cannot be opened is skipped without notice and so adds no includes.
QList<SourceFile> readSources(const QString &root)
{
    // The pattern is anchored at a line start under MultilineOption, so an include after "//" on
    // the same line is not matched, while one inside an #if block or a block comment is. Group 1
    // is the opening delimiter and group 2 the name.
    static const QRegularExpression include(
        QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"),
        QRegularExpression::MultilineOption);
    QList<SourceFile> files;
    QDirIterator it(root,
                    {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        SourceFile source;
        // The result uses "/" as separator, and isWindowFile and the section(u'/', -1) calls rely
        // on that.
        source.path = QDir(root).relativeFilePath(path);
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            (match.captured(1) == QLatin1String("\"") ? source.quoted : source.angled)
                << match.captured(2);
        }
        files << source;
    }
    return files;
}

// Window files are those in any forms/ folder below a first segment, or anywhere under app/. For
// example "core/forms/Dlg.h" and "app/main.cpp" match, but "core/db/TVelmoraDB.cpp" does not.
bool isWindowFile(const QString &path)
{
    return path.contains(QLatin1String("/forms/")) || path.startsWith(QLatin1String("app/"));
}

// Every header name a module offers, as "QLineEdit", "qlineedit.h" and "QtWidgets/QLineEdit".
QSet<QString> moduleHeaders(const QString &module)
{
    // The module name itself is included so that an umbrella include such as <QtWidgets> is caught
    // too.
    QSet<QString> names{module};
    // VELMORA_QT_HEADERS comes from the build. If the folder is missing, the set holds only the
    // module name, and initTestCase then fails on its QWidget check.
    const QDir dir(QStringLiteral(VELMORA_QT_HEADERS) + u'/' + module);
    for (const QString &name : dir.entryList(QDir::Files)) {
        names << name << module + u'/' + name;
    }
    return names;
}

QString unitOf(const QString &path)
{
    // Strips the last extension, so "core/db/TVelmoraDB.cpp" and "core/db/TVelmoraDB.h" give the
    // same unit, "core/db/TVelmoraDB". A path with no dot gives -1 here, and left() then returns
    // the whole path.
    return path.left(path.lastIndexOf(u'.'));
}

} // namespace

// Each slot checks one rule over the snapshot that initTestCase reads once before any test slot
// runs.
class tst_SourceRules : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_files = readSources(QStringLiteral(VELMORA_SOURCE_DIR));
        // A wrong source folder would yield few or no files, and every rule would then pass on an
        // empty list. The threshold of 100 turns that case into a failure.
        QVERIFY2(m_files.size() > 100, "the source tree was not found");
        m_widgetHeaders = moduleHeaders(QStringLiteral("QtWidgets"))
                          | moduleHeaders(QStringLiteral("QtPrintSupport"));
        QVERIFY2(m_widgetHeaders.contains(QStringLiteral("QWidget")),
                 "the Qt Widgets headers were not found");
    }

    // Works in two passes: first the base names of all headers in window files, then every include
    // of each logic file.
    void logicIncludesNoWidgets()
    {
        QSet<QString> windowHeaders;
        for (const SourceFile &f : std::as_const(m_files)) {
            if (isWindowFile(f.path) && f.path.endsWith(QLatin1String(".h")))
                windowHeaders << f.path.section(u'/', -1);
        }
        QStringList offences;
        for (const SourceFile &f : std::as_const(m_files)) {
            if (isWindowFile(f.path))
                continue;
            for (const QString &name : f.angled) {
                // The comparison is exact, so <QLineEdit>, <qlineedit.h> and <QtWidgets/QLineEdit>
                // each hit, through the three spellings moduleHeaders adds.
                if (m_widgetHeaders.contains(name))
                    offences << f.path + QStringLiteral(" includes <") + name + u'>';
            }
            for (const QString &name : f.quoted) {
                if (windowHeaders.contains(name.section(u'/', -1)))
                    offences << f.path + QStringLiteral(" includes the window header ") + name;
            }
        }
        // Every offence is gathered before failing, so one run lists them all.
        QVERIFY2(offences.isEmpty(), qPrintable(offences.join(u'\n')));
    }

    // Only quoted includes are checked, and angled ones (Qt, std) are not. A quoted name passes
    // when its base name matches some file under core/ outside a forms folder.
    void coreIncludesOnlyCore()
    {
        QSet<QString> coreHeaders;
        for (const SourceFile &f : std::as_const(m_files)) {
            if (f.path.startsWith(QLatin1String("core/")) && !isWindowFile(f.path))
                coreHeaders << f.path.section(u'/', -1);
        }
        QStringList offences;
        for (const SourceFile &f : std::as_const(m_files)) {
            if (!f.path.startsWith(QLatin1String("core/")) || isWindowFile(f.path))
                continue;
            for (const QString &name : f.quoted) {
                // Generated ".moc" files are not in the source tree, so they are let through by
                // name.
                if (!coreHeaders.contains(name.section(u'/', -1)) && !name.endsWith(".moc"))
                    offences << f.path + QStringLiteral(" includes ") + name;
            }
        }
        QVERIFY2(offences.isEmpty(), qPrintable(offences.join(u'\n')));
    }

    // Builds a graph of core units, covering every file under core/ including forms folders. Each
    // quoted include is resolved by base name to a header's unit, and names that resolve to
    // nothing are dropped.
    void coreHasNoIncludeCycle()
    {
        // Units of src/core: "core/db/TVelmoraDB" for TVelmoraDB.h and TVelmoraDB.cpp.
        QHash<QString, QString> unitOfHeader;
        for (const SourceFile &f : std::as_const(m_files)) {
            if (f.path.startsWith(QLatin1String("core/")) && f.path.endsWith(QLatin1String(".h")))
                unitOfHeader.insert(f.path.section(u'/', -1), unitOf(f.path));
        }
        QHash<QString, QSet<QString>> edges;
        for (const SourceFile &f : std::as_const(m_files)) {
            if (!f.path.startsWith(QLatin1String("core/")))
                continue;
            const QString from = unitOf(f.path);
            // Creates an entry even for a unit with no outgoing edges, so every unit appears in
            // edges.keys() and becomes a search root.
            edges[from];
            for (const QString &name : f.quoted) {
                const QString to = unitOfHeader.value(name.section(u'/', -1));
                // An edge to the unit itself is dropped, since a .cpp that includes its own header
                // is not a loop.
                if (!to.isEmpty() && to != from)
                    edges[from].insert(to);
            }
        }
        // Depth-first search; a unit met again while still on the path closes a loop.
        enum State { Unseen, OnPath, Done };
        QHash<QString, State> state;
        QStringList path;
        QStringList cycles;
        // Declared as std::function so that the lambda can call itself recursively.
        std::function<void(const QString &)> visit = [&](const QString &unit) {
            state[unit] = OnPath;
            path << unit;
            QStringList next = edges.value(unit).values();
            // Sorting fixes the visiting order, so the same loops are reported in the same form on
            // every run.
            next.sort();
            for (const QString &to : std::as_const(next)) {
                if (state.value(to, Unseen) == OnPath)
                    cycles << (path.mid(path.indexOf(to)) << to).join(QStringLiteral(" -> "));
                else if (state.value(to, Unseen) == Unseen)
                    visit(to);
            }
            path.removeLast();
            state[unit] = Done;
        };
        // The roots are sorted for the same reason the neighbours are.
        QStringList units = edges.keys();
        units.sort();
        for (const QString &unit : std::as_const(units)) {
            if (state.value(unit, Unseen) == Unseen)
                visit(unit);
        }
        QVERIFY2(cycles.isEmpty(),
                 qPrintable(QStringLiteral("include loops:\n") + cycles.join(u'\n')));
    }

private:
    QList<SourceFile> m_files;
    QSet<QString> m_widgetHeaders;
};

QTEST_GUILESS_MAIN(tst_SourceRules)
#include "tst_SourceRules.moc"
