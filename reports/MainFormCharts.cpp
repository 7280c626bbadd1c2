/*
 * Runs the charts page: a checkable list of the current table's charts, a toolbar that changes
 * that list, and a grid that edits the selected chart. Making a list node current looks its chart
 * up by the node's text, clears both grids and loads the chart, so node text and chart name must
 * stay equal. Edits travel the other way, through currentGridChart, which yields a chart only
 * while list and model agree on it. A loading flag and blocked signals keep values set by code
 * from being written back as edits. The page must be built before its list or grids are used;
 * LoadChartList sees to that.
 */
#include "reports/MainFormCharts.h"

#include "model/ChartDefaults.h"
#include "app/MainForm.h"
#include "ui/qvMessageBoxDlg.h"
#include "generation/frmCodeEditor.h"
#include "objects/CurrentObject.h"
#include "objects/ObjectTreeState.h"
#include "platform/PropertyGrid.h"
#include "reports/ChartGridRows.h"
#include "reports/ChartRowRules.h"
#include "reports/ReportFieldPredicates.h"
#include "reports/ReportKinds.h"
#include "reports/frmDrillDown.h"

#include <QAction>
#include <QComboBox>
#include <QMouseEvent>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace R = Reports::ChartRow;

namespace {

// Caption width of the Advanced grid, and the least caption width of the General grid.
constexpr int chartGridCaptionWidth = 137;

// Hands the chart list's left-button releases to the share; a release on a state image is
// consumed there.
class TChartListClicks : public QObject
{
public:
    TChartListClicks(QObject *parent, std::function<bool(const QPoint &)> onRelease)
        : QObject(parent), m_onRelease(std::move(onRelease))
    {}

protected:
    // Returning true ends the event's delivery, so the tree never sees a release the callback has
    // handled. Other buttons and other events pass on as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton)
                return m_onRelease(mouse->position().toPoint());
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(const QPoint &)> m_onRelease;
};

void showBox(const QString &text, TMsgDlgType type)
{
    TqvMessageBoxDlg box;
    box.MessageDlg(text, type, mbOK, 0);
}

TPropertyRow chartRow(const QString &name, const QString &caption, TPropertyRowKind kind,
                      const QStringList &items = {})
{
    TPropertyRow row;
    row.name = name;
    row.caption = caption;
    row.kind = kind;
    row.items = items;
    return row;
}

// The caption can be typed in the cell or edited through the "..." button, which
// inspChartButtonClick answers.
TPropertyRow captionRow(const QString &name, const QString &caption)
{
    TPropertyRow row = chartRow(name, caption, TPropertyRowKind::Text);
    row.buttons = {QStringLiteral("...")};
    return row;
}

TPropertyRow spinRow(const QString &name, const QString &caption, int maximum)
{
    TPropertyRow row = chartRow(name, caption, TPropertyRowKind::Spin);
    row.minimum = 0;
    row.maximum = maximum;
    return row;
}

// A read-only row changes through its dialog alone. The palette is the one dialog row here whose
// text may also be typed.
TPropertyRow dialogRow(const QString &name, const QString &caption, bool readOnly)
{
    TPropertyRow row = chartRow(name, caption, TPropertyRowKind::Button);
    row.readOnly = readOnly;
    return row;
}

// Follows the order of ChartTypes; the names are only looked up by id, so their own order does not
// show in the combo.
QStringList typeNamesInOrder(const TMainForm &form)
{
    QStringList names;
    for (int id : form.ChartTypes())
        names << form.ChartTypeNames().value(id);
    return names;
}

} // namespace

// ---- the page

void TMainFormCharts::buildChartsPage()
{
    // ctChart doubles as the mark that the page is built; without this test each LoadChartList
    // would add another splitter to the tab.
    if (ctChart || !mainForm().TabCharts)
        return;
    QWidget *page = mainForm().TabCharts;
    auto *splitter = new QSplitter(Qt::Horizontal, page);
    splitter->setObjectName(QStringLiteral("splCharts"));
    auto *listPane = new QWidget(splitter);
    auto *listLayout = new QVBoxLayout(listPane);
    listLayout->setContentsMargins(0, 0, 0, 0);
    // Creates ChartBar, which the next line and the splitter sizes below both use.
    buildChartBar(listPane);
    listLayout->addWidget(ChartBar);
    ctChart = new QTreeWidget(listPane);
    ctChart->setObjectName(QStringLiteral("ctChart"));
    ctChart->setHeaderHidden(true);
    ctChart->setRootIsDecorated(false);
    ctChart->setItemsExpandable(false);
    ctChart->setIndentation(0);
    ctChart->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listLayout->addWidget(ctChart);
    pcChart = new QTabWidget(splitter);
    pcChart->setObjectName(QStringLiteral("pcChart"));
    buildChartGrid();
    splitter->setStretchFactor(1, 3);
    // The list pane starts as wide as the toolbar wants to be, so that its buttons fit.
    splitter->setSizes({ChartBar->sizeHint().width(), 600});
    // A widget can have just one layout, so one already on the page is used again.
    auto *layout = qobject_cast<QVBoxLayout *>(page->layout());
    if (!layout)
        layout = new QVBoxLayout(page);
    layout->addWidget(splitter);
    // Last, because the connections need the list as well as the grid to exist.
    connectChartGrid();
}

