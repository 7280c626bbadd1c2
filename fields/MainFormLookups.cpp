/*
 * Runs the lookup table panel of the current field: it builds the property grid, loads it from the
 * field and writes each edited row back. Most entry points first fetch the current table and field
 * and do nothing without them. Loading sets m_loadingLookup, which makes the edit, check and focus
 * handlers return at once, so filling the rows is not taken for user input. Drop-down lists depend
 * on values stored earlier, so a changed table is saved before the lists are refilled. Buttons in
 * the rows and the toolbar open modal dialogs whose results are stored only when they are
 * accepted, and the same class sets properties for several selected fields at once.
 */
#include "fields/MainFormLookups.h"

#include "model/FieldFilters.h"
#include "ui/Icons.h"
#include "app/MainForm.h"
#include "ui/frmCheckList.h"
#include "ui/qvMessageBoxDlg.h"
#include "fields/AutoFillRules.h"
#include "fields/ChildFieldRules.h"
#include "fields/DataTypes.h"
#include "fields/LookupRules.h"
#include "fields/SetFieldProperties.h"
#include "fields/frmAutoFill.h"
#include "fields/frmChildField.h"
#include "generation/frmCodeEditor.h"
#include "database/DbTypes.h"
#include "objects/CurrentObject.h"
#include "objects/ObjectKindList.h"
#include "objects/ObjectTreeState.h"
#include "platform/BandedTreeGrid.h"
#include "platform/PropertyGrid.h"
#include "settings/frmSetting.h"
#include "tables/SQLBuilderForm.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScopeGuard>
#include <QSet>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

void showBox(const QString &text, TMsgDlgType type)
{
    TqvMessageBoxDlg box;
    box.MessageDlg(text, type, mbOK, 0);
}

// Numbered rows count from 1, and 0 means no number: rowName("vgrParentTbl", 2) gives
// "vgrParentTbl2", rowName("vgrLinkFld") the bare name.
QString rowName(const char *name, int n = 0)
{
    return n > 0 ? QString::fromLatin1(name) + QString::number(n) : QString::fromLatin1(name);
}

// Keeps the order and also empty or repeated names; only the values are dropped.
QStringList namesOf(const QList<std::pair<QString, QVariant>> &list)
{
    QStringList names;
    for (const auto &entry : list)
        names << entry.first;
    return names;
}

// The spelling is part of the contract with the handlers that read a check row back: most compare
// with exactly "True", and only the auto fill row ignores case.
QString boolText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// The rows of the panel in grid order: name, caption, kind, category; drop-downs are filled
// from the model when the panel is loaded.
struct TLookupRowDef
{
    // The key for values, setters and button clicks. A numbered name ends in a single digit from 1
    // to 4, which the handlers read back with right(1), so a tenth row would need another scheme.
    QString name;
    QString caption;
    TPropertyRowKind kind;
    QString category;
    bool button = false;
    QString hint;
};

// The order of the calls is the order on screen. A new text row also needs a setter in storeText,
// and a new drop-down needs a branch in fillLookupDropDown.
QList<TLookupRowDef> lookupRows()
{
    using K = TPropertyRowKind;
    QList<TLookupRowDef> rows;
    const auto add = [&rows](const QString &name, const char *caption, K kind,
                             const QString &category = {}, bool button = false,
                             const QString &hint = {}) {
        rows.append({name, QString::fromLatin1(caption), kind, category, button, hint});
    };
    add(rowName("vgrLinkTableName"), "Table name", K::Combo);
    add(rowName("vgrLinkFld"), "Link field", K::Combo);
    // The text behind qPrintable is a temporary that lasts until the end of the call, which is
    // enough because add copies the caption into a QString at once.
    for (int n = 1; n <= 4; ++n)
        add(rowName("vgrLinkDispFld", n), qPrintable(QStringLiteral("Display field #%1").arg(n)),
            K::Combo, rowName("vgrDisplayFields"), true);
    for (int n = 1; n <= 4; ++n) {
        const QString category = rowName("vgrParentFilterFld", n);
        add(rowName("vgrParentTbl", n), "Parent table", K::Combo, category);
        add(rowName("vgrParentFld", n), "Parent field", K::Combo, category);
        add(rowName("vgrFilterFld", n), "Filter field", K::Combo, category, false,
            n == 1 ? QStringLiteral("Works with onChange event of other table bound selection "
                                    "list to filter options")
                   : QString());
    }
    add(rowName("vgrLinkOrderFld"), "Order by", K::Combo);
    add(rowName("vgrLinkOrderType"), "ASC/DESC", K::Combo);
    add(rowName("vgrLinkFilter"), "Filter", K::Button);
    add(rowName("vgrLinkDistinct"), "Distinct", K::Check);
    add(rowName("vgrAutoFill"), "Auto fill", K::Check, {}, true);
    add(rowName("vgrAllowAdd"), "Allow add", K::Check, {}, true);
    add(rowName("vgrAllowSort"), "Allow sort/search", K::Check);
    add(rowName("vgrAllowSearch"), "Text input for search", K::Check);
    return rows;
}

// The model property a plain text row stores.
void storeText(const KTVFieldPtr &field, const QString &row, const QString &value)
{
    // Built once, on the first call. Check rows and the filter are absent since
    // vgLookupTableEditValueChanged handles them before it gets here.
    static const QHash<QString, std::function<void(KTVField &, const QString &)>> setters{
        {"vgrLinkTableName", [](KTVField &f, const QString &v) { f.SetLinkTable(v); }},
        {"vgrLinkFld", [](KTVField &f, const QString &v) { f.SetLinkField(v); }},
        {"vgrLinkDispFld1", [](KTVField &f, const QString &v) { f.SetDisplayField1(v); }},
        {"vgrLinkDispFld2", [](KTVField &f, const QString &v) { f.SetDisplayField2(v); }},
        {"vgrLinkDispFld3", [](KTVField &f, const QString &v) { f.SetDisplayField3(v); }},
        {"vgrLinkDispFld4", [](KTVField &f, const QString &v) { f.SetDisplayField4(v); }},
        {"vgrParentTbl1", [](KTVField &f, const QString &v) { f.SetParentTable1(v); }},
        {"vgrParentTbl2", [](KTVField &f, const QString &v) { f.SetParentTable2(v); }},
        {"vgrParentTbl3", [](KTVField &f, const QString &v) { f.SetParentTable3(v); }},
        {"vgrParentTbl4", [](KTVField &f, const QString &v) { f.SetParentTable4(v); }},
        {"vgrParentFld1", [](KTVField &f, const QString &v) { f.SetParentField1(v); }},
        {"vgrParentFld2", [](KTVField &f, const QString &v) { f.SetParentField2(v); }},
        {"vgrParentFld3", [](KTVField &f, const QString &v) { f.SetParentField3(v); }},
        {"vgrParentFld4", [](KTVField &f, const QString &v) { f.SetParentField4(v); }},
        {"vgrFilterFld1", [](KTVField &f, const QString &v) { f.SetFilterField1(v); }},
        {"vgrFilterFld2", [](KTVField &f, const QString &v) { f.SetFilterField2(v); }},
        {"vgrFilterFld3", [](KTVField &f, const QString &v) { f.SetFilterField3(v); }},
        {"vgrFilterFld4", [](KTVField &f, const QString &v) { f.SetFilterField4(v); }},
        {"vgrLinkOrderFld", [](KTVField &f, const QString &v) { f.SetLookupOrderBy(v); }},
        {"vgrLinkOrderType", [](KTVField &f, const QString &v) { f.SetLookupOrderType(v); }},
    };
    // A row that is not in the table yields an empty function, which tests false, so an unknown
    // name changes nothing.
    if (const auto setter = setters.value(row))
        setter(*field, value);
}

