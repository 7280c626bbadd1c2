/*
 * Builds the fields grid and its menus, fills a row for each supported field, and writes edits,
 * ticks and drop-down choices back to the model. A row holds no link to its field: the name in
 * colFieldName finds it in the current table. Signals enter through connectFieldGrid, and focusing
 * a row makes its field the current one, which the edit handlers then write to. ensureFieldGrid
 * must run before anything touches a cell, and UpdateFieldGridIndexes refreshes the column
 * positions FieldGridIndex returns.
 */
#include "app/MainForm.h"

#include "core/Conversions.h"
#include "model/FieldFilters.h"
#include "ui/Icons.h"
#include "ui/TreeSearches.h"
#include "ui/qvMessageBoxDlg.h"
#include "fields/AutoUpdateValues.h"
#include "fields/DataTypes.h"
#include "fields/EditTagRule.h"
#include "fields/ExpressionHints.h"
#include "fields/FieldCells.h"
#include "fields/FieldCheckRules.h"
#include "fields/FieldGridColumns.h"
#include "fields/FieldGridDelegate.h"
#include "fields/FieldsTreeGrid.h"
#include "fields/SearchOperators.h"
#include "fields/SmallHandlers.h"
#include "objects/ObjectTreeRoles.h"
#include "objects/ObjectTreeState.h"
#include "platform/BandHeader.h"
#include "platform/BandedTreeGrid.h"
#include "platform/DrawingHold.h"
#include "platform/SettingsStore.h"
#include "reports/ChartRowRules.h"
#include "reports/ReportFieldPredicates.h"
#include "reports/ReportKinds.h"
#include "reports/frmDrillDown.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using Fields::TFieldColumn;

namespace {

using C = TFieldColumn;

// Holds the image number beside the icon on the name cell, since two icons cannot be compared for
// the picture they show.
constexpr int RoleRowImage = Qt::UserRole + 1;

// The column's place in definition order, used for the text lists built here. Cells of the model
// are addressed through FieldGridIndex instead, which gives the place in the grid.
int col(C column)
{
    return Fields::fieldGridColumnIndex(column);
}

TBandedEditor bandedEditorOf(Fields::TColumnEditor editor)
{
    // The grid knows fewer editors than the definitions: both button kinds become TextButton and
    // both drop-down kinds become Combo. With no default label, a compiler can warn about an
    // enumerator that has no case.
    switch (editor) {
    case Fields::TColumnEditor::ReadOnly:
        return TBandedEditor::None;
    case Fields::TColumnEditor::Text:
        return TBandedEditor::Text;
    case Fields::TColumnEditor::TextWithGlyphButton:
    case Fields::TColumnEditor::TextWithEllipsisButton:
        return TBandedEditor::TextButton;
    case Fields::TColumnEditor::CheckBox:
        return TBandedEditor::Check;
    case Fields::TColumnEditor::SpinEdit:
        return TBandedEditor::Spin;
    case Fields::TColumnEditor::DropDown:
    case Fields::TColumnEditor::FixedDropDown:
        return TBandedEditor::Combo;
    }
    return TBandedEditor::None;
}

// Check boxes count as not editable because tlFieldsMouseUp toggles them; no editor opens in such
// a cell.
bool cellEditable(const Fields::TFieldGridColumn &column)
{
    return column.editor != Fields::TColumnEditor::ReadOnly &&
           column.editor != Fields::TColumnEditor::CheckBox;
}

QString propertyText(const KTVField &field, const QString &property)
{
    return field.Property(property).toString();
}

QString boolCell(const KTVField &field, const QString &property)
{
    // The text written here is what the click handlers later compare with "True" and "False", so a
    // check cell must be filled through BoolToText.
    return BoolToText(field.Property(property).toBool());
}

Fields::TFieldTypeFacts typeFacts(const KTVField &field)
{
    // The values are matched by position, so their order must follow the members of
    // TFieldTypeFacts.
    return {field.AdoType(), field.Size(), field.NativeType(), field.NativeTypeCode()};
}

// Used by both a single click and Select all, so the two judge a field by the same facts.
Fields::TCheckFieldFacts checkFacts(const KTVTable &table, const KTVField &field)
{
    Fields::TCheckFieldFacts facts;
    facts.adoType = field.AdoType();
    facts.nativeTypeCode = field.NativeTypeCode();
    facts.updatable = Fields::IsUpdatableField(field);
    facts.notUpdatable = field.NotUpdatable();
    facts.crosstabReport = Reports::IsCrosstabReport(table);
    facts.crosstabSummaryField = Reports::IsCrosstabSummaryField(table, field);
    facts.notCrosstabField = Reports::IsNotCrosstabField(table, field);
    return facts;
}

void showBox(const QString &text, TMsgDlgType type)
{
    TqvMessageBoxDlg box;
    box.MessageDlg(text, type, mbOK, 0);
}

} // namespace

// ---- building the grids

void TMainFormFields::ensureFieldGrid()
{
    // The grid pointer doubles as the sign that everything below has been built, so later calls
    // return at once.
    if (tlFields)
        return;
    tlFields = new TFieldsTreeGrid(mainForm().splFieldSetup);
    tlFields->setObjectName(QStringLiteral("tlFields"));
    tlFields->setRootIsDecorated(false);

    // The grid is the model's parent, so the two are destroyed together.
    m_fieldGridModel = new QStandardItemModel(0, Fields::fieldGridColumnCount, tlFields);
    m_fieldGridModel->setObjectName(QStringLiteral("tlFieldsModel"));
    tlFields->setModel(m_fieldGridModel);
    // The header menu does not exist yet, so applyFieldGridLayout finds no ticks and leaves the
    // columns marked hidden at start hidden.
    applyFieldGridLayout(false);
    const QSet<int> freeText{col(C::colAutoUpdateValue)};
    auto *delegate = new TFieldGridDelegate(
        tlFields, [this](const QModelIndex &index) { return fieldGridEditorItems(index); },
        freeText);
    delegate->setObjectName(QStringLiteral("tlFieldsDelegate"));
    tlFields->setItemDelegate(delegate);

    // The panels' dock site below the grid: View Tag, Edit Tag, User Values and Lookup Table.
    ensureFieldPanels();
    // The order of these two calls makes the grid pane 0 and the dock site pane 1, the numbers the
    // stretch factors below refer to.
    mainForm().splFieldSetup->addWidget(tlFields);
    mainForm().splFieldSetup->addWidget(spFieldDockSite);
    // The grid takes 40 % of the height at first; a stored divider position replaces this.
    mainForm().splFieldSetup->setStretchFactor(0, 2);
    mainForm().splFieldSetup->setStretchFactor(1, 3);
    mainForm().splFieldSetup->setSizes({400, 600});

    UnSupFieldGrid = new QTreeWidget(mainForm().TabUnsupFields);
    UnSupFieldGrid->setObjectName(QStringLiteral("UnSupFieldGrid"));
    UnSupFieldGrid->setColumnCount(3);
    UnSupFieldGrid->setHeaderLabels(Fields::unsupportedFieldGridCaptions());
    UnSupFieldGrid->setRootIsDecorated(false);
    UnSupFieldGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UnSupFieldGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *layout = new QVBoxLayout(mainForm().TabUnsupFields);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(UnSupFieldGrid);

    buildFieldGridMenu();
    buildFieldRowMenu();
    // Comes after the model and the delegate are set, because it connects to the selection model
    // and to the delegate.
    connectFieldGrid();
    // Sets the selection mode and the remembered column before any cell has had the focus.
    tlFieldsFocusedColumnChanged(0);
}

