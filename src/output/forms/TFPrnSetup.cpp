/*
 * Edits the settings for the screen, the page printer, the raw printer and the default output kind
 * in one dialog of four groups. Values are read once from PrnSetupSettings when it opens and shown
 * in editable boxes. They are written back, together with the station's list output kind, only
 * when the save button is pressed; closing any other way changes nothing.
 */
#include "TFPrnSetup.h"

#include "PrnSetupSettings.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Builds an editable number box. The listed values are offered, and any whole number from 1 to 999
// can be typed. The stored value is shown even when it is not in the list.
QComboBox *choices(QWidget *parent, const QStringList &items, const QString &value)
{
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(items);
    box->setCurrentText(value);
    box->setValidator(new QIntValidator(1, 999, box));
    MakeTouchTargets({box});
    return box;
}

// Offers only monospaced fonts. Being editable, it keeps showing a stored name that no installed
// font matches.
QComboBox *fontChoice(QWidget *parent, const QString &value)
{
    auto *box = new QFontComboBox(parent);
    box->setFontFilters(QFontComboBox::MonospacedFonts);
    box->setEditable(true);
    box->setCurrentText(value);
    MakeTouchTargets({box});
    return box;
}

QLineEdit *field(QWidget *parent, const QString &value)
{
    auto *edit = new QLineEdit(value, parent);
    MakeTouchTargets({edit});
    return edit;
}

} // namespace