// Maps a row number to one of the four separate properties. Callers pass 1 to 4; the default
// branch stands for 4.
QString parentTable(const KTVFieldPtr &f, int n)
{
    switch (n) {
    case 1:
        return f->ParentTable1();
    case 2:
        return f->ParentTable2();
    case 3:
        return f->ParentTable3();
    default:
        return f->ParentTable4();
    }
}

QString parentField(const KTVFieldPtr &f, int n)
{
    switch (n) {
    case 1:
        return f->ParentField1();
    case 2:
        return f->ParentField2();
    case 3:
        return f->ParentField3();
    default:
        return f->ParentField4();
    }
}

QString filterField(const KTVFieldPtr &f, int n)
{
    switch (n) {
    case 1:
        return f->FilterField1();
    case 2:
        return f->FilterField2();
    case 3:
        return f->FilterField3();
    default:
        return f->FilterField4();
    }
}

// The editor may be the check box itself or a container around it, as in a row that also has a
// button, so both are tried. A null grid, a row without an editor and an editor without a check
// box all give null.
QCheckBox *checkBoxOf(TPropertyGrid *grid, const QString &row)
{
    QWidget *editor = grid ? grid->editor(row) : nullptr;
    if (!editor)
        return nullptr;
    if (auto *box = qobject_cast<QCheckBox *>(editor))
        return box;
    return editor->findChild<QCheckBox *>();
}

} // namespace

// ---- the panel

void TMainFormLookups::buildLookupPanel(QDockWidget *dock)
{
    // Makes a second call harmless. Without a dock the grid pointer stays null, which
    // ensureLookupPanel takes as a reason to try again on its next call.
    if (vgLookupTable || !dock)
        return;
    QWidget *content = dock->widget();
    auto *layout = qobject_cast<QVBoxLayout *>(content->layout());
    if (!layout) {
        layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto *toolbar = new QToolBar(content);
    toolbar->setObjectName(QStringLiteral("LookupTableToolbar"));
    dxBarBtnLookupAdvanced = toolbar->addAction(TMainForm::tr("Child lookup fields..."));
    dxBarBtnLookupAdvanced->setObjectName(QStringLiteral("dxBarBtnLookupAdvanced"));
    // Disabled until UpdateChildLookupButton has looked at a field.
    dxBarBtnLookupAdvanced->setEnabled(false);
    TMainForm::connect(dxBarBtnLookupAdvanced, &QAction::triggered, &mainForm(),
                       [this] { mainForm().guard([this] { dxBarBtnLookupAdvancedClick(); }); });
    layout->addWidget(toolbar);

    vgLookupTable = new TPropertyGrid(content);
    vgLookupTable->setObjectName(QStringLiteral("vgLookupTable"));
    // A category comes in its place in the row order, before its first row.
    QSet<QString> categories;
    for (const TLookupRowDef &definition : lookupRows()) {
        // The set makes a category appear once, at its first row. Its caption takes the last
        // character of the name, so "vgrParentFilterFld2" becomes "Parent/Filter #2".
        if (!definition.category.isEmpty() && !categories.contains(definition.category)) {
            categories.insert(definition.category);
            const QString caption =
                definition.category == QLatin1String("vgrDisplayFields")
                    ? QStringLiteral("Display Fields")
                    : QStringLiteral("Parent/Filter #%1").arg(definition.category.right(1));
            vgLookupTable->addCategory(definition.category, caption);
        }
        TPropertyRow row;
        row.name = definition.name;
        row.caption = definition.caption;
        row.kind = definition.kind;
        row.button = definition.button;
        row.hint = definition.hint;
        row.clearKey = definition.kind == TPropertyRowKind::Combo;
        // The empty first entry lets the user go back to no sort direction. These choices are
        // fixed, so fillLookupDropDown has no branch for this row.
        if (definition.name == QLatin1String("vgrLinkOrderType"))
            row.items = {QString(), QStringLiteral("ASC"), QStringLiteral("DESC")};
        vgLookupTable->addRow(row, definition.category);
    }
    // Only the first parent group starts open. ShowLookupTable later opens or closes the other
    // three by whether the field uses them.
    for (int n = 2; n <= 4; ++n)
        vgLookupTable->setCategoryExpanded(rowName("vgrParentFilterFld", n), false);
    layout->addWidget(vgLookupTable, 1);
    showLookupCheckBoxes();

    // The result starts as true, so if the guarded check ends before it assigns a result, the edit
    // is still accepted.
    vgLookupTable->setValueCheck([this](const QString &row, const QString &value) {
        bool accepted = true;
        mainForm().guard([&] { accepted = vgLookupTableValueCheck(row, value); });
        return accepted;
    });
    TMainForm::connect(vgLookupTable, &TPropertyGrid::rowValueChanged, &mainForm(),
                       [this](const QString &row, const QString &value) {
                           mainForm().guard([&] { vgLookupTableEditValueChanged(row, value); });
                       });
    // The grid puts the current row's editor into its value cell first (it is connected
    // before): the row is the one whose editor that cell holds.
    TMainForm::connect(vgLookupTable, &QTreeWidget::currentItemChanged, vgLookupTable,
                       [this](QTreeWidgetItem *current) {
                           showLookupCheckBoxes();
                           QWidget *cell =
                               current ? vgLookupTable->itemWidget(current, 1) : nullptr;
                           if (!cell)
                               return;
                           // The grid reports the current item and not the row name, so the name
                           // is found by asking which row's editor sits inside the cell. A
                           // category has no such editor and ends the loop without a match.
                           for (const QString &row : vgLookupTable->rowNames())
                               if (vgLookupTable->hasEditor(row) &&
                                   cell->isAncestorOf(vgLookupTable->editor(row))) {
                                   mainForm().guard([&] { vgLookupTableFocusedRow(row); });
                                   return;
                               }
                       });
    TMainForm::connect(
        vgLookupTable, &TPropertyGrid::rowButtonClicked, &mainForm(),
        [this](const QString &row) { mainForm().guard([&] { vgLookupTableButtonClick(row); }); });
    // The end of typing in the filter has a hook of its own because it does more than store the
    // text: it also gives the hint and turns off sorting and searching. The row was added above,
    // so its editor can be asked for here.
    if (auto *filter = vgLookupTable->editor(rowName("vgrLinkFilter"))->findChild<QLineEdit *>())
        TMainForm::connect(filter, &QLineEdit::editingFinished, &mainForm(), [this, filter] {
            mainForm().guard([&] { vgLookupTableFilterEdited(filter->text()); });
        });
}

// The grid draws a row's editor only while the row is current, its value as text otherwise;
// the two check rows with a button stay drawn as check boxes (with their buttons).
void TMainFormLookups::showLookupCheckBoxes()
{
    if (!vgLookupTable)
        return;
    for (const char *name : {"vgrAutoFill", "vgrAllowAdd"}) {
        const QString row = rowName(name);
        // A row that has no editor yet is left alone; the next change of the current item tries
        // again.
        if (!vgLookupTable->editor(row))
            continue;
        // The stack is found by the row name plus "Cell". Its last page is the one shown: with two
        // pages, index 1.
        if (auto *cell = vgLookupTable->findChild<QStackedWidget *>(row + QStringLiteral("Cell")))
            cell->setCurrentIndex(cell->count() - 1);
    }
}

// Passes no predicate, unlike the auto fill dialog, which gives GetFld a filter function for each
// of its two lists.
QStringList TMainFormLookups::objectFieldNames(const QString &objectName)
{
    QList<std::pair<QString, QVariant>> list;
    mainForm().GetFld(objectName, list, nullptr);
    return namesOf(list);
}

// No object name gives an empty list without asking the form.
QStringList TMainFormLookups::linkFieldNames(const QString &objectName)
{
    QList<std::pair<QString, QVariant>> list;
    if (!objectName.isEmpty())
        mainForm().GetLnkFld(objectName, list);
    return namesOf(list);
}

// Reads the parent table from the grid row and not from the field, so that row must hold its new
// value before this is called. The current table's name goes along for parentObjectOf to resolve
// the row's value.
void TMainFormLookups::fillParentFieldList(int n)
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!table)
        return;
    const QString parent =
        Fields::parentObjectOf(vgLookupTable->value(rowName("vgrParentTbl", n)), table->TblName());
    vgLookupTable->setItems(rowName("vgrParentFld", n), objectFieldNames(parent));
}