void TMainFormFields::buildFieldGridMenu()
{
    FieldGridPopupMenu = new QMenu(tlFields);
    FieldGridPopupMenu->setObjectName(QStringLiteral("FieldGridPopupMenu"));
    const auto add = [this](const char *name, const QString &caption, const QString &hint,
                            const std::function<void()> &handler) {
        QAction *command = FieldGridPopupMenu->addAction(caption);
        // FieldGridPopupMenuPopup finds the commands by these names when it enables them.
        command->setObjectName(QString::fromLatin1(name));
        command->setToolTip(hint);
        // The lambda keeps its own copy of handler, since the reference it came in by is gone once
        // add returns.
        TMainForm::connect(command, &QAction::triggered, &mainForm(),
                           [this, handler] { mainForm().guard(handler); });
        return command;
    };
    add("FieldGridSelectall", TMainForm::tr("&Select all"), TMainForm::tr("Select all"),
        [this] { FieldGridSetAll(true); });
    add("FieldGridUnselectall", TMainForm::tr("&Unselect all"), TMainForm::tr("Unselect all"),
        [this] { FieldGridSetAll(false); });
    FieldGridPopupMenu->addSeparator();
    add("Bestfit1", TMainForm::tr("&Best fit column"), TMainForm::tr("Best fit column"),
        [this] { Bestfit1Click(); });
    add("Bestfit2", TMainForm::tr("Best &fit all columns"), TMainForm::tr("Best fit all columns"),
        [this] { Bestfit2Click(); });
    add("dxBarBtnAutoWidth", TMainForm::tr("&Auto width"), TMainForm::tr("Auto width"),
        [this] { dxBarBtnAutoWidthClick(); });
    mainForm().addSetFieldPropCommand(FieldGridPopupMenu);
    // The columns hidden at start that the user may show, each as a tick of its caption.
    FieldGridPopupMenu->addSeparator();
    for (const Fields::TFieldGridColumn &definition : Fields::fieldGridColumns()) {
        if (!definition.hiddenAtStart)
            continue;
        QAction *shown = FieldGridPopupMenu->addAction(definition.caption);
        // applyFieldGridLayout looks the tick up by this same name, the column's name followed by
        // "Shown".
        shown->setObjectName(definition.name + QStringLiteral("Shown"));
        shown->setCheckable(true);
        // The new state passed by the signal is not needed: isChecked has already changed when
        // toggled is emitted, and applyFieldGridLayout reads it from there.
        TMainForm::connect(shown, &QAction::toggled, &mainForm(),
                           [this, name = definition.name](bool) {
                               mainForm().guard([&] {
                                   applyFieldGridLayout(m_fieldGridReportMode);
                                   const int index = tlFields->columnIndex(name);
                                   // A ticked column can still be hidden by its band or by the
                                   // report mode; it is fitted to its contents only when it really
                                   // shows.
                                   if (index >= 0 && !tlFields->isColumnHidden(index))
                                       tlFields->resizeColumnToContents(index);
                               });
                           });
    }

    QHeaderView *header = tlFields->header();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    TMainForm::connect(header, &QHeaderView::customContextMenuRequested, &mainForm(),
                       [this, header](const QPoint &at) {
                           mainForm().guard([&] {
                               // Focuses the clicked column and sets the commands before the menu
                               // opens. A click beyond the last column gives -1, which the handler
                               // accepts.
                               FieldGridPopupMenuPopup(header->logicalIndexAt(at));
                               FieldGridPopupMenu->popup(header->mapToGlobal(at));
                           });
                       });
}

void TMainFormFields::connectFieldGrid()
{
    // The cast relies on ensureFieldGrid having set a TFieldGridDelegate.
    auto *delegate = static_cast<TFieldGridDelegate *>(tlFields->itemDelegate());
    // The edited signal is the one that writes to the model; editFinished below only leads to the
    // expression hints.
    TMainForm::connect(delegate, &TBandedGridDelegate::edited, &mainForm(),
                       [this](const QModelIndex &index, const QString &text) {
                           mainForm().guard([&] { tlFieldsEditValueChanged(index, text); });
                       });
    TMainForm::connect(delegate, &TFieldGridDelegate::editFinished, &mainForm(),
                       [this](const QModelIndex &index, const QString &text) {
                           mainForm().guard([&] { tlFieldsEdited(index, text); });
                       });
    TMainForm::connect(
        delegate, &TBandedGridDelegate::buttonClicked, &mainForm(),
        [this](const QModelIndex &index) {
            mainForm().guard([&] {
                if (index.column() == FieldGridIndex(QStringLiteral("colCaption")))
                    colCaptionPropertiesButtonClick();
                else if (index.column() == FieldGridIndex(QStringLiteral("colTitle")))
                    colTitlePropertiesButtonClick();
                else if (index.column() == FieldGridIndex(QStringLiteral("colDetailReport")))
                    colDetailReportPropertiesButtonClick();
            });
        });
    TMainForm::connect(tlFields, &TBandedTreeGrid::cellMouseUp, &mainForm(),
                       [this](const QModelIndex &index, const QString &name) {
                           mainForm().guard([&] { tlFieldsMouseUp(index, name); });
                       });
    TMainForm::connect(tlFields->selectionModel(), &QItemSelectionModel::currentChanged,
                       &mainForm(),
                       [this](const QModelIndex &current, const QModelIndex &previous) {
                           mainForm().guard([&] {
                               // The column is compared with the one last handled, not with the
                               // previous index, so the selection mode always follows
                               // m_fieldGridColumn.
                               if (current.isValid() && current.column() != m_fieldGridColumn)
                                   tlFieldsFocusedColumnChanged(current.column());
                               // An invalid previous index has row -1, so the first row to get the
                               // focus counts as a change too.
                               if (current.isValid() && current.row() != previous.row())
                                   tlFieldsFocusedNodeChanged(current);
                           });
                       });
}

