#pragma once

#include <QMainWindow>

class QLabel;
class QMenu;
class QAction;
class FormOpener;
class QtUserInteraction;
class TFSDM;

// The main window: the menu, the work area and the status bar "SB" with the message panel (0)
// and the login line (1).
class TFMain : public QMainWindow
{
    Q_OBJECT
public:
    TFMain(TFSDM &sdm, QtUserInteraction *ui, QWidget *parent = nullptr);
    ~TFMain() override;

    QLabel *SBPanel0 = nullptr;
    QLabel *SBPanel1 = nullptr;
    QMenu *MenuAyarlar = nullptr;
    QAction *MnVeritabaniBelirle = nullptr;
    QAction *MnYeniVeritabani = nullptr;
    QAction *MnProgramTarihi = nullptr;
    QAction *MnAdisyonTabloDuzelt = nullptr;
    QAction *MnDepartmanSec = nullptr;
    QAction *MnCalismaParametreleri = nullptr;
    QAction *MnTerminalOzellikleri = nullptr;
    QAction *MnLogListesi = nullptr;
    QAction *MnDilCeviri = nullptr;
    QAction *MnGenelTablolar = nullptr;
    QAction *MnKullaniciTanimlari = nullptr;
    QAction *MnGrupTanimlari = nullptr;
    // The back-office window openers; their tab strip "PCForms" sits at the bottom.
    FormOpener *Forms = nullptr;

    void MnVeritabaniBelirleClick();
    void MnYeniVeritabaniClick();
    void MnProgramTarihiClick();
    void MnAdisyonTabloDuzeltClick();
    void MnDepartmanSecClick();

    // The POS login (on start, or for a department change); false when it was left without a
    // login and the program must end. Shows the main menu bar to waiters of level above 5.
    bool RunPosLogin(bool departmentChange = false);
    void MnCalismaParametreleriClick();
    void MnTerminalOzellikleriClick();
    void MnLogListesiClick();
    void MnDilCeviriClick();
    void MnGenelTablolarClick();
    void MnKullaniciTanimlariClick();
    void MnGrupTanimlariClick();

private:
    TFSDM &m_sdm;
    QtUserInteraction *m_ui;
};