void TMainFormCharts::buildChartBar(QWidget *parent)
{
    ChartBar = new QToolBar(parent);
    ChartBar->setObjectName(QStringLiteral("ChartBar"));
    ChartBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Takes the handler as a member function pointer, so every button gets the same wrapping in
    // guard. The object name is fixed while the caption is translated.
    const auto command = [this](const char *name, const QString &caption, auto handler) {
        QAction *action = ChartBar->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        TMainForm::connect(action, &QAction::triggered, &mainForm(), [this, handler] {
            mainForm().guard([this, handler] { (this->*handler)(); });
        });
    };
    command("dxBarBtnAddChart", TMainForm::tr("Add"), &TMainFormCharts::dxBarBtnAddChartClick);
    command("dxBarBtnRemoveChart", TMainForm::tr("Remove"),
            &TMainFormCharts::dxBarBtnRemoveChartClick);
    command("dxBarBtnMoveUpChart", TMainForm::tr("Move Up"),
            &TMainFormCharts::dxBarBtnMoveUpChartClick);
    command("dxBarBtnMoveDownChart", TMainForm::tr("Move Down"),
            &TMainFormCharts::dxBarBtnMoveDownChartClick);
    command("dxBarBtnCopyChart", TMainForm::tr("Copy"), &TMainFormCharts::dxBarBtnCopyChartClick);
}

// Builds both tabs but rows for the General grid alone; the Advanced rows come from a descriptor
// in BuildChartOptionsGrid. The names in R are the keys under which later code reads, writes,
// shows and hides these rows.
void TMainFormCharts::buildChartGrid()
{
    using K = TPropertyRowKind;
    const auto tab = [this](const char *name, const QString &caption) {
        auto *grid = new TPropertyGrid(pcChart);
        grid->setObjectName(QString::fromLatin1(name));
        pcChart->addTab(grid, caption);
        return grid;
    };
    inspChart = tab("inspChart", TMainForm::tr("General"));
    vgChartAdvanced = tab("vgChartAdvanced", TMainForm::tr("Advanced"));
    vgChartAdvanced->setCaptionWidth(chartGridCaptionWidth);
    TPropertyGrid &grid = *inspChart;
    grid.addCategory(R::Chart, TMainForm::tr("Chart"));
    grid.addRow(chartRow(R::Name, TMainForm::tr("Name"), K::Text), R::Chart);
    grid.addRow(captionRow(R::Caption, TMainForm::tr("Caption")), R::Chart);
    grid.addRow(
        chartRow(R::Type, TMainForm::tr("Chart type"), K::Combo, typeNamesInOrder(mainForm())),
        R::Chart);
    grid.addRow(chartRow(R::Show, TMainForm::tr("Show"), K::Check), R::Chart);
    grid.addRow(
        chartRow(R::SortType, TMainForm::tr("Sort type"), K::Combo, Reports::sortTypeTexts()),
        R::Chart);
    grid.addRow(chartRow(R::SortSequence, TMainForm::tr("Custom sort sequence"), K::Text),
                R::Chart);
    grid.addRow(
        chartRow(R::Position, TMainForm::tr("Position"), K::Combo, Reports::positionTexts()),
        R::Chart);
    grid.addRow(spinRow(R::Width, TMainForm::tr("Width"), 9999), R::Chart);
    grid.addRow(spinRow(R::Height, TMainForm::tr("Height"), 9999), R::Chart);
    grid.addRow(chartRow(R::BackgroundColor, TMainForm::tr("Background color"), K::Colour),
                R::Chart);
    grid.addRow(dialogRow(R::Palette, TMainForm::tr("Color palette"), false), R::Chart);
    grid.addRow(spinRow(R::Alpha, TMainForm::tr("Color opacity (%)"), 100), R::Chart);
    grid.addRow(dialogRow(R::Config, TMainForm::tr("Configuration"), true), R::Chart);

    grid.addCategory(R::XAxis, TMainForm::tr("Category (X) Axis"));
    grid.addRow(captionRow(R::XCaption, TMainForm::tr("Title")), R::XAxis);
    // The field combos start without items; applyChartFieldLists fills them for each table that is
    // loaded.
    grid.addRow(chartRow(R::XField, TMainForm::tr("Category field"), K::Combo), R::XAxis);
    grid.addRow(chartRow(R::NameField, TMainForm::tr("Name field"), K::Combo), R::XAxis);

    grid.addCategory(R::YAxis, TMainForm::tr("Value (Y) Axis"));
    grid.addRow(captionRow(R::YCaption, TMainForm::tr("Title")), R::YAxis);
    grid.addRow(chartRow(R::YField, TMainForm::tr("Value field"), K::Combo), R::YAxis);
    grid.addRow(
        chartRow(R::Summary, TMainForm::tr("Summary value"), K::Combo, Reports::summaryTexts()),
        R::YAxis);
    grid.addRow(captionRow(R::YCaption2, TMainForm::tr("Title 2")), R::YAxis);
    const QStringList candlestickCaptions{TMainForm::tr("Open field"), TMainForm::tr("High field"),
                                          TMainForm::tr("Low field"), TMainForm::tr("Close field")};
    // Pairs the n-th caption with the n-th candlestick row, so candlestickRows must hold at least
    // four names in the order open, high, low, close.
    for (int i = 0; i < candlestickCaptions.size(); ++i)
        grid.addRow(chartRow(Reports::candlestickRows().at(i), candlestickCaptions.at(i), K::Combo),
                    R::YAxis);

    grid.addCategory(R::Series, TMainForm::tr("Series"));
    grid.addRow(
        chartRow(R::SeriesType, TMainForm::tr("Series type"), K::Combo, Reports::seriesTypeTexts()),
        R::Series);
    grid.addRow(dialogRow(R::SeriesColumns, TMainForm::tr("Series fields"), true), R::Series);
    grid.addRow(chartRow(R::SeriesField, TMainForm::tr("Series field"), K::Combo), R::Series);
    grid.addRow(chartRow(R::SeriesFieldOrder, TMainForm::tr("Sort"), K::Combo,
                         Reports::seriesFieldOrderTexts()),
                R::Series);

    grid.addCategory(R::DrillDown, TMainForm::tr("Drill Down"));
    grid.addRow(dialogRow(R::DetailReport, TMainForm::tr("Detail report"), true), R::DrillDown);
    if (auto *types = qobject_cast<QComboBox *>(grid.editor(R::Type)))
        types->setMaxVisibleItems(30);
    // The designed width, or wider where this desktop's font needs it for the captions.
    grid.resizeColumnToContents(0);
    grid.setCaptionWidth(std::max(chartGridCaptionWidth, grid.captionWidth()));
}

