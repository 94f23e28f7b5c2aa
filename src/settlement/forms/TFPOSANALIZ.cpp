/*
 * Builds a touch pivot-analysis dialog over sales for a date range. "Hazırla" runs the prepare
 * hook, which by default is SalesAnalysis::Prepare behind a progress dialog, and loads the rows
 * into a Pivot::Model as its source while keeping the current design. Four lists drive the design:
 * LstAlanlar offers the source's fields, and the row, column and data lists hold the arrangement.
 * applyLists turns the lists into a Pivot::Design for the model; showDesign fills the lists from
 * the model's design. Designs are saved and loaded per station and form through PivotDesignFiles.
 * "Ekran -> Excel" copies the model's grid into a MemoryDataSet for ExcelOutput.
 */
#include "TFPOSANALIZ.h"

#include "ExcelOutput.h"
#include "MemoryDataSet.h"
#include "PivotDesignFiles.h"
#include "TFSDM.h"
#include "TouchTargets.h"
#include "WorkProgress.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScroller>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// An empty date field shows the minimum date as a blank.
const QDate noDate(2000, 1, 1);

// The data list shows "TUTAR (Toplam)" or "TUTAR (Adet)"; the field and summary ride along.
constexpr int summaryRole = Qt::UserRole + 1;

// Count gives " (Adet)" and any other summary " (Toplam)"; TUTAR summed shows as "TUTAR (Toplam)".
// addField also uses this caption to reject duplicates.
QString dataCaption(const Pivot::DataField &d)
{
    return d.field
           + (d.summary == Pivot::Summary::Count ? QStringLiteral(" (Adet)")
                                                 : QStringLiteral(" (Toplam)"));
}

