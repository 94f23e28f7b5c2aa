#include "ActionTrace.h"

#include "Clock.h"
#include "IniFile.h"
#include "RegionalFormat.h"
#include "SecretMask.h"
#include "SessionValues.h"
#include "StationFolder.h"

#include <QCoreApplication>
#include <QRandomGenerator>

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

void ActionTrace::WriteActionTrace(const QString &file, const QString &text)
{
    QString name = file;
    name.replace(u'/', u'.');
    name = name.section(u'\\', -1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return;
    if (!m_station.ensureFolder(QStringLiteral("Actions")))
        return;
    IniFile ini(m_station.path(QStringLiteral("Actions/") + name));
    if (!ini.load())
        return;
    const QString section = QStringLiteral("Liste");
    const QString stamp = m_regional.formatDateTime(m_clock.now());
    // Another number when the second already has this one; a counter once all are taken.
    const int first = int(QRandomGenerator::global()->bounded(10, 99));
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
