#pragma once

#include "UserInteraction.h"

#include <QProcessEnvironment>

#include <cstdio>

// The environment of a program a benchmark starts: benchmarks run on machines without a display,
// so the program draws offscreen unless the user names a platform (QT_QPA_PLATFORM).
inline QProcessEnvironment BenchProgramEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// The benchmarks' user: prints what it is told on stderr and answers every question with no.
class SilentUserInteraction : public UserInteraction
{
public:
    void showMessage(MessageKind, const QString &text) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    bool askYesNo(const QString &) override { return false; }
    Answer askYesNoCancel(const QString &) override { return Answer::Cancel; }
    bool inputText(const QString &, const QString &, QString *) override { return false; }
    bool inputPassword(const QString &, const QString &, QString *) override { return false; }
    int pickFromList(const QString &, const QStringList &, int) override { return -1; }
    void setStatus(int, const QString &) override {}
    void setBusy(bool) override {}
};
