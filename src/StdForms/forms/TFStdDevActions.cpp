// The grid and record entries of the generic data form that sit beside its core actions: fit
// the columns, copy rows, automatic edit, delete a child row, save and new, close, deleting the
// detail rows and renaming labels.

#include "TFStdDev.h"

#include "SqlText.h"
#include "TDDSet.h"
#include "TDDSetTableModel.h"
#include "TFSDM.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>

#include <algorithm>

// Creates the grid and record menu actions and wires them up. The two checkable ones report their
// new state through toggled; the rest use triggered.
void TFStdDev::buildGridActions()
{
    AEkranaSig = makeAction("AEkranaSig", QStringLiteral("Tüm Kolonları Ekrana Sığdır"), MenuListe);
    AEkranaSig->setCheckable(true);
    ACopyClip
        = makeAction("ACopyClip", QStringLiteral("Seçili Olanları Clipboarda Kopyala"), MenuListe);
    AOtoEdit = makeAction("AOtoEdit", QStringLiteral("Listeden Oto Edit"), MenuListe);
    AOtoEdit->setCheckable(true);
    ARecSatirSil = makeAction("ARecSatirSil", QStringLiteral("Satır Sil"), MenuKayit);
    AKaydetYeni = makeAction("AKaydetYeni", QStringLiteral("Kaydet Yeni"), MenuKayit);
    AFormKapat = makeAction("AFormKapat", QStringLiteral("Form Kapat"), MenuKayit);
    connect(AEkranaSig, &QAction::toggled, this, &TFStdDev::AEkranaSigExecute);
    connect(ACopyClip, &QAction::triggered, this, &TFStdDev::ACopyClipExecute);
    connect(AOtoEdit, &QAction::toggled, this, &TFStdDev::AOtoEditExecute);
    connect(ARecSatirSil, &QAction::triggered, this, &TFStdDev::ARecSatirSilExecute);
    connect(AKaydetYeni, &QAction::triggered, this, &TFStdDev::AKaydetYeniExecute);
    connect(AFormKapat, &QAction::triggered, this, [this]() { close(); });
    // The child-row entry follows the detail's rows.
    connect(TDBD, &TDDSet::reset, this, &TFStdDev::updateGridActions);
    connect(TDBD, &TDDSet::stateChanged, this, &TFStdDev::updateGridActions);
    connect(TDBD, &TDDSet::rowInserted, this, &TFStdDev::updateGridActions);
    connect(TDBD, &TDDSet::rowRemoved, this, &TFStdDev::updateGridActions);
}

// Works out which entries may be used from the user's rights and the state of both sets. It runs
// on every change to the detail set and again around each child-row delete. For example, a detail
// with three rows that can be modified, but whose allowed update kinds lack ukDelete, leaves Satır
// Sil disabled even when the user has the remove right.
void TFStdDev::updateGridActions()
{
    if (!ARecSatirSil)
        return; // still being built
    const bool detailRows = TDBD->Active() && !TDBD->IsEmpty();
    const bool detailWritable
        = TDBD->CanModify() && TDBD->eAllowedUpdateKinds.testFlag(TDDSet::ukDelete);
    ARecSatirSil->setEnabled(rights.remove && detailRows && detailWritable);
    AKaydetYeni->setEnabled(rights.add && tDBG->Active());
    // Automatic edit only where the definition lets the list be edited.
    AOtoEdit->setEnabled(definition.listEditable && rights.change);
    ACopyClip->setEnabled(tDBG->Active() && !tDBG->IsEmpty());
}

void TFStdDev::AEkranaSigExecute(bool on)
{
    // Stretch shares the whole view width among the columns, while Interactive gives back widths
    // the user can drag; both the list grid and the detail grid follow.
    const auto mode = on ? QHeaderView::Stretch : QHeaderView::Interactive;
    for (QTableView *grid : {DBG, DBD})
        grid->horizontalHeader()->setSectionResizeMode(mode);
    // Keeps the check mark in step when the method is called directly with a value. When it comes
    // from the toggled signal the two already agree, so setChecked is not reached and the signal
    // does not fire again.
    if (AEkranaSig->isChecked() != on)
        AEkranaSig->setChecked(on);
}

// The rows come from selectedRows, which in Qt lists only rows whose every column is selected, so
// a selection of single cells falls back to the current row. Sorting gives grid order whatever
// order the rows were picked in: picking row 5 and then row 2 gives 2, 5.
QList<int> TFStdDev::selectedOrCurrentRows() const
{
    QList<int> rows;
    for (const QModelIndex &i : DBG->selectionModel()->selectedRows())
        rows << i.row();
    if (rows.isEmpty())
        rows << tDBG->CurrentRow();
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TFStdDev::ACopyClipExecute()
{
    if (!tDBG->Active() || tDBG->IsEmpty())
        return;
    const QList<int> rows = selectedOrCurrentRows();
    // The columns as the grid shows them: in their order, hidden ones left out.
    QList<int> columns;
    const QHeaderView *header = DBG->horizontalHeader();
    // Walks the visual positions and maps each to its model column. After the user drags the third
    // column to the front, logicalIndex(0) is 2, so that column is copied first.
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!DBG->isColumnHidden(c))
            columns << c;
    }
    QApplication::clipboard()->setText(DataFormRules::SelectionText(*dsDBG, rows, columns));
}

