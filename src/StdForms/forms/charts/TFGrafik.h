#pragma once

#include "ChartData.h"

#include <QDialog>
#include <QImage>

class OutputDataSet;
class QChart;
class QChartView;
class QComboBox;
class QPushButton;
class QTabBar;
class TFSDM;

// The chart window "Grafik" of a query result: X and Y fields, bars along a date X, a pie
// otherwise; the "Özet" tab adds up Y per X value. "&Yazdır" prints it with 5 mm margins.
class TFGrafik : public QDialog
{
    Q_OBJECT
public:
    TFGrafik(TFSDM &sdm, OutputDataSet &data, const QString &title, QWidget *parent = nullptr);

    QComboBox *CBX = nullptr;
    QComboBox *CBY = nullptr;
    QTabBar *TabOzet = nullptr;
    QChartView *ChartView = nullptr;
    QPushButton *BtnYazdir = nullptr;

    // Draws the chart of the chosen fields again.
    void Redraw();
    const ChartData::Series &Shown() const { return m_series; }
    // The chart as a picture of the given size.
    QImage Render(const QSize &size);
    void BtnYazdirClick();

private:
    TFSDM &m_sdm;
    OutputDataSet &m_data;
    QString m_title;
    ChartData::Series m_series;
};
