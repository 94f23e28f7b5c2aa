/*
 * Chooses a report layout file of a form and runs it over the records carried in a
 * FormReportPrint::Source. The list comes from FormReportFiles::List for the source's form, and
 * Ekran or Yazıcı pass the chosen file, the records and the printer combo's text to
 * FormReportPrint::Run using the report services wired to this dialog's windows. Users of level 5
 * and above can also copy, delete, rename, create and design layout files; after each change the
 * list is reloaded with the affected file selected. The printer combo starts with an empty entry
 * meaning the printer dialog asks, and preselects the fixed printer when it is among the installed
 * ones.
 */
#include "TFRaporSec.h"

#include "FormReportFiles.h"
#include "ReportServices.h"
#include "ReportWindows.h"
#include "TFSDM.h"
#include "TemplateReport.h"
#include "TouchTargets.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

TFRaporSec::TFRaporSec(TFSDM &sdm, FormReportPrint::Source source, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_source(std::move(source))
{
    setObjectName(QStringLiteral("FRaporSec"));
    setWindowTitle(sdm.Translate(QStringLiteral("Rapor Seç")));
    resize(760, 620);
    // The services get the address of this dialog's m_context member, and the windows installed
    // next are parented to this dialog.
    services = Report::RunnerServicesFor(sdm, &m_context);
    ReportWindows::InstallWindows(services, this);
    // Replaceable printer list; ReloadPrinters treats a null function as an empty list.
    printers = [] { return QPrinterInfo::availablePrinterNames(); };

    auto *outer = new QVBoxLayout(this);
    LBRaporlar = new QListWidget(this);
    LBRaporlar->setObjectName(QStringLiteral("LBRaporlar"));
    QFont listFont = LBRaporlar->font();
    listFont.setPointSize(listFont.pointSize() + 3);
    LBRaporlar->setFont(listFont);
    // A finger's row: one tap chooses.
    LBRaporlar->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 60px; }"));
    outer->addWidget(LBRaporlar, 1);

    auto *printerRow = new QHBoxLayout;
    auto *printerLabel = new QLabel(sdm.Translate(QStringLiteral("Yazıcı")), this);
    CBYazici = new QComboBox(this);
    CBYazici->setObjectName(QStringLiteral("CBYazici"));
    printerLabel->setBuddy(CBYazici);
    BtnSabitle = new QPushButton(sdm.Translate(QStringLiteral("Seçilen Yazıcıyı Sabitle")), this);
    BtnSabitle->setObjectName(QStringLiteral("BtnSabitle"));
    printerRow->addWidget(printerLabel);
    printerRow->addWidget(CBYazici, 1);
    printerRow->addWidget(BtnSabitle);
    outer->addLayout(printerRow);

    // autoDefault is turned off on every action button so that Enter reaches only BtnEkran, the
    // default set below.
    const auto button = [this, &sdm](const char *name, const char *caption) {
        auto *b = new QPushButton(sdm.Translate(QString::fromUtf8(caption)), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    BtnEkran = button("BtnEkran", "&Ekran");
    BtnYazici = button("BtnYazici", "&Yazıcı");
    BtnKopyala = button("BtnKopyala", "Kopyala");
    BtnSil = button("BtnSil", "Sil");
    BtnAdDegistir = button("BtnAdDegistir", "Adını Değiştir");
    BtnYeniRapor = button("BtnYeniRapor", "Yeni Rapor");
    BtnTasarla = button("BtnTasarla", "Tasarla");
    BtnKapat = button("BtnKapat", "&Kapat");
    auto *buttons = new QGridLayout;
    buttons->addWidget(BtnEkran, 0, 0);
    buttons->addWidget(BtnYazici, 0, 1);
    buttons->addWidget(BtnKapat, 0, 3);
    buttons->addWidget(BtnKopyala, 1, 0);
    buttons->addWidget(BtnSil, 1, 1);
    buttons->addWidget(BtnAdDegistir, 1, 2);
    buttons->addWidget(BtnYeniRapor, 2, 0);
    buttons->addWidget(BtnTasarla, 2, 1);
    outer->addLayout(buttons);
    MakeTouchTargets({CBYazici,
                      BtnSabitle,
                      BtnEkran,
                      BtnYazici,
                      BtnKopyala,
                      BtnSil,
                      BtnAdDegistir,
                      BtnYeniRapor,
                      BtnTasarla,
                      BtnKapat});
    BtnEkran->setDefault(true);

    // Layouts are changed and designed by users of level 5 and above only.
    const bool design = sdm.userLevel >= 5;
    // The editing buttons are hidden rather than disabled; ReloadReports still switches their
    // enabled state.
    for (QPushButton *b : {BtnKopyala, BtnSil, BtnAdDegistir, BtnYeniRapor, BtnTasarla})
        b->setVisible(design);

    connect(BtnEkran, &QPushButton::clicked, this, &TFRaporSec::BtnEkranClick);
    connect(BtnYazici, &QPushButton::clicked, this, &TFRaporSec::BtnYaziciClick);
    connect(BtnSabitle, &QPushButton::clicked, this, &TFRaporSec::BtnSabitleClick);
    connect(BtnKopyala, &QPushButton::clicked, this, &TFRaporSec::BtnKopyalaClick);
    connect(BtnSil, &QPushButton::clicked, this, &TFRaporSec::BtnSilClick);
    connect(BtnAdDegistir, &QPushButton::clicked, this, &TFRaporSec::BtnAdDegistirClick);
    connect(BtnYeniRapor, &QPushButton::clicked, this, &TFRaporSec::BtnYeniRaporClick);
    connect(BtnTasarla, &QPushButton::clicked, this, &TFRaporSec::BtnTasarlaClick);
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
    // Activating an item (double-click or Enter) runs the screen preview, the same as BtnEkran.
    connect(LBRaporlar, &QListWidget::itemActivated, this, &TFRaporSec::BtnEkranClick);

    // Both reloads run only after every button and the combo exist, because ReloadReports enables
    // buttons and ReloadPrinters fills the combo.
    ReloadReports();
    ReloadPrinters();
}

void TFRaporSec::ReloadReports(const QString &choose)
{
    LBRaporlar->clear();
    const QStringList files = FormReportFiles::List(m_sdm.station, m_source.formName);
    LBRaporlar->addItems(files);
    // Reselection by name: with files {A.FR3, B.FR3}, choose "B.FR3" gives row 1, while an empty
    // or unknown name gives row 0; an empty list gives -1, no selection.
    const int at = files.indexOf(choose);
    LBRaporlar->setCurrentRow(at >= 0 ? at : (files.isEmpty() ? -1 : 0));
    const bool any = !files.isEmpty();
    // BtnYeniRapor stays out of this list, so a first layout can be made even when the folder
    // holds none.
    for (QPushButton *b : {BtnEkran, BtnYazici, BtnKopyala, BtnSil, BtnAdDegistir, BtnTasarla})
        b->setEnabled(any);
}

void TFRaporSec::ReloadPrinters()
{
    CBYazici->clear();
    // The empty entry: the printer dialog asks each time.
    CBYazici->addItem(QString());
    CBYazici->addItems(printers ? printers() : QStringList{});
    const QString fixed = FormReportPrint::FixedPrinter(m_sdm);
    // MatchFixedString compares without regard to case; a fixed printer that is no longer
    // installed leaves the empty entry selected.
    const int at = fixed.isEmpty() ? -1 : CBYazici->findText(fixed, Qt::MatchFixedString);
    CBYazici->setCurrentIndex(at >= 0 ? at : 0);
}

QString TFRaporSec::chosen() const
{
    const QListWidgetItem *item = LBRaporlar->currentItem();
    return item ? item->text() : QString();
}

void TFRaporSec::run(bool toPrinter)
{
    // Nothing runs without a selected layout.
    const QString layout = chosen();
    if (layout.isEmpty())
        return;
    // With no records only a warning is shown and m_last keeps its previous value.
    if (m_source.rows.isEmpty()) {
        m_sdm.ShowWarning(QStringLiteral("Yazdırılacak Kayıt Yok ! "));
        return;
    }
    // The combo's text is passed as the printer name, empty when the first entry is selected.
    m_last = FormReportPrint::Run(services, m_source, layout, toPrinter, CBYazici->currentText());
}

void TFRaporSec::BtnEkranClick()
{
    run(false);
}

void TFRaporSec::BtnYaziciClick()
{
    run(true);
}

void TFRaporSec::BtnSabitleClick()
{
    // The current text is passed on as it stands, including the empty entry.
    FormReportPrint::SetFixedPrinter(m_sdm, CBYazici->currentText());
}

void TFRaporSec::BtnKopyalaClick()
{
    const QString name = chosen();
    if (name.isEmpty())
        return;
    QString error;
    // Copy returns the new file's name, or an empty string together with the error; the reload
    // then selects the copy.
    const QString copy = FormReportFiles::Copy(m_sdm.station, m_source.formName, name, &error);
    if (copy.isEmpty()) {
        m_sdm.ShowError(error);
        return;
    }
    ReloadReports(copy);
}

void TFRaporSec::BtnSilClick()
{
    const QString name = chosen();
    if (name.isEmpty() || !m_sdm.AskYesNo(name + QStringLiteral(" Silinecektir ; Emin misiniz")))
        return;
    QString error;
    // An empty result means failure; the list is reloaded either way and selects the first row.
    if (FormReportFiles::Delete(m_sdm.station, m_source.formName, name, &error).isEmpty())
        m_sdm.ShowError(error);
    ReloadReports();
}

void TFRaporSec::BtnAdDegistirClick()
{
    const QString name = chosen();
    if (name.isEmpty())
        return;
    // The prompt is prefilled with the name without its last suffix, e.g. "Fatura.FR3" gives
    // "Fatura" and "a.b.FR3" gives "a.b".
    QString newName = QFileInfo(name).completeBaseName();
    if (!m_sdm.ui.inputText(
            QStringLiteral("Velmora"), m_sdm.Translate(QStringLiteral("Yeni adı")), &newName)
        || newName.trimmed().isEmpty())
        return;
    QString error;
    if (!FormReportFiles::Rename(m_sdm.station, m_source.formName, name, newName, &error)) {
        m_sdm.ShowError(error);
        return;
    }
    QString target = newName.trimmed();
    // The name to reselect gains the old suffix when none was typed: renaming "Fatura.FR3" to
    // "Irsaliye" selects "Irsaliye.FR3", while "x.txt" is kept as typed.
    if (QFileInfo(target).suffix().isEmpty())
        target += u'.' + QFileInfo(name).suffix();
    ReloadReports(target);
}

void TFRaporSec::BtnYeniRaporClick()
{
    QString name;
    if (!m_sdm.ui.inputText(
            QStringLiteral("Velmora"), m_sdm.Translate(QStringLiteral("Rapor Adı")), &name)
        || name.trimmed().isEmpty())
        return;
    name = name.trimmed();
    // The suffix test ignores case: "Satis" becomes "Satis.FR3", "Satis.fr3" stays, and
    // "Satis.txt" becomes "Satis.txt.FR3".
    if (QFileInfo(name).suffix().compare(QLatin1String("FR3"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".FR3");
    const QString folder = FormReportFiles::Folder(m_sdm.station, m_source.formName);
    // An empty folder or a name that Report::IsPlainFileName refuses is reported as an invalid
    // file name before any path is built.
    if (folder.isEmpty() || !Report::IsPlainFileName(name)) {
        m_sdm.ShowError(name + QStringLiteral(" : Geçersiz Dosya Adı"));
        return;
    }
    const QString path = folder + u'/' + name;
    // The existence check keeps CreateEmptyLayout from writing over a layout that is already
    // there.
    if (QFileInfo::exists(path)) {
        m_sdm.ShowError(name + QStringLiteral(" Zaten Var"));
        return;
    }
    QString error;
    if (!Report::ReportRunner::CreateEmptyLayout(path, &error)) {
        m_sdm.ShowError(error);
        return;
    }
    // The list is reloaded with the new file selected before the designer opens, and only when a
    // design hook is set.
    ReloadReports(name);
    if (services.design)
        services.design(path);
}

void TFRaporSec::BtnTasarlaClick()
{
    const QString name = chosen();
    const QString folder = FormReportFiles::Folder(m_sdm.station, m_source.formName);
    // Designing needs both a selected layout and a form folder; without them, or without a design
    // hook, nothing happens.
    if (name.isEmpty() || folder.isEmpty())
        return;
    if (services.design)
        services.design(folder + u'/' + name);
}