void TMainFormCharts::connectChartGrid()
{
    TMainForm &form = mainForm();
    TMainForm::connect(
        ctChart, &QTreeWidget::currentItemChanged, &form,
        [this](QTreeWidgetItem *node) { mainForm().guard([this, node] { ctChartChange(node); }); });
    // The filter sits on the viewport because that is where an item view receives its mouse
    // events. As a child of ctChart it is deleted along with the list.
    ctChart->viewport()->installEventFilter(
        new TChartListClicks(ctChart, [this](const QPoint &position) {
            // Stays false if the handler does not get to its end, and the release then goes on to
            // the tree. Capturing by reference relies on guard running the handler before it
            // returns.
            bool flipped = false;
            mainForm().guard([&] { flipped = ctChartMouseUp(position); });
            return flipped;
        }));
    TMainForm::connect(inspChart, &TPropertyGrid::rowValueChanged, &form,
                       [this](const QString &row, const QString &text) {
                           mainForm().guard([&] { inspChartEditValueChanged(row, text); });
                       });
    // Two signals feed the grid's edits: rowValueChanged serves every row but the name, and this
    // one serves the name alone, once its edit has ended.
    TMainForm::connect(inspChart, &TPropertyGrid::rowEditFinished, &form,
                       [this](const QString &row, const QString &text) {
                           mainForm().guard([&] { inspChartEdited(row, text); });
                       });
    TMainForm::connect(
        inspChart, &TPropertyGrid::rowButtonClicked, &form,
        [this](const QString &row) { mainForm().guard([&] { inspChartButtonClick(row); }); });
}

// ---- the chart list

void TMainFormCharts::LoadChartList(const KTVTablePtr &table)
{
    buildChartsPage();
    if (!ctChart || !table)
        return;
    // The list is rebuilt in one go: no input events run while it is half built.
    fillChartFieldLists(*table);
    // The combos get this table's fields before the first chart loads, so that its stored fields
    // meet the right choices.
    applyChartFieldLists();
    QTreeWidgetItem *first = nullptr;
    {
        // Clearing and refilling would otherwise change the current item and load charts halfway.
        // The block ends before the explicit load below.
        const QSignalBlocker quiet(ctChart);
        ctChart->clear();
        const KTVChartsPtr charts = table->Charts();
        for (int i = 1; i <= charts->Count(); ++i)
            AddChart(charts->Item(i), false);
        first = ctChart->topLevelItem(0);
        ctChart->setCurrentItem(first);
    }
    // Loaded here, whether or not the list had made the first node current on its own.
    if (first)
        ctChartChange(first);
    // With no charts this clears and disables both grids; after a removal or a change of table
    // nothing of the former chart stays on show.
    UpdateChartGrid();
}