// Single selection keeps "Çıkar" to one item per list.
QListWidget *fieldList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows a finger can hit, scrolled by dragging.
    list->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 60px; }"));
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(list->viewport(), QScroller::LeftMouseButtonGesture);
    return list;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TFPOSANALIZ::TFPOSANALIZ(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
{
    setObjectName(QStringLiteral("FPOSANALIZ"));
    setWindowTitle(m_sdm.Translate(QStringLiteral("Pos Satış Analiz")));
    // Captions are UTF-8 literals with Turkish letters, so they are decoded as UTF-8 before
    // translation.
    const auto tr = [this](const char *text) { return m_sdm.Translate(QString::fromUtf8(text)); };
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumSize(touchTargetSize * 2, touchTargetSize);
        return b;
    };
    // With noDate as the minimum and a blank special text, a date set to the minimum shows empty;
    // firstDate and secondDate turn it into a null QDate.
    const auto dateField = [this](const char *name) {
        auto *e = new QDateEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setMinimumDate(noDate);
        e->setSpecialValueText(QStringLiteral(" "));
        e->setMinimumSize(200, touchTargetSize);
        return e;
    };

    EdTarih1 = dateField("EdTarih1");
    EdTarih2 = dateField("EdTarih2");
    // The starting range comes from the SalesAnalysis month helpers applied to the sdm clock's
    // today.
    const QDate today = m_sdm.clock.today();
    EdTarih1->setDate(SalesAnalysis::FirstOfMonth(today));
    EdTarih2->setDate(SalesAnalysis::LastOfMonth(today));
    BtnTarihKopyala = button("BtnTarihKopyala", QStringLiteral("→"));
    BtnTarihKopyala->setMinimumWidth(touchTargetSize);
    BtnTarihKopyala->setToolTip(tr("İlk tarihi ikinciye kopyala"));
    BtnHazirla = button("BtnHazirla", tr("Hazırla"));
    BtnKapat = button("BtnKapat", tr("&Kapat"));

    LstAlanlar = fieldList(QStringLiteral("LstAlanlar"), this);
    LstSatirlar = fieldList(QStringLiteral("LstSatirlar"), this);
    LstSutunlar = fieldList(QStringLiteral("LstSutunlar"), this);
    LstVeriler = fieldList(QStringLiteral("LstVeriler"), this);
    BtnSatiraEkle = button("BtnSatiraEkle", tr("Satıra Ekle"));
    BtnSutunaEkle = button("BtnSutunaEkle", tr("Sütuna Ekle"));
    BtnToplamEkle = button("BtnToplamEkle", tr("Toplamını Al"));
    BtnAdetEkle = button("BtnAdetEkle", tr("Sayısını Al"));
    BtnCikar = button("BtnCikar", tr("Çıkar"));
    BtnTasarimKaydet = button("BtnTasarimKaydet", tr("Tasarımı Kaydet"));
    BtnTasarimYukle = button("BtnTasarimYukle", tr("Tasarımı Yukle"));
    BtnExcel = button("BtnExcel", tr("Ekran -> Excel"));
    LblDurum = new QLabel(this);
    LblDurum->setObjectName(QStringLiteral("LblDurum"));

    m_model = new Pivot::Model(this);
    // Totals are formatted with the station's standard number of decimals.
    m_model->setDecimals(m_sdm.standardDecimals);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setModel(m_model);
    Grid->verticalHeader()->setDefaultSectionSize(40);
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setMinimumHeight(touchTargetSize);
    Grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    Grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QScroller::grabGesture(Grid->viewport(), QScroller::LeftMouseButtonGesture);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr("Başlangıç Tarihi"), this));
    top->addWidget(EdTarih1);
    top->addWidget(BtnTarihKopyala);
    top->addWidget(new QLabel(tr("Bitiş Tarihi"), this));
    top->addWidget(EdTarih2);
    top->addWidget(BtnHazirla);
    top->addStretch();
    top->addWidget(BtnKapat);

    auto *fields = new QVBoxLayout;
    fields->addWidget(caption(tr("Alanlar"), this));
    fields->addWidget(LstAlanlar);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton *b : {BtnSatiraEkle, BtnSutunaEkle, BtnToplamEkle, BtnAdetEkle, BtnCikar})
        moves->addWidget(b);
    moves->addStretch();
    auto *design = new QVBoxLayout;
    design->addWidget(caption(tr("Satırlar"), this));
    design->addWidget(LstSatirlar);
    design->addWidget(caption(tr("Sütunlar"), this));
    design->addWidget(LstSutunlar);
    design->addWidget(caption(tr("Veriler"), this));
    design->addWidget(LstVeriler);
    auto *middle = new QHBoxLayout;
    middle->addLayout(fields, 0);
    middle->addLayout(moves, 0);
    middle->addLayout(design, 0);
    middle->addWidget(Grid, 1);
    for (QListWidget *l : {LstAlanlar, LstSatirlar, LstSutunlar, LstVeriler})
        l->setFixedWidth(210);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(BtnTasarimKaydet);
    bottom->addWidget(BtnTasarimYukle);
    bottom->addWidget(BtnExcel);
    bottom->addWidget(LblDurum, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(1280, 760);

    connect(BtnHazirla, &QPushButton::clicked, this, &TFPOSANALIZ::BtnHazirlaClick);
    connect(BtnTarihKopyala, &QPushButton::clicked, this, &TFPOSANALIZ::BtnTarihKopyalaClick);
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnSatiraEkle, &QPushButton::clicked, this, [this] {
        addField(LstSatirlar, Pivot::Summary::Sum);
    });
    connect(BtnSutunaEkle, &QPushButton::clicked, this, [this] {
        addField(LstSutunlar, Pivot::Summary::Sum);
    });
    connect(BtnToplamEkle, &QPushButton::clicked, this, [this] {
        addField(LstVeriler, Pivot::Summary::Sum);
    });
    connect(BtnAdetEkle, &QPushButton::clicked, this, [this] {
        addField(LstVeriler, Pivot::Summary::Count);
    });
    connect(BtnCikar, &QPushButton::clicked, this, &TFPOSANALIZ::removeSelected);
    connect(BtnTasarimKaydet, &QPushButton::clicked, this, &TFPOSANALIZ::BtnTasarimKaydetClick);
    connect(BtnTasarimYukle, &QPushButton::clicked, this, &TFPOSANALIZ::BtnTasarimYukleClick);
    connect(BtnExcel, &QPushButton::clicked, this, &TFPOSANALIZ::BtnExcelClick);
    // A tap in one design list leaves the others unselected, so "Çıkar" takes what was tapped.
    for (QListWidget *l : {LstSatirlar, LstSutunlar, LstVeriler})
        connect(l, &QListWidget::itemPressed, this, [this, l] {
            for (QListWidget *o : {LstSatirlar, LstSutunlar, LstVeriler})
                if (o != l)
                    o->clearSelection();
        });

    // BtnHazirlaClick calls only through this hook, so assigning another function changes how rows
    // are gathered without touching the button.
    prepare = [this](const QDate &first, const QDate &second) {
        return prepareWithProgress(first, second);
    };
    // A first arrangement: sales by product group and product, the amount and quantity.
    m_model->setDesign({{QStringLiteral("SGRUPADI"), QStringLiteral("STOKADI")},
                        {},
                        {{QStringLiteral("MIKTAR"), Pivot::Summary::Sum},
                         {QStringLiteral("TUTAR"), Pivot::Summary::Sum}}});
    // Fills the design lists from this first arrangement. LstAlanlar stays empty until the first
    // "Hazırla", so nothing can be added before data is loaded.
    showDesign();
}

// The analysis view is created on the first show, not at construction, and only once;
// m_viewChecked guards later shows. The call's result is not looked at.
void TFPOSANALIZ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_viewChecked)
        return;
    m_viewChecked = true;
    SalesAnalysis::CreateAnalysisView(m_sdm.schema, m_sdm.DB.dialect());
}