void TMainFormFields::applyFieldGridLayout(bool reportMode)
{
    // Remembered so that a tick in the header menu can lay the columns out again in the same mode.
    m_fieldGridReportMode = reportMode;
    const Fields::TFieldGridLayout layout = Fields::fieldGridLayout(reportMode);
    QStringList bands;
    for (const QString &caption : layout.bandCaptions)
        bands.append(caption);
    QList<TBandedColumn> columns;
    int place = 0;
    int lastBand = -1;
    for (const Fields::TFieldGridColumn &definition : Fields::fieldGridColumns()) {
        // The place counts from 1 within a band: bands 0, 0, 1, 1, 1 give places 1, 2, 1, 2, 3.
        // This needs the definitions of a band to stand together; a band that came back later
        // would start at 1 again.
        place = definition.band == lastBand ? place + 1 : 1;
        lastBand = definition.band;
        TBandedColumn column(definition.name, bands.at(definition.band), place, definition.caption,
                             bandedEditorOf(definition.editor));
        // Some columns belong to a mode and show only when the layout says so, whatever their band
        // does.
        const bool modeColumn = std::find(layout.modeColumns.begin(), layout.modeColumns.end(),
                                          definition.column) != layout.modeColumns.end();
        // A column hidden at start is shown once the user asks for it in the header menu.
        const QAction *shown = FieldGridPopupMenu ? FieldGridPopupMenu->findChild<QAction *>(
                                                        definition.name + QStringLiteral("Shown"))
                                                  : nullptr;
        const bool hiddenByUser = definition.hiddenAtStart && !(shown && shown->isChecked());
        // Any one of three reasons hides a column: it starts hidden and has no tick, its band is
        // off, or it is a mode column while those are off. A tick therefore lifts only the first
        // reason.
        column.hidden = hiddenByUser || !layout.bandVisible[definition.band] ||
                        (modeColumn && !layout.modeColumnsVisible);
        // A check cell that does not apply to the field is empty, drawn as an inactive box.
        column.emptyInactive = definition.editor == Fields::TColumnEditor::CheckBox;
        // This one caption depends on the mode, so it comes from the layout and not from the
        // column's definition.
        if (definition.column == C::colList)
            column.caption = layout.listColumnCaption;
        column.items = definition.items;
        column.minimum = definition.spinMinimum;
        column.maximum = definition.spinMaximum;
        columns.append(column);
    }
    tlFields->setColumns(bands, columns);
}

QStringList TMainFormFields::fieldGridEditorItems(const QModelIndex &index) const
{
    const int column = index.column();
    // This list comes from the program settings through LoadAutoUpdateValueList, which runs when a
    // row or this column gets the focus.
    if (column == FieldGridIndex(QStringLiteral("colAutoUpdateValue")))
        return m_autoUpdateValueItems;
    const bool first = column == FieldGridIndex(QStringLiteral("colSearchOperator"));
    if (first || column == FieldGridIndex(QStringLiteral("colSearchOperator2"))) {
        // The editor opens before the row's focus handler runs: the lists come from the row.
        const KTVFieldPtr field = fieldOfRow(index.row());
        if (!field)
            return {};
        const Fields::SearchOperatorLists lists = Fields::LoadSearchOperators(*field);
        return first ? lists.operators : lists.operators2;
    }
    if (column >= 0 && column < Fields::fieldGridColumnCount)
        return Fields::fieldGridColumns().at(std::size_t(column)).items;
    return {};
}

void TMainFormFields::UpdateFieldGridIndexes()
{
    // May be the first call that needs the grid, so it builds it when necessary.
    ensureFieldGrid();
    m_fieldGridIndexes.clear();
    // Filled in definition order, because FieldGridIndex looks a column up by its place in the
    // definitions.
    for (const Fields::TFieldGridColumn &definition : Fields::fieldGridColumns())
        m_fieldGridIndexes.append(tlFields->columnIndex(definition.name));
    // Called last when the stored window layout is back: the panels return to their pane.
    placeFieldPanels();
}

int TMainFormFields::FieldGridIndex(const QString &columnName) const
{
    const auto column = Fields::fieldGridColumnByName(columnName);
    // An unknown name gives -1. The model has no item there, so fieldCell answers with empty text
    // and setFieldCell does nothing.
    if (!column)
        return -1;
    const int index = col(*column);
    // Until UpdateFieldGridIndexes has filled the list, the definition order stands in for the
    // grid order.
    return index < m_fieldGridIndexes.size() ? m_fieldGridIndexes.at(index) : index;
}

// ---- cells and rows

QString TMainFormFields::fieldCell(int row, int column) const
{
    // A cell without an item reads as empty text, so callers cannot tell it from a cell that was
    // cleared.
    const QStandardItem *item = m_fieldGridModel->item(row, column);
    return item ? item->text() : QString();
}

void TMainFormFields::setFieldCell(int row, int column, const QString &text)
{
    QStandardItem *item = m_fieldGridModel->item(row, column);
    // A row or column of -1 has no item and is ignored, so the result of fieldRowByName can be
    // passed on without a check.
    if (item && item->text() != text)
        item->setText(text);
}

QString TMainFormFields::fieldRowName(int row) const
{
    return fieldCell(row, FieldGridIndex(QStringLiteral("colFieldName")));
}