// Collects the fields the axis combos may offer. A summary report offers each field for both axes.
// A crosstab offers row and column fields as categories and fields with at least one value line as
// values; a field meeting both tests lands in both lists. Any other kind of table leaves the lists
// empty.
void TMainFormCharts::fillChartFieldLists(const KTVTable &table)
{
    m_categoryFields.clear();
    m_valueFields.clear();
    const bool summary = Reports::IsSummaryReport(table);
    const bool crosstab = Reports::IsCrosstabReport(table);
    const KTVFieldsPtr fields = table.Fields();
    for (int i = 1; i <= fields->Count(); ++i) {
        const KTVFieldPtr field = fields->Item(i);
        if (summary) {
            m_categoryFields << field->Name();
            m_valueFields << field->Name();
        } else if (crosstab) {
            if (Reports::IsCrosstabRowField(table, *field) ||
                Reports::IsCrosstabColumnField(table, *field))
                m_categoryFields << field->Name();
            if (field->CrosstabValueLines() > 0)
                m_valueFields << field->Name();
        }
    }
    // The empty first entry lets the user choose no series field.
    m_seriesFields = QStringList{QString()} + m_categoryFields;
}

void TMainFormCharts::applyChartFieldLists()
{
    inspChart->setItems(R::XField, m_categoryFields);
    inspChart->setItems(R::YField, m_valueFields);
    inspChart->setItems(R::SeriesField, m_seriesFields);
    // The name field sits under the category axis but, like the candlestick fields, picks from the
    // value fields.
    for (const QString &row : QStringList{R::NameField} + Reports::candlestickRows())
        inspChart->setItems(row, m_valueFields);
}

// Appends a node for the chart. Callers filling the whole list pass false for load and pick the
// current node themselves; with true the new node becomes current and its chart is loaded.
void TMainFormCharts::AddChart(const KTVChartPtr &chart, bool load)
{
    if (!chart || !ctChart)
        return;
    auto *node = new QTreeWidgetItem(ctChart, {chart->Name()});
    // Left without ItemIsUserCheckable, so Qt does not flip the box on its own; ctChartMouseUp
    // flips it together with the chart's Show value.
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setChartNodeState(node, chart->Show());
    if (load)
        ctChart->setCurrentItem(node); // loads it through ctChartChange
}

void TMainFormCharts::setChartNodeState(QTreeWidgetItem *node, bool shown)
{
    node->setCheckState(0, shown ? Qt::Checked : Qt::Unchecked);
}

void TMainFormCharts::UpdateChartGrid()
{
    const bool hasCharts = ctChart && ctChart->topLevelItemCount() > 0;
    if (!hasCharts)
        ClearChartGrid();
    for (TPropertyGrid *grid : {inspChart, vgChartAdvanced}) {
        mainForm().SetGridEnabled(grid, hasCharts);
        if (grid)
            grid->setEnabled(hasCharts);
    }
}

// Empties every value row of both grids. Signals are blocked because an emptied cell reported as
// an edit would wipe that value in the current chart.
void TMainFormCharts::ClearChartGrid()
{
    for (TPropertyGrid *grid : {inspChart, vgChartAdvanced}) {
        if (!grid)
            continue;
        const QSignalBlocker quiet(grid);
        grid->beginUpdate();
        for (const QString &row : grid->rowNames())
            if (!grid->isCategory(row))
                grid->setValue(row, QString());
        grid->endUpdate();
    }
}

QString TMainFormCharts::GetNewChartName() const
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    return table ? Reports::newChartName(*table->Charts()) : QStringLiteral("Chart1");
}

// Compares the full text with regard to case and gives the first match, or null when the list is
// not built or has no such chart.
QTreeWidgetItem *TMainFormCharts::chartNode(const QString &name) const
{
    for (int i = 0; ctChart && i < ctChart->topLevelItemCount(); ++i)
        if (ctChart->topLevelItem(i)->text(0) == name)
            return ctChart->topLevelItem(i);
    return nullptr;
}

// Making the node current also loads its chart through ctChartChange. An unknown name leaves the
// selection as it was.
void TMainFormCharts::selectChartNode(const QString &name)
{
    if (QTreeWidgetItem *node = chartNode(name))
        ctChart->setCurrentItem(node);
}

