#pragma once

#include "CheckArchive.h"
#include "TFStdDev.h"

#include <functional>

class QCheckBox;
class QGroupBox;
class QRadioButton;

// The check archive list "Adisyon Listesi": the checks of the day (open ones, or all) or of
// the archive, narrowed by three check boxes, with the lines of the chosen check on the detail
// page (TTUTAR = ADET × BIRIMFIYAT). Checks are read here, never edited; a delete goes
// through CheckArchive (one transaction, open checks only, sent or printed lines only after
// the system password).
class TFAdisyon : public TFStdDev
{
    Q_OBJECT

public:
    explicit TFAdisyon(TFSDM &sdm, QWidget *parent = nullptr);

    QGroupBox *RGListe = nullptr;
    QRadioButton *RBGunlukAcik = nullptr;
    QRadioButton *RBGunlukHepsi = nullptr;
    QRadioButton *RBArsiv = nullptr;
    QCheckBox *CBIade = nullptr;
    QCheckBox *CBCari = nullptr;
    QCheckBox *CBIndirim = nullptr;

    CheckArchive::Filter CurrentFilter() const;
    // A choice of "Liste" or a check box: the list is read again with the new condition.
    void ListeClick();
    void ASilExecute() override;
    void ADetayExecute() override;

    // The permission to delete a check with sent or printed lines; the system password unless
    // a test puts another answer here.
    std::function<bool()> askDeletePermission;
};
