#include "ActionTrace.h"

#include "Clock.h"
#include "IniFile.h"
#include "RegionalFormat.h"
#include "SecretMask.h"
#include "SessionValues.h"
#include "StationFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QStringDecoder>

ActionTrace::ActionTrace(const StationFolder &station,
                         const RegionalFormat &regional,
                         const Clock &clock,
                         const SessionValues &session)
    : m_station(station)
    , m_regional(regional)
    , m_clock(clock)
    , m_session(session)
{}

QString ActionTrace::uniqueKey(const IniFile &ini, const QString &section, const QString &key)
{
    bool found = false;
    ini.value(section, key, &found);
    if (!found)
        return key;
    for (int n = 2;; ++n) {
        const QString candidate = key + QStringLiteral(" (%1)").arg(n);
        ini.value(section, candidate, &found);
        if (!found)
            return candidate;
    }
}

namespace {

// The next entry appended to a trace file that holds only the "Liste" section, reading its tail
// alone: the files grow all day (a printer's file by a line a job), and reading and rewriting the
// whole file for each entry made every print slower than the one before. Entries are written in
// time order, so a key of the same second can only be among the last lines. False when the file
// is not such a file (missing, another section, not UTF-8, the second's numbers all taken): the
// caller then rewrites it whole.
bool appendEntry(const QString &path, const QString &stamp, int first, const QString &text)
{
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadWrite))
        return false;
    const qint64 size = f.size();
    if (size == 0)
        return false;
    const QByteArray head = f.read(qMin<qint64>(size, 256));
    if (!head.trimmed().toLower().startsWith("[liste]"))
        return false;
    constexpr qint64 tailBytes = 64 * 1024;
    const qint64 from = qMax<qint64>(0, size - tailBytes);
    if (!f.seek(from))
        return false;
    QByteArray tail = f.readAll();
    if (tail.size() != size - from || tail.contains('\0'))
        return false;
    const bool endsWithLine = tail.endsWith('\n');
    const bool crlf = tail.contains("\r\n");
    if (from > 0)
        tail.remove(0, tail.indexOf('\n') + 1); // the first line may be cut
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(tail);
    if (utf8.hasError())
        return false;
    QSet<QString> taken;
    for (QStringView line : QStringView(decoded).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[') && line.compare(u"[Liste]", Qt::CaseInsensitive) != 0)
            return false;
        if (line.startsWith(stamp))
            taken.insert(line.left(line.indexOf(u'=')).trimmed().toString());
    }
    QString key;
    for (int i = 0; i < 89; ++i) {
        const QString candidate = stamp + QStringLiteral(" (%1)").arg(10 + (first - 10 + i) % 89);
        if (!taken.contains(candidate)) {
            key = candidate;
            break;
        }
    }
    if (key.isEmpty())
        return false;
    QString value = SecretMask::maskText(text);
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    const QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QString entry = (endsWithLine ? QString() : eol) + key + u'=' + value + eol;
    return f.seek(size) && f.write(entry.toUtf8()) > 0 && f.flush();
}

} // namespace

void ActionTrace::WriteActionTrace(const QString &file, const QString &text)
{
    QString name = file;
    name.replace(u'/', u'.');
    name = name.section(u'\\', -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return;
    if (!m_station.ensureFolder(QStringLiteral("Actions")))
        return;
    const QString path = m_station.path(QStringLiteral("Actions/") + name);
    const QString section = QStringLiteral("Liste");
    const QString stamp = m_regional.formatDateTime(m_clock.now());
    // Another number when the second already has this one; a counter once all are taken.
    const int first = int(QRandomGenerator::global()->bounded(10, 99));
    if (appendEntry(path, stamp, first, text))
        return;
    IniFile ini(path);
    if (!ini.load())
        return;
    QString key;
    bool found = true;
    for (int i = 0; i < 89 && found; ++i) {
        key = stamp + QStringLiteral(" (%1)").arg(10 + (first - 10 + i) % 89);
        ini.value(section, key, &found);
    }
    if (found)
        key = uniqueKey(ini, section, key);
    ini.setValue(section, key, SecretMask::maskText(text));
    ini.save();
}

void ActionTrace::WriteSqlTrace(const QString &sql)
{
    // The file is named after the program date, which may itself need a command to repair
    // the date row: that command is named after today instead of asking again.
    QDate date;
    if (m_namingSqlTrace || !programDate) {
        date = m_clock.today();
    } else {
        m_namingSqlTrace = true;
        date = programDate();
        m_namingSqlTrace = false;
    }
    QString file = QStringLiteral("SQL") + m_regional.formatDate(date);
    file.replace(u'/', u'.');
    const QString program
        = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    WriteActionTrace(file,
                     QStringLiteral(" Program : ") + program + QStringLiteral(" Kullanıcı : ")
                         + m_session.currentUser + QStringLiteral(" \"") + SecretMask::maskSql(sql)
                         + QStringLiteral(" \""));
}