// The drop-downs are filled when the panel loads, when a row they depend on changes, and when
// a row gets the focus, as the designed grid does (the tables, their fields and relationships
// may have changed elsewhere since the panel loaded).
void TMainFormLookups::fillLookupDropDowns()
{
    for (const QString &row : vgLookupTable->rowNames())
        fillLookupDropDown(row);
}

// Tells whether the row got a list. Rows without choices, such as the check rows, return false, as
// does any row while there is no current field.
bool TMainFormLookups::fillLookupDropDown(const QString &row)
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVFieldPtr field = table ? mainForm().GetCurrentField() : nullptr;
    if (!field)
        return false;
    const QString current = table->TblName();
    // Accepts the stem followed by exactly one digit from 1 to 4: "vgrParentTbl3" matches, while
    // "vgrParentTbl", "vgrParentTbl5" and "vgrParentTbl12" do not.
    const auto numbered = [&row](const char *stem) {
        const QString prefix = QString::fromLatin1(stem);
        return row.size() == prefix.size() + 1 && row.startsWith(prefix) &&
               row.back() >= QLatin1Char('1') && row.back() <= QLatin1Char('4');
    };
    if (row == rowName("vgrLinkTableName")) {
        vgLookupTable->setItems(row,
                                Fields::lookupTableChoices(mainForm().ObjectKindList(), current,
                                                           [this](const QString &name) {
                                                               return mainForm().IsLoaded(name);
                                                           }));
    } else if (row == rowName("vgrLinkFld") || row == rowName("vgrLinkOrderFld") ||
               numbered("vgrLinkDispFld") || numbered("vgrFilterFld")) {
        // Uses the table stored in the field, not the text in the grid. This is why an edit of the
        // table row is stored before the lists are refilled.
        vgLookupTable->setItems(row, linkFieldNames(field->LinkTable()));
    } else if (numbered("vgrParentTbl")) {
        QList<Fields::TRelationPair> relations;
        const KTVProjectPtr project = mainForm().PROJECT();
        // Relationships are numbered from 1. Without a project the loop does not start and the
        // choices come from an empty list of pairs.
        for (int i = 1; project && i <= project->RelationshipCount(); ++i) {
            const KTVRelationshipPtr relation = project->Relationship(i);
            if (relation)
                relations.append({relation->MasterTable(), relation->DetailTable()});
        }
        vgLookupTable->setItems(row, Fields::parentTableChoices(relations, current));
    } else if (numbered("vgrParentFld")) {
        fillParentFieldList(row.right(1).toInt());
    } else {
        return false;
    }
    return true;
}

void TMainFormLookups::vgLookupTableFocusedRow(const QString &row)
{
    // ShowLookupTable fills every list itself, so a focus change during loading has nothing to
    // add.
    if (m_loadingLookup || row.isEmpty())
        return;
    // A new list is no edit: nothing is posted.
    const QSignalBlocker blocker(vgLookupTable);
    fillLookupDropDown(row);
}

// With a filter both rows go blank and their boxes show the partial state; without one they show
// the given flags. Only the display changes here, so the field's own flags are still there when
// the filter is removed.
void TMainFormLookups::showSortSearchState(bool filtered, bool allowSortSearch, bool textSearch)
{
    const std::pair<const char *, bool> rows[] = {{"vgrAllowSort", allowSortSearch},
                                                  {"vgrAllowSearch", textSearch}};
    for (const auto &[name, on] : rows) {
        vgLookupTable->setValue(rowName(name), filtered ? QString() : boolText(on));
        // The box is set after the row's value, so the state chosen here stands whatever setValue
        // did to the box. The blocker keeps the change from being reported as a click by the user.
        if (QCheckBox *box = checkBoxOf(vgLookupTable, rowName(name))) {
            const QSignalBlocker blocker(box);
            // Switched off again without a filter, because a box left in tristate mode would let
            // the user click through the partial state.
            box->setTristate(filtered);
            box->setCheckState(filtered ? Qt::PartiallyChecked
                                        : (on ? Qt::Checked : Qt::Unchecked));
        }
    }
}

