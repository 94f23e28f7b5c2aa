#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Runs work on the next modal dialog of the given objectName once it is up (the tap that
// opens it blocks in the dialog's own loop).
inline void whenDialogUp(const QString &objectName, std::function<void(QDialog *)> work)
{
    auto *timer = new QTimer;
    auto since = std::make_shared<QElapsedTimer>();
    since->start();
    QObject::connect(timer, &QTimer::timeout, [timer, since, objectName, work] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog->objectName() == objectName && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            work(dialog);
        } else if (since->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
            QFAIL(qPrintable(objectName + QStringLiteral(" did not open")));
        }
    });
    timer->start(20);
}

// Answers the table dialog a tap on a free table opens: the person count and the waiter whose
// code is given (the first one listed when empty), then "Yeni Çek Aç".
inline void answerTableDialog(const QString &persons = QStringLiteral("1"),
                              const QString &waiterCode = QString())
{
    whenDialogUp(QStringLiteral("FMasaIslem"), [persons, waiterCode](QDialog *dialog) {
        auto *personsBox = dialog->findChild<QComboBox *>(QStringLiteral("CBKisi"));
        auto *waiters = dialog->findChild<QComboBox *>(QStringLiteral("CBGarson"));
        QVERIFY(personsBox && waiters);
        personsBox->setEditText(persons);
        int at = -1;
        for (int i = 1; i < waiters->count() && at < 0; ++i)
            if (waiterCode.isEmpty() || waiters->itemText(i).startsWith(waiterCode + u':'))
                at = i;
        if (at > 0)
            waiters->setCurrentIndex(at);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("BtnYeniCek")),
                          Qt::LeftButton);
    });
}
