// The program entry: the station folder, the system data module, the main window.

#include "DefaultLayouts.h"
#include "DemoData.h"
#include "QtTranslations.h"
#include "QtUserInteraction.h"
#include "RenderCommand.h"
#include "ReportServices.h"
#include "SessionValues.h"
#include "ShippedReportLayouts.h"
#include "StationFolder.h"
#include "TFDYSec.h"
#include "TFLogin.h"
#include "TFMain.h"
#include "TFSDM.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

// A first argument "render" runs the render command without any window and returns its exit code;
// every other start builds the GUI in order: options, station folder, optional demo data, the data
// module's start, layouts, then the main window.
int main(int argc, char *argv[])
{
    // Started first, so the time printed for --quit-when-shown covers argument parsing, opening
    // the database and building the main window.
    QElapsedTimer sinceStart;
    sinceStart.start();
    // Tested on argv before any application object exists, as this path needs only a
    // QCoreApplication; mid(2) drops the program name and "render", so "prog render a b" hands
    // over a and b.
    if (argc > 1 && qstrcmp(argv[1], "render") == 0) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return RunRenderCommand(QCoreApplication::arguments().mid(2), out, err);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora-pos"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setApplicationDisplayName(TFSDM::applicationTitle);
    // Qt's own buttons and dialogs in the program's language, from the first message on.
    QtTranslations::Install(app, SessionValues().language);

    QCommandLineParser parser;
    parser.setApplicationDescription(TFSDM::applicationTitle);
    parser.addHelpOption();
    const QCommandLineOption homeOption(
        QStringLiteral("home"), QStringLiteral("Station folder."), QStringLiteral("DIR"));
    const QCommandLineOption demoOption(QStringLiteral("demo"),
                                        QStringLiteral("Prepare the demo database when the "
                                                       "station has none."));
    const QCommandLineOption stationOption(QStringLiteral("station"),
                                           QStringLiteral("Station name (default: computer "
                                                          "name)."),
                                           QStringLiteral("NAME"));
    const QCommandLineOption timingOption(QStringLiteral("quit-when-shown"),
                                          QStringLiteral("Print the start-up time and quit once "
                                                         "the main window is shown."));
    parser.addOptions({homeOption, demoOption, stationOption, timingOption});
    parser.addPositionalArgument(QStringLiteral("database"),
                                 QStringLiteral("A database file, or: database server login "
                                                "[password]."));
    // process() handles --help itself and ends the program on unknown options, so nothing below
    // runs in those cases.
    parser.process(app);

    const StationFolder station(StationFolder::chooseRoot(parser.value(homeOption)));
    QDir().mkpath(station.root());
    QtUserInteraction ui;
    SystemClock clock;

    // Prepared before the data module exists, so Start below finds the demo database; a failure is
    // shown and ends with exit code 1.
    if (parser.isSet(demoOption)) {
        QString error;
        if (!DemoData::Prepare(station, clock, &error)) {
            ui.showMessage(UserInteraction::MessageKind::Error, error);
            return 1;
        }
    }

    TFSDM::Options options;
    options.stationName = parser.value(stationOption);
    TFSDM sdm(station, ui, clock, options);
    // Called by the data module when the start-up connection settings give no usable database.
    // Both callbacks capture sdm by reference, which holds because sdm lives until main returns.
    sdm.databaseSelector = [&sdm]() {
        TFDYSec dialog(sdm);
        dialog.exec();
    };
    sdm.loginRequired = [&sdm]() {
        TFLogin login(sdm);
        // Queued: the login may come before the event loop runs, and the program still ends.
        if (login.exec() != QDialog::Accepted)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    // Start fails on bad database arguments, an unreadable Database.Ini, no usable database or one
    // that will not open; the program then ends with code 1.
    if (!sdm.Start(parser.positionalArguments()))
        return 1;
    DefaultLayouts::InstallDefaultLayouts(station);
    Report::ShippedReportLayouts::InstallMissing(station, Report::ShippedPaper(sdm));

    TFMain mainWindow(sdm, &ui);
    mainWindow.show();
    if (parser.isSet(timingOption)) {
        // A zero-time shot runs once the event loop has started, after the window was shown;
        // elapsed() gives milliseconds since the timer started.
        QTimer::singleShot(0, &app, [&]() {
            std::printf("start-up to main window: %lld ms\n",
                        static_cast<long long>(sinceStart.elapsed()));
            std::fflush(stdout);
            QApplication::quit();
        });
    } else {
        // The waiter logs in once the main window is up; leaving the login ends the program.
        QTimer::singleShot(0, &mainWindow, [&mainWindow]() {
            if (!mainWindow.RunPosLogin())
                QApplication::exit(0);
        });
    }
    return QApplication::exec();
}