TFPrnSetup::TFPrnSetup(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
{
    setObjectName(QStringLiteral("FPrnSetup"));
    setWindowTitle(sdm.Translate(QStringLiteral("Ekran ve Yazici Ayarlari")));
    const PrnSetupSettings s = PrnSetupSettings::Read(sdm);
    // Two columns, so the window fits a 1280x800 terminal.
    auto *layout = new QGridLayout(this);
    int placed = 0;
    // Each call makes the next group box and puts it in the next grid cell. The first goes to row
    // 0 column 0, the second to row 1 column 0, the third to row 0 column 1 and the fourth to row
    // 1 column 1, so the order of the calls below decides the layout.
    const auto group = [this, layout, &sdm, &placed](const QString &caption) {
        auto *box = new QGroupBox(sdm.Translate(caption), this);
        auto *form = new QFormLayout(box);
        // Screen and page printing on the left; raw printing and the output kind on the right.
        static const int rows[] = {0, 1, 0, 1};
        static const int columns[] = {0, 0, 1, 1};
        layout->addWidget(box, rows[placed], columns[placed]);
        ++placed;
        return form;
    };
    // Wraps a UTF-16 literal in a QString and translates it for the row captions.
    const auto text
        = [&sdm](const char16_t *text) { return sdm.Translate(QString::fromUtf16(text)); };

    QFormLayout *screen = group(QStringLiteral("Ekran Ayarlari"));
    CbEkranFont = fontChoice(this, s.previewFontName);
    CbEkranBoyut
        = choices(this, QStringLiteral("7 8 9 10 11 12 14 16").split(u' '), s.previewFontSize);
    screen->addRow(text(u"Font"), CbEkranFont);
    screen->addRow(text(u"Büyüklük"), CbEkranBoyut);

    QFormLayout *windows = group(QStringLiteral("Windows Yazici Çiktisi"));
    QStringList lineChoices;
    // Offers 45 to 85 page lines in steps of five.
    for (int n = 45; n <= 85; n += 5)
        lineChoices << QString::number(n);
    CbWinSatir = choices(this, lineChoices, s.windowsLines);
    CbWinFont = fontChoice(this, s.windowsFontName);
    CbWinBoyut
        = choices(this, QStringLiteral("7 8 9 10 11 12 14 16").split(u' '), s.windowsFontSize);
    windows->addRow(text(u"Satır Sayısı"), CbWinSatir);
    windows->addRow(text(u"Font"), CbWinFont);
    windows->addRow(text(u"Büyüklük"), CbWinBoyut);

    QFormLayout *dos = group(QStringLiteral("Dos Yazici Çiktisi"));
    CbDosSatir = choices(this, QStringLiteral("45 47 50 52 55 57 60").split(u' '), s.dosLines);
    EdDarYazi = field(this, s.condensedCommand);
    EdKoyuYazi = field(this, s.boldCommand);
    EdKodSayfasi = field(this, s.codePage);
    EdEuro = field(this, s.euroByte);
    // The Euro byte takes a value from 0 to 255.
    EdEuro->setValidator(new QIntValidator(0, 255, EdEuro));
    EdAgYazicilari = field(this, s.networkPrinters);
    EdAgYazicilari->setPlaceholderText(QStringLiteral("socket://192.168.1.50:9100;..."));
    dos->addRow(text(u"Satır Sayısı"), CbDosSatir);
    dos->addRow(text(u"Dar Yazı Komutu"), EdDarYazi);
    dos->addRow(text(u"Koyu Yazı Komutu"), EdKoyuYazi);
    dos->addRow(text(u"Kod Sayfası"), EdKodSayfasi);
    dos->addRow(text(u"Euro Baytı"), EdEuro);
    dos->addRow(text(u"Ağ Yazıcıları"), EdAgYazicilari);

    QFormLayout *kind = group(QStringLiteral("Standart Çikti Türü"));
    CbCiktiTuru = new QComboBox(this);
    // The item's row is the index saved as listOutputKind, so the order of these four items
    // matters.
    CbCiktiTuru->addItems({text(u"Ekran I"), text(u"Ekran II"), text(u"Excel"), text(u"Dosya")});
    // The report preview and the Excel export are not part of this program yet.
    if (auto *model = qobject_cast<QStandardItemModel *>(CbCiktiTuru->model())) {
        for (int row : {1, 2})
            model->item(row)->setEnabled(false);
    }
    // Only kinds 0 and 3 are shown as stored. A stored 1 or 2, or any value outside 0 to 3, shows
    // as 0, and saving then stores 0.
    CbCiktiTuru->setCurrentIndex(sdm.listOutputKind >= 0 && sdm.listOutputKind <= 3
                                         && sdm.listOutputKind != 1 && sdm.listOutputKind != 2
                                     ? sdm.listOutputKind
                                     : 0);
    MakeTouchTargets({CbCiktiTuru});
    kind->addRow(text(u"Çıktı"), CbCiktiTuru);

    BtnKaydet = new QPushButton(sdm.Translate(QStringLiteral("&Kaydet")), this);
    BtnKaydet->setObjectName(QStringLiteral("BtnKaydet"));
    BtnKaydet->setAutoDefault(false);
    MakeTouchTargets({BtnKaydet});
    // The save button spans both columns of the row below the groups.
    layout->addWidget(BtnKaydet, 2, 0, 1, 2);
    resize(900, 600);
    connect(BtnKaydet, &QPushButton::clicked, this, &TFPrnSetup::BtnKaydetClick);
}

// Every field is stored as the text typed, all at once through PrnSetupSettings::Write. The output
// kind is set on the TFSDM object itself. Accepting the dialog tells the caller to reread what
// changed, as the preview does.
void TFPrnSetup::BtnKaydetClick()
{
    PrnSetupSettings s;
    s.previewFontName = CbEkranFont->currentText();
    s.previewFontSize = CbEkranBoyut->currentText();
    s.windowsLines = CbWinSatir->currentText();
    s.windowsFontName = CbWinFont->currentText();
    s.windowsFontSize = CbWinBoyut->currentText();
    s.dosLines = CbDosSatir->currentText();
    s.condensedCommand = EdDarYazi->text();
    s.boldCommand = EdKoyuYazi->text();
    s.codePage = EdKodSayfasi->text();
    s.euroByte = EdEuro->text();
    s.networkPrinters = EdAgYazicilari->text();
    s.Write(m_sdm);
    m_sdm.listOutputKind = CbCiktiTuru->currentIndex();
    accept();
}
