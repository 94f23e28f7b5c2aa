#include "ActionTrace.h"

#include "IniFile.h"
#include "SecretMask.h"
#include "TFSDM.h"

#include <QCoreApplication>
#include <QRandomGenerator>

ActionTrace::ActionTrace(TFSDM &sdm)
    : m_sdm(sdm)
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
    if (!m_sdm.station.ensureFolder(QStringLiteral("Actions")))
        return;
    IniFile ini(m_sdm.station.path(QStringLiteral("Actions/") + name));
    if (!ini.load())
        return;
    const QString section = QStringLiteral("Liste");
    const QString stamp = m_sdm.regional.formatDateTime(m_sdm.clock.now());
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
    if (m_namingSqlTrace) {
        date = m_sdm.clock.today();
    } else {
        m_namingSqlTrace = true;
        date = m_sdm.ProgramDate();
        m_namingSqlTrace = false;
    }
    QString file = QStringLiteral("SQL") + m_sdm.regional.formatDate(date);
    file.replace(u'/', u'.');
    const QString program
        = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    WriteActionTrace(file,
                     QStringLiteral(" Program : ") + program + QStringLiteral(" Kullanıcı : ")
                         + m_sdm.currentUser + QStringLiteral(" \"") + SecretMask::maskSql(sql)
                         + QStringLiteral(" \""));
}
