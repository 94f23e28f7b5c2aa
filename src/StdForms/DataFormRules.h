#pragma once

#include "TDDSet.h"

#include <QList>
#include <QString>

class QAbstractItemModel;
class TFSDM;

// The generic data form's texts and the rules behind its list and detail actions, without its
// window.
namespace DataFormRules {

inline const QString openFailedText
    = QStringLiteral(" :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon Düzeltilsin mi ?");
inline const QString unsavedDetailText
    = QStringLiteral("Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek İster misiniz ?");
inline const QString cancelQuestionText
    = QStringLiteral("Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?");
inline const QString cancelTitle = QStringLiteral("Kaydetmeden Çıkıyorsunuz !");
inline const QString closeFailedText = QStringLiteral(" : Table Kapatılamıyor");
inline const QString deleteRowText = QStringLiteral("Seçili Satır Silinecektir ; Emin misiniz ?");
inline const QString noMasterText = QStringLiteral("Master Source Yok, Detail Silinemez");
inline const QString newLabelText = QStringLiteral("Yeni Etiket");

// The question offered when the list cannot be opened: the error, a blank, the data set's
// name and the offer to check the table's structure.
QString OpenFailureQuestion(const QString &error, const QString &dataSetName);
// An error that says the connection itself was lost (worth one reconnect).
bool IsConnectionFailure(const QString &error);

// What the list is doing while it is read: opened, or read again under a user condition.
enum class ListActivity { None, Opening, Filtering };
// The status panel's text for the data set's state ("Aktif Değil", "Düzelt", "Yeni Kayıt"),
// or for what the list is doing meanwhile ("Açılıyor", "Filtreleniyor"); browse is blank.
QString StatusText(TDDSet::DataSetState state, ListActivity activity = ListActivity::None);

// The text of "show SQL": the list's command, the detail's and the record's each marked open
// or closed, and the database, one per line (carriage returns).
QString ShowSqlText(const QString &listSql,
                    bool detailOpen,
                    const QString &detailSql,
                    bool recordOpen,
                    const QString &recordSql,
                    const QString &databaseName);

// The rows of a grid as text for the clipboard: the headers of the given columns, then one
// line per row, cells separated by tabs (tabs and line breaks inside a cell become blanks).
QString
SelectionText(const QAbstractItemModel &model, const QList<int> &rows, const QList<int> &columns);

// The label overrides of a form (FORMLAR.ETIKETLER: "name=text;" entries) with the entry of one
// label replaced. A ";" in the text would end the entry early: it is left out.
QString WithLabelOverride(const QString &labels, const QString &labelName, const QString &text);

// Deletes every row of a detail data set. The detail must hang on a master (the rows it shows
// belong to the master's current row): without one "Master Source Yok, Detail Silinemez" is
// shown and nothing is deleted. False when a row could not be deleted (the rest stay).
bool DeleteDetails(TFSDM &sdm, TDDSet &detail, const TDDSet *master);

} // namespace DataFormRules