// True only when both boxes exist and both are partial, the state that showSortSearchState gives
// them for a filtered lookup. One missing or plainly checked box is enough for false.
bool TMainFormLookups::LookupSortSearchGreyed() const
{
    for (const char *name : {"vgrAllowSort", "vgrAllowSearch"}) {
        const QCheckBox *box = checkBoxOf(vgLookupTable, rowName(name));
        if (!box || box->checkState() != Qt::PartiallyChecked)
            return false;
    }
    return true;
}

// Finds the dock by its object name and builds the grid on first use. If the dock does not exist
// yet, the pointer stays null and callers that need the grid must cope with that.
void TMainFormLookups::ensureLookupPanel()
{
    if (!vgLookupTable)
        buildLookupPanel(mainForm().findChild<QDockWidget *>(QStringLiteral("dpLookupTable")));
}

// Copies the field into the rows in a fixed order: lock, lists, values, then the states that
// depend on the values. The field itself is only read.
void TMainFormLookups::ShowLookupTable()
{
    ensureLookupPanel();
    if (!vgLookupTable)
        return;
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVFieldPtr field = table ? mainForm().GetCurrentField() : nullptr;
    if (!field)
        return;
    m_loadingLookup = true;
    // Unlocks on every exit, exceptions included. If the flag stayed set, all later edits in the
    // panel would be ignored.
    const auto unlock = qScopeGuard([this] { m_loadingLookup = false; });
    fillLookupDropDowns();

    bool parentRows = false;
    const KTVProjectPtr project = mainForm().PROJECT();
    // Stops at the first relationship that makes the rows visible. Only those with the current
    // table as detail are asked, so a table that is a detail of none hides its parent table rows.
    for (int i = 1; project && i <= project->RelationshipCount() && !parentRows; ++i) {
        const KTVRelationshipPtr relation = project->Relationship(i);
        if (relation && relation->DetailTable() == table->TblName())
            parentRows = Fields::parentRowsVisible(
                {{relation->MasterTable(), relation->DetailTable()}}, table->TblName(),
                table->TblDetailAdd(), table->TblDetailEdit());
    }
    const std::pair<const char *, QString> texts[] = {
        {"vgrLinkTableName", field->LinkTable()},    {"vgrLinkFld", field->LinkField()},
        {"vgrLinkDispFld1", field->DisplayField1()}, {"vgrLinkDispFld2", field->DisplayField2()},
        {"vgrLinkDispFld3", field->DisplayField3()}, {"vgrLinkDispFld4", field->DisplayField4()},
        {"vgrLinkOrderFld", field->LookupOrderBy()}, {"vgrLinkOrderType", field->LookupOrderType()},
        {"vgrLinkFilter", field->LookupFilter()},
    };
    for (const auto &[name, value] : texts)
        vgLookupTable->setValue(QString::fromLatin1(name), value);
    vgLookupTable->setValue(rowName("vgrLinkDistinct"), boolText(field->LookupDistinct()));
    for (int n = 1; n <= 4; ++n) {
        // One filled value of the three is enough to count the group as used. With only a filter
        // field set in group 3, that group opens while empty groups 2 and 4 close.
        const bool used = !parentTable(field, n).isEmpty() || !parentField(field, n).isEmpty() ||
                          !filterField(field, n).isEmpty();
        if (n > 1)
            vgLookupTable->setCategoryExpanded(rowName("vgrParentFilterFld", n), used);
        // Only the parent table row depends on the relationships; the parent field and filter rows
        // of the group are not hidden here.
        vgLookupTable->setRowVisible(rowName("vgrParentTbl", n), parentRows);
        vgLookupTable->setValue(rowName("vgrParentTbl", n), parentTable(field, n));
        // Must stand between the two values: the list is made from the parent table row just set,
        // and the parent field set next belongs to that list. The earlier general fill still saw
        // the previous field's parent table.
        fillParentFieldList(n);
        vgLookupTable->setValue(rowName("vgrParentFld", n), parentField(field, n));
        vgLookupTable->setValue(rowName("vgrFilterFld", n), filterField(field, n));
    }
    vgLookupTable->setValue(rowName("vgrAllowAdd"), boolText(field->AllowAdd()));
    vgLookupTable->setValue(rowName("vgrAutoFill"), boolText(field->AutoFill()));
    vgLookupTable->setRowVisible(rowName("vgrAllowSort"), true);
    vgLookupTable->setRowVisible(rowName("vgrAllowSearch"), true);
    // The filter is trimmed for the test, so one of blanks alone counts as no filter and the two
    // boxes stay usable.
    showSortSearchState(!field->LookupFilter().trimmed().isEmpty(), field->LookupAllowSortSearch(),
                        field->LookupTextSearch());
    UpdateChildLookupButton(field);
    showLookupCheckBoxes();
}

// Takes one edited row to the model. Rows with side effects go through their own setters, and
// plain text rows fall through to storeText.
void TMainFormLookups::vgLookupTableEditValueChanged(const QString &row, const QString &value)
{
    if (m_loadingLookup)
        return;
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVFieldPtr field = table ? mainForm().GetCurrentField() : nullptr;
    if (!field)
        return;
    if (row == QLatin1String("vgrAutoFill")) {
        field->SetAutoFill(value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    } else if (row == QLatin1String("vgrAllowAdd")) {
        SetLookupAllowAdd(value);
    } else if (row == QLatin1String("vgrAllowSort")) {
        SetLookupAllowSortSearch(value);
    } else if (row == QLatin1String("vgrAllowSearch")) {
        SetLookupTextSearch(value);
    } else if (row == QLatin1String("vgrLinkDistinct")) {
        field->SetLookupDistinct(value == QLatin1String("True"));
    } else if (row == QLatin1String("vgrLinkFilter")) {
        field->SetLookupFilter(value);
        // A filter typed or cleared changes at once whether the sort and search boxes can show a
        // state. The flags passed are those of the field, so clearing the filter brings them back
        // as stored.
        showSortSearchState(!value.trimmed().isEmpty(), field->LookupAllowSortSearch(),
                            field->LookupTextSearch());
    } else {
        // Stored before the lists are refilled, since linkFieldNames is asked for the table that
        // the field now holds.
        storeText(field, row, value);
        if (row == QLatin1String("vgrLinkTableName")) {
            // Another table offers other fields.
            const QSignalBlocker blocker(vgLookupTable);
            fillLookupDropDowns();
        } else if (row.startsWith(QLatin1String("vgrParentTbl"))) {
            // Only the field list of the same group depends on this table: "vgrParentTbl2" refills
            // "vgrParentFld2".
            fillParentFieldList(row.right(1).toInt());
        }
        // The child lookup button follows the lookup setup, so it is looked at again when the
        // table, the link field or the first display field changes, and not for the other rows.
        if (row == QLatin1String("vgrLinkTableName") || row == QLatin1String("vgrLinkFld") ||
            row == QLatin1String("vgrLinkDispFld1"))
            UpdateChildLookupButton(field);
    }
}

// Does not store the text, which is the work of vgLookupTableEditValueChanged. This adds what
// belongs to the end of typing: the expression hint and the two flags.
void TMainFormLookups::vgLookupTableFilterEdited(const QString &value)
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVFieldPtr field = table ? mainForm().GetCurrentField() : nullptr;
    if (!field)
        return;
    mainForm().ShowExpressionHint(value, 19);
    // A filtered lookup gives up sorting and searching by its label.
    field->SetLookupAllowSortSearch(false);
    field->SetLookupTextSearch(false);
    showSortSearchState(!value.trimmed().isEmpty(), false, false);
}

