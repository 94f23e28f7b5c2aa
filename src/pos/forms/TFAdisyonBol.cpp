/*
 * Runs the check split dialog. The loaded check's lines are read into slot 0 of a LineMoveModel
 * and slot 1 stands for the new part; LineMovePanel moves lines between them, and LKalan shows the
 * total left in slot 0. BtnBolClick writes the moves through TableMoves::CommitLineMoves under a
 * new table suffix and keeps the part's id. In print-and-leave mode it hands the part to payment
 * or sendOrders, reloads, and stays open for more parts until the source is empty. Once the source
 * is empty it reopens the source check through TFDM and passes it to payment.
 */
#include "TFAdisyonBol.h"

#include "LineMovePanel.h"
#include "MoveWidgets.h"
#include "TFDM.h"
#include "TFSDM.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TFAdisyonBol::TFAdisyonBol(TFSDM &sdm, TFDM &fdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_fdm(fdm)
    , m_moves(sdm)
{
    setObjectName(QStringLiteral("FAdisyonBol"));
    setWindowTitle(sdm.Translate(QStringLiteral("Çek Bölme İşlemi")));
    resize(1200, 760);
    // The source id, table and department are taken from the loaded check's header before the
    // panel and model are used.
    m_source = fdm.CheckId();
    m_table = fdm.Header(QStringLiteral("MASANO")).toString();
    m_department = fdm.Header(QStringLiteral("DEPKODU")).toString();
    auto *v = new QVBoxLayout(this);
    Panel = new LineMovePanel(m_model, m_table, sdm.Translate(QStringLiteral("Yeni Çek")), this);
    v->addWidget(Panel, 1);
    LKalan = MoveWidgets::Heading(QString(), this);
    LKalan->setObjectName(QStringLiteral("LKalan"));
    v->addWidget(LKalan);
    auto *keys = new QHBoxLayout;
    BtnBol = MoveWidgets::TouchButton(
        QStringLiteral("BtnBol"), sdm.Translate(QStringLiteral("&Böl")), this);
    BtnVazgec = MoveWidgets::TouchButton(
        QStringLiteral("BtnVazgec"), sdm.Translate(QStringLiteral("Vazgeç")), this);
    keys->addWidget(BtnBol, 1);
    keys->addWidget(BtnVazgec, 1);
    v->addLayout(keys);
    connect(Panel, &LineMovePanel::moved, this, [this] {
        LKalan->setText(
            QLocale(QLocale::Turkish, QLocale::Turkey).toString(m_model.Total(0), 'f', 2));
    });
    connect(BtnBol, &QPushButton::clicked, this, &TFAdisyonBol::BtnBolClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &TFAdisyonBol::BtnVazgecClick);
    load();
}

void TFAdisyonBol::load()
{
    QString error;
    // If slot 0 fails to load, slot 1 is not tried; in either case the error is shown and the
    // panel still refreshes.
    if (!m_model.Load(m_sdm.DB, 0, m_source, &error) || !m_model.Load(m_sdm.DB, 1, 0, &error))
        m_sdm.ShowError(error);
    Panel->Refresh();
    LKalan->setText(QLocale(QLocale::Turkish, QLocale::Turkey).toString(m_model.Total(0), 'f', 2));
}

void TFAdisyonBol::BtnBolClick()
{
    // With nothing moved into the part there is nothing to write.
    if (m_model.Lines(1).isEmpty())
        return;
    const bool printAndLeave = m_fdm.printAndLeave;
    // In print-and-leave mode the user must first confirm that the check is in the printer; any
    // answer but 1 stops before anything is written.
    if (printAndLeave
        && m_fdm.PosMessage(QStringLiteral("Çeki Yazıcıya Takıp ; Onaylayınız ..."),
                            true,
                            0,
                            QStringLiteral("blue"))
               != 1)
        return;
    TableMoves::NewCheck part;
    part.table = m_moves.NextFreeSuffix(m_department, m_table);
    part.department = m_department;
    // A part printed and left at the table is printed anew.
    part.unprinted = printAndLeave;
    // On failure, reloading makes the panel show what the database holds, and the dialog stays
    // open.
    if (!m_moves.CommitLineMoves(m_model, &part, QStringLiteral("CEK BOL"))) {
        load();
        return;
    }
    // The part's id is read from slot 1 only after the commit has written it.
    const qint64 partId = m_model.CheckId(1);
    m_parts << partId;
    // Outside print-and-leave mode one part ends the dialog; the caller reads it from Parts().
    if (!printAndLeave) {
        accept();
        return;
    }
    const bool pay = m_fdm.PosMessage(QStringLiteral("Yeni Oluşturulan Çek İçin Ödeme  Alınıp "
                                                     "Kapatılsın mı?\nVazgec Sadece Bölüp "
                                                     "Yazdırır"),
                                      true)
                     == 1;
    const bool handedOver
        = pay ? (!payment || payment(partId)) : (!sendOrders || sendOrders(partId));
    // The model is read again, so the next part starts from the lines that remain.
    load();
    if (!handedOver) {
        // The part stays an open check of its own; the user sees it in the table's list.
        m_sdm.ShowError(m_sdm.Translate(QStringLiteral("Çek Bölme İşlemi Durduruldu; Bölünen "
                                                       "Çek Açık Kaldı: "))
                        + part.table);
        accept();
        return;
    }
    // While lines remain in the source the dialog stays open for further parts.
    if (!m_model.Lines(0).isEmpty())
        return;
    // With two parts written the message reads "Adisyon 2 Adede Bölündü".
    const int parts = int(m_parts.size());
    m_fdm.PosMessage(QStringLiteral("Adisyon ") + QString::number(parts)
                         + QStringLiteral(" Adede Bölündü, Eski Çeki Takınız"),
                     false,
                     0,
                     QStringLiteral("red"));
    // The info line is added only when OpenCheck succeeds, but payment is still called on the
    // source when it is set.
    if (m_fdm.OpenCheck(QString(), m_source))
        m_fdm.AddInfoLine(QStringLiteral("Adisyon ") + QString::number(parts)
                          + QStringLiteral(" Adede Bölündü"));
    if (payment)
        payment(m_source);
    accept();
}

void TFAdisyonBol::BtnVazgecClick()
{
    // Moves not confirmed were never written: leaving restores the source as it was.
    if (m_model.HasChanges()
        && m_fdm.PosMessage(QStringLiteral("Çek Bölme İşleminden Çıkıyorsunuz.Emin misiniz?"), true)
               != 1)
        return;
    // Accepting once any part was written tells the caller to read Parts().
    if (m_parts.isEmpty())
        reject();
    else
        accept();
}
