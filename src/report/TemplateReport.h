#pragma once

#include "ReportLayout.h"
#include "ReportPreparer.h"

#include <QStringList>

#include <functional>

class OutputDataSet;
class ReportContext;
class StationFolder;
class UserInteraction;

// A report layout made from a text template (a list or a query report), so that the template's
// output can be previewed, printed and saved as PDF, and later edited in the designer.
namespace Report {

// The layout file of a report or list: the name without folder and without its ".RPR" or
// ".LST", followed by ".FR3" ("TPXRap.RPR" and "TPXRap" both give "TPXRap.FR3"). Every path
// that saves or looks up such a layout uses this name.
QString ReportLayoutFileName(const QString &reportName);

// Layout and template names come from menus, scripts and dialogs: only a plain file name is
// accepted (no folder, no "..", no drive), so a name never leads outside its folder.
bool IsPlainFileName(const QString &name);

struct TemplateColumn
{
    QString caption;
    QString fieldName;
    HAlign align = HAlign::Left;
    QString format;
    int width = 0;
    bool total = false;
};

struct TemplateScan
{
    QList<TemplateColumn> columns;
    QString title;
    QString groupField;
    int lastColumn = -1;
};

// Reads the title, the columns of the detail band and the group field from the template lines.
TemplateScan ScanTemplate(const QStringList &lines, const OutputDataSet *data);

// The base layout lists are generated into when the station has no "FR3/Sablon.FR3".
ReportLayout DefaultListBase();

struct TemplateLayoutValues
{
    QString userName;    // "Yetkili:" + the user
    QString conditions;  // the list conditions text
    QString companyName; // second line of "Unvan1"
};

// Fills the base layout from the scan. False (and the layout unchanged) when the band has no
// column with a field name: there is nothing to scale.
bool BuildTemplateLayout(ReportLayout *layout,
                         const TemplateScan &scan,
                         const OutputDataSet *data,
                         const TemplateLayoutValues &values);

struct TemplateReportRequest
{
    QString templateName; // file name in Tsr/
    OutputDataSet *data = nullptr;
    TemplateLayoutValues values;
    PrepareOptions prepare;
    ReportContext *context = nullptr; // its conditions and title are cleared by the run
    UserInteraction *ui = nullptr;
    // Shows the prepared report (the preview window).
    std::function<void(const PreparedReport &, const QString &title)> preview;
    // Shows the template as plain text when it has no columns to lay out; null: a message.
    std::function<void(const QString &templateName)> textPreview;
};

struct TemplateReportResult
{
    bool ok = false;
    QString error;
    QString savedLayout; // the path saved this time, empty when the file was there already
    PreparedReport report;
};

// Builds the layout for the template over the data set, prepares it, saves it once as the
// report's own layout file and shows it.
TemplateReportResult PreviewTemplateAsReport(const StationFolder &station,
                                             const TemplateReportRequest &request);

// The columns of a list made from the data set's own fields (the automatic report output of
// lists): captions are the field names, numbers right-aligned and totalled.
TemplateScan ScanDataSet(const OutputDataSet &data, const QString &title);

struct ListReportRequest
{
    QString reportName; // the list or report name; its layout file is ReportLayoutFileName()
    OutputDataSet *data = nullptr;
    QString title;
    TemplateLayoutValues values;
    PrepareOptions prepare;
    UserInteraction *ui = nullptr;
    std::function<void(const PreparedReport &, const QString &title)> preview;
};

// Shows a list as a report: its saved layout when there is one, else a layout generated from
// the data set's fields, saved once under the report's layout name.
TemplateReportResult PreviewListAsReport(const StationFolder &station,
                                         const ListReportRequest &request);

} // namespace Report
