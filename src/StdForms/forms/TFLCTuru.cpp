/*
 * Offers six radio buttons for the output kind of a list print, each button's group id equal to
 * its caption index. The station's listOutputKind preselects a button, and "&Raporla" stores the
 * checked id back into it before accepting, while "&Kapat" rejects and leaves it unchanged. The
 * title and captions pass through sdm.Translate.
 */
#include "TFLCTuru.h"

#include "TFSDM.h"
#include "TouchTargets.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFLCTuru::TFLCTuru(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
{
    setObjectName(QStringLiteral("FLCTuru"));
    setWindowTitle(sdm.Translate(QStringLiteral("Çıktı Türünü Seçiniz")));
    auto *v = new QVBoxLayout(this);
    RGCiktiTuru = new QButtonGroup(this);
    RGCiktiTuru->setObjectName(QStringLiteral("RGCiktiTuru"));
    // The index is the station's output kind (0 text preview ... 5 list report).
    const char *const captions[] = {"&1-Ekran I",
                                    "&2-Ekran II",
                                    "&3-Excel Çıktısı",
                                    "&4-Dosyaya Ekle",
                                    "&5-Tasarımı Göster",
                                    "&6-Fast Report 3"};
    // The count 6 has to match the captions array and the range check below.
    for (int i = 0; i < 6; ++i) {
        auto *b = new QRadioButton(sdm.Translate(QString::fromUtf8(captions[i])), this);
        b->setObjectName(QStringLiteral("RGCiktiTuru") + QString::number(i));
        MakeTouchTargets({b});
        RGCiktiTuru->addButton(b, i);
        v->addWidget(b);
    }
    // A stored value outside 0..5, e.g. -1 or 7, falls back to 0, so button(kind) below always
    // finds a button to check.
    const int kind = sdm.listOutputKind >= 0 && sdm.listOutputKind < 6 ? sdm.listOutputKind : 0;
    RGCiktiTuru->button(kind)->setChecked(true);
    auto *row = new QHBoxLayout;
    BtnRaporla = new QPushButton(sdm.Translate(QStringLiteral("&Raporla")), this);
    BtnRaporla->setObjectName(QStringLiteral("BtnRaporla"));
    BtnKapat = new QPushButton(sdm.Translate(QStringLiteral("&Kapat")), this);
    BtnKapat->setObjectName(QStringLiteral("BtnKapat"));
    MakeTouchTargets({BtnRaporla, BtnKapat});
    row->addWidget(BtnRaporla);
    row->addWidget(BtnKapat);
    v->addLayout(row);
    connect(BtnRaporla, &QPushButton::clicked, this, &TFLCTuru::BtnRaporlaClick);
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
}

void TFLCTuru::BtnRaporlaClick()
{
    // The group is exclusive and a button was checked in the constructor, so the id stored here is
    // one of 0..5.
    m_sdm.listOutputKind = RGCiktiTuru->checkedId();
    accept();
}
