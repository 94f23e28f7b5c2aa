#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TFSDM;

// The window classes the openers can create by name ("TFConfig", "TFLog", ...). The window
// layer registers its classes; the factory returns the new window (a widget) as a QObject.
class FormRegistry
{
public:
    using Factory = std::function<QObject *(TFSDM &sdm)>;

    void Register(const QString &className, Factory factory);
    bool Contains(const QString &className) const;
    // A new window of the class; nullptr when the class is not registered.
    QObject *Create(const QString &className, TFSDM &sdm) const;
    QStringList ClassNames() const;

    // The form name of a class: the class name without its leading "T".
    static QString FormNameOf(const QString &className);

private:
    QHash<QString, Factory> m_factories; // by upper-case class name
};
