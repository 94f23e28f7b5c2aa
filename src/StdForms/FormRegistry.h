#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class TFSDM;

// The window classes the openers can create by name ("TFConfig", "TFLog", ...). The window
// layer registers its classes; the factory returns the new window (a widget) as a QObject, so
// that a window can open another without knowing its class.
class FormRegistry
{
public:
    using Factory = std::function<QObject *(TFSDM &sdm)>;
    // A class created for a text (the rights editor: the caption whose rights it edits).
    using ArgumentFactory = std::function<QObject *(TFSDM &sdm, const QString &argument)>;

    void Register(const QString &className, Factory factory);
    void Register(const QString &className, ArgumentFactory factory);
    bool Contains(const QString &className) const;
    // A new window of the class, given the argument when its class takes one; nullptr when the
    // class is not registered.
    QObject *
    Create(const QString &className, TFSDM &sdm, const QString &argument = QString()) const;
    QStringList ClassNames() const;

    // The form name of a class: the class name without its leading "T".
    static QString FormNameOf(const QString &className);

private:
    QHash<QString, ArgumentFactory> m_factories; // by upper-case class name
};
