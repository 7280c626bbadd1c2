#include "app/MainForm.h"

#include "app/Conversions.h"
#include "app/FieldFilters.h"
#include "app/Icons.h"
#include "app/TreeSearches.h"
#include "app/qvMessageBoxDlg.h"
#include "fields/AutoUpdateValues.h"
#include "fields/DataTypes.h"
#include "fields/EditTagRule.h"
#include "fields/ExpressionHints.h"
#include "fields/FieldCells.h"
#include "fields/FieldCheckRules.h"
#include "fields/FieldGridColumns.h"
#include "fields/FieldGridDelegate.h"
#include "fields/SearchOperators.h"
#include "fields/SmallHandlers.h"
#include "objects/ObjectTreeRoles.h"
#include "objects/ObjectTreeState.h"
#include "platform/BandHeader.h"
#include "platform/BandedTreeGrid.h"
#include "platform/SettingsStore.h"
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

constexpr int RoleRowImage = Qt::UserRole + 1;

int col(C column)
{
    return Fields::fieldGridColumnIndex(column);
}

TBandedEditor bandedEditorOf(Fields::TColumnEditor editor)
{
    switch (editor) {
    case Fields::TColumnEditor::ReadOnly: return TBandedEditor::None;
    case Fields::TColumnEditor::Text: return TBandedEditor::Text;
    case Fields::TColumnEditor::TextWithGlyphButton:
    case Fields::TColumnEditor::TextWithEllipsisButton: return TBandedEditor::TextButton;
    case Fields::TColumnEditor::CheckBox: return TBandedEditor::Check;
    case Fields::TColumnEditor::SpinEdit: return TBandedEditor::Spin;
    case Fields::TColumnEditor::DropDown:
    case Fields::TColumnEditor::FixedDropDown: return TBandedEditor::Combo;
    }
    return TBandedEditor::None;
}

bool cellEditable(const Fields::TFieldGridColumn &column)
{
    return column.editor != Fields::TColumnEditor::ReadOnly
           && column.editor != Fields::TColumnEditor::CheckBox;
}

