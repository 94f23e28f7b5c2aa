/*
 * Builds a two-tab help dialog for one form: a read-only manual and editable user notes, both
 * loaded as UTF-8 plain text from the station's Help folder. The manual becomes editable only
 * through its context-menu action, and the same menu's save action writes both files after a
 * yes/no question. Closing with the button writes the notes back, asking first only when they were
 * changed; Escape rejects without writing anything. Files are written through QSaveFile, so a
 * write that fails before commit leaves the previous file in place.
 */
#include "TFHelp.h"

#include "TFSDM.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>

TFHelp::TFHelp(TFSDM &sdm, const QString &formName, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_formName(formName)
{
    setObjectName(QStringLiteral("FHelp"));
    setWindowTitle(QStringLiteral("Help"));
    resize(600, 450);
    auto *layout = new QVBoxLayout(this);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    MemoManual = new QPlainTextEdit(PC);
    MemoManual->setObjectName(QStringLiteral("MemoManual"));
    MemoNotes = new QPlainTextEdit(PC);
    MemoNotes->setObjectName(QStringLiteral("MemoNotes"));
    PC->addTab(MemoManual, QStringLiteral("Manual"));
    PC->addTab(MemoNotes, QStringLiteral("User Notes"));
    layout->addWidget(PC, 1);
    BtnClose = new QPushButton(QStringLiteral("&Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAutoDefault(false);
    layout->addWidget(BtnClose, 0, Qt::AlignRight);

    MnYazilabilir = new QAction(QStringLiteral("Yazılabilir Yap"), this);
    MnYazilabilir->setObjectName(QStringLiteral("MnYazilabilir"));
    MnKaydet = new QAction(QStringLiteral("Kaydet"), this);
    MnKaydet->setObjectName(QStringLiteral("MnKaydet"));
    MemoManual->setContextMenuPolicy(Qt::ActionsContextMenu);
    MemoManual->addAction(MnYazilabilir);
    MemoManual->addAction(MnKaydet);

    m_sdm.station.ensureFolder(QStringLiteral("Help"));
    // A manual or notes file that cannot be opened shows as an empty page, because readFile
    // returns an empty string when open fails.
    MemoManual->setPlainText(readFile(ManualPath()));
    MemoManual->setReadOnly(true);
    MemoNotes->setPlainText(readFile(NotesPath()));
    // Clearing the flag right after loading makes isModified report only the user's own edits,
    // which BtnCloseClick uses to decide whether to ask.
    MemoNotes->document()->setModified(false);
    PC->setCurrentIndex(0);

    connect(BtnClose, &QPushButton::clicked, this, &TFHelp::BtnCloseClick);
    connect(MnYazilabilir, &QAction::triggered, this, &TFHelp::MnYazilabilirClick);
    connect(MnKaydet, &QAction::triggered, this, &TFHelp::MnKaydetClick);
}

QString TFHelp::ManualPath() const
{
    // The form name is a component name; nothing in it may leave the folder.
    QString name = m_formName;
    // Both kinds of slash become underscores, so a form name "a/b" maps to "Help/a_b" under the
    // station's path.
    name.replace(u'/', u'_').replace(u'\\', u'_');
    return m_sdm.station.path(QStringLiteral("Help/") + name);
}

QString TFHelp::NotesPath() const
{
    // The notes sit beside the manual with "Ek" appended, e.g. "Help/FStok" and "Help/FStokEk".
    return ManualPath() + QStringLiteral("Ek");
}

QString TFHelp::readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

bool TFHelp::writeFile(const QString &path, const QString &text)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit; false comes
    // back when either open or commit fails.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text.toUtf8());
    return f.commit();
}

void TFHelp::MnYazilabilirClick()
{
    MemoManual->setReadOnly(false);
}

void TFHelp::MnKaydetClick()
{
    // Declining leaves both files and the notes' modified flag untouched.
    if (!m_sdm.AskYesNo(QStringLiteral("Değişiklikler Kaydedilecektir; Emin misiniz ?")))
        return;
    writeFile(ManualPath(), MemoManual->toPlainText());
    writeFile(NotesPath(), MemoNotes->toPlainText());
    // Only the notes carry a modified flag that is read later; the manual's is never checked.
    MemoNotes->document()->setModified(false);
}

void TFHelp::BtnCloseClick()
{
    // The question is asked only when the notes changed; declining keeps the dialog open and
    // writes nothing.
    if (MemoNotes->document()->isModified()
        && !m_sdm.AskYesNo(QStringLiteral(
            "Kullanıcı Notlarında Yaptığınız Değişiklikler Kaydedilecektir; Emin misiniz ?")))
        return;
    // Also reached when the notes are unchanged, in which case the same text is written again.
    writeFile(NotesPath(), MemoNotes->toPlainText());
    accept();
}

void TFHelp::keyPressEvent(QKeyEvent *event)
{
    // Escape rejects directly and bypasses BtnCloseClick, so changed notes are neither asked about
    // nor saved.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