int TMainFormFields::fieldRowByName(const QString &name) const
{
    const int nameColumn = FieldGridIndex(QStringLiteral("colFieldName"));
    for (int row = 0; row < m_fieldGridModel->rowCount(); ++row) {
        // Names differing only in case count as the same field, and the first such row wins.
        if (fieldCell(row, nameColumn).compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

KTVFieldPtr TMainFormFields::fieldOfRow(int row) const
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    // Row numbers may come from an invalid index, where the row is -1, so the range is checked
    // before the name is read.
    if (!table || row < 0 || row >= m_fieldGridModel->rowCount())
        return nullptr;
    return table->Fields()->ItemByName(fieldRowName(row));
}

void TMainFormFields::setFieldRowImage(int row, int image)
{
    QStandardItem *item =
        m_fieldGridModel->item(row, FieldGridIndex(QStringLiteral("colFieldName")));
    // A row that already has this image returns here, so a refresh replaces an icon only where the
    // key state changed.
    if (!item || item->data(RoleRowImage).toInt() == image)
        return;
    // Both images of a row: the field's own and, when selected, the same.
    static const QIcon field = Icons::image(Fields::fieldImageIndex);
    // Static like the icon above: each picture is fetched once and shared by the rows.
    static const QIcon key = Icons::image(Fields::primaryKeyFieldImageIndex);
    item->setData(image, RoleRowImage);
    item->setIcon(image == Fields::primaryKeyFieldImageIndex ? key : field);
}

// Works in two stages: all texts are first gathered in definition order, then copied into the
// items at their grid positions. A row number at or past the end appends a row; a smaller one
// updates the row in place.
void TMainFormFields::fillFieldRow(int row, const KTVTablePtr &table, const KTVFieldPtr &field)
{
    const Fields::TDatabaseFlavour flavour{mainForm().IsMySQL(), mainForm().IsPostgreSQL()};
    const Fields::TFieldTypeFacts facts = typeFacts(*field);
    const int adoType = field->AdoType();
    const bool updatable = Fields::IsUpdatableField(*field);
    const bool searchable = Fields::IsSearchableType(adoType);
    const bool key = IsPrimaryKeyField(field, nullptr);
    const auto &columns = Fields::fieldGridColumns();

    QStringList cells(Fields::fieldGridColumnCount);
    // First pass: check columns take "True" or "False" and other columns their model property, as
    // far as they have one that is written back. The assignments after the loop then replace the
    // texts that need a rule of their own.
    for (const Fields::TFieldGridColumn &definition : columns) {
        QString &cell = cells[col(definition.column)];
        if (definition.editor == Fields::TColumnEditor::CheckBox)
            cell = boolCell(*field, definition.modelProperty);
        else if (!definition.modelProperty.isEmpty() &&
                 definition.writeBack != Fields::TWriteBack::Never)
            cell = propertyText(*field, definition.modelProperty);
    }
    cells[col(C::colFieldName)] = field->Name();
    cells[col(C::colDataType)] = Fields::dataTypeText(facts, flavour);
    cells[col(C::colSize)] = Fields::sizeText(facts, flavour);
    // In a custom view the column shows the SQL of the custom field; in other tables it shows the
    // field's expression.
    cells[col(C::colExpression)] = table->TblType() == QLatin1String("CUSTOMVIEW")
                                       ? field->CustomFieldSql()
                                       : field->Expression();
    cells[col(C::colPrimaryKey)] = Fields::primaryKeyCellText(key, facts, flavour);
    cells[col(C::colPageNo)] = QString::number(field->PageNo());
    cells[col(C::colEditTag)] = Fields::editTagCellText(field->EditTag());
    cells[col(C::colViewTag)] = Fields::viewTagCellText(field->ViewTag());
    cells[col(C::colEdit)] =
        Fields::editCellText(field->ShowOnEdit(), updatable, field->NotUpdatable());
    cells[col(C::colAdd)] = Fields::updatableCellText(field->ShowOnAdd(), updatable);
    cells[col(C::colMultiUpdate)] = Fields::updatableCellText(field->MultiUpdate(), updatable);
    // Must come after the fills above, because it empties what they wrote. An empty check cell is
    // the sign that the column does not apply to this field.
    if (!searchable) {
        for (C search :
             {C::colQuickSearch, C::colSearch, C::colExtendedSearch, C::colSearchOperator,
              C::colSearchOperator2, C::colSearchDefaultValue, C::colSearchDefaultValue2})
            cells[col(search)].clear();
    } else {
        if (!Fields::quickSearchApplies(adoType))
            cells[col(C::colQuickSearch)].clear();
        // A crosstab's summary field and a field outside the crosstab have no tick for search,
        // though their type could be searched.
        if (Reports::IsCrosstabSummaryField(*table, *field) ||
            Reports::IsNotCrosstabField(*table, *field))
            cells[col(C::colSearch)].clear();
    }

    // A new row is appended whole, which is much cheaper than filling an empty one cell by cell.
    const bool newRow = row >= m_fieldGridModel->rowCount();
    // Indexed by grid position, not definition order, so appendRow puts each item under its own
    // column.
    QList<QStandardItem *> items(Fields::fieldGridColumnCount, nullptr);
    for (const Fields::TFieldGridColumn &definition : columns) {
        const int column = FieldGridIndex(definition.name);
        QStandardItem *item = newRow ? new QStandardItem : m_fieldGridModel->item(row, column);
        if (newRow)
            items[column] = item;
        const QString &text = cells[col(definition.column)];
        if (item->text() != text)
            item->setText(text);
        bool editable = cellEditable(definition);
        // For the two operator columns the field's type decides, not the column's definition.
        // tlFieldsFocusedNodeChanged applies the same rule again when the row gets the focus.
        if (definition.column == C::colSearchOperator || definition.column == C::colSearchOperator2)
            editable = searchable;
        if (item->isEditable() != editable)
            item->setEditable(editable);
    }
    if (newRow)
        m_fieldGridModel->appendRow(items);
    // Comes after appendRow, since setFieldRowImage looks the name cell up in the model.
    setFieldRowImage(row, key ? Fields::primaryKeyFieldImageIndex : Fields::fieldImageIndex);
}

void TMainFormFields::fillUnsupportedRow(QTreeWidgetItem *item, const KTVFieldPtr &field)
{
    const Fields::TDatabaseFlavour flavour{mainForm().IsMySQL(), mainForm().IsPostgreSQL()};
    item->setText(0, field->Name());
    item->setText(1, Fields::unsupportedDataTypeText(typeFacts(*field), flavour));
    item->setText(2, Fields::unsupportedSizeText(field->Size()));
    item->setIcon(0, Icons::image(Fields::fieldImageIndex));
}

// ---- loading

void TMainFormFields::LoadFieldGrid(const QString &tableName, bool clear)
{
    ensureFieldGrid();
    const KTVDatabasePtr db = mainForm().objectTree()->current.database();
    if (!db)
        return;
    // The table must be made current first, because GetCurrentTable and the handlers that run
    // later all work from the current one.
    db->Tables()->SetCurrent(tableName);
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!table)
        return;
    // With clear, all rows are built anew; without it, existing rows are updated in place, found
    // by field name, and the focus can stay where it is.
    if (clear) {
        m_fieldGridModel->removeRows(0, m_fieldGridModel->rowCount());
        UnSupFieldGrid->clear();
    }
    const KTVFieldsPtr fields = table->Fields();
    {
        // Painting stays off while the rows are rebuilt, and comes back on every path.
        const TUpdatesOff painting(tlFields);
        // The mode is applied before the rows are filled, since it depends on the table just made
        // current.
        applyFieldGridLayout(Reports::isFieldGridReportMode(*table));
        TBookmarkScope bookmark(mainForm().objectTree()->current);
        const int count = fields->Count();
        for (int i = 1; i <= count; ++i) {
            const KTVFieldPtr field = fields->Item(i);
            if (!field)
                continue;
            if (!field->Supported()) {
                QTreeWidgetItem *item =
                    clear ? nullptr
                          : FindTreeListNodeByText(UnSupFieldGrid, field->Name(), nullptr);
                // Without clear, the field's existing entry is reused; a new one is made only when
                // the search found none.
                if (!item)
                    item = new QTreeWidgetItem(UnSupFieldGrid);
                fillUnsupportedRow(item, field);
                continue;
            }
            // A field that has no row yet (a refresh after the object changed) gets one.
            const int row = clear ? -1 : fieldRowByName(field->Name());
            // Passing the row count as the row number makes fillFieldRow append.
            fillFieldRow(row < 0 ? m_fieldGridModel->rowCount() : row, table, field);
        }
    }
    if (m_fieldGridModel->rowCount() > 0) {
        // After a refresh the focus is still there, so no focus signal comes and the panel is
        // shown again directly. After a rebuild there is none, and focusing the first name cell
        // sets off the focus handlers.
        if (tlFields->currentIndex().isValid())
            ReShowTab();
        else
            tlFields->setCurrentIndex(
                m_fieldGridModel->index(0, FieldGridIndex(QStringLiteral("colFieldName"))));
    }
    // With no fields no row gets the focus, so the status bar that the focus handler would update
    // is updated here.
    if (fields->Count() == 0)
        mainForm().UpdateStatusBar(false);
    if (mainForm().PageControl1 && mainForm().PageControl1->currentWidget() == mainForm().TabCharts)
        mainForm().LoadCharts();
}

// ---- value changes and finished edits

void TMainFormFields::tlFieldsEditValueChanged(const QModelIndex &index, const QString &text)
{
    // Goes by the column's name, so the switch below does not depend on the position of the column
    // in the grid.
    const auto column = Fields::fieldGridColumnByName(tlFields->columnName(index.column()));
    if (!column)
        return;
    // The value goes to the current field, not to a field looked up from index. The two agree
    // because tlFieldsFocusedNodeChanged makes the focused row's field current.
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!field)
        return;
    // Edit tag, view tag and aggregate have rules of their own and go to their handlers. Plain
    // columns are written by property name, and columns not named here are ignored.
    switch (*column) {
    case C::colEditTag:
        colEditTagPropertiesCloseUp(text);
        return;
    case C::colViewTag:
        colViewTagPropertiesCloseUp(text);
        return;
    case C::colAggregate:
        colAggregatePropertiesCloseUp(text);
        return;
    case C::colPageNo:
        // Text that is not a number becomes page 0, as toInt returns 0 on failure.
        field->SetPageNo(text.toInt());
        return;
    case C::colCaption:
    case C::colTitle:
    case C::colDefaultValue:
    case C::colWidth:
    case C::colSearchOperator:
    case C::colSearchOperator2:
    case C::colAutoUpdateValue:
    case C::colSearchDefaultValue:
    case C::colSearchDefaultValue2:
        field->SetProperty(Fields::fieldGridColumn(*column).modelProperty, text);
        return;
    default:
        return;
    }
}