// Painting stays off while the rows are rebuilt, and comes back on every path.
class TPaintingSuspended
{
public:
    explicit TPaintingSuspended(QWidget *widget) : m_widget(widget), m_was(widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~TPaintingSuspended() { m_widget->setUpdatesEnabled(m_was); }
    TPaintingSuspended(const TPaintingSuspended &) = delete;
    TPaintingSuspended &operator=(const TPaintingSuspended &) = delete;

private:
    QWidget *m_widget;
    bool m_was;
};

QString propertyText(const KTVField &field, const QString &property)
{
    return field.Property(property).toString();
}

QString boolCell(const KTVField &field, const QString &property)
{
    return BoolToText(field.Property(property).toBool());
}

Fields::TFieldTypeFacts typeFacts(const KTVField &field)
{
    return {field.AdoType(), field.Size(), field.NativeType(), field.NativeTypeCode()};
}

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

void TMainForm::ensureFieldGrid()
{
    if (tlFields)
        return;
    tlFields = new TBandedTreeGrid(splFieldSetup);
    tlFields->setObjectName(QStringLiteral("tlFields"));
    tlFields->setRootIsDecorated(false);
    tlFields->setDragEnabled(false);
    m_fieldGridModel = new QStandardItemModel(0, Fields::fieldGridColumnCount, tlFields);
    m_fieldGridModel->setObjectName(QStringLiteral("tlFieldsModel"));
    tlFields->setModel(m_fieldGridModel);
    applyFieldGridLayout(false);
    const QSet<int> freeText{col(C::colAutoUpdateValue)};
    auto *delegate = new TFieldGridDelegate(
        tlFields, [this](const QModelIndex &index) { return fieldGridEditorItems(index); }, freeText);
    delegate->setObjectName(QStringLiteral("tlFieldsDelegate"));
    tlFields->setItemDelegate(delegate);

    // The panels' dock site below the grid; the Edit Tag and View Tag panels come there.
    auto *panels = new QWidget(splFieldSetup);
    panels->setObjectName(QStringLiteral("dsFieldPanels"));
    splFieldSetup->addWidget(tlFields);
    splFieldSetup->addWidget(panels);
    // The grid takes 40 % of the height at first; a stored divider position replaces this.
    splFieldSetup->setStretchFactor(0, 2);
    splFieldSetup->setStretchFactor(1, 3);
    splFieldSetup->setSizes({400, 600});

    UnSupFieldGrid = new QTreeWidget(TabUnsupFields);
    UnSupFieldGrid->setObjectName(QStringLiteral("UnSupFieldGrid"));
    UnSupFieldGrid->setColumnCount(3);
    UnSupFieldGrid->setHeaderLabels(Fields::unsupportedFieldGridCaptions());
    UnSupFieldGrid->setRootIsDecorated(false);
    UnSupFieldGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    UnSupFieldGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *layout = new QVBoxLayout(TabUnsupFields);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(UnSupFieldGrid);

    buildFieldGridMenu();
    connectFieldGrid();
    tlFieldsFocusedColumnChanged(0);
}

void TMainForm::buildFieldGridMenu()
{
    FieldGridPopupMenu = new QMenu(tlFields);
    FieldGridPopupMenu->setObjectName(QStringLiteral("FieldGridPopupMenu"));
    const auto add = [this](const char *name, const QString &caption, const QString &hint,
                            const std::function<void()> &handler) {
        QAction *command = FieldGridPopupMenu->addAction(caption);
        command->setObjectName(QString::fromLatin1(name));
        command->setToolTip(hint);
        connect(command, &QAction::triggered, this, [this, handler] { guard(handler); });
        return command;
    };
    add("FieldGridSelectall", tr("&Select all"), tr("Select all"), [this] { FieldGridSetAll(true); });
    add("FieldGridUnselectall", tr("&Unselect all"), tr("Unselect all"),
        [this] { FieldGridSetAll(false); });
    FieldGridPopupMenu->addSeparator();
    add("Bestfit1", tr("&Best fit column"), tr("Best fit column"), [this] { Bestfit1Click(); });
    add("Bestfit2", tr("Best &fit all columns"), tr("Best fit all columns"), [this] { Bestfit2Click(); });
    add("dxBarBtnAutoWidth", tr("&Auto width"), tr("Auto width"), [this] { dxBarBtnAutoWidthClick(); });

    QHeaderView *header = tlFields->header();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](const QPoint &at) {
        guard([&] {
            FieldGridPopupMenuPopup(header->logicalIndexAt(at));
            FieldGridPopupMenu->popup(header->mapToGlobal(at));
        });
    });
}

void TMainForm::connectFieldGrid()
{
    auto *delegate = static_cast<TFieldGridDelegate *>(tlFields->itemDelegate());
    connect(delegate, &TBandedGridDelegate::edited, this,
            [this](const QModelIndex &index, const QString &text) {
                guard([&] { tlFieldsEditValueChanged(index, text); });
            });
    connect(delegate, &TFieldGridDelegate::editFinished, this,
            [this](const QModelIndex &index, const QString &text) {
                guard([&] { tlFieldsEdited(index, text); });
            });
    connect(delegate, &TBandedGridDelegate::buttonClicked, this, [this](const QModelIndex &index) {
        guard([&] {
            if (index.column() == FieldGridIndex(QStringLiteral("colCaption")))
                colCaptionPropertiesButtonClick();
            else if (index.column() == FieldGridIndex(QStringLiteral("colTitle")))
                colTitlePropertiesButtonClick();
            else if (index.column() == FieldGridIndex(QStringLiteral("colDetailReport")))
                colDetailReportPropertiesButtonClick();
        });
    });
    connect(tlFields, &TBandedTreeGrid::cellMouseUp, this,
            [this](const QModelIndex &index, const QString &name) {
                guard([&] { tlFieldsMouseUp(index, name); });
            });
    connect(tlFields->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                guard([&] {
                    if (current.isValid() && current.column() != m_fieldGridColumn)
                        tlFieldsFocusedColumnChanged(current.column());
                    if (current.isValid() && current.row() != previous.row())
                        tlFieldsFocusedNodeChanged(current);
                });
            });
}