// The checks behind this only warn, so the value is accepted in every case. While the panel loads
// nothing is checked, or opening a field could raise warnings about values nobody has just
// entered.
bool TMainFormLookups::vgLookupTableValueCheck(const QString &row, const QString &value)
{
    if (m_loadingLookup)
        return true;
    if (row == QLatin1String("vgrLinkFld") && !value.isEmpty())
        vgrLinkFldEditPropertiesValidate(value);
    else if (row.startsWith(QLatin1String("vgrParentFld")))
        vgrParentFld1EditPropertiesValidate(row, value);
    return true;
}

// Sends a button click to its dialog by row name. The four display field rows share one handler
// and hand it their last digit, so "vgrLinkDispFld3" passes 3. Other rows are ignored.
void TMainFormLookups::vgLookupTableButtonClick(const QString &row)
{
    if (row == QLatin1String("vgrLinkFilter"))
        vgrLinkFilterEditPropertiesButtonClick();
    else if (row == QLatin1String("vgrAllowAdd"))
        vgrAllowAddEditPropertiesButtonClick();
    else if (row == QLatin1String("vgrAutoFill"))
        vgrAutoFillEditPropertiesButtonClick();
    else if (row.startsWith(QLatin1String("vgrLinkDispFld")))
        vgrLinkDispFldEditPropertiesButtonClick(row.right(1).toInt());
}

void TMainFormLookups::propertyEditor(int kind)
{
    if (mainForm().GetCurrentTable() && mainForm().GetCurrentField())
        mainForm().ShowPropertyEditor(kind);
}

// ---- services of the panels

QString TMainFormLookups::GetFieldClientEvents(const KTVFieldPtr &field) const
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVProjectPtr project = mainForm().PROJECT();
    if (!field || !table || !project)
        return {};
    // The code is kept in the project under a key made of the table and field names, and
    // vgrEventsEditPropertiesButtonClick builds the same key when it saves.
    const KTVCodeKey key = Fields::clientEventsKey(table->TblName(), field->Name());
    // A field without code gives an empty text, which the editor's caller replaces by a default.
    if (!project->HasCustomCode(key))
        return {};
    const KTVCustomCodePtr code = project->GetCustomCode(key);
    return code ? code->Code() : QString();
}

void TMainFormLookups::vgrEventsEditPropertiesButtonClick()
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVFieldPtr field = table ? mainForm().GetCurrentField() : nullptr;
    if (!field)
        return;
    // Read once, so the default text offered and the text finally stored are worked out from the
    // same edit tag.
    const QString tag = field->EditTag();
    QString text = GetFieldClientEvents(field);
    if (text.isEmpty())
        text = Fields::defaultClientEventText(tag);
    TfrmCodeEditor editor(&mainForm());
    editor.SetLanguage(psJavaScript);
    editor.setWindowTitle(editor.windowTitle() + QStringLiteral(" - ") + field->Name());
    if (!editor.EditString(text))
        return;
    // The project is used without a test here; this button belongs to a field of an open project.
    // The edited text passes through clientEventTextToStore first, so what is stored can differ
    // from what was typed.
    Fields::storeClientEvents(*mainForm().PROJECT(),
                              Fields::clientEventsKey(table->TblName(), field->Name()),
                              Fields::clientEventTextToStore(text, tag));
}

// Does nothing before the panel is built. The field is handed on as it is, also when it is null.
void TMainFormLookups::UpdateChildLookupButton(const KTVFieldPtr &field)
{
    if (dxBarBtnLookupAdvanced)
        dxBarBtnLookupAdvanced->setEnabled(Fields::childLookupButtonEnabled(field));
}

void TMainFormLookups::SetLookupAllowAdd(const QString &value)
{
    ensureLookupPanel();
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVFieldPtr field = table ? mainForm().GetCurrentField() : nullptr;
    if (!field)
        return;
    // Runs after the flag is stored on either path, so the button is judged by the new setting.
    // The field is captured by value and stays available until then.
    const auto updateButton = qScopeGuard([this, field] { UpdateChildLookupButton(field); });
    if (value != QLatin1String("True")) {
        // The add-option marks stay: switching "Allow add" on again finds them as they were.
        field->SetAllowAdd(false);
        return;
    }
    {
        // The inner block ends the bookmark before the field's own flag is stored.
        TBookmarkScope bookmark(mainForm().objectTree()->current);
        const KTVTablePtr lookupTable =
            mainForm().PROJECT()->Database()->TableByName(field->LinkTable());
        // The advice is shown only when the lookup table was found and markAddOptionFields reports
        // true. In the other cases "Allow add" is still switched on, just without a message.
        if (lookupTable && Fields::markAddOptionFields(lookupTable, field))
            mainForm().ShowAgainMessage(25, mtInformation,
                                        QStringLiteral("If you use filter for the lookup table, "
                                                       "make sure the new option added by user "
                                                       "will not be excluded by the filter."));
    }
    field->SetAllowAdd(true);
}

// The current field, for a change of its search and sort settings; a lookup table filter is
// warned of first, since searching and sorting through the lookup ignore it.
KTVFieldPtr TMainFormLookups::sortSearchField()
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVFieldPtr field = table ? mainForm().GetCurrentField() : nullptr;
    // The warning does not stop the change: the field is returned either way, and null means only
    // that there is none.
    if (field && !field->LookupFilter().trimmed().isEmpty())
        mainForm().ShowAgainMessage(37, mtWarning,
                                    QStringLiteral("Allow Search/Sort does not support lookup "
                                                   "table filter."));
    return field;
}

