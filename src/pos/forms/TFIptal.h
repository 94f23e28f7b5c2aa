#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QButtonGroup;
class QPushButton;
class TFSDM;

// The reason window "İptal Sebebi" of a check cancellation: the reasons as tiles, the first
// one chosen; "&Tamam" takes the chosen tile, "&Vazgeç" ends the cancellation.
class TFIptal : public QDialog
{
    Q_OBJECT
public:
    TFIptal(TFSDM &sdm, const QStringList &reasons, QWidget *parent = nullptr);

    QButtonGroup *Sebepler = nullptr;
    QPushButton *BtnTamam = nullptr;
    QPushButton *BtnVazgec = nullptr;

    QString Chosen() const;
    // Shows the window; the chosen reason, or nothing when it was cancelled.
    static std::optional<QString>
    Choose(TFSDM &sdm, const QStringList &reasons, QWidget *parent = nullptr);

private:
    QStringList m_reasons;
};
