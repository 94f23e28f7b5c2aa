/*
 * Shows one data set as a chart in a maximized dialog. The two combos pick the X and Y fields that
 * ChartData offers, and the tab bar picks between the chart and the summary. Any change rebuilds
 * the whole chart through Redraw from ChartData::Build. A bar chart with category labels is drawn
 * when the built series has a date axis, and a pie chart otherwise. The chart can be printed, or
 * rendered to an image at a given size.
 */
#include "TFGrafik.h"

#include "TFSDM.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>
#include <QValueAxis>

TFGrafik::TFGrafik(TFSDM &sdm, OutputDataSet &data, const QString &title, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_data(data)
    , m_title(title)
{
    setObjectName(QStringLiteral("FGrafik"));
    setWindowTitle(sdm.Translate(QStringLiteral("Grafik")));
    setWindowState(windowState() | Qt::WindowMaximized);
    resize(1000, 700);
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    CBX = new QComboBox(this);
    CBX->setObjectName(QStringLiteral("CBX"));
    CBX->addItems(ChartData::XFields(data));
    CBY = new QComboBox(this);
    CBY->setObjectName(QStringLiteral("CBY"));
    CBY->addItems(ChartData::YFields(data));
    BtnYazdir = new QPushButton(sdm.Translate(QStringLiteral("&Yazdır")), this);
    BtnYazdir->setObjectName(QStringLiteral("BtnYazdir"));
    auto *close = new QPushButton(sdm.Translate(QStringLiteral("&Kapat")), this);
    close->setObjectName(QStringLiteral("BtnKapat"));
    // Fingers work this window too: every control at least 60 px high.
    for (QWidget *w : std::initializer_list<QWidget *>{CBX, CBY, BtnYazdir, close})
        w->setMinimumHeight(60);
    top->addWidget(new QLabel(QStringLiteral("X :"), this));
    top->addWidget(CBX, 1);
    top->addWidget(new QLabel(QStringLiteral("Y :"), this));
    top->addWidget(CBY, 1);
    top->addWidget(BtnYazdir);
    top->addWidget(close);
    v->addLayout(top);
    TabOzet = new QTabBar(this);
    TabOzet->setObjectName(QStringLiteral("TabOzet"));
    TabOzet->addTab(sdm.Translate(QStringLiteral("Grafik")));
    TabOzet->addTab(sdm.Translate(QStringLiteral("Özet")));
    v->addWidget(TabOzet);
    ChartView = new QChartView(new QChart, this);
    ChartView->setObjectName(QStringLiteral("ChartView"));
    ChartView->setRenderHint(QPainter::Antialiasing);
    v->addWidget(ChartView, 1);
    // The combos are filled before these connections, so choosing their first items calls nothing;
    // the final Redraw draws the first chart.
    connect(CBX, &QComboBox::currentIndexChanged, this, &TFGrafik::Redraw);
    connect(CBY, &QComboBox::currentIndexChanged, this, &TFGrafik::Redraw);
    connect(TabOzet, &QTabBar::currentChanged, this, &TFGrafik::Redraw);
    connect(BtnYazdir, &QPushButton::clicked, this, &TFGrafik::BtnYazdirClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    Redraw();
}

void TFGrafik::Redraw()
{
    // The last argument is true when the second tab, Özet, is chosen.
    m_series = ChartData::Build(
        m_data, CBX->currentText(), CBY->currentText(), TabOzet->currentIndex() == 1);
    auto *chart = new QChart;
    chart->setTitle(m_title);
    // A date-axis series gets one bar set named after the Y field and one bar per point, with its
    // labels on a category axis at the bottom and a value axis on the left.
    if (m_series.dateAxis) {
        auto *set = new QBarSet(CBY->currentText());
        QStringList labels;
        for (const ChartData::Point &p : m_series.points) {
            *set << p.value;
            labels.append(p.label);
        }
        auto *bars = new QBarSeries;
        bars->append(set);
        bars->setLabelsVisible(true);
        chart->addSeries(bars);
        auto *x = new QBarCategoryAxis;
        x->append(labels);
        chart->addAxis(x, Qt::AlignBottom);
        bars->attachAxis(x);
        auto *y = new QValueAxis;
        chart->addAxis(y, Qt::AlignLeft);
        bars->attachAxis(y);
    } else {
        auto *pie = new QPieSeries;
        for (const ChartData::Point &p : m_series.points)
            pie->append(p.label, p.value);
        chart->addSeries(pie);
        // Marks: the label and the share; the legend: the label and the value.
        for (QPieSlice *slice : pie->slices()) {
            const QString label = slice->label();
            const double value = slice->value();
            slice->setLabel(label + QStringLiteral(" %")
                            + QString::number(slice->percentage() * 100, 'f', 1));
            slice->setLabelVisible(true);
            const auto markers = chart->legend()->markers(pie);
            for (QLegendMarker *m : markers) {
                if (m->label() == slice->label())
                    m->setLabel(label + QStringLiteral(" : ") + QString::number(value, 'f', 2));
            }
        }
    }
    // setChart releases the previous chart without deleting it, so it is deleted here after the
    // swap.
    QChart *old = ChartView->chart();
    ChartView->setChart(chart);
    delete old;
}

QImage TFGrafik::Render(const QSize &size)
{
    // The chart laid out at that size on its scene, also while the window is not shown.
    QChart *chart = ChartView->chart();
    // The resize and the layout activation place the chart at the new size. processEvents lets
    // pending geometry updates settle before the scene is painted onto a white image.
    chart->resize(QSizeF(size));
    if (chart->layout())
        chart->layout()->activate();
    QCoreApplication::processEvents();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    chart->scene()->render(&painter, QRectF(image.rect()), QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

void TFGrafik::BtnYazdirClick()
{
    if (!m_sdm.AskYesNo(QStringLiteral("Grafik Yazdırılacaktır. Emin misiniz ?")))
        return;
    QPrinter printer;
    // Margins are 5 mm on every side, and the view is painted onto the page as it looks on screen.
    printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    ChartView->render(&painter);
}