void TMainFormFields::tlFieldsEdited(const QModelIndex &index, const QString &text)
{
    const QString name = tlFields->columnName(index.column());
    // Each default-value column has its own message number, so hiding one hint leaves the others
    // in place.
    if (name == QLatin1String("colDefaultValue"))
        ShowExpressionHint(text, 10);
    else if (name == QLatin1String("colSearchDefaultValue"))
        ShowExpressionHint(text, 44);
    else if (name == QLatin1String("colSearchDefaultValue2"))
        ShowExpressionHint(text, 45);
}

void TMainFormFields::ShowExpressionHint(const QString &value, int id)
{
    // The same number picks the hint's text and the message that the user can switch off.
    if (Fields::expressionHintApplies(value))
        mainForm().ShowAgainMessage(id, mtInformation, Fields::expressionHintText(id));
}

// ---- drop-down closes

void TMainFormFields::colAggregatePropertiesCloseUp(const QString &value)
{
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!field)
        return;
    // The value is stored before it is checked, so an aggregate that does not suit the type is
    // reported but kept. The edit tag works the other way round and stores nothing when refused.
    field->SetAggregate(value);
    if (!Fields::aggregateApplies(value, field->AdoType()))
        showBox(Fields::aggregateNotApplicableMessage(value, field->Name()), mtError);
}

void TMainFormFields::colAutoUpdateValuePropertiesCloseUp(const QString &value)
{
    if (const KTVFieldPtr field = mainForm().GetCurrentField())
        field->SetAutoUpdateValue(value);
}

void TMainFormFields::colViewTagPropertiesCloseUp(const QString &value)
{
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!field)
        return;
    field->SetViewTag(value);
    SyncTagToolbar(value, true);
}

void TMainFormFields::colEditTagPropertiesCloseUp(const QString &value)
{
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!field)
        return;
    Fields::TEditTagFacts facts;
    facts.adoType = field->AdoType();
    facts.updatable = Fields::IsUpdatableField(*field);
    facts.onEditPage = field->ShowOnEdit();
    // The folder counts as missing only when neither the project nor the field names one; having
    // no project counts as having no project folder.
    facts.uploadFoldersEmpty =
        (!mainForm().PROJECT() || mainForm().PROJECT()->UploadFolder().isEmpty()) &&
        field->UploadFolder().isEmpty();
    const Fields::TEditTagDecision decision = Fields::decideEditTag(value, facts);
    const int row = fieldRowByName(field->Name());
    // A refusal returns before anything has been written to the field, so its old tag is still
    // there to be put back into the cell.
    if (!decision.accepted) {
        // The cell shows again what the model holds.
        setFieldCell(row, FieldGridIndex(QStringLiteral("colEditTag")),
                     Fields::editTagCellText(field->EditTag()));
        showBox(Fields::editTagNotApplicableMessage(value, field->Name()), mtError);
        return;
    }
    if (decision.warnNotUpdatable)
        mainForm().ShowAgainMessage(Fields::notUpdatableEditTagMessageId, mtWarning,
                                    Fields::notUpdatableEditTagMessage());
    if (decision.ownFileNameField)
        field->SetFileNameField(field->Name());
    if (decision.remindUploadFolder)
        mainForm().ShowAgainMessage(Fields::uploadFolderMessageId, mtWarning,
                                    Fields::uploadFolderReminder());
    // The model holds what editTagModelValue makes of the choice, while the cell keeps the text as
    // chosen. Reading back goes through editTagCellText, so the two conversions must stay a pair.
    field->SetEditTag(Fields::editTagModelValue(value));
    setFieldCell(row, FieldGridIndex(QStringLiteral("colEditTag")), value);
    SyncTagToolbar(value, true);
}

