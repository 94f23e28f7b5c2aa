#pragma once

#include "FormRegistry.h"
#include "FormRights.h"
#include "FormService.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QDialog;
class QTabWidget;
class QWidget;
class TFSDM;

// The openers of the back-office windows: a registered class by name, a FORMLAR definition
// on a generic form, a throw-away list over a table. Non-modal windows get a tab on the strip
// "PCForms" at the bottom of the main window, one window and one tab per form name.
class FormOpener : public QObject, public FormService
{
    Q_OBJECT

public:
    // tabHost: the widget whose layout receives the tab strip (the main window's central
    // widget); without one the strip lives on its own.
    FormOpener(TFSDM &sdm, QWidget *tabHost = nullptr, QObject *parent = nullptr);
    ~FormOpener() override;

    FormRegistry registry;

    // Opens a registered class: non-modal on the tab strip (when "MDI Sistem Std Olarak Aktif"
    // is on), else modal. Returns the modal result, 0 when not shown modally.
    int OpenForm(const QString &className,
                 int mode = 0,
                 bool modal = false,
                 const QString &filter = QString());
    // Creates a form of the class and shows it modally behind the level gate and the open
    // right; the form is freed afterwards. argument: the text the class is created for (the
    // rights editor: the caption whose rights it edits); parent: the window it belongs to.
    int ShowFormModal(const QString &className,
                      int page = 0,
                      const QString &argument = QString(),
                      QWidget *parent = nullptr);
    int ShowFormModal(QDialog *form, int page = 0);

    int OpenFormByName(const QString &name, int mode) override;
    void OpenDefinedForm(const QString &name, int mode) override;
    int OpenTableList(const QString &tableOrSelect,
                      const QString &filter,
                      const QString &caption) override;

    QTabWidget *TabStrip();
    // The open non-modal window of a form name, or nullptr.
    QWidget *OpenWindow(const QString &formName) const;

    void PCFormsChange(int index);

private:
    bool
    mayOpen(FormRights::Opening opening, const QString &formName, const QString &caption, int mode);
    bool mayOpen(QWidget *form, FormRights::Opening opening, int mode);
    void showOnStrip(QWidget *form);
    bool activateExisting(const QString &formName);
    void removeTab(const QString &formName);

    TFSDM &m_sdm;
    QPointer<QWidget> m_tabHost;
    QPointer<QTabWidget> m_tabs;
    QHash<QString, QPointer<QWidget>> m_open;
};
