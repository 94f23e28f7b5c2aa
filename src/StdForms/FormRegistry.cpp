/*
 * Creates windows by class name. Register stores each factory under the upper-cased name, and
 * Contains and Create trim and upper-case the name they look up, so lookups ignore case and
 * surrounding blanks.
 */
#include "FormRegistry.h"

void FormRegistry::Register(const QString &className, Factory factory)
{
    // A plain factory is wrapped so that it ignores the argument, which lets both kinds share one
    // map.
    Register(className,
             [factory = std::move(factory)](TFSDM &sdm, const QString &) { return factory(sdm); });
}

void FormRegistry::Register(const QString &className, ArgumentFactory factory)
{
    // Registering the same name again replaces the earlier factory.
    m_factories.insert(className.toUpper(), std::move(factory));
}

bool FormRegistry::Contains(const QString &className) const
{
    return m_factories.contains(className.trimmed().toUpper());
}

QObject *FormRegistry::Create(const QString &className, TFSDM &sdm, const QString &argument) const
{
    const auto it = m_factories.constFind(className.trimmed().toUpper());
    return it == m_factories.cend() ? nullptr : (*it)(sdm, argument);
}

QStringList FormRegistry::ClassNames() const
{
    QStringList names = m_factories.keys();
    names.sort();
    return names;
}

QString FormRegistry::FormNameOf(const QString &className)
{
    // A leading "T" or "t" is dropped: "TFLog" gives "FLog".
    return className.startsWith(u'T', Qt::CaseInsensitive) ? className.mid(1) : className;
}
