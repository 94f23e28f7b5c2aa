/*
 * A dialog that shows a date picker in the Turkish long format, starting at the current program
 * date. Değiştir passes the chosen date to programDates.ChangeProgramDate. The dialog closes
 * accepted only when the result is Changed; otherwise it stays open.
 */
#include "TFPrgTarih.h"

#include "TFSDM.h"

#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TFPrgTarih::TFPrgTarih(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
{
    setObjectName(QStringLiteral("FPrgTarih"));
    setWindowTitle(sdm.Translate(QStringLiteral("Program Tarihi")));
    auto *layout = new QVBoxLayout(this);

    LblBaslik = new QLabel(sdm.Translate(QStringLiteral("Program Tarihi Değiştirme")), this);
    LblBaslik->setObjectName(QStringLiteral("LblBaslik"));
    QFont f = LblBaslik->font();
    f.setBold(true);
    // The heading is bold and two points larger than the default font.
    f.setPointSize(f.pointSize() + 2);
    LblBaslik->setFont(f);
    LblBaslik->setAlignment(Qt::AlignCenter);
    layout->addWidget(LblBaslik);

    // The long date of the Turkish regional settings: 14 Aralık 2026 Pazartesi.
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    DtpTarih = new QDateEdit(this);
    DtpTarih->setObjectName(QStringLiteral("DtpTarih"));
    DtpTarih->setLocale(turkish);
    // The display format comes from the locale's long format, so the month and weekday names
    // appear in Turkish.
    DtpTarih->setDisplayFormat(turkish.dateFormat(QLocale::LongFormat));
    DtpTarih->setCalendarPopup(true);
    // The picker starts on the current program date, so pressing the button without changing it
    // passes that same date.
    DtpTarih->setDate(sdm.ProgramDate());
    layout->addWidget(DtpTarih);

    BtnDegistir = new QPushButton(sdm.Translate(QStringLiteral("&Değiştir")), this);
    BtnDegistir->setObjectName(QStringLiteral("BtnDegistir"));
    BtnDegistir->setAutoDefault(false);
    layout->addWidget(BtnDegistir);
    connect(BtnDegistir, &QPushButton::clicked, this, &TFPrgTarih::BtnDegistirClick);
}

void TFPrgTarih::BtnDegistirClick()
{
    // Any result other than Changed leaves the dialog open, so another date can be chosen.
    if (m_sdm.programDates.ChangeProgramDate(DtpTarih->date())
        == ProgramDateService::Change::Changed)
        accept();
}
