/*
 * Sets up a point-of-sale station for the check-model cases. The constructor starts the station
 * from a prepared database that prepare fills with the POS tables and seven products. It then
 * writes the department, waiter, cashier and system user into the system data module and builds a
 * TFDM over that module. Cases then use exec for statements that must succeed, cell for single
 * values and setting for stored settings. fdm is declared after st, so it is destroyed before the
 * station.
 */
#pragma once

#include "TFDM.h"
#include "TestStation.h"

#include <QSqlQuery>

#include <memory>

// A started station with the POS tables, a few products, and a waiter logged into a
// department, for the tests of the check model. The database comes from a template that the
// test program makes once per backend (see TestStation::startPrepared).
struct PosFixture
{
    // The department defaults to 05. qFatal ends the whole program when the station fails to
    // start, since no case can run without it.
    explicit PosFixture(TestStation::Backend backend,
                        const QString &department = QStringLiteral("05"),
                        TestStation::Build build = TestStation::Build::Template)
        : st(backend, build)
    {
        if (!st.startPrepared(QStringLiteral("POS"), &PosFixture::prepare))
            qFatal("station did not start");
        // The session fields are set after startup, so every case begins logged in as the same
        // waiter and cashier.
        TFSDM &sdm = *st.sdm;
        sdm.departmentCode = department;
        sdm.departmentName = QStringLiteral("BAR");
        sdm.waiterCode = QStringLiteral("G1");
        sdm.waiterName = QStringLiteral("GARSON 1");
        sdm.cashier = QStringLiteral("KAS1");
        sdm.systemUser = QStringLiteral("kasiyer");
        // Created last, so it is built on a module whose session fields are already filled in.
        fdm = std::make_unique<TFDM>(sdm);
    }

    // What the tests share in the database: the POS tables and the products.
    static bool prepare(TestStation &st)
    {
        // Passed to startPrepared as the database preparation step, and a false return reports the
        // start as failed.
        if (!st.startQuiet())
            return false;
        TFSDM &sdm = *st.sdm;
        // A failed schema upgrade is fatal, and the fatal message joins every text the UI
        // collected.
        if (!sdm.schema.RunFrameworkUpgrade())
            qFatal("POS tables: %s", qPrintable(st.ui.messageTexts().join(u'|')));
        // Clears the upgrade's messages so later message checks start from an empty list.
        st.ui.clear();
        // id, code, name, price, currency, revenue group, food(1)/drink(2)/other(3)
        const QList<QVariantList> products{{1,
                                            QStringLiteral("1001"),
                                            QStringLiteral("COLA"),
                                            10.0,
                                            QString(),
                                            QStringLiteral("ICK"),
                                            2},
                                           {2,
                                            QStringLiteral("1002"),
                                            QStringLiteral("BURGER"),
                                            30.0,
                                            QString(),
                                            QStringLiteral("YIY"),
                                            1},
                                           {3,
                                            QStringLiteral("1003"),
                                            QStringLiteral("ŞARAP"),
                                            10.0,
                                            QStringLiteral("Euro"),
                                            QStringLiteral("ICK"),
                                            2},
                                           {4,
                                            QStringLiteral("1004"),
                                            QStringLiteral("VİSKİ"),
                                            5.0,
                                            QStringLiteral("USD"),
                                            QStringLiteral("ICK"),
                                            2},
                                           {5,
                                            QStringLiteral("1005"),
                                            QStringLiteral("ÇAY"),
                                            4.0,
                                            QStringLiteral("GBP"),
                                            QStringLiteral("ICK"),
                                            3},
                                           {6,
                                            QStringLiteral("1006"),
                                            QStringLiteral("HAVYAR"),
                                            2000.0,
                                            QString(),
                                            QStringLiteral("YIY"),
                                            1},
                                           {7,
                                            QStringLiteral("1007"),
                                            QStringLiteral("SU"),
                                            2.0,
                                            QStringLiteral("TL"),
                                            QStringLiteral("ICK"),
                                            2}};
        // Each product binds its seven values to the first seven columns in order, while TURU is
        // fixed to the literal Mamul for every product.
        const QString sql = QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,SDOVIZ,"
                                           "GGRUP,POSTURU,TURU) VALUES (?,?,?,?,?,?,?,'Mamul')");
        for (const QVariantList &p : products) {
            QString error;
            // Any failed insert stops the program with the statement and the database error.
            if (!sdm.DB.exec(sql, p, &error))
                qFatal("%s: %s", qPrintable(sql), qPrintable(error));
        }
        return true;
    }

    // Shortcut to the module that st owns.
    TFSDM &sdm() { return *st.sdm; }

    // Aborts the program with the SQL text and the error on failure, so no case carries on with a
    // half-made setup.
    void exec(const QString &sql, const QVariantList &values = {})
    {
        QString error;
        if (!st.sdm->DB.exec(sql, values, &error))
            qFatal("%s: %s", qPrintable(sql), qPrintable(error));
    }

    // Returns whatever DB.scalar gives, and this helper does not check for failure.
    QVariant cell(const QString &sql, const QVariantList &values = {})
    {
        return st.sdm->DB.scalar(sql, values);
    }

    // Writes a setting through the module's WriteSetting under the given section and key.
    void setting(const QString &section, const QString &key, const QString &value)
    {
        st.sdm->WriteSetting(section, key, value);
    }

    TestStation st;
    std::unique_ptr<TFDM> fdm;
};
