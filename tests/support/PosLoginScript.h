#pragma once

#include "TFTSLogin.h"
#include "TestStation.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

// Types the code on the POS login's keypad and takes the department once the login window is
// up: the way a waiter logs in, for the tests of the main screen.
inline void scriptLogin(TestStation &st, const QString &code)
{
    QTimer::singleShot(0, [&st, code] {
        auto *login = qobject_cast<TFTSLogin *>(QApplication::activeModalWidget());
        QVERIFY(login);
        for (const QChar c : code)
            QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("Btn") + c),
                              Qt::LeftButton);
        QTest::mouseClick(login->BtnLogin, Qt::LeftButton);
        if (login->isVisible()) {
            st.ui.answer(0);
            QTest::mouseClick(login->BtnDepartmanSec, Qt::LeftButton);
            QTest::mouseClick(login->BtnTamam, Qt::LeftButton);
        }
    });
}