void TMainFormCharts::MoveChart(bool moveUp)
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    QTreeWidgetItem *node = ctChart ? ctChart->currentItem() : nullptr;
    if (!table || !node)
        return;
    QStringList names;
    for (int i = 0; i < ctChart->topLevelItemCount(); ++i)
        names << ctChart->topLevelItem(i)->text(0);
    // Kept as text because LoadChartList below clears the list, which deletes the node.
    const QString moving = node->text(0);
    const QStringList moved =
        Reports::movedChart(names, ctChart->indexOfTopLevelItem(node), moveUp);
    // No change in the list means nothing to renumber, and the reload is spared.
    if (moved == names)
        return;
    const KTVChartsPtr charts = table->Charts();
    // Every chart is numbered anew from 1, not just the two that swapped. With A, B, C and B moved
    // up, the list is B, A, C and the orders become B 1, A 2, C 3.
    for (int i = 0; i < moved.size(); ++i)
        if (const KTVChartPtr chart = charts->ItemByName(moved.at(i)))
            chart->SetOrder(i + 1);
    LoadChartList(table);
    // The reload made the first chart current, so the moved one is selected again; pressing the
    // button repeatedly keeps moving the same chart.
    selectChartNode(moving);
}

// Works on a table given by name instead of the current one. Without a project, or for an unknown
// name, it does nothing.
void TMainFormCharts::CheckReportCharts(const QString &tableName)
{
    const KTVTablePtr table =
        mainForm().PROJECT() ? mainForm().PROJECT()->Database()->TableByName(tableName) : nullptr;
    if (table)
        Reports::checkCharts(*table);
}

void TMainFormCharts::ctChartChange(QTreeWidgetItem *node)
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!table || !node)
        return;
    // loadChartRows lays the grid out for GetCurrentChart while it reads values from the chart
    // passed here, so both have to be the same chart by then.
    LoadChart(table->Charts()->ItemByName(node->text(0)));
    ctChart->viewport()->update();
}

// Finds where the style paints the node's check box by describing the item to it as the view
// would. The check indicator feature must be set, or the style reserves no place for the box.
QRect TMainFormCharts::chartStateImageRect(QTreeWidgetItem *node) const
{
    QStyleOptionViewItem option;
    option.initFrom(ctChart);
    option.rect = ctChart->visualItemRect(node);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.checkState = node->checkState(0);
    return ctChart->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option,
                                            ctChart);
}

// Flips the chart's Show value when the release falls on its check box. False means the click was
// not for the box, or its chart is gone, and the tree handles it normally.
bool TMainFormCharts::ctChartMouseUp(const QPoint &position)
{
    QTreeWidgetItem *node = ctChart->itemAt(position);
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!node || !table || !chartStateImageRect(node).contains(position))
        return false;
    const KTVChartPtr chart = table->Charts()->ItemByName(node->text(0));
    if (!chart)
        return false;
    chart->SetShow(!chart->Show());
    setChartNodeState(node, chart->Show());
    // The grid shows the current chart only, so a box clicked on another node must not touch the
    // Show row. The block keeps the row from writing the value a second time.
    if (node == ctChart->currentItem()) {
        const QSignalBlocker quiet(inspChart);
        inspChart->setValue(R::Show,
                            chart->Show() ? QStringLiteral("True") : QStringLiteral("False"));
    }
    return true;
}

// ---- the toolbar

void TMainFormCharts::dxBarBtnAddChartClick()
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!table)
        return;
    ctChart->setFocus(); // ends an open edit of the grid first
    // Drawn after the focus has moved: an edit that ends there may rename a chart and so take or
    // free a name.
    const QString name = GetNewChartName();
    if (!mainForm().ROOT()->AddChart(name, table->TblName())) {
        mainForm().showError(mainForm().PROJECT()->LastError());
        return;
    }
    // Loads the new chart as well; the grids are enabled afterwards, which matters when it is the
    // table's first chart.
    AddChart(table->Charts()->ItemByName(name), true);
    UpdateChartGrid();
}

void TMainFormCharts::dxBarBtnCopyChartClick()
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!table || ctChart->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *node = ctChart->currentItem();
    // Charts exist but none is current, so the user is told; an empty list returns silently above.
    if (!node) {
        showBox(TMainForm::tr("Please select a chart first."), mtInformation);
        return;
    }
    ctChart->setFocus();
    const QString name = GetNewChartName();
    // The source name is read from the node only now, so a rename finished by the change of focus
    // is already in it.
    if (!mainForm().ROOT()->CopyChart(node->text(0), name, table->TblName())) {
        mainForm().showError(mainForm().PROJECT()->LastError());
        return;
    }
    const KTVChartPtr copy = table->Charts()->ItemByName(name);
    // The copy is captioned with its own name, not the source's caption. As caption and name then
    // match, a later rename carries the caption along.
    if (copy)
        copy->SetCaption(name);
    AddChart(copy, true);
    UpdateChartGrid();
}