QDate TFPOSANALIZ::firstDate() const
{
    // The blank minimum date is passed on as a null QDate.
    return EdTarih1->date() == noDate ? QDate() : EdTarih1->date();
}

QDate TFPOSANALIZ::secondDate() const
{
    return EdTarih2->date() == noDate ? QDate() : EdTarih2->date();
}

void TFPOSANALIZ::BtnTarihKopyalaClick()
{
    // Gives a one-day range in one tap.
    EdTarih2->setDate(EdTarih1->date());
}

SalesAnalysis::Result TFPOSANALIZ::prepareWithProgress(const QDate &first, const QDate &second)
{
    // The progress window lives for this call only. The analysis passes the row count so far, and
    // a true answer from the callback stops it, hence the negation of goOn.
    WorkProgress progress(m_sdm.Translate(QStringLiteral("Analiz hazırlanıyor...")),
                          m_sdm.Translate(QStringLiteral("&Vazgeç")),
                          this);
    // The analysis asks whether to stop.
    return SalesAnalysis::Prepare(
        m_sdm, first, second, [&progress](qint64 rows) { return !progress.goOn(rows); });
}

void TFPOSANALIZ::BtnHazirlaClick()
{
    // Disabled while preparing so a second tap cannot start another run on top of this one.
    BtnHazirla->setEnabled(false);
    const SalesAnalysis::Result r = prepare(firstDate(), secondDate());
    BtnHazirla->setEnabled(true);
    // A cancelled run returns silently; the model keeps its earlier rows.
    if (r.cancelled)
        return;
    if (!r.ok()) {
        m_sdm.ShowError(r.error);
        return;
    }
    Pivot::Source source{r.fieldNames, r.fieldKinds, r.rows};
    // Amounts and quantities are summed whatever type the driver reported for the first row.
    const QStringList summed = SalesAnalysis::SummedFields();
    for (int i = 0; i < source.fieldNames.size(); ++i)
        if (summed.contains(source.fieldNames.at(i)))
            source.fieldKinds[i] = ColumnKind::Float;
    // The design is copied before setSource and set again after, so the user's arrangement is
    // applied to the new rows.
    const Pivot::Design design = m_model->design();
    m_model->setSource(std::move(source));
    m_model->setDesign(design);
    LstAlanlar->clear();
    // The offered fields are rebuilt from the new source, so the names always match the loaded
    // columns.
    LstAlanlar->addItems(m_model->source().fieldNames);
    showDesign();
    LblDurum->setText(m_sdm.Translate(QStringLiteral("Kayıt Sayısı")) + QStringLiteral(" : ")
                      + QString::number(r.rows.size()));
    Grid->resizeColumnsToContents();
}

// Does nothing unless a field is chosen in LstAlanlar. For the data list, summary picks Toplam or
// Adet, so one field may appear once as each. For rows and columns, summary is not used.
void TFPOSANALIZ::addField(QListWidget *target, Pivot::Summary summary)
{
    QListWidgetItem *chosen = LstAlanlar->currentItem();
    if (!chosen)
        return;
    const QString field = chosen->text();
    if (target == LstVeriler) {
        auto *item = new QListWidgetItem(dataCaption({field, summary}));
        item->setData(Qt::UserRole, field);
        item->setData(summaryRole, int(summary));
        // A caption already present means the same field with the same summary, so the new item is
        // dropped.
        for (int i = 0; i < LstVeriler->count(); ++i)
            if (LstVeriler->item(i)->text() == item->text()) {
                delete item;
                return;
            }
        LstVeriler->addItem(item);
    } else {
        // A field groups either the rows or the columns.
        for (QListWidget *l : {LstSatirlar, LstSutunlar})
            for (QListWidgetItem *i : l->findItems(field, Qt::MatchExactly))
                delete i;
        target->addItem(field);
    }
    applyLists();
}

void TFPOSANALIZ::removeSelected()
{
    for (QListWidget *l : {LstSatirlar, LstSutunlar, LstVeriler}) {
        // Deleting a QListWidgetItem takes it out of its list, so nothing more is needed to remove
        // it.
        qDeleteAll(l->selectedItems());
        // Nothing stays chosen by itself: the next "Çıkar" takes only what is tapped again.
        l->clearSelection();
        l->setCurrentItem(nullptr);
    }
    applyLists();
}

