/*
 * Edits, per department, which printer and which alternate printer each output slot uses.
 * OpenPrinterAssignments asks for the system password, collects the printer names that the output
 * mode offers and runs the dialog modally. The dialog builds one pair of combo boxes per slot,
 * fills them from PrinterAssignments for the chosen department, and on save writes every slot's
 * pair back for that department. CbYazici and CbYedek are parallel lists indexed by slot, so
 * loading and saving both walk slot 0 to slotCount-1 in the same order.
 */
#include "TFYazici.h"

#include "PrinterAssignments.h"
#include "PrinterChoice.h"
#include "RawOutput.h"
#include "SystemPrinterService.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QComboBox *printerCombo(const QStringList &printers, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    // Editable, so a network printer (socket://host:port) can be typed in.
    box->setEditable(true);
    // The blank first item lets a slot be set to no printer, and a slot whose stored printer is
    // empty lands on it.
    box->addItem(QString());
    box->addItems(printers);
    box->setMinimumWidth(260);
    MakeTouchTargets({box});
    return box;
}

void setPrinter(QComboBox *box, const QString &printer)
{
    // MatchFixedString compares the whole text without regard to case, so "hp" finds an item "HP".
    // A name not in the list, such as a typed network printer or one no longer installed, is shown
    // as edit text instead, so it is kept and saved back unchanged.
    const int i = box->findText(printer, Qt::MatchFixedString);
    if (i >= 0)
        box->setCurrentIndex(i);
    else
        box->setEditText(printer);
}

} // namespace

TFYazici::TFYazici(TFSDM &sdm, const QStringList &printers, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
{
    setObjectName(QStringLiteral("FYazici"));
    setWindowTitle(sdm.Translate(QStringLiteral("Yazıcı Ayarları")));
    PrinterAssignments assignments(sdm);
    auto *layout = new QVBoxLayout(this);

    // The label reports the mode read when the dialog opens, and the printer list passed in was
    // chosen for that same mode.
    LblMod = new QLabel(sdm.Translate(assignments.RawMode() ? QStringLiteral("Dos Çıktı Modu")
                                                            : QStringLiteral("Windows Çıktı Modu")),
                        this);
    LblMod->setObjectName(QStringLiteral("LblMod"));
    layout->addWidget(LblMod);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(sdm.Translate(QStringLiteral("Departman")), this));
    CbDepartman = new QComboBox(this);
    CbDepartman->setObjectName(QStringLiteral("CbDepartman"));
    // The department code is stored as item data, and load and save use only that; the visible
    // text just joins the code and the name.
    for (const auto &d : assignments.Departments())
        CbDepartman->addItem(d.code + QStringLiteral(" - ") + d.name, d.code);
    MakeTouchTargets({CbDepartman});
    top->addWidget(CbDepartman, 1);
    layout->addLayout(top);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *rows = new QWidget(scroll);
    auto *grid = new QGridLayout(rows);
    grid->addWidget(new QLabel(sdm.Translate(QStringLiteral("Yazıcı")), rows), 0, 1);
    grid->addWidget(new QLabel(sdm.Translate(QStringLiteral("Yedek Yazıcı")), rows), 0, 2);
    // Row 0 holds the column captions, so slot n sits on grid row n+1. The combos are appended in
    // slot order, which keeps CbYazici.at(slot) and CbYedek.at(slot) matched to their slot.
    for (int slot = 0; slot < PrinterAssignments::slotCount; ++slot) {
        grid->addWidget(
            new QLabel(sdm.Translate(PrinterAssignments::SlotCaption(slot)), rows), slot + 1, 0);
        QComboBox *main = printerCombo(printers, rows);
        main->setObjectName(QStringLiteral("CbYazici%1").arg(slot));
        QComboBox *spare = printerCombo(printers, rows);
        spare->setObjectName(QStringLiteral("CbYedek%1").arg(slot));
        grid->addWidget(main, slot + 1, 1);
        grid->addWidget(spare, slot + 1, 2);
        CbYazici << main;
        CbYedek << spare;
    }
    scroll->setWidget(rows);
    layout->addWidget(scroll, 1);

    BtnKaydet = new QPushButton(sdm.Translate(QStringLiteral("&Kaydet")), this);
    BtnKaydet->setObjectName(QStringLiteral("BtnKaydet"));
    BtnKaydet->setAutoDefault(false);
    MakeTouchTargets({BtnKaydet});
    layout->addWidget(BtnKaydet);

    // Connected only after the department combo is filled, so adding items does not run the
    // handler before the slot combos exist. The explicit call at the end then loads the first
    // department.
    connect(CbDepartman, &QComboBox::currentIndexChanged, this, &TFYazici::CbDepartmanChange);
    connect(BtnKaydet, &QPushButton::clicked, this, &TFYazici::BtnKaydetClick);
    resize(900, 720);
    CbDepartmanChange();
}

