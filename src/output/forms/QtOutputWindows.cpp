/*
 * Provides the output code's windows through the OutputWindows interface: the modal text preview,
 * a save-file dialog, the raw printer choice and opening a file in a text editor. Translations and
 * settings come from the TFSDM it holds. The preview prints through the printer service it was
 * given.
 */
#include "QtOutputWindows.h"

#include "SystemPrinterService.h"
#include "TFCikti.h"
#include "TFDosCikti.h"
#include "TFSDM.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

QtOutputWindows::QtOutputWindows(TFSDM &sdm, PrinterService &service, QWidget *parent)
    : m_sdm(sdm)
    , m_service(service)
    , m_parent(parent)
{}

void QtOutputWindows::ShowTextOutput(const QString &title, const QStringList &lines)
{
    TFCikti window(m_sdm, title, lines, &m_service, m_parent);
    window.exec();
}

// The suggested name is joined to the folder to form the dialog's starting path, and the caption
// is translated. An empty result means the user cancelled.
QString QtOutputWindows::AskSaveFileName(const QString &caption,
                                         const QString &folder,
                                         const QString &suggestedName,
                                         const QString &filter)
{
    return QFileDialog::getSaveFileName(
        m_parent, m_sdm.Translate(caption), QDir(folder).filePath(suggestedName), filter);
}

// Returns an empty string when the user cancels the choice.
QString QtOutputWindows::ChoosePrinter(const QStringList &printers)
{
    TFDosCikti dialog(m_sdm, printers, m_parent);
    return dialog.exec() == QDialog::Accepted ? dialog.SelectedPrinter() : QString();
}

// Returns false at once for a missing file. Otherwise the listed editors are tried in order, and
// the first one found on the PATH is started detached from this process. Its start result is
// returned without trying the others. When none is found, the desktop's handler for the file type
// opens the file.
bool QtOutputWindows::OpenInEditor(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    // The program and the file go as separate arguments: no shell reads the path.
    for (const char *editor : {"gnome-text-editor",
                               "gedit",
                               "kate",
                               "kwrite",
                               "mousepad",
                               "pluma",
                               "xed",
                               "featherpad"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(editor));
        if (!program.isEmpty())
            return QProcess::startDetached(program, {path});
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The printer service lives on the stack for the whole modal run, since exec returns only when the
// window closes.
void ShowTextOutput(TFSDM &sdm, const QString &title, const QStringList &lines, QWidget *parent)
{
    SystemPrinterService service;
    TFCikti window(sdm, title, lines, &service, parent);
    window.exec();
}