// Stores the flag, then brings the field's two search operators in line with it. The lists of
// allowed operators depend on the field, so they are reloaded after the flag is stored and before
// they are read.
void TMainFormLookups::SetLookupAllowSortSearch(const QString &value)
{
    ensureLookupPanel();
    const KTVFieldPtr field = sortSearchField();
    if (!field)
        return;
    field->SetLookupAllowSortSearch(value == QLatin1String("True"));
    mainForm().LoadSearchOperators(field);
    QStandardItemModel *model = mainForm().FieldGridModel();
    if (!model || !mainForm().tlFields)
        return;
    const int row = mainForm().tlFields->currentIndex().row();
    const int nameColumn = mainForm().FieldGridIndex(QStringLiteral("colFieldName"));
    // The grid's current row must show this very field. Otherwise the operators of one field would
    // be written into the cells of another, so the method ends here and leaves them alone.
    if (row < 0 || !model->item(row, nameColumn) ||
        model->item(row, nameColumn)->text() != field->Name())
        return;
    const std::tuple<const char *, QStringList, bool> operators[] = {
        {"colSearchOperator", mainForm().SearchOperatorItems(), true},
        {"colSearchOperator2", mainForm().SearchOperator2Items(), false}};
    for (const auto &[column, list, first] : operators) {
        const QString current = first ? field->SearchOperator() : field->SearchOperator2();
        // No result means that the operator can stay. A result is the operator to use instead, and
        // it goes to both field and cell.
        const std::optional<QString> replaced = Fields::resetOperator(current, list);
        QStandardItem *cell =
            model->item(row, mainForm().FieldGridIndex(QString::fromLatin1(column)));
        // The kept operator is written to the cell again only if the new list offers it, so a cell
        // does not get a text missing from its choices.
        if (!replaced) {
            if (cell && list.contains(current))
                cell->setText(current);
            continue;
        }
        if (first)
            field->SetSearchOperator(*replaced);
        else
            field->SetSearchOperator2(*replaced);
        if (cell)
            cell->setText(*replaced);
    }
}

// Switching off needs no further check. Switching on is stored even while sorting and searching
// are disabled, and the user is told that it has no effect until then.
void TMainFormLookups::SetLookupTextSearch(const QString &value)
{
    ensureLookupPanel();
    const KTVFieldPtr field = sortSearchField();
    if (!field)
        return;
    if (value != QLatin1String("True")) {
        field->SetLookupTextSearch(false);
        return;
    }
    field->SetLookupTextSearch(true);
    if (!field->LookupAllowSortSearch())
        showBox(QStringLiteral("Allow Sort/Search is disabled. This setting has no effect."),
                mtWarning);
}

// ---- row checks and buttons

void TMainFormLookups::vgrLinkFldEditPropertiesValidate(const QString &value)
{
    ensureLookupPanel();
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVFieldPtr field = table ? mainForm().GetCurrentField() : nullptr;
    if (!field)
        return;
    TBookmarkScope bookmark(mainForm().objectTree()->current);
    // Takes the table from the grid row. A table or link field that cannot be found ends the check
    // without a message.
    const KTVTablePtr lookupTable = mainForm().PROJECT()->Database()->TableByName(
        vgLookupTable->value(rowName("vgrLinkTableName")));
    const KTVFieldPtr linkField = lookupTable ? lookupTable->Fields()->ItemByName(value) : nullptr;
    if (!linkField)
        return;
    // Decides how types are compared and shown: by native type name for MySQL and PostgreSQL, and
    // by the text for the ADO type for other databases. Both fields go through the same function,
    // so like is compared with like.
    const bool nativeNames = mainForm().IsMySQL() || mainForm().IsPostgreSQL();
    const Fields::TLinkCheckResult result =
        Fields::checkLinkField(field, linkField, [nativeNames](const KTVFieldPtr &f) {
            return nativeNames ? f->NativeType() : Fields::DataTypeToText(f->AdoType());
        });
    // At most one message appears. The first names both types; the second concerns a link field
    // that allows multiple values.
    if (result.outcome == Fields::TLinkCheck::Mismatch)
        mainForm().ShowAgainMessage(
            9, mtWarning,
            QStringLiteral("Data types not matching. Data type of current field is %1 but that "
                           "of the selected \"link field\"\r\nis %2. Lookup may not work "
                           "properly.")
                .arg(result.fieldType, result.linkType));
    else if (result.outcome == Fields::TLinkCheck::MultipleLink)
        showBox(QStringLiteral("Fields allowing multiple selection should not be used as Link "
                               "Field."),
                mtWarning);
}

// Serves all four parent field rows despite the 1 in its name: the row passed in decides which
// parent table row is read.
void TMainFormLookups::vgrParentFld1EditPropertiesValidate(const QString &row, const QString &value)
{
    ensureLookupPanel();
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!table || !vgLookupTable)
        return;
    const QString parent = Fields::parentObjectOf(
        vgLookupTable->value(Fields::parentTableRowOf(row)), table->TblName());
    QList<std::pair<QString, QVariant>> list;
    mainForm().GetFld2(parent, list);
    // A name missing from the GetFld2 list brings only a warning; the value stays in the row.
    if (!namesOf(list).contains(value))
        mainForm().ShowAgainMessage(
            12, mtWarning,
            QStringLiteral("The selected parent field '%1' has not been properly setup. Please "
                           "make sure that the parent field uses\r\nlookup table. If it uses "
                           "'TEXT' Edit Tag, also make sure that 'Force selection' is enabled.")
                .arg(value));
}

// The one check in this class that can refuse a value. The false travels back through
// editTagValueCheck, and the error box is shown before it is returned.
bool TMainFormLookups::vgrFileNameFldEditPropertiesValidate(const QString &value)
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVFieldPtr field = table ? mainForm().GetCurrentField() : nullptr;
    if (Fields::fileNameFieldAccepted(field, value))
        return true;
    showBox(QString::fromLatin1(Fields::kFileNameFieldRefused), mtError);
    return false;
}