void TMainFormCharts::dxBarBtnRemoveChartClick()
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    QTreeWidgetItem *node = ctChart ? ctChart->currentItem() : nullptr;
    if (!table || !node)
        return;
    const QString name = node->text(0);
    // The model first: the node goes only when the chart has gone.
    const KTVChartsPtr charts = table->Charts();
    // A node whose chart is no longer in the model skips the deletion and is simply taken off the
    // list.
    if (charts->Contains(name) && !charts->Delete(table->TblName(), name)) {
        // Fetched before the reload, which makes further model calls, so that the message belongs
        // to the failed deletion.
        const QString error = mainForm().PROJECT()->LastError();
        LoadChartList(table);
        mainForm().showError(error.isEmpty() ? TMainForm::tr("The chart could not be removed.")
                                             : error);
        return;
    }
    delete node; // the list selects a neighbour, which ctChartChange loads
    // Removing the last chart leaves nothing to load, and this clears and disables the grids.
    UpdateChartGrid();
}

void TMainFormCharts::dxBarBtnMoveUpChartClick()
{
    MoveChart(true);
}

void TMainFormCharts::dxBarBtnMoveDownChartClick()
{
    MoveChart(false);
}

// ---- the grid

KTVChartPtr TMainFormCharts::currentGridChart() const
{
    // Gives the chart that grid edits may write to. If the list's current node and the model's
    // current chart differ in name, the result is null and the edit is dropped instead of landing
    // in the wrong chart.
    QTreeWidgetItem *node = ctChart ? ctChart->currentItem() : nullptr;
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!node || !table)
        return nullptr;
    const KTVChartPtr chart = mainForm().GetCurrentChart();
    return chart && chart->Name() == node->text(0) ? chart : nullptr;
}

void TMainFormCharts::LoadChart(const KTVChartPtr &chart)
{
    // Cleared first so that rows for which the new chart supplies no value do not keep the
    // previous chart's text. A null chart leaves the grid empty.
    ClearChartGrid();
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (chart && table)
        loadChartRows(*table, *chart);
    mainForm().BuildChartOptionsGrid();
}

void TMainFormCharts::loadChartRows(const KTVTable &table, const KTVChart &chart)
{
    m_loadingChart = true;
    // Scope guards run in reverse order: the grid update ends first, then signals are released,
    // and the loading flag falls last. Whatever the end of the update sets off is therefore still
    // held back.
    const auto done = qScopeGuard([this] { m_loadingChart = false; });
    const QSignalBlocker quiet(inspChart);
    inspChart->beginUpdate();
    const auto endUpdate = qScopeGuard([this] { inspChart->endUpdate(); });
    // The layout goes first because it replaces the series type choices; the chart's stored values
    // are set after it.
    LoadChartType(mainForm().GetCurrentChart(), Reports::GetReportType(table));
    const QHash<QString, QString> values =
        Reports::chartRowValues(table, chart, mainForm().ChartTypeNames());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        inspChart->setValue(it.key(), it.value());
    const KTVProjectPtr project = mainForm().PROJECT();
    const KTVCodeKey key = Reports::chartConfigKey(table.TblName(), chart.Name());
    // The configuration is no property of the chart: it is custom code kept in the project under a
    // key made from table and chart name. Without such code the cell is empty.
    inspChart->setValue(R::Config, project && project->HasCustomCode(key)
                                       ? project->GetCustomCode(key)->Code()
                                       : QString());
}

void TMainFormCharts::LoadChartType(const KTVChartPtr &chart, int reportType)
{
    Q_UNUSED(reportType); // the layout depends on the chart type alone
    if (chart)
        applyChartLayout(*chart);
}

void TMainFormCharts::LoadChartSeriesType(const KTVChartPtr &chart)
{
    if (chart)
        applyChartLayout(*chart);
}

// Shows or hides rows and swaps the series type choices to suit the chart type and series type. It
// runs inside loadChartRows's own begin and end of update as well as by itself, so those pairs
// have to nest.
void TMainFormCharts::applyChartLayout(const KTVChart &chart)
{
    const Reports::TChartTypeClass typeClass =
        Reports::chartTypeClass(chart.ChartType(), mainForm().ChartTypeNames());
    const Reports::TChartLayout layout =
        Reports::chartLayout(typeClass, effectiveSeriesType(chart));
    inspChart->beginUpdate();
    const QHash<QString, bool> shown = Reports::layoutVisibility(layout);
    for (auto it = shown.constBegin(); it != shown.constEnd(); ++it)
        inspChart->setRowVisible(it.key(), it.value());
    // Saved and put back around setItems, so that changing the choices does not lose the value on
    // show.
    const QString seriesType = inspChart->value(R::SeriesType);
    inspChart->setItems(R::SeriesType, layout.seriesTypeItems);
    inspChart->setValue(R::SeriesType, seriesType);
    inspChart->endUpdate();
}