// ---- buttons of cells

void TMainFormFields::colCaptionPropertiesButtonClick()
{
    ShowPropertyEditor(Fields::fieldGridColumn(C::colCaption).propertyEditorKind);
}

void TMainFormFields::colTitlePropertiesButtonClick()
{
    ShowPropertyEditor(Fields::fieldGridColumn(C::colTitle).propertyEditorKind);
}

void TMainFormFields::ShowPropertyEditor(int kind)
{
    // The editor itself: settings/MainFormCaptions.cpp.
    mainForm().OpenPropertyEditor(kind);
}

void TMainFormFields::colDetailReportPropertiesButtonClick()
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    // The field is asked for only when there is a table, so the single null check below covers
    // both pointers.
    const KTVFieldPtr field = table ? mainForm().GetCurrentField() : nullptr;
    if (!field)
        return;
    // A field qualifies as a detail summary field or as a crosstab field; being either one is
    // enough.
    if (!Reports::IsDetailSummaryField(*table, *field) &&
        !Reports::IsCrosstabField(*table, *field)) {
        showBox(QStringLiteral("This field cannot have detail report."), mtInformation);
        return;
    }
    TBookmarkScope bookmark(mainForm().objectTree()->current);
    TfrmDrillDown dialog(&mainForm());
    dialog.DetailReport = field->DetailReport();
    dialog.SourceFields = field->DrilldownSourceFields();
    dialog.TargetFields = field->DrilldownTargetFields();
    // Cancelling returns before the first write, so the field and both reports stay as they were.
    if (!dialog.Execute())
        return;
    // Read before the setters below overwrite them, since releaseDrillDownTargets needs the old
    // values.
    const QString oldReport = field->DetailReport();
    const QString oldTargets = field->DrilldownTargetFields();
    field->SetDetailReport(dialog.DetailReport);
    // These stay empty when no report was chosen, so removing the report also clears its source
    // and target fields.
    QString sources;
    QString targets;
    if (!field->DetailReport().isEmpty()) {
        sources = dialog.SourceFields;
        targets = dialog.TargetFields;
        const KTVTablePtr report =
            mainForm().objectTree()->current.database()->Tables()->ItemByName(
                field->DetailReport());
        if (report) {
            // The chosen report is switched on for generation, and its icons are refreshed to show
            // that.
            report->SetTblGen(true);
            mainForm().RefreshGenerateStateIcons(report->TblName());
            // Targets are joined by "||": "A||B" marks fields A and B of the report as parameters.
            // Empty parts and names the report lacks are skipped.
            for (const QString &name : targets.split(QStringLiteral("||"), Qt::SkipEmptyParts)) {
                if (const KTVFieldPtr target = report->Fields()->ItemByName(name))
                    target->SetDrilldownParameter(true);
            }
        }
    }
    field->SetDrilldownSourceFields(sources);
    field->SetDrilldownTargetFields(targets);
    // Runs last with the old values, when the field already holds its new report and targets.
    Reports::releaseDrillDownTargets(*mainForm().objectTree()->current.database(), oldReport,
                                     oldTargets);
    const int row = fieldRowByName(field->Name());
    setFieldCell(row, FieldGridIndex(QStringLiteral("colDetailReport")), field->DetailReport());
}

// ---- focus

void TMainFormFields::tlFieldsFocusedNodeChanged(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    ++m_focusedNodeChanges;
    const QString name = fieldRowName(current.row());
    // Must come before the calls below: GetCurrentField returns this row's field only once it is
    // the current one.
    if (const KTVTablePtr table = mainForm().GetCurrentTable())
        table->Fields()->SetCurrent(name);
    mainForm().UpdateStatusBar(false);
    LoadAutoUpdateValueList();
    if (const KTVFieldPtr field = mainForm().GetCurrentField()) {
        const bool searchable = Fields::IsSearchableType(field->AdoType());
        // The operator cells are locked or unlocked again here, so the row follows the field's
        // type even if that changed since the row was filled.
        for (const char *column : {"colSearchOperator", "colSearchOperator2"}) {
            if (QStandardItem *item = m_fieldGridModel->item(
                    current.row(), FieldGridIndex(QString::fromLatin1(column))))
                item->setEditable(searchable);
        }
        LoadSearchOperators(field);
        SyncTagToolbars();
    }
    // The tree follows last, when the current field and the lists have been updated.
    selectFieldNode(name);
}

void TMainFormFields::selectFieldNode(const QString &fieldName)
{
    // The tree follows the grid without handling its own selection change. While the grids
    // load for a tree selection, the grid's first row must not pull the tree onto a field.
    if (mainForm().GridsBusy())
        return;
    const QSignalBlocker quiet(mainForm().TreeView1());
    try {
        QTreeWidgetItem *objectNode =
            mainForm().FindObjectNode(mainForm().GetCurrentTable(), false);
        if (objectNode)
            FindTreeNodeByText(mainForm().TreeView1(), objectNode, fieldName, true);
    } catch (...) {
        // The tree is only kept in step; a node it lacks is no error.
    }
}