void TMainFormLookups::vgrLinkFilterEditPropertiesButtonClick()
{
    ensureLookupPanel();
    TMainForm &form = mainForm();
    const KTVTablePtr table = form.GetCurrentTable();
    const KTVFieldPtr field = table ? form.GetCurrentField() : nullptr;
    // The builder needs a database to work with, so without one the button does nothing.
    if (!field || form.ROOT()->DatabaseCount() <= 0)
        return;
    TSQLBuilderForm dialog(&form);
    // The dialog starts from what the rows show at this moment, table and filter alike, and quotes
    // names in the way of the current database type.
    dialog.SetTableName(vgLookupTable->value(rowName("vgrLinkTableName")));
    dialog.SetText(vgLookupTable->value(rowName("vgrLinkFilter")));
    dialog.SetQuotes(Database::sqlQuote(form.GetDbType()));
    // Fields are offered only for a table the project knows. With an empty or unknown name the
    // dialog still opens, just without a field list.
    if (!dialog.TableName().isEmpty() && form.ObjectKindList().find(dialog.TableName()) >= 0) {
        TBookmarkScope bookmark(form.objectTree()->current);
        const KTVTablePtr lookupTable = form.PROJECT()->Database()->TableByName(dialog.TableName());
        QStringList names;
        const KTVFieldsPtr fields = lookupTable ? lookupTable->Fields() : nullptr;
        // Fields are numbered from 1, and unsupported ones are left out of the choices.
        for (int i = 1; fields && i <= fields->Count(); ++i)
            if (const KTVFieldPtr item = fields->Item(i); item && item->Supported())
                names << item->Name();
        const QString kind = lookupTable ? lookupTable->TblType() : QString();
        // A table and a view each have their own icon. Another kind, or a table that was not
        // found, gives -1, which becomes an empty icon and not a lookup in the icon list.
        const int image = kind == QLatin1String("TABLE")  ? 20
                          : kind == QLatin1String("VIEW") ? 27
                                                          : -1;
        dialog.SetFields(image >= 0 ? Icons::image(image) : QIcon(), names, Icons::image(8));
    }
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString trimmed = dialog.Result().trimmed();
    vgLookupTable->beginUpdate();
    // Pairs with beginUpdate on every exit, so an exception cannot leave the grid frozen.
    const auto resume = qScopeGuard([this] { vgLookupTable->endUpdate(); });
    vgLookupTable->setValue(rowName("vgrLinkFilter"), trimmed);
    // Stored here as well, so the field holds the trimmed filter whether or not setValue reports a
    // change. The two flags keep their values and are only shown as partial while the filter is
    // there.
    field->SetLookupFilter(trimmed);
    showSortSearchState(!trimmed.isEmpty(), field->LookupAllowSortSearch(),
                        field->LookupTextSearch());
    form.ShowExpressionHint(trimmed, 19);
}

void TMainFormLookups::vgrAllowAddEditPropertiesButtonClick()
{
    ensureLookupPanel();
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVFieldPtr field = table ? mainForm().GetCurrentField() : nullptr;
    if (!field)
        return;
    // The fields to add belong to the lookup table, so the lookup must be set up before there is
    // anything to choose.
    if (!Fields::childLookupButtonEnabled(field)) {
        showBox(QStringLiteral("Please setup lookup table for current field first."), mtError);
        return;
    }
    TBookmarkScope bookmark(mainForm().objectTree()->current);
    const KTVTablePtr lookupTable =
        mainForm().PROJECT()->Database()->TableByName(field->LinkTable());
    if (!lookupTable)
        return;
    TfrmCheckList picker(&mainForm());
    picker.setWindowTitle(TMainForm::tr("Select Fields to Add"));
    const QList<Fields::TAddOptionItem> items = Fields::addOptionItems(lookupTable, field);
    for (const Fields::TAddOptionItem &item : items) {
        auto *entry = new QListWidgetItem(item.name, picker.ItemList);
        // A disabled item stays visible with its tick but cannot be changed, so the user sees
        // which fields are settled already.
        entry->setFlags(item.enabled ? (entry->flags() | Qt::ItemIsUserCheckable)
                                     : (entry->flags() & ~Qt::ItemIsEnabled));
        entry->setCheckState(item.ticked ? Qt::Checked : Qt::Unchecked);
    }
    if (!picker.Execute())
        return;
    // Starts from a copy of the offered items, so their order and other data are kept and only the
    // ticks are read back from the list.
    QList<Fields::TAddOptionItem> chosen = items;
    for (Fields::TAddOptionItem &item : chosen) {
        // Matches the whole name, so "Name" does not find "FirstName". An item that is not found
        // counts as not ticked.
        const QList<QListWidgetItem *> found =
            picker.ItemList->findItems(item.name, Qt::MatchExactly);
        item.ticked = !found.isEmpty() && found.first()->checkState() == Qt::Checked;
    }
    Fields::applyAddOptionItems(lookupTable, chosen);
}

void TMainFormLookups::vgrAutoFillEditPropertiesButtonClick()
{
    ensureLookupPanel();
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVFieldPtr field = table ? mainForm().GetCurrentField() : nullptr;
    if (!field)
        return;
    // Some fields cannot fill others; they are refused before any list is built.
    if (!Fields::canFillOtherFields(field)) {
        showBox(QString::fromLatin1(Fields::kAutoFillParentRefused), mtError);
        return;
    }
    QList<std::pair<QString, QVariant>> targets;
    QList<std::pair<QString, QVariant>> sources;
    // Targets come from the current table and sources from the lookup table, each with its own
    // predicate for the fields it may offer.
    mainForm().GetFld(table->TblName(), targets, IsOtherValueField);
    mainForm().GetFld(field->LinkTable(), sources, IsValueField);
    TfrmAutoFill dialog(&mainForm());
    dialog.setSources(namesOf(sources));
    {
        // This bookmark ends with its block, before the modal dialog runs. A second one covers the
        // storing afterwards.
        TBookmarkScope bookmark(mainForm().objectTree()->current);
        dialog.setRows(Fields::autoFillRows(namesOf(targets), namesOf(sources),
                                            field->AutoFillTargetFields(),
                                            field->AutoFillSourceFields()));
    }
    dialog.tlAutoFill->setHeaderLabels(
        {QStringLiteral("Target Field (Table - %1)").arg(table->TblName()),
         QStringLiteral("Source Field (Lookup Table - %1)").arg(field->LinkTable())});
    if (!dialog.Execute())
        return;
    TBookmarkScope bookmark(mainForm().objectTree()->current);
    // Both lists come from the same rows and are stored together, so that targets and sources keep
    // belonging to each other.
    const Fields::TAutoFillLists lists = Fields::autoFillLists(dialog.rows());
    field->SetAutoFillTargetFields(lists.targets);
    field->SetAutoFillSourceFields(lists.sources);
}

// ---- child lookup fields