void TMainFormCharts::inspChartEditValueChanged(const QString &row, const QString &text)
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVChartPtr chart = currentGridChart();
    // The name is committed when its edit ends (inspChartEdited), not on every key.
    if (m_loadingChart || !table || !chart || row == R::Name)
        return;
    // The caption has its own path because a menu item may have to follow it.
    if (row == R::Caption) {
        writeChartCaption(*table, *chart, text);
        return;
    }
    // The whole grid is passed along as text, so the rule for one row can take the other rows into
    // account.
    QHash<QString, QString> rows;
    for (const QString &name : inspChart->rowNames())
        rows.insert(name, inspChart->value(name));
    const Reports::TChartRowWrite written = Reports::writeChartRow(
        {*table, *chart, mainForm().ChartTypeNames(), rows, m_valueFields}, row, text);
    {
        // One edit may change what other rows show. Those values are already settled by
        // writeChartRow, so showing them must not count as new edits.
        const QSignalBlocker quiet(inspChart);
        for (auto it = written.shownValues.constBegin(); it != written.shownValues.constEnd(); ++it)
            inspChart->setValue(it.key(), it.value());
    }
    // The check box in the list and the Show row display the same value; ctChartMouseUp keeps them
    // equal in the other direction.
    if (row == R::Show)
        if (QTreeWidgetItem *node = ctChart->currentItem())
            setChartNodeState(node, chart->Show());
    if (written.relayout)
        LoadChartSeriesType(chart);
    if (written.rebuildOptions)
        mainForm().BuildChartOptionsGrid();
    // The message comes last, when the rows, the list and the layout already reflect the edit.
    if (!written.warning.isEmpty())
        showBox(written.warning, mtWarning);
}

// Writes the caption to the chart and passes it on for the matching menu item. Without a root or
// menus the chart alone is changed.
void TMainFormCharts::writeChartCaption(KTVTable &table, KTVChart &chart, const QString &caption)
{
    chart.SetCaption(caption);
    if (const KTVPtr root = mainForm().ROOT())
        if (const KTVMenusPtr menus = root->Menus())
            Reports::captionToMenuItem(*menus, table.TblName(), chart.Name(), caption);
}

void TMainFormCharts::inspChartEdited(const QString &row, const QString &text)
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVChartPtr chart = currentGridChart();
    // Unchanged text must stop here: the chart's own name is among the names renameChart checks,
    // so it would be reported as already used.
    if (row != R::Name || m_loadingChart || !table || !chart || text == chart->Name())
        return;
    renameChart(*table, *chart, text);
}

void TMainFormCharts::renameChart(KTVTable &table, KTVChart &chart, const QString &newName)
{
    const QString oldName = chart.Name();
    // Held for the whole method, so neither putting the old name back nor showing the new caption
    // starts another edit.
    const QSignalBlocker quiet(inspChart);
    if (newName.isEmpty()) {
        inspChart->setValue(R::Name, oldName);
        return;
    }
    // The names are compared first, and Rename is tried only for a new one. A Rename that fails
    // for any reason ends in the same message, with the old name back in the cell.
    if (Reports::chartNames(*table.Charts()).contains(newName) ||
        !table.Charts()->Rename(table.TblName(), oldName, newName)) {
        inspChart->setValue(R::Name, oldName);
        showBox(TMainForm::tr("The chart name '%1' is already used.").arg(newName), mtError);
        return;
    }
    // The node has to follow at once, as charts are looked up by node text and currentGridChart
    // compares it with the chart's name.
    if (QTreeWidgetItem *node = chartNode(oldName))
        node->setText(0, newName);
    table.Charts()->ItemByName(newName); // the renamed chart stays the current one
    // A caption that still equals the old name, spaces aside, follows the rename: for "Chart1",
    // the caption "Chart 1" becomes the new name, while "Profit" stays. The copies are needed
    // because remove() changes the string it is called on.
    if (QString(chart.Caption()).remove(QLatin1Char(' ')) ==
        QString(oldName).remove(QLatin1Char(' '))) {
        inspChart->setValue(R::Caption, newName);
        writeChartCaption(table, chart, newName);
    }
}

// ---- the row buttons

void TMainFormCharts::inspChartButtonClick(const QString &row)
{
    // The four caption rows, the configuration and the detail report are handled in this class;
    // the palette, series and colour rows go through the main form. A row not named here does
    // nothing.
    if (row == R::Caption)
        rChartCaptionEditPropertiesButtonClick();
    else if (row == R::XCaption)
        rChartXCaptionEditPropertiesButtonClick();
    else if (row == R::YCaption)
        rChartYCaptionEditPropertiesButtonClick();
    else if (row == R::YCaption2)
        rChartYCaption2EditPropertiesButtonClick();
    else if (row == R::Config)
        rChartConfigEditPropertiesButtonClick();
    else if (row == R::DetailReport)
        rChartDetailReportEditPropertiesButtonClick();
    else if (row == R::Palette)
        mainForm().rChartPaletteButtonClick();
    else if (row == R::SeriesColumns)
        mainForm().rChartSeriesColumnsEditPropertiesButtonClick();
    else if (row == R::BackgroundColor)
        mainForm().rChartBgColorEditPropertiesSelectCustomColor(row);
}