void TMainFormFields::tlFieldsFocusedColumnChanged(int column)
{
    // Remembered so that the selection handler can tell whether the next focus change is a change
    // of column.
    m_fieldGridColumn = column;
    // Several rows can be selected only from the name column, the same column a drag must start
    // in. In the other columns one selection at a time keeps edits and ticks to a single cell.
    tlFields->setSelectionMode(column == FieldGridIndex(QStringLiteral("colFieldName"))
                                   ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
    if (column == FieldGridIndex(QStringLiteral("colAutoUpdateValue")))
        LoadAutoUpdateValueList();
}

void TMainFormFields::LoadAutoUpdateValueList()
{
    ensureFieldGrid();
    // Read from the settings on each call, so a value added to the stored list appears the next
    // time a row gets the focus.
    m_autoUpdateValueItems = Fields::LoadAutoUpdateValueList(TSettingsStore::program());
}

void TMainFormFields::LoadSearchOperators(const KTVFieldPtr &field)
{
    // Emptied first, so that neither a null field nor a failing load leaves the previous field's
    // operators behind.
    m_searchOperatorItems.clear();
    m_searchOperator2Items.clear();
    if (!field)
        return;
    try {
        const Fields::SearchOperatorLists lists = Fields::LoadSearchOperators(*field);
        m_searchOperatorItems = lists.operators;
        m_searchOperator2Items = lists.operators2;
    } catch (...) {
        // A failing model call leaves the lists as far as they were filled.
    }
}

// ---- check-box cells

void TMainFormFields::tlFieldsMouseUp(const QModelIndex &index, const QString &columnName)
{
    const auto column = Fields::fieldGridColumnByName(columnName);
    // The signal comes for clicks in all columns; only those with a check box go on.
    if (!index.isValid() || !column ||
        Fields::fieldGridColumn(*column).editor != Fields::TColumnEditor::CheckBox)
        return;
    const KTVDatabasePtr db = mainForm().objectTree()->current.database();
    const KTVTablePtr table = db ? db->TableByName(db->Tables()->CurrentName()) : nullptr;
    if (!table)
        return;
    // The focused row decides, and the row of the click is used only when nothing has the focus.
    const int row =
        tlFields->currentIndex().isValid() ? tlFields->currentIndex().row() : index.row();
    const KTVFieldPtr field = table->Fields()->ItemByName(fieldRowName(row));
    mainForm().UpdateStatusBar(false);
    if (!field)
        return;
    // The rule only decides and changes nothing. Of its outcomes, only Toggle goes on past the
    // switch; the others finish inside it.
    const Fields::TCheckClick click =
        Fields::checkClickRule(*column, checkFacts(*table, *field), mainForm().IsMySQL());
    const int cellColumn = FieldGridIndex(columnName);
    switch (click.outcome) {
    case Fields::TCheckClickOutcome::Nothing:
        return;
    case Fields::TCheckClickOutcome::Refuse:
        mainForm().ShowAgainMessage(click.messageId, mtError,
                                    Fields::showAgainText(click.messageId));
        return;
    case Fields::TCheckClickOutcome::EditReport:
        mainForm().dxBarBtnEditReportClick();
        return;
    case Fields::TCheckClickOutcome::PrimaryKeySteps:
        primaryKeyClick(row, table, field);
        return;
    case Fields::TCheckClickOutcome::Toggle:
        break;
    }
    // Only a cell that says "False" is switched on; any other text is switched off.
    const bool on = fieldCell(row, cellColumn) == QLatin1String("False");
    setFieldCell(row, cellColumn, BoolToText(on));
    field->SetProperty(Fields::checkColumnProperty(*column), on);
    // The notice comes after the change and does not stop it; it depends on the column, the
    // table's type and the new state.
    if (Fields::needsViewNotice(*column, table->TblType(), on))
        mainForm().ShowAgainMessage(Fields::viewNoticeMessageId, mtInformation,
                                    Fields::showAgainText(Fields::viewNoticeMessageId));
    // The extended search tick also affects what the field's panels show, so they are brought up
    // again.
    if (*column == C::colExtendedSearch)
        ShowFieldProperties();
}

void TMainFormFields::primaryKeyClick(int row, const KTVTablePtr &table, const KTVFieldPtr &field)
{
    const int keyColumn = FieldGridIndex(QStringLiteral("colPrimaryKey"));
    const QString name = field->Name();
    // The key state is kept in five places: the table's key list, the field's flag, the cell, the
    // row's icon and the tree node's icon. Both branches must update all five.
    if (fieldCell(row, keyColumn) == QLatin1String("False")) {
        mainForm().ShowAgainMessage(Fields::uniqueKeyMessageId, mtWarning,
                                    Fields::showAgainText(Fields::uniqueKeyMessageId));
        AddToKeyList(table, name);
        field->SetIsPrimaryKey(true);
        setFieldCell(row, keyColumn, BoolToText(true));
        setFieldRowImage(row, Fields::primaryKeyFieldImageIndex);
        setFieldNodeImage(table, name, Fields::primaryKeyFieldImageIndex);
    } else {
        bool otherKey = false;
        // Looks for another row ticked as key and stops at the first. The loop reads the cells,
        // not the model, so they must be up to date.
        for (int other = 0; other < m_fieldGridModel->rowCount() && !otherKey; ++other)
            otherKey = other != row && fieldCell(other, keyColumn) == QLatin1String("True");
        // Taking away the last key brings a warning, but the key is removed all the same.
        if (!otherKey)
            mainForm().ShowAgainMessage(Fields::noKeyMessageId, mtWarning,
                                        Fields::showAgainText(Fields::noKeyMessageId));
        RemoveFromKeyList(table, name);
        field->SetIsPrimaryKey(false);
        setFieldCell(row, keyColumn, BoolToText(false));
        setFieldRowImage(row, Fields::fieldImageIndex);
        setFieldNodeImage(table, name, Fields::fieldImageIndex);
    }
    mainForm().UpdateStatusBar(false);
}

void TMainFormFields::setFieldNodeImage(const KTVTablePtr &table, const QString &fieldName,
                                        int image)
{
    try {
        QTreeWidgetItem *objectNode = mainForm().FindObjectNode(table, false);
        QTreeWidgetItem *node =
            objectNode ? FindTreeNodeByText(mainForm().TreeView1(), objectNode, fieldName, false)
                       : nullptr;
        // The node can be missing, for example when the object is not in the tree; the key change
        // stands without it.
        if (node) {
            node->setData(0, ObjectTree::RoleImage, image);
            node->setIcon(0, Icons::image(image));
        }
    } catch (...) {
        // The tree's image is only kept in step; the key itself has been changed.
    }
}

namespace {

QStringList keyList(const KTVTable &table)
{
    QStringList names;
    // "ID, Name" gives "ID" and "Name": empty parts are dropped and the blanks around each name
    // are trimmed.
    for (const QString &name : table.PrimaryKey().split(QLatin1Char(','), Qt::SkipEmptyParts))
        names.append(name.trimmed());
    return names;
}

// Ignores case like fieldRowByName, so a key stored as "id" is found for the field "ID".
qsizetype keyIndex(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

void TMainFormFields::AddToKeyList(const KTVTablePtr &table, const QString &fieldName)
{
    if (!table)
        return;
    QStringList names = keyList(*table);
    // A name already in the list is not added twice, and the stored text is left exactly as it
    // was.
    if (keyIndex(names, fieldName) >= 0)
        return;
    names.append(fieldName);
    // Writing the list back also drops blanks and empty parts: "A, B" with C added becomes
    // "A,B,C".
    table->SetPrimaryKey(names.join(QLatin1Char(',')));
}

void TMainFormFields::RemoveFromKeyList(const KTVTablePtr &table, const QString &fieldName)
{
    if (!table)
        return;
    QStringList names = keyList(*table);
    const qsizetype found = keyIndex(names, fieldName);
    // A name that is not in the list changes nothing, so the stored text keeps its spacing.
    if (found < 0)
        return;
    names.removeAt(found);
    table->SetPrimaryKey(names.join(QLatin1Char(',')));
}

void TMainFormFields::FieldGridSetAll(bool value)
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const QModelIndex focused = tlFields->currentIndex();
    const auto column = Fields::fieldGridColumnByName(tlFields->columnName(focused.column()));
    // Columns without a check property end here, so Select all can never write to a text or number
    // column.
    if (!table || !column || Fields::checkColumnProperty(*column).isEmpty())
        return;
    const QString property = Fields::checkColumnProperty(*column);
    const int cellColumn = focused.column();
    {
        TBookmarkScope bookmark(mainForm().objectTree()->current);
        // Painting stays off while the rows are rebuilt, and comes back on every path.
        const TUpdatesOff painting(tlFields);
        for (int row = 0; row < m_fieldGridModel->rowCount(); ++row) {
            const KTVFieldPtr field = table->Fields()->ItemByName(fieldRowName(row));
            if (!field)
                continue;
            // Where the column does not apply to a field, the cell is emptied and the model keeps
            // its value; only the others take the new state in both places.
            if (!Fields::setAllApplies(*column, checkFacts(*table, *field))) {
                setFieldCell(row, cellColumn, QString());
                continue;
            }
            setFieldCell(row, cellColumn, BoolToText(value));
            field->SetProperty(property, value);
        }
    }
    tlFields->setCurrentIndex(focused);
}

// ---- header menu and column widths

void TMainFormFields::FieldGridPopupMenuPopup(int column)
{
    // The clicked column takes the focus, in the focused row or else in row 0, because Select all
    // and Best fit work on the focused column.
    if (column >= 0 && m_fieldGridModel->rowCount() > 0) {
        const int row = tlFields->currentIndex().isValid() ? tlFields->currentIndex().row() : 0;
        tlFields->setCurrentIndex(m_fieldGridModel->index(row, column));
    }
    // An empty grid has no focused cell, so the clicked column itself decides which commands are
    // enabled.
    const int focusedColumn =
        tlFields->currentIndex().isValid() ? tlFields->currentIndex().column() : column;
    const auto focused = Fields::fieldGridColumnByName(tlFields->columnName(focusedColumn));
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const bool crosstab = table && Reports::IsCrosstabReport(*table);
    // In a crosstab report fewer columns may be set as a whole, so the kind of table is part of
    // the rule.
    const bool selectable = focused && Fields::selectAllEnabled(*focused, crosstab);
    for (const QString &name :
         {QStringLiteral("FieldGridSelectall"), QStringLiteral("FieldGridUnselectall")}) {
        if (QAction *command = FieldGridPopupMenu->findChild<QAction *>(name))
            command->setEnabled(selectable);
    }
    if (QAction *bestFit = FieldGridPopupMenu->findChild<QAction *>(QStringLiteral("Bestfit1")))
        bestFit->setEnabled(focused.has_value());
    // Tells the width commands which grid they work on: 1 is the fields grid and 2 the tables
    // grid.
    SetWidthCommandTag(1);
}

void TMainFormFields::Bestfit1Click()
{
    // Any tag other than 1 or 2 gives no grid, and the command then does nothing.
    TBandedTreeGrid *grid = m_widthCommandTag == 1   ? tlFields
                            : m_widthCommandTag == 2 ? mainForm().tlTables
                                                     : nullptr;
    if (grid && grid->currentIndex().isValid())
        grid->resizeColumnToContents(grid->currentIndex().column());
}

void TMainFormFields::Bestfit2Click()
{
    TBandedTreeGrid *grid = m_widthCommandTag == 1   ? tlFields
                            : m_widthCommandTag == 2 ? mainForm().tlTables
                                                     : nullptr;
    if (grid)
        grid->bestFitColumns();
}

void TMainFormFields::dxBarBtnAutoWidthClick()
{
    TBandedTreeGrid *grid = nullptr;
    switch (Fields::autoWidthGrid(m_widthCommandTag)) {
    case Fields::TAutoWidthGrid::Fields:
        grid = tlFields;
        break;
    case Fields::TAutoWidthGrid::Tables:
        grid = mainForm().tlTables;
        break;
    case Fields::TAutoWidthGrid::None:
        return;
    }
    // The tables grid may not exist yet even though the tag names it.
    if (!grid)
        return;
    // The shown columns share the visible width in the proportions they have now.
    QHeaderView *header = grid->header();
    int total = 0;
    // Hidden columns count as 0, so the shown ones fill the whole width between them.
    for (int i = 0; i < header->count(); ++i)
        total += header->isSectionHidden(i) ? 0 : header->sectionSize(i);
    const int width = grid->viewport()->width();
    // Also keeps the division below from dividing by zero when every column is hidden.
    if (total <= 0 || width <= 0)
        return;
    // Columns of 100, 200 and 100 in a width of 800 become 200, 400 and 200. Integer division
    // drops fractions: three columns of 100 in 400 become 133 each, one pixel short. The minimum
    // size can make the sum wider than the view.
    for (int i = 0; i < header->count(); ++i) {
        if (!header->isSectionHidden(i))
            header->resizeSection(
                i, std::max(header->minimumSectionSize(), header->sectionSize(i) * width / total));
    }
}

// ---- small handlers of other tabs

void TMainFormFields::cbPagerStyleChange(int itemIndex)
{
    const std::optional<int> style = Fields::pagerStyleForItemIndex(itemIndex);
    // Tests whether a style was found, not its value, so a style of 0 would be stored too. An item
    // index without a style changes nothing.
    if (style && mainForm().PROJECT())
        mainForm().PROJECT()->SetPagerStyle(*style);
}
