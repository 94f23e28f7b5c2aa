#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QWidget;
class TFSDM;

// The frame of every plain dialog: a title panel, the content panel "Panel3" for the
// subclass's controls, and the save bar ("&Kaydet" / "&Vazgeç"). Enter moves to the next
// control (grids and text areas keep it), the rights of the caption can switch the save button
// and the data controls off, and the caption is collected for the rights editor.
class TFSimple : public QDialog
{
    Q_OBJECT

public:
    explicit TFSimple(TFSDM &sdm, QWidget *parent = nullptr);

    QWidget *Panel2 = nullptr; // title panel
    QLabel *LblTitle = nullptr;
    QPushButton *SBHelp = nullptr;
    QWidget *Panel3 = nullptr; // content panel
    QWidget *Panel1 = nullptr; // button bar
    QPushButton *BtnPost = nullptr;
    QPushButton *BtnVazgec = nullptr;
    QPushButton *btnStartDesign = nullptr;

    // Marks a control of the content panel as data-aware: the rights pass switches it.
    static void MarkDataAware(QWidget *control);

    void SBHelpClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

    // Where the screen designer and the script host attach; the base does nothing.
    virtual void PrepareDesigner() {}
    virtual void RunScriptEvent(const QString &eventName) { Q_UNUSED(eventName) }

    TFSDM &m_sdm;

private:
    void ApplyRights();
};
