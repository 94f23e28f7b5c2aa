/*
 * Runs a CUPS scheduler of the test program's own out of a temporary folder and points this
 * process at it. available() checks that the needed tools exist. start() writes the two
 * configuration files, launches cupsd and waits for its socket, then sets CUPS_SERVER. Only after
 * that do tool() and addRawQueue() reach this scheduler, so start() must succeed first. stop(),
 * which the destructor also calls, ends cupsd, and the QTemporaryDir removes the folder.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

// A CUPS scheduler of the test program's own, in a temporary folder, reached through a local
// socket (CUPS_SERVER names it, for this process and the CUPS tools it runs). One per program.
class PrivateCups
{
public:
    // QTemporaryDir replaces the trailing XXXXXX with a unique suffix and creates the folder at
    // once; start() checks that it did.
    PrivateCups()
        : m_dir(QDir::tempPath() + QStringLiteral("/velmora-cups-XXXXXX"))
    {}
    ~PrivateCups() { stop(); }

    // The scheduler binary, lpadmin on PATH and the socket backend must all exist; the CUPS tests
    // are skipped when this is false.
    static bool available()
    {
        return QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd"))
               && !QStandardPaths::findExecutable(QStringLiteral("lpadmin")).isEmpty()
               && QFileInfo::exists(QStringLiteral("/usr/lib/cups/backend/socket"));
    }

    bool start()
    {
        if (!m_dir.isValid())
            return false;
        const QString root = m_dir.path();
        for (const char *sub : {"spool", "cache", "state", "log", "tmp", "ppd"})
            QDir(root).mkpath(QString::fromLatin1(sub));
        // Qt permission flags are hexadecimal: 0x7777 gives owner, user, group and others full
        // access to tmp, while 0x7755 lets only the owner and user write the root.
        QFile::setPermissions(root + QStringLiteral("/tmp"), QFileDevice::Permissions(0x7777));
        QFile::setPermissions(root, QFileDevice::Permissions(0x7755));
        m_socket = root + QStringLiteral("/cups.sock");
        write(QStringLiteral("cupsd.conf"),
              QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
                             "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                             "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n"
                             "</Policy>\n")
                  .arg(m_socket));
        write(QStringLiteral("cups-files.conf"),
              QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                             "StateDir %1/state\nTempDir %1/tmp\nErrorLog %1/log/error_log\n"
                             "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                             "SystemGroup root\nFileDevice No\n")
                  .arg(root));
        m_process.setProgram(QStringLiteral("/usr/sbin/cupsd"));
        // -f keeps cupsd in the foreground, so QProcess owns it and stop() can end it; -c and -s
        // name the two files just written.
        m_process.setArguments({QStringLiteral("-f"),
                                QStringLiteral("-c"),
                                root + QStringLiteral("/cupsd.conf"),
                                QStringLiteral("-s"),
                                root + QStringLiteral("/cups-files.conf")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(5000))
            return false;
        // The socket appears only once cupsd is ready: up to 100 checks 50 ms apart, about 5
        // seconds, before giving up.
        for (int i = 0; i < 100 && !QFileInfo::exists(m_socket); ++i)
            QThread::msleep(50);
        if (!QFileInfo::exists(m_socket))
            return false;
        // This is set only after the socket exists; CUPS tools started later from this process,
        // tool() included, inherit it.
        qputenv("CUPS_SERVER", m_socket.toLocal8Bit());
        return true;
    }

    // Runs a CUPS tool (lpadmin, cupsdisable, cupsreject ...) against this scheduler.
    bool tool(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        // A tool that cannot start, runs past 10 seconds or exits nonzero counts as a failure and
        // is logged with its merged output.
        if (!p.waitForFinished(10000) || p.exitCode() != 0) {
            qWarning().noquote() << program << args.join(u' ') << p.readAll();
            return false;
        }
        return true;
    }

    bool addRawQueue(const QString &name, const QString &uri)
    {
        return tool(QStringLiteral("lpadmin"),
                    {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), uri});
    }

    void stop()
    {
        // This does nothing once cupsd has ended, so the destructor may follow cleanupTestCase.
        // terminate() is followed by kill() after 3 seconds.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

private:
    void write(const QString &name, const QString &text)
    {
        QFile f(m_dir.path() + u'/' + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }

    // Declared first, so it is destroyed after the process; its folder is removed on destruction.
    QTemporaryDir m_dir;
    QString m_socket;
    QProcess m_process;
};