void TFYazici::CbDepartmanChange()
{
    const QString department = CbDepartman->currentData().toString();
    PrinterAssignments assignments(m_sdm);
    for (int slot = 0; slot < PrinterAssignments::slotCount; ++slot) {
        // With no department (an empty department list), every slot is shown blank instead of
        // being read.
        const auto a = department.isEmpty() ? PrinterAssignments::Assignment{}
                                            : assignments.Read(department, slot);
        setPrinter(CbYazici.at(slot), a.printer);
        setPrinter(CbYedek.at(slot), a.alternate);
    }
}

void TFYazici::BtnKaydetClick()
{
    const QString department = CbDepartman->currentData().toString();
    // Saving needs a department, because assignments are stored per department code.
    if (department.isEmpty()) {
        m_sdm.ShowWarning(QStringLiteral("Lütfen departman seçiniz"));
        return;
    }
    PrinterAssignments assignments(m_sdm);
    m_sdm.ShowInfo(
        assignments.RawMode()
            ? QStringLiteral("Çalışma Paremetrelerine Göre Dos Çıktısı Kullanılacaktır")
            : QStringLiteral("Çalışma Paremetrelerine Göre Windows Çıktısı Kullanılacaktır"));
    if (!m_sdm.AskYesNo(QStringLiteral(
            "Yazıcı Ayarları Çalışma Parametrelerine Aktarılacaktır, Emin misiniz ?")))
        return;
    QList<PrinterAssignments::Assignment> entries;
    // currentText takes whatever is in the edit field, whether chosen or typed, so an empty field
    // saves an empty printer for that slot.
    for (int slot = 0; slot < PrinterAssignments::slotCount; ++slot)
        entries << PrinterAssignments::Assignment{CbYazici.at(slot)->currentText(),
                                                  CbYedek.at(slot)->currentText()};
    assignments.Save(department, entries);
    m_sdm.ShowInfo(QStringLiteral("Yazıcı Ayarları Çalışma Parametrelerine Kaydedilmiştir. Lütfen "
                                  "Konfig den kontrol ediniz."));
    // The dialog closes only after a save; the warning path and a declined question leave it open
    // for another try.
    accept();
}

void OpenPrinterAssignments(TFSDM &sdm, QWidget *parent)
{
    if (!sdm.AskSystemPassword())
        return;
    PrinterAssignments assignments(sdm);
    SystemPrinterService service;
    QStringList printers;
    // In raw mode the list comes from PrinterChoice, given the network printers of the raw print
    // settings; otherwise it is the system's printer names, converted from std::string.
    if (assignments.RawMode()) {
        printers = PrinterChoice::AvailablePrinters(service,
                                                    RawPrintSettings::Read(sdm).networkPrinters);
    } else {
        for (const std::string &name : service.printers())
            printers << QString::fromStdString(name);
    }
    // The dialog is modal and lives on the stack, so exec returns only once it is closed.
    TFYazici dialog(sdm, printers, parent);
    dialog.exec();
}