void TFStdDev::AOtoEditExecute(bool on)
{
    // A form whose definition forbids list editing never keeps this entry checked, and its edit
    // triggers stay as they are.
    if (!definition.listEditable) {
        AOtoEdit->setChecked(false);
        return;
    }
    // Double click and the platform edit key always start editing. Automatic edit adds moving to a
    // cell, clicking a selected cell and typing any key.
    QAbstractItemView::EditTriggers triggers
        = QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed;
    if (on)
        triggers |= QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::AnyKeyPressed;
    DBG->setEditTriggers(triggers);
}

void TFStdDev::ARecSatirSilExecute()
{
    // The enabled state is worked out again here, so a delete reached while the rules forbid it
    // does nothing.
    updateGridActions();
    if (!ARecSatirSil->isEnabled())
        return;
    if (!m_sdm.AskYesNo(DataFormRules::deleteRowText))
        return;
    // The detail set's row moves to the grid's current cell first, so the row removed is the one
    // the user sees highlighted.
    const QModelIndex current = DBD->currentIndex();
    if (current.isValid() && current.row() != TDBD->CurrentRow())
        TDBD->SetCurrentRow(current.row());
    TDBD->Delete();
    // The entry is re-evaluated after the delete, so removing the last row disables it.
    updateGridActions();
}

void TFStdDev::AKaydetYeniExecute()
{
    // Works only from the record page. A failed save stops it, so no new record is begun over
    // unsaved input.
    if (CurrentPage() != RecordPage)
        return;
    if (!saveRecord())
        return;
    AEkleExecute();
}

bool TFStdDev::DeleteDetails()
{
    // The list set is handed over only when the definition names a detail table and the detail set
    // is open; otherwise null goes in.
    const bool linked = !definition.detailTable.isEmpty() && TDBD->Active();
    const bool ok = DataFormRules::DeleteDetails(m_sdm, *TDBD, linked ? tDBG : nullptr);
    updateGridActions();
    return ok;
}

void TFStdDev::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A label ignores the double click, which reaches the form: the label under the mouse.
    if (auto *label = qobject_cast<QLabel *>(childAt(event->position().toPoint()))) {
        RenameLabel(label);
        event->accept();
        return;
    }
    QDialog::mouseDoubleClickEvent(event);
}

void TFStdDev::RenameLabel(QLabel *label)
{
    // Overrides are keyed by the label's object name, so a label without one cannot be renamed.
    if (!label || label->objectName().isEmpty())
        return;
    QString text = label->text();
    // The same translated text serves as both the dialog's title and its prompt. Cancelling leaves
    // the label as it was.
    if (!m_sdm.ui.inputText(m_sdm.Translate(DataFormRules::newLabelText),
                            m_sdm.Translate(DataFormRules::newLabelText),
                            &text))
        return;
    // No semicolon reaches the label or the stored labels text.
    text.remove(u';');
    label->setText(text);
    // Without a definition, the new text lasts only on this open form. With one, the whole labels
    // text is rewritten into the FORMLAR row whose FORMADI is the form's object name, with both
    // values passed through QuotedSql.
    if (!useDefinition)
        return;
    definition.labels
        = DataFormRules::WithLabelOverride(definition.labels, label->objectName(), text);
    m_sdm.RunSql(QStringLiteral("UPDATE FORMLAR SET ETIKETLER=") + QuotedSql(definition.labels)
                 + QStringLiteral(" WHERE FORMADI=") + QuotedSql(objectName()));
}

void TFStdDev::applyLabelOverrides()
{
    // Names that match no QLabel child of the form are skipped.
    for (const auto &[component, text] : definition.LabelOverrides()) {
        if (auto *label = findChild<QLabel *>(component))
            label->setText(text);
    }
}

bool TFStdDev::offerDetailSave(bool closing)
{
    // Returns true at once when the detail is neither being edited nor inserted, or when nothing
    // in it has changed. Declining the save also returns true.
    const auto state = TDBD->State();
    if ((state != TDDSet::DataSetState::Edit && state != TDDSet::DataSetState::Insert)
        || !TDBD->Modified())
        return true;
    if (!m_sdm.AskYesNo(DataFormRules::unsavedDetailText)) {
        // Kept pending while the form stays; a closing form lets it go.
        if (closing)
            TDBD->Cancel();
        return true;
    }
    // While closing, the set's own error display is off, and one message joins the set's last
    // error with the close-failure text. Otherwise the set shows its own errors. The display is
    // turned back on either way, and the result is false only when the post fails.
    TDBD->SetShowErrors(!closing);
    const bool posted = TDBD->Post();
    TDBD->SetShowErrors(true);
    if (!posted && closing)
        m_sdm.ShowError(TDBD->LastError() + m_sdm.Translate(DataFormRules::closeFailedText));
    return posted;
}

bool TFStdDev::openOrOfferRepair()
{
    // Errors are kept quiet so this method decides what the user sees. A connection failure
    // reopens the database and tries once more. A further failure asks whether to run the table
    // check and repair, naming the definition's table or the one the set finds. After a repair one
    // last open is tried and only its error is shown; declining shows nothing.
    tDBG->SetShowErrors(false);
    bool ok = tDBG->Open();
    if (!ok && DataFormRules::IsConnectionFailure(tDBG->LastError()) && m_sdm.OpenDatabase())
        ok = tDBG->Open();
    if (!ok) {
        const QString name
            = definition.tableName.isEmpty() ? tDBG->TableNameFind() : definition.tableName;
        if (m_sdm.AskYesNo(DataFormRules::OpenFailureQuestion(tDBG->LastError(), name))) {
            m_sdm.schema.RunCheckTableRepairFromMenu();
            ok = tDBG->Open();
            if (!ok)
                m_sdm.ShowError(tDBG->LastError());
        }
    }
    tDBG->SetShowErrors(true);
    return ok;
}