void TMainForm::applyFieldGridLayout(bool reportMode)
{
    m_fieldGridReportMode = reportMode;
    const Fields::TFieldGridLayout layout = Fields::fieldGridLayout(reportMode);
    QStringList bands;
    for (const QString &caption : layout.bandCaptions)
        bands.append(caption);
    QList<TBandedColumn> columns;
    int place = 0;
    int lastBand = -1;
    for (const Fields::TFieldGridColumn &definition : Fields::fieldGridColumns()) {
        place = definition.band == lastBand ? place + 1 : 1;
        lastBand = definition.band;
        TBandedColumn column(definition.name, bands.at(definition.band), place,
                             definition.caption, bandedEditorOf(definition.editor));
        const bool modeColumn = std::find(layout.modeColumns.begin(), layout.modeColumns.end(),
                                          definition.column)
                                != layout.modeColumns.end();
        column.hidden = definition.hiddenAtStart || !layout.bandVisible[definition.band]
                        || (modeColumn && !layout.modeColumnsVisible);
        if (definition.column == C::colList)
            column.caption = layout.listColumnCaption;
        column.items = definition.items;
        column.minimum = definition.spinMinimum;
        column.maximum = definition.spinMaximum;
        columns.append(column);
    }
    tlFields->setColumns(bands, columns);
}

