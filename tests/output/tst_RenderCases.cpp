#include "RenderCommand.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QtTest>

// Each folder under tests/data/output is one case of the render command: "args" holds its
// arguments one per line (paths relative to the folder), "expected.out" the exact bytes
// printed, "expected.err" (when present) the exact messages, with @CASE@ standing for the
// folder, and "expected.rc" (when present) the exit code, 0 otherwise.
class tst_RenderCases : public QObject
{
    Q_OBJECT

private slots:
    void render_data();
    void render();
};

static QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_RenderCases::render_data()
{
    QTest::addColumn<QString>("folder");
    const QDir root(QStringLiteral(VELMORA_RENDER_CASES));
    const QStringList cases = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY2(!cases.isEmpty(), qPrintable(root.path()));
    for (const QString &name : cases)
        QTest::newRow(qPrintable(name)) << root.filePath(name);
}

void tst_RenderCases::render()
{
    QFETCH(QString, folder);
    const QDir dir(folder);
    QVERIFY2(dir.exists(QStringLiteral("args")), "a case needs an args file");
    QVERIFY2(dir.exists(QStringLiteral("expected.out")), "a case needs an expected.out file");
    QStringList args;
    const QString argsText = QString::fromUtf8(readAll(dir.filePath(QStringLiteral("args"))));
    for (const QString &line : argsText.split(u'\n')) {
        if (!line.isEmpty())
            args.append(line);
    }

    QByteArray outBytes;
    QByteArray errBytes;
    int rc = -1;
    {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder);
        QTextStream out(&outBytes, QIODevice::WriteOnly);
        QTextStream err(&errBytes, QIODevice::WriteOnly);
        rc = RunRenderCommand(args, out, err);
        out.flush();
        err.flush();
        QDir::setCurrent(previous);
    }

    // For writing a new case: the actual output lands beside the expected files.
    if (qEnvironmentVariableIsSet("VELMORA_WRITE_ACTUAL")) {
        QFile actualOut(dir.filePath(QStringLiteral("actual.out")));
        if (actualOut.open(QIODevice::WriteOnly))
            actualOut.write(outBytes);
        QFile actualErr(dir.filePath(QStringLiteral("actual.err")));
        if (actualErr.open(QIODevice::WriteOnly))
            actualErr.write(QByteArray(errBytes).replace(dir.absolutePath().toUtf8(), "@CASE@"));
    }
    const QByteArray expectedOut = readAll(dir.filePath(QStringLiteral("expected.out")));
    QCOMPARE(outBytes, expectedOut);
    if (dir.exists(QStringLiteral("expected.err"))) {
        QByteArray expectedErr = readAll(dir.filePath(QStringLiteral("expected.err")));
        expectedErr.replace("@CASE@", dir.absolutePath().toUtf8());
        QCOMPARE(errBytes, expectedErr);
    }
    int expectedRc = 0;
    if (dir.exists(QStringLiteral("expected.rc")))
        expectedRc = readAll(dir.filePath(QStringLiteral("expected.rc"))).trimmed().toInt();
    QCOMPARE(rc, expectedRc);
}

QTEST_GUILESS_MAIN(tst_RenderCases)
#include "tst_RenderCases.moc"