// Opens the property editor for one caption; kind is the number ShowPropertyEditor expects for it.
// The whole chart is loaded again afterwards, whether or not anything was changed.
void TMainFormCharts::openChartCaptionEditor(int kind)
{
    mainForm().ShowPropertyEditor(kind);
    // The editor may have changed the captions in the model.
    if (const KTVChartPtr chart = currentGridChart())
        LoadChart(chart);
}

void TMainFormCharts::rChartCaptionEditPropertiesButtonClick()
{
    openChartCaptionEditor(10);
}

void TMainFormCharts::rChartXCaptionEditPropertiesButtonClick()
{
    openChartCaptionEditor(11);
}

void TMainFormCharts::rChartYCaptionEditPropertiesButtonClick()
{
    openChartCaptionEditor(12);
}

void TMainFormCharts::rChartYCaption2EditPropertiesButtonClick()
{
    // The kinds do not run on without a gap: 12 is followed by 14 here, so a kind cannot be worked
    // out from the row's position.
    openChartCaptionEditor(14);
}

void TMainFormCharts::repaintChartGrid()
{
    inspChart->viewport()->update();
}

void TMainFormCharts::rChartConfigEditPropertiesButtonClick()
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVChartPtr chart = currentGridChart();
    const KTVProjectPtr project = mainForm().PROJECT();
    if (!table || !chart || !project)
        return;
    const KTVCodeKey key = Reports::chartConfigKey(table->TblName(), chart->Name());
    // Remembered from before the dialog, as it later decides between adding, changing and removing
    // the code.
    const bool stored = project->HasCustomCode(key);
    QString code = stored ? project->GetCustomCode(key)->Code() : QString();
    TfrmCodeEditor editor(&mainForm(), project.get());
    editor.SetLanguage(psJavaScript);
    editor.setWindowTitle(editor.windowTitle() + QStringLiteral(" - ") + chart->Name());
    // Cancelling leaves both the cell and the project as they were.
    if (!editor.EditString(code))
        return;
    code = Reports::configCodeText(code);
    {
        const QSignalBlocker quiet(inspChart);
        inspChart->setValue(R::Config, code);
    }
    // Empty code is not stored: an existing entry is removed, and a chart that had none gets none.
    if (code.isEmpty()) {
        if (stored)
            project->RemoveCustomCode(key);
    } else if (stored || project->AddCustomCode(key)) {
        // Reached with an entry that existed before or has just been added; if adding fails, the
        // code is not stored.
        project->GetCustomCode(key)->SetCode(code);
    }
    repaintChartGrid();
}

void TMainFormCharts::rChartDetailReportEditPropertiesButtonClick()
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVChartPtr chart = currentGridChart();
    if (!table || !chart)
        return;
    TBookmarkScope bookmark(mainForm().objectTree()->current);
    TfrmDrillDown dialog(&mainForm());
    dialog.DetailReport = chart->DetailReport();
    dialog.SourceFields = chart->DrilldownSourceFields();
    dialog.TargetFields = chart->DrilldownTargetFields();
    // The chart is untouched until the dialog is accepted, since the dialog works on its own three
    // values.
    if (!dialog.Execute())
        return;
    // Read before the setters below overwrite them; they tell which targets the former link had
    // marked.
    const QString oldReport = chart->DetailReport();
    const QString oldTargets = chart->DrilldownTargetFields();
    chart->SetDetailReport(dialog.DetailReport);
    const bool hasReport = !dialog.DetailReport.isEmpty();
    // Without a detail report the field lists are emptied too, whatever the dialog still holds, so
    // no pairs stay behind for a report that is no longer linked.
    chart->SetDrilldownSourceFields(hasReport ? dialog.SourceFields : QString());
    chart->SetDrilldownTargetFields(hasReport ? dialog.TargetFields : QString());
    // Releasing comes before marking. If the old targets are A, B and the new ones B, C, the
    // reverse order could take the fresh mark off B again.
    Reports::releaseDrillDownTargets(*mainForm().PROJECT()->Database(), oldReport, oldTargets);
    if (hasReport) {
        const QString marked = Reports::markDrillDownTargets(
            *mainForm().PROJECT()->Database(), dialog.DetailReport, dialog.TargetFields);
        // A name comes back only when there is an object whose state icon needs a refresh.
        if (!marked.isEmpty())
            mainForm().RefreshGenerateStateIcons(marked);
    }
    const QSignalBlocker quiet(inspChart);
    inspChart->setValue(R::DetailReport, chart->DetailReport());
}

// Reads one property of a field in the current table; without a current table the result is an
// invalid QVariant.
QVariant TMainFormCharts::GetFieldProperty(const QString &fieldName, const QString &property)
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!table)
        return {};
    TBookmarkScope bookmark(mainForm().objectTree()->current);
    return Reports::fieldProperty(*table, fieldName, property);
}