QStringList TMainForm::fieldGridEditorItems(const QModelIndex &index) const
{
    const int column = index.column();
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

void TMainForm::UpdateFieldGridIndexes()
{
    ensureFieldGrid();
    m_fieldGridIndexes.clear();
    for (const Fields::TFieldGridColumn &definition : Fields::fieldGridColumns())
        m_fieldGridIndexes.append(tlFields->columnIndex(definition.name));
}

int TMainForm::FieldGridIndex(const QString &columnName) const
{
    const auto column = Fields::fieldGridColumnByName(columnName);
    if (!column)
        return -1;
    const int index = col(*column);
    return index < m_fieldGridIndexes.size() ? m_fieldGridIndexes.at(index) : index;
}

// ---- cells and rows

QString TMainForm::fieldCell(int row, int column) const
{
    const QStandardItem *item = m_fieldGridModel->item(row, column);
    return item ? item->text() : QString();
}

void TMainForm::setFieldCell(int row, int column, const QString &text)
{
    QStandardItem *item = m_fieldGridModel->item(row, column);
    if (item && item->text() != text)
        item->setText(text);
}

QString TMainForm::fieldRowName(int row) const
{
    return fieldCell(row, FieldGridIndex(QStringLiteral("colFieldName")));
}

int TMainForm::fieldRowByName(const QString &name) const
{
    const int nameColumn = FieldGridIndex(QStringLiteral("colFieldName"));
    for (int row = 0; row < m_fieldGridModel->rowCount(); ++row) {
        if (fieldCell(row, nameColumn).compare(name, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

KTVFieldPtr TMainForm::fieldOfRow(int row) const
{
    const KTVTablePtr table = GetCurrentTable();
    if (!table || row < 0 || row >= m_fieldGridModel->rowCount())
        return nullptr;
    return table->Fields()->ItemByName(fieldRowName(row));
}

void TMainForm::setFieldRowImage(int row, int image)
{
    QStandardItem *item = m_fieldGridModel->item(row, FieldGridIndex(QStringLiteral("colFieldName")));
    if (!item || item->data(RoleRowImage).toInt() == image)
        return;
    // Both images of a row: the field's own and, when selected, the same.
    static const QIcon field = Icons::image(Fields::fieldImageIndex);
    static const QIcon key = Icons::image(Fields::primaryKeyFieldImageIndex);
    item->setData(image, RoleRowImage);
    item->setIcon(image == Fields::primaryKeyFieldImageIndex ? key : field);
}

void TMainForm::fillFieldRow(int row, const KTVTablePtr &table, const KTVFieldPtr &field)
{
    const Fields::TDatabaseFlavour flavour{IsMySQL(), IsPostgreSQL()};
    const Fields::TFieldTypeFacts facts = typeFacts(*field);
    const int adoType = field->AdoType();
    const bool updatable = Fields::IsUpdatableField(*field);
    const bool searchable = Fields::IsSearchableType(adoType);
    const bool key = IsPrimaryKeyField(field, nullptr);
    const auto &columns = Fields::fieldGridColumns();

    QStringList cells(Fields::fieldGridColumnCount);
    for (const Fields::TFieldGridColumn &definition : columns) {
        QString &cell = cells[col(definition.column)];
        if (definition.editor == Fields::TColumnEditor::CheckBox)
            cell = boolCell(*field, definition.modelProperty);
        else if (!definition.modelProperty.isEmpty() && definition.writeBack != Fields::TWriteBack::Never)
            cell = propertyText(*field, definition.modelProperty);
    }
    cells[col(C::colFieldName)] = field->Name();
    cells[col(C::colDataType)] = Fields::dataTypeText(facts, flavour);
    cells[col(C::colSize)] = Fields::sizeText(facts, flavour);
    cells[col(C::colExpression)] = table->TblType() == QLatin1String("CUSTOMVIEW") ? field->CustomFieldSql()
                                                                                  : field->Expression();
    cells[col(C::colPrimaryKey)] = Fields::primaryKeyCellText(key, facts, flavour);
    cells[col(C::colPageNo)] = QString::number(field->PageNo());
    cells[col(C::colEditTag)] = Fields::editTagCellText(field->EditTag());
    cells[col(C::colViewTag)] = Fields::viewTagCellText(field->ViewTag());
    cells[col(C::colEdit)] = Fields::editCellText(field->ShowOnEdit(), updatable, field->NotUpdatable());
    cells[col(C::colAdd)] = Fields::updatableCellText(field->ShowOnAdd(), updatable);
    cells[col(C::colMultiUpdate)] = Fields::updatableCellText(field->MultiUpdate(), updatable);
    if (!searchable) {
        for (C search : {C::colQuickSearch, C::colSearch, C::colExtendedSearch, C::colSearchOperator,
                         C::colSearchOperator2, C::colSearchDefaultValue, C::colSearchDefaultValue2})
            cells[col(search)].clear();
    } else {
        if (!Fields::quickSearchApplies(adoType))
            cells[col(C::colQuickSearch)].clear();
        if (Reports::IsCrosstabSummaryField(*table, *field) || Reports::IsNotCrosstabField(*table, *field))
            cells[col(C::colSearch)].clear();
    }

    // A new row is appended whole, which is much cheaper than filling an empty one cell by cell.
    const bool newRow = row >= m_fieldGridModel->rowCount();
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
        if (definition.column == C::colSearchOperator || definition.column == C::colSearchOperator2)
            editable = searchable;
        if (item->isEditable() != editable)
            item->setEditable(editable);
    }
    if (newRow)
        m_fieldGridModel->appendRow(items);
    setFieldRowImage(row, key ? Fields::primaryKeyFieldImageIndex : Fields::fieldImageIndex);
}

void TMainForm::fillUnsupportedRow(QTreeWidgetItem *item, const KTVFieldPtr &field)
{
    const Fields::TDatabaseFlavour flavour{IsMySQL(), IsPostgreSQL()};
    item->setText(0, field->Name());
    item->setText(1, Fields::unsupportedDataTypeText(typeFacts(*field), flavour));
    item->setText(2, Fields::unsupportedSizeText(field->Size()));
    item->setIcon(0, Icons::image(Fields::fieldImageIndex));
}

// ---- loading

void TMainForm::LoadFieldGrid(const QString &tableName, bool clear)
{
    ensureFieldGrid();
    const KTVDatabasePtr db = objectTree()->current.database();
    if (!db)
        return;
    db->Tables()->SetCurrent(tableName);
    const KTVTablePtr table = GetCurrentTable();
    if (!table)
        return;
    if (clear) {
        m_fieldGridModel->removeRows(0, m_fieldGridModel->rowCount());
        UnSupFieldGrid->clear();
    }
    const KTVFieldsPtr fields = table->Fields();
    {
        TPaintingSuspended painting(tlFields);
        applyFieldGridLayout(Reports::isFieldGridReportMode(*table));
        TBookmarkScope bookmark(objectTree()->current);
        const int count = fields->Count();
        for (int i = 1; i <= count; ++i) {
            const KTVFieldPtr field = fields->Item(i);
            if (!field)
                continue;
            if (!field->Supported()) {
                QTreeWidgetItem *item = clear ? nullptr
                                              : FindTreeListNodeByText(UnSupFieldGrid, field->Name(), nullptr);
                if (!item)
                    item = new QTreeWidgetItem(UnSupFieldGrid);
                fillUnsupportedRow(item, field);
                continue;
            }
            // A field that has no row yet (a refresh after the object changed) gets one.
            const int row = clear ? -1 : fieldRowByName(field->Name());
            fillFieldRow(row < 0 ? m_fieldGridModel->rowCount() : row, table, field);
        }
    }
    if (m_fieldGridModel->rowCount() > 0) {
        if (tlFields->currentIndex().isValid())
            ReShowTab();
        else
            tlFields->setCurrentIndex(m_fieldGridModel->index(0, FieldGridIndex(QStringLiteral("colFieldName"))));
    }
    if (fields->Count() == 0)
        UpdateStatusBar(false);
    if (PageControl1 && PageControl1->currentWidget() == TabCharts)
        LoadCharts();
}

// ---- value changes and finished edits

void TMainForm::tlFieldsEditValueChanged(const QModelIndex &index, const QString &text)
{
    const auto column = Fields::fieldGridColumnByName(tlFields->columnName(index.column()));
    if (!column)
        return;
    const KTVFieldPtr field = GetCurrentField();
    if (!field)
        return;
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

void TMainForm::tlFieldsEdited(const QModelIndex &index, const QString &text)
{
    const QString name = tlFields->columnName(index.column());
    if (name == QLatin1String("colDefaultValue"))
        ShowExpressionHint(text, 10);
    else if (name == QLatin1String("colSearchDefaultValue"))
        ShowExpressionHint(text, 44);
    else if (name == QLatin1String("colSearchDefaultValue2"))
        ShowExpressionHint(text, 45);
}

void TMainForm::ShowExpressionHint(const QString &value, int id)
{
    if (Fields::expressionHintApplies(value))
        ShowAgainMessage(id, mtInformation, Fields::expressionHintText(id));
}

// ---- drop-down closes

void TMainForm::colAggregatePropertiesCloseUp(const QString &value)
{
    const KTVFieldPtr field = GetCurrentField();
    if (!field)
        return;
    field->SetAggregate(value);
    if (!Fields::aggregateApplies(value, field->AdoType()))
        showBox(Fields::aggregateNotApplicableMessage(value, field->Name()), mtError);
}

void TMainForm::colAutoUpdateValuePropertiesCloseUp(const QString &value)
{
    if (const KTVFieldPtr field = GetCurrentField())
        field->SetAutoUpdateValue(value);
}

void TMainForm::colViewTagPropertiesCloseUp(const QString &value)
{
    const KTVFieldPtr field = GetCurrentField();
    if (!field)
        return;
    field->SetViewTag(value);
    SyncTagToolbar(value, true);
}

void TMainForm::colEditTagPropertiesCloseUp(const QString &value)
{
    const KTVFieldPtr field = GetCurrentField();
    if (!field)
        return;
    Fields::TEditTagFacts facts;
    facts.adoType = field->AdoType();
    facts.updatable = Fields::IsUpdatableField(*field);
    facts.onEditPage = field->ShowOnEdit();
    facts.uploadFoldersEmpty = (!PROJECT() || PROJECT()->UploadFolder().isEmpty())
                               && field->UploadFolder().isEmpty();
    const Fields::TEditTagDecision decision = Fields::decideEditTag(value, facts);
    const int row = fieldRowByName(field->Name());
    if (!decision.accepted) {
        // The cell shows again what the model holds.
        setFieldCell(row, FieldGridIndex(QStringLiteral("colEditTag")), Fields::editTagCellText(field->EditTag()));
        showBox(Fields::editTagNotApplicableMessage(value, field->Name()), mtError);
        return;
    }
    if (decision.warnNotUpdatable)
        ShowAgainMessage(Fields::notUpdatableEditTagMessageId, mtWarning, Fields::notUpdatableEditTagMessage());
    if (decision.ownFileNameField)
        field->SetFileNameField(field->Name());
    if (decision.remindUploadFolder)
        ShowAgainMessage(Fields::uploadFolderMessageId, mtWarning, Fields::uploadFolderReminder());
    field->SetEditTag(Fields::editTagModelValue(value));
    setFieldCell(row, FieldGridIndex(QStringLiteral("colEditTag")), value);
    SyncTagToolbar(value, true);
}

// ---- buttons of cells

void TMainForm::colCaptionPropertiesButtonClick()
{
    ShowPropertyEditor(Fields::fieldGridColumn(C::colCaption).propertyEditorKind);
}

void TMainForm::colTitlePropertiesButtonClick()
{
    ShowPropertyEditor(Fields::fieldGridColumn(C::colTitle).propertyEditorKind);
}

void TMainForm::ShowPropertyEditor(int)
{
    showBox(tr("The multi-language property editor comes with a later version; until then the "
               "text typed in the cell is used."),
            mtInformation);
}

void TMainForm::colDetailReportPropertiesButtonClick()
{
    const KTVTablePtr table = GetCurrentTable();
    const KTVFieldPtr field = table ? GetCurrentField() : nullptr;
    if (!field)
        return;
    if (!Reports::IsDetailSummaryField(*table, *field) && !Reports::IsCrosstabField(*table, *field)) {
        showBox(QStringLiteral("This field cannot have detail report."), mtInformation);
        return;
    }
    TBookmarkScope bookmark(objectTree()->current);
    TfrmDrillDown dialog(this);
    dialog.DetailReport = field->DetailReport();
    dialog.SourceFields = field->DrilldownSourceFields();
    dialog.TargetFields = field->DrilldownTargetFields();
    if (!dialog.Execute())
        return;
    field->SetDetailReport(dialog.DetailReport);
    QString sources;
    QString targets;
    if (!field->DetailReport().isEmpty()) {
        sources = dialog.SourceFields;
        targets = dialog.TargetFields;
        const KTVTablePtr report = objectTree()->current.database()->Tables()->ItemByName(field->DetailReport());
        if (report) {
            report->SetTblGen(true);
            RefreshGenerateStateIcons(report->TblName());
            for (const QString &name : targets.split(QStringLiteral("||"), Qt::SkipEmptyParts)) {
                if (const KTVFieldPtr target = report->Fields()->ItemByName(name))
                    target->SetDrilldownParameter(true);
            }
        }
    }
    field->SetDrilldownSourceFields(sources);
    field->SetDrilldownTargetFields(targets);
    const int row = fieldRowByName(field->Name());
    setFieldCell(row, FieldGridIndex(QStringLiteral("colDetailReport")), field->DetailReport());
}

// ---- focus

void TMainForm::tlFieldsFocusedNodeChanged(const QModelIndex &current)
{
    if (!current.isValid())
        return;
    const QString name = fieldRowName(current.row());
    if (const KTVTablePtr table = GetCurrentTable())
        table->Fields()->SetCurrent(name);
    UpdateStatusBar(false);
    LoadAutoUpdateValueList();
    if (const KTVFieldPtr field = GetCurrentField()) {
        const bool searchable = Fields::IsSearchableType(field->AdoType());
        for (const char *column : {"colSearchOperator", "colSearchOperator2"}) {
            if (QStandardItem *item = m_fieldGridModel->item(current.row(), FieldGridIndex(QString::fromLatin1(column))))
                item->setEditable(searchable);
        }
        LoadSearchOperators(field);
        SyncTagToolbars();
    }
    selectFieldNode(name);
}

void TMainForm::selectFieldNode(const QString &fieldName)
{
    // The tree follows the grid without handling its own selection change.
    const QSignalBlocker quiet(TreeView1());
    try {
        QTreeWidgetItem *objectNode = FindObjectNode(GetCurrentTable(), false);
        if (objectNode)
            FindTreeNodeByText(TreeView1(), objectNode, fieldName, true);
    } catch (...) {
        // The tree is only kept in step; a node it lacks is no error.
    }
}

void TMainForm::tlFieldsFocusedColumnChanged(int column)
{
    m_fieldGridColumn = column;
    tlFields->setSelectionMode(column == FieldGridIndex(QStringLiteral("colFieldName"))
                                   ? QAbstractItemView::ExtendedSelection
                                   : QAbstractItemView::SingleSelection);
    if (column == FieldGridIndex(QStringLiteral("colAutoUpdateValue")))
        LoadAutoUpdateValueList();
}

void TMainForm::LoadAutoUpdateValueList()
{
    ensureFieldGrid();
    m_autoUpdateValueItems = Fields::LoadAutoUpdateValueList(TSettingsStore::program());
}

void TMainForm::LoadSearchOperators(const KTVFieldPtr &field)
{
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

// The Edit Tag and View Tag panels come with their own feature; until then the grid's cells
// are the only place the tags are chosen.
void TMainForm::SyncTagToolbar(const QString &, bool reshow)
{
    if (reshow)
        ReShowTab();
}

void TMainForm::SyncTagToolbars()
{
    ReShowTab();
}

void TMainForm::ReShowTab() {}

void TMainForm::ShowFieldProperties() {}

// ---- check-box cells

void TMainForm::tlFieldsMouseUp(const QModelIndex &index, const QString &columnName)
{
    const auto column = Fields::fieldGridColumnByName(columnName);
    if (!index.isValid() || !column || Fields::fieldGridColumn(*column).editor != Fields::TColumnEditor::CheckBox)
        return;
    const KTVDatabasePtr db = objectTree()->current.database();
    const KTVTablePtr table = db ? db->TableByName(db->Tables()->CurrentName()) : nullptr;
    if (!table)
        return;
    const int row = tlFields->currentIndex().isValid() ? tlFields->currentIndex().row() : index.row();
    const KTVFieldPtr field = table->Fields()->ItemByName(fieldRowName(row));
    UpdateStatusBar(false);
    if (!field)
        return;
    const Fields::TCheckClick click = Fields::checkClickRule(*column, checkFacts(*table, *field), IsMySQL());
    const int cellColumn = FieldGridIndex(columnName);
    switch (click.outcome) {
    case Fields::TCheckClickOutcome::Nothing:
        return;
    case Fields::TCheckClickOutcome::Refuse:
        ShowAgainMessage(click.messageId, mtError, Fields::showAgainText(click.messageId));
        return;
    case Fields::TCheckClickOutcome::EditReport:
        dxBarBtnEditReportClick();
        return;
    case Fields::TCheckClickOutcome::PrimaryKeySteps:
        primaryKeyClick(row, table, field);
        return;
    case Fields::TCheckClickOutcome::Toggle:
        break;
    }
    const bool on = fieldCell(row, cellColumn) == QLatin1String("False");
    setFieldCell(row, cellColumn, BoolToText(on));
    field->SetProperty(Fields::checkColumnProperty(*column), on);
    if (Fields::needsViewNotice(*column, table->TblType(), on))
        ShowAgainMessage(Fields::viewNoticeMessageId, mtInformation, Fields::showAgainText(Fields::viewNoticeMessageId));
    if (*column == C::colExtendedSearch)
        ShowFieldProperties();
}

void TMainForm::primaryKeyClick(int row, const KTVTablePtr &table, const KTVFieldPtr &field)
{
    const int keyColumn = FieldGridIndex(QStringLiteral("colPrimaryKey"));
    const QString name = field->Name();
    if (fieldCell(row, keyColumn) == QLatin1String("False")) {
        ShowAgainMessage(Fields::uniqueKeyMessageId, mtWarning, Fields::showAgainText(Fields::uniqueKeyMessageId));
        AddToKeyList(table, name);
        field->SetIsPrimaryKey(true);
        setFieldCell(row, keyColumn, BoolToText(true));
        setFieldRowImage(row, Fields::primaryKeyFieldImageIndex);
        setFieldNodeImage(table, name, Fields::primaryKeyFieldImageIndex);
    } else {
        bool otherKey = false;
        for (int other = 0; other < m_fieldGridModel->rowCount() && !otherKey; ++other)
            otherKey = other != row && fieldCell(other, keyColumn) == QLatin1String("True");
        if (!otherKey)
            ShowAgainMessage(Fields::noKeyMessageId, mtWarning, Fields::showAgainText(Fields::noKeyMessageId));
        RemoveFromKeyList(table, name);
        field->SetIsPrimaryKey(false);
        setFieldCell(row, keyColumn, BoolToText(false));
        setFieldRowImage(row, Fields::fieldImageIndex);
        setFieldNodeImage(table, name, Fields::fieldImageIndex);
    }
    UpdateStatusBar(false);
}

void TMainForm::setFieldNodeImage(const KTVTablePtr &table, const QString &fieldName, int image)
{
    try {
        QTreeWidgetItem *objectNode = FindObjectNode(table, false);
        QTreeWidgetItem *node = objectNode ? FindTreeNodeByText(TreeView1(), objectNode, fieldName, false) : nullptr;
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
    for (const QString &name : table.PrimaryKey().split(QLatin1Char(','), Qt::SkipEmptyParts))
        names.append(name.trimmed());
    return names;
}

qsizetype keyIndex(const QStringList &names, const QString &name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

void TMainForm::AddToKeyList(const KTVTablePtr &table, const QString &fieldName)
{
    if (!table)
        return;
    QStringList names = keyList(*table);
    if (keyIndex(names, fieldName) >= 0)
        return;
    names.append(fieldName);
    table->SetPrimaryKey(names.join(QLatin1Char(',')));
}

void TMainForm::RemoveFromKeyList(const KTVTablePtr &table, const QString &fieldName)
{
    if (!table)
        return;
    QStringList names = keyList(*table);
    const qsizetype found = keyIndex(names, fieldName);
    if (found < 0)
        return;
    names.removeAt(found);
    table->SetPrimaryKey(names.join(QLatin1Char(',')));
}

void TMainForm::FieldGridSetAll(bool value)
{
    const KTVTablePtr table = GetCurrentTable();
    const QModelIndex focused = tlFields->currentIndex();
    const auto column = Fields::fieldGridColumnByName(tlFields->columnName(focused.column()));
    if (!table || !column || Fields::checkColumnProperty(*column).isEmpty())
        return;
    const QString property = Fields::checkColumnProperty(*column);
    const int cellColumn = focused.column();
    {
        TBookmarkScope bookmark(objectTree()->current);
        TPaintingSuspended painting(tlFields);
        for (int row = 0; row < m_fieldGridModel->rowCount(); ++row) {
            const KTVFieldPtr field = table->Fields()->ItemByName(fieldRowName(row));
            if (!field)
                continue;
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

void TMainForm::FieldGridPopupMenuPopup(int column)
{
    if (column >= 0 && m_fieldGridModel->rowCount() > 0) {
        const int row = tlFields->currentIndex().isValid() ? tlFields->currentIndex().row() : 0;
        tlFields->setCurrentIndex(m_fieldGridModel->index(row, column));
    }
    const int focusedColumn = tlFields->currentIndex().isValid() ? tlFields->currentIndex().column() : column;
    const auto focused = Fields::fieldGridColumnByName(tlFields->columnName(focusedColumn));
    const KTVTablePtr table = GetCurrentTable();
    const bool crosstab = table && Reports::IsCrosstabReport(*table);
    const bool selectable = focused && Fields::selectAllEnabled(*focused, crosstab);
    for (const QString &name : {QStringLiteral("FieldGridSelectall"), QStringLiteral("FieldGridUnselectall")}) {
        if (QAction *command = FieldGridPopupMenu->findChild<QAction *>(name))
            command->setEnabled(selectable);
    }
    if (QAction *bestFit = FieldGridPopupMenu->findChild<QAction *>(QStringLiteral("Bestfit1")))
        bestFit->setEnabled(focused.has_value());
    SetWidthCommandTag(1);
}

void TMainForm::Bestfit1Click()
{
    TBandedTreeGrid *grid = m_widthCommandTag == 1 ? tlFields : m_widthCommandTag == 2 ? tlTables : nullptr;
    if (grid && grid->currentIndex().isValid())
        grid->resizeColumnToContents(grid->currentIndex().column());
}

void TMainForm::Bestfit2Click()
{
    TBandedTreeGrid *grid = m_widthCommandTag == 1 ? tlFields : m_widthCommandTag == 2 ? tlTables : nullptr;
    if (grid)
        grid->bestFitColumns();
}

void TMainForm::dxBarBtnAutoWidthClick()
{
    TBandedTreeGrid *grid = nullptr;
    switch (Fields::autoWidthGrid(m_widthCommandTag)) {
    case Fields::TAutoWidthGrid::Fields: grid = tlFields; break;
    case Fields::TAutoWidthGrid::Tables: grid = tlTables; break;
    case Fields::TAutoWidthGrid::None: return;
    }
    if (!grid)
        return;
    // The shown columns share the visible width in the proportions they have now.
    QHeaderView *header = grid->header();
    int total = 0;
    for (int i = 0; i < header->count(); ++i)
        total += header->isSectionHidden(i) ? 0 : header->sectionSize(i);
    const int width = grid->viewport()->width();
    if (total <= 0 || width <= 0)
        return;
    for (int i = 0; i < header->count(); ++i) {
        if (!header->isSectionHidden(i))
            header->resizeSection(i, std::max(header->minimumSectionSize(), header->sectionSize(i) * width / total));
    }
}

// ---- small handlers of other tabs

void TMainForm::cbPagerStyleChange(int itemIndex)
{
    const std::optional<int> style = Fields::pagerStyleForItemIndex(itemIndex);
    if (style && PROJECT())
        PROJECT()->SetPagerStyle(*style);
}