// List order becomes grouping order: the first row field is the outermost row group. Data fields
// are read from the item roles, not from the caption text.
void TFPOSANALIZ::applyLists()
{
    Pivot::Design d;
    for (int i = 0; i < LstSatirlar->count(); ++i)
        d.rowFields << LstSatirlar->item(i)->text();
    for (int i = 0; i < LstSutunlar->count(); ++i)
        d.columnFields << LstSutunlar->item(i)->text();
    for (int i = 0; i < LstVeriler->count(); ++i) {
        const QListWidgetItem *item = LstVeriler->item(i);
        d.dataFields << Pivot::DataField{item->data(Qt::UserRole).toString(),
                                         Pivot::Summary(item->data(summaryRole).toInt())};
    }
    m_model->setDesign(d);
    Grid->resizeColumnsToContents();
}

// Items built here must carry the same roles as in addField, since applyLists reads the field and
// summary back from them.
void TFPOSANALIZ::showDesign()
{
    const Pivot::Design &d = m_model->design();
    LstSatirlar->clear();
    LstSatirlar->addItems(d.rowFields);
    LstSutunlar->clear();
    LstSutunlar->addItems(d.columnFields);
    LstVeriler->clear();
    for (const Pivot::DataField &f : d.dataFields) {
        auto *item = new QListWidgetItem(dataCaption(f));
        item->setData(Qt::UserRole, f.field);
        item->setData(summaryRole, int(f.summary));
        LstVeriler->addItem(item);
    }
}

void TFPOSANALIZ::BtnTasarimKaydetClick()
{
    if (!m_sdm.AskYesNo(
            m_sdm.Translate(QStringLiteral("Rapor Tasarımı Saklanacak ; Emin misiniz ?"))))
        return;
    QString typed;
    if (!m_sdm.ui.inputText(m_sdm.Translate(QStringLiteral("Tasarımı Kaydet")),
                            m_sdm.Translate(QStringLiteral("Tasarım Adı")),
                            &typed))
        return;
    QString error;
    // An empty result means the typed name was refused, with the reason in error.
    const QString name = PivotDesignFiles::FileName(typed, &error);
    if (name.isEmpty()) {
        m_sdm.ShowError(error);
        return;
    }
    // An existing design of that name is overwritten only after a second confirmation.
    if (PivotDesignFiles::Exists(m_sdm.station, formName, name)
        && !m_sdm.AskYesNo(name
                           + m_sdm.Translate(QStringLiteral(
                               " Eski Tasarımın Üzerine Kopyalanacak ; Emin misiniz ?"))))
        return;
    // Designs are stored per station under this form's name.
    if (!PivotDesignFiles::Save(m_sdm.station, formName, name, m_model->design(), &error))
        m_sdm.ShowError(error);
}

void TFPOSANALIZ::BtnTasarimYukleClick()
{
    const QStringList names = PivotDesignFiles::List(m_sdm.station, formName);
    if (names.isEmpty()) {
        m_sdm.ShowInfo(m_sdm.Translate(QStringLiteral("Kayıtlı Tasarım Yok")));
        return;
    }
    const int chosen
        = m_sdm.ui.pickFromList(m_sdm.Translate(QStringLiteral("Tasarımı Yukle")), names, 0);
    // Any index outside the list is treated as no choice.
    if (chosen < 0 || chosen >= names.size())
        return;
    Pivot::Design design;
    QString error;
    if (!PivotDesignFiles::Load(m_sdm.station, formName, names.at(chosen), &design, &error)) {
        m_sdm.ShowError(error);
        return;
    }
    // Only the design changes; the loaded rows stay, and the lists are refreshed to match.
    m_model->setDesign(design);
    showDesign();
    Grid->resizeColumnsToContents();
}

void TFPOSANALIZ::BtnExcelClick()
{
    // An empty grid is not exported; an error is shown instead.
    if (m_model->rowCount() == 0) {
        m_sdm.ShowError(m_sdm.Translate(QStringLiteral("Gönderilecek Kayıt Yok ! ")));
        return;
    }
    MemoryDataSet data;
    // The first columns, one per row field, hold group captions and go out as text; every later
    // column is a number.
    const int rowFields = int(m_model->design().rowFields.size());
    for (int c = 0; c < m_model->columnCount(); ++c)
        data.addField(
            m_model->headerData(c, Qt::Horizontal).toString().replace(u'\n', QStringLiteral(" - ")),
            c < rowFields ? ColumnKind::Text : ColumnKind::Float);
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < m_model->columnCount(); ++c)
            row << (c < rowFields ? m_model->data(m_model->index(r, c))
                                  : m_model->data(m_model->index(r, c), Qt::UserRole));
        data.appendRow(row);
    }
    // The data set's cursor is moved back to the first row before it is handed to the export.
    data.first();
    ExcelOutput excel(m_sdm);
    // When openExport is set it replaces how the written file is opened; the export's result is
    // kept in lastExport.
    if (openExport)
        excel.openFile = openExport;
    lastExport = excel.ExportToExcel(data, ExcelExport::AllColumns(data), windowTitle());
}