void TMainFormLookups::dxBarBtnLookupAdvancedClick()
{
    ensureLookupPanel();
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVFieldPtr parent = table ? mainForm().GetCurrentField() : nullptr;
    if (!table)
        return;
    const QString parentName = parent ? parent->Name() : QString();
    TfrmChildField dialog(&mainForm());
    ChildFieldForm = &dialog;
    // The dialog is a local object, so its pointer is reset on every exit and the two remove
    // commands find null afterwards. The Edit Tag column is refreshed at the same time, after a
    // cancel too.
    const auto clear = qScopeGuard([this] {
        ChildFieldForm = nullptr;
        RefreshEditTagColumn();
    });
    dialog.setWindowTitle(QStringLiteral("Child Fields (Parent Field - %1)").arg(parentName));
    dialog.linkFields = [this](const QString &object) { return linkFieldNames(object); };
    const QStringList candidates = linkFieldNames(table->TblName());
    QList<Fields::TChildRecord> children;
    {
        TBookmarkScope bookmark(mainForm().objectTree()->current);
        // Kept unchanged beside the padded copy below, because the names of the former children
        // are needed again when saving.
        children = Fields::childRecords(table, parentName);
    }
    QList<Fields::TChildRecord> records = children;
    // One column per field that could be a child, and at least one per child there is.
    const qsizetype columns =
        std::max(children.size(), candidates.size() - candidates.count(QString()));
    // Pads with blank records. For the candidates "", A, B and C and one existing child, columns
    // is max(1, 4 - 1) = 3, so two blanks are added. With more children than candidates nothing is
    // padded and no child is lost.
    while (records.size() < columns)
        records.append(Fields::TChildRecord());
    dialog.vgChildField->setRecords(records);
    dialog.vgChildField->setItems(TChildFieldGrid::rowField, candidates);
    dialog.vgChildField->setItems(TChildFieldGrid::rowLookupTable,
                                  QStringList{QString()} + mainForm().ObjectKindList().names());
    // A cell can be made current only if there is a column. This comes before
    // LoadLookupTableFields, so the dialog has a current column when it loads its lists.
    if (dialog.vgChildField->columnCount() > 0)
        dialog.vgChildField->setCurrentCell(0, 0);
    dialog.LoadLookupTableFields();
    if (!dialog.Execute())
        return;
    // The children as they were before the dialog, so that saveChildRecords can tell which of them
    // were taken out.
    QStringList former;
    for (const Fields::TChildRecord &child : children)
        former << child.field;
    Fields::TChildSaveResult result;
    {
        TBookmarkScope bookmark(mainForm().objectTree()->current);
        result =
            Fields::saveChildRecords(table, parentName, dialog.vgChildField->records(), former);
    }
    // A field that has vanished in the meantime stops the whole save, so the message about
    // unlinked fields is not reached.
    if (!result.written) {
        showBox(QStringLiteral("The field \"%1\" no longer exists; nothing was saved.")
                    .arg(result.missingField),
                mtError);
        return;
    }
    // The save itself succeeded here. Only those fields are named whose four parent places were
    // all taken.
    if (!result.unlinked.isEmpty())
        showBox(QStringLiteral("These fields use all four parent fields already and could not be "
                               "linked to \"%1\": %2.")
                    .arg(parentName, result.unlinked.join(QStringLiteral(", "))),
                mtWarning);
}

// Works only while the child field dialog is open; at other times the pointer is null and the
// command does nothing.
void TMainFormLookups::dxBarBtnRemoveChildFieldClick()
{
    if (ChildFieldForm)
        ChildFieldForm->RemoveCurrentField();
}

void TMainFormLookups::dxBarBtnRemoveAllChildFieldClick()
{
    if (ChildFieldForm)
        ChildFieldForm->btnClearClick();
}

// Brings the Edit Tag cells in line with the model without reloading the grid, so the other cells
// are not rewritten.
void TMainFormLookups::RefreshEditTagColumn()
{
    QStandardItemModel *model = mainForm().FieldGridModel();
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!model || !table)
        return;
    TBookmarkScope bookmark(mainForm().objectTree()->current);
    const int nameColumn = mainForm().FieldGridIndex(QStringLiteral("colFieldName"));
    const int tagColumn = mainForm().FieldGridIndex(QStringLiteral("colEditTag"));
    for (int row = 0; row < model->rowCount(); ++row) {
        const QStandardItem *name = model->item(row, nameColumn);
        QStandardItem *tag = model->item(row, tagColumn);
        // Rows are matched to fields by name and not by position, so the order of the grid does
        // not matter. A row whose name has no field is passed over.
        const KTVFieldPtr field = name ? table->Fields()->ItemByName(name->text()) : nullptr;
        if (field && tag) {
            // The tag "NO" is shown as an empty cell.
            const QString text =
                field->EditTag() == QLatin1String("NO") ? QString() : field->EditTag();
            // Writes only a text that differs, so rows that are right already cause no change
            // signal.
            if (tag->text() != text)
                tag->setText(text);
        }
    }
}

// ---- set field properties

void TMainFormLookups::addSetFieldPropCommand(QMenu *menu)
{
    // The command is created once. A later call, even with another menu, leaves the existing
    // action where it is.
    if (!menu || dxBarBtnSetFieldProp)
        return;
    menu->addSeparator();
    dxBarBtnSetFieldProp = menu->addAction(TMainForm::tr("Set field properties..."));
    dxBarBtnSetFieldProp->setObjectName(QStringLiteral("dxBarBtnSetFieldProp"));
    dxBarBtnSetFieldProp->setToolTip(TMainForm::tr("Set field properties"));
    TMainForm::connect(dxBarBtnSetFieldProp, &QAction::triggered, &mainForm(),
                       [this] { mainForm().guard([this] { dxBarBtnSetFieldPropClick(); }); });
}

void TMainFormLookups::dxBarBtnSetFieldPropClick()
{
    TfrmSetting sheet(nullptr, mainForm().ROOT());
    sheet.setWindowTitle(TMainForm::tr("Set Field Properties for Selected Fields"));
    sheet.Help = QStringLiteral("fieldsetup.htm");
    // The rows of the sheet come from a file below the program's base folder, so their names and
    // categories are not fixed in this code.
    sheet.LoadFromFile(QDir(mainForm().BaseFolder()).filePath(QStringLiteral("src/field.xml")),
                       true);
    if (!sheet.Execute())
        return;
    // Asked for only after the dialog was accepted. Without a table the settings are dropped.
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!table)
        return;
    QList<Fields::TSheetRow> rows;
    // Carries category, name and value of each row, and as the last member whether its image
    // number is other than 0.
    for (const QString &name : sheet.editorRowNames())
        rows.append(
            {sheet.rowCategory(name), name, sheet.rowValue(name), sheet.rowImage(name) != 0});
    QStringList selected;
    const int nameColumn = mainForm().FieldGridIndex(QStringLiteral("colFieldName"));
    // Takes the field names from the name column of the fully selected rows. Without a grid or a
    // selection model the list stays empty.
    if (mainForm().tlFields && mainForm().tlFields->selectionModel())
        for (const QModelIndex &index :
             mainForm().tlFields->selectionModel()->selectedRows(nameColumn))
            selected << index.data().toString();
    // The grid shows what was applied, also when a property fails half-way.
    const auto refresh =
        qScopeGuard([this, table] { mainForm().LoadFieldGrid(table->TblName(), false); });
    // Everything applied goes through this one call, with the form's date formats passed along;
    // the guard above reloads the grid once it ends.
    Fields::applyFieldProperties(table, selected, rows, mainForm().DateFormats());
}
