/*
 * Runs a dialog that shows a TTreeRows in a tree view and turns the toolbar, the header menu, the
 * search box and drops into calls on it. The view reads TTreeRowsModel through TTreeRowsFilter, so
 * a row number is mapped through both on its way to or from the view; focusedRow() and focusRow()
 * do this. Commands that change the structure alter the rows first and then call
 * afterStructureChange(), which brings model, filter, expansion and focus back in line. The
 * buttons are recomputed from a posted event. The field names live in m_fields, and applyMode()
 * hands them to the rows and derives the tree or flat look from them.
 */
#include "tables/frmDbTree.h"

#include "ui/qvMessageBoxDlg.h"
#include "platform/SettingsStore.h"
#include "tables/TreeRowsModel.h"
#include "ui_frmDbTree.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>

namespace {

// The place of the stored filter state: showEvent() reads it and miFilterClick() writes it.
const QString kGeneral = QStringLiteral("Settings\\General");
const QString kFilterKey = QStringLiteral("FilterMenuItems");

} // namespace

TfrmDbTree::TfrmDbTree(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::frmDbTree>())
{
    ui->setupUi(this);
    m_model = new TTreeRowsModel(this);
    m_filter = new TTreeRowsFilter(this);
    m_filter->setSourceModel(m_model);
    // With dynamic filtering off, an edited value does not hide or show its row by itself. Code
    // that changes what the filter accepts has to call refilter().
    m_filter->setDynamicSortFilter(false);
    ui->tlMain->setModel(m_filter);
    ui->tlMain->header()->setSectionsMovable(false);
    ui->tlMain->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_model->setImage([this](int row) { return imageOf(row); });
    buildToolbar();
    // The dialog starts with a single button, labelled Close, until a caller asks for Cancel.
    SetShowCancelButton(false);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->tlMain->header(), &QHeaderView::customContextMenuRequested, this,
            &TfrmDbTree::showHeaderMenu);
    connect(m_model, &TTreeRowsModel::valueEdited, this, &TfrmDbTree::tlMainEditValueChanged);
    // The view is still inside its drop: the tree is rebuilt after it.
    connect(
        m_model, &TTreeRowsModel::rowDropped, this, [this](int row) { afterStructureChange(row); },
        Qt::QueuedConnection);
    // The connection has to follow setModel(), which gives the view a new selection model; one
    // made earlier would watch the old one.
    connect(ui->tlMain->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { postButtonUpdate(); });
}

TfrmDbTree::~TfrmDbTree() = default;

// m_toolbar is set to three toolbars in turn, and the add helper puts its action on whichever is
// current, so the order of the calls decides the row a command appears on. Afterwards m_toolbar is
// the search row.
void TfrmDbTree::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tbMain"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ui->lyToolbar->addWidget(m_toolbar);
    const auto add = [this](const char *name, const QString &text, const QString &hint,
                            void (TfrmDbTree::*handler)()) {
        auto *created = m_toolbar->addAction(text);
        created->setObjectName(QString::fromLatin1(name));
        created->setToolTip(hint.isEmpty() ? text : hint);
        // A null handler means that the caller connects the action itself, as the filter,
        // translate and import commands do.
        if (handler)
            connect(created, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        // action() finds a command by this name, so a renamed action must be renamed in every
        // lookup too.
        m_actions.insert(created->objectName(), created);
        return created;
    };
    add("miAdd", tr("Add"), tr("Add item"), &TfrmDbTree::miAddClick);
    add("miAddChild", tr("Add Child"), tr("Add child item"), &TfrmDbTree::miAddChildClick);
    add("miDelete", tr("Delete"), {}, &TfrmDbTree::miDeleteClick);
    m_toolbar->addSeparator();
    add("miEdit", tr("Edit"), tr("Edit item"), &TfrmDbTree::miEditClick);
    m_toolbar->addSeparator();
    add("miMoveUpLevel", tr("Move Up One Level"), {}, &TfrmDbTree::miMoveUpLevelClick);
    add("miMoveDownLevel", tr("Move Down One Level"), {}, &TfrmDbTree::miMoveDownLevelClick);
    m_toolbar->addSeparator();
    add("miMoveUp", tr("Move Up"), {}, &TfrmDbTree::miMoveUpClick);
    add("miMoveDown", tr("Move Down"), {}, &TfrmDbTree::miMoveDownClick);
    // The rest goes on a second row, so that every command shows at the dialog's width.
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tbMain2"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ui->lyToolbar->addWidget(m_toolbar);
    add("miFullExpand", tr("Full Expand"), tr("Expand all items"), &TfrmDbTree::miFullExpandClick);
    add("miFullCollapse", tr("Full Collapse"), tr("Collapse all items"),
        &TfrmDbTree::miFullCollapseClick);
    m_toolbar->addSeparator();
    QAction *filter = add("miFilter", tr("Show checked items only"), {}, nullptr);
    filter->setCheckable(true);
    filter->setVisible(false);
    // triggered comes from the user's click and not from setChecked(), so showEvent() can set the
    // tick without running the command.
    connect(filter, &QAction::triggered, this, [this] { miFilterClick(); });
    m_toolbar->addSeparator();
    QAction *translate = add("miTranslate", tr("Multi-Language"), {}, nullptr);
    connect(translate, &QAction::triggered, this, [this] {
        if (m_translate)
            m_translate();
    });
    QAction *import = add("miImport", tr("Import"), {}, nullptr);
    import->setVisible(false);
    // The handler is looked up at the click, so SetImport() may set it long after the toolbar is
    // built. Without one the click does nothing.
    connect(import, &QAction::triggered, this, [this] {
        if (m_import)
            m_import();
    });
    QAction *deleteImport = add("miDeleteImport", tr("Delete Imported Items"),
                                tr("Delete imported menu items"), nullptr);
    deleteImport->setVisible(false);
    connect(deleteImport, &QAction::triggered, this, [this] {
        if (m_deleteImported)
            m_deleteImported();
    });
    // The search box on a row of its own.
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("tbSearch"));
    ui->lyToolbar->addWidget(m_toolbar);
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearchCur"));
    edSearch->setPlaceholderText(tr("Search"));
    edSearch->setFixedWidth(200);
    m_toolbar->addWidget(edSearch);
    connect(edSearch, &QLineEdit::textChanged, this, &TfrmDbTree::edSearchCurChange);
    // These commands need a focused row, so they stay disabled until UpdateMenuEditorButtons() has
    // rows to judge by. Add works without one and stays enabled.
    for (const char *name : {"miAddChild", "miDelete", "miEdit", "miMoveUpLevel", "miMoveDownLevel",
                             "miMoveUp", "miMoveDown"})
        action(QString::fromLatin1(name))->setEnabled(false);
}

// An unknown name gives a null pointer, and the callers here use the result unchecked, so the name
// must be one that buildToolbar() registered.
QAction *TfrmDbTree::action(const QString &objectName) const
{
    return m_actions.value(objectName);
}

QTreeView *TfrmDbTree::tree() const
{
    return ui->tlMain;
}

// ---- properties

bool TfrmDbTree::ShowButtons() const
{
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false for as
    // long as the dialog is not shown.
    return !ui->plButtons->isHidden();
}

void TfrmDbTree::SetShowButtons(bool show)
{
    ui->plButtons->setVisible(show);
}

void TfrmDbTree::SetImageIndex(int index)
{
    m_imageIndex = index;
    // Icons are asked for while painting, through imageOf(), so a repaint is enough and the model
    // needs no reset.
    ui->tlMain->viewport()->update();
}

void TfrmDbTree::SetParentField(const QString &field)
{
    m_fields.parent = field;
    applyMode();
}

void TfrmDbTree::SetListField(const QString &field)
{
    m_fields.list = field;
    buildColumns();
}

void TfrmDbTree::SetKeyField(const QString &field)
{
    m_fields.key = field;
    applyMode();
}

void TfrmDbTree::SetSeqField(const QString &field)
{
    m_fields.seq = field;
    applyMode();
}

void TfrmDbTree::SetLevelField(const QString &field)
{
    m_fields.level = field;
    // The level field affects neither the columns nor the mode, so the rows alone have to learn of
    // it.
    if (m_rows)
        m_rows->setFields(m_fields);
}

void TfrmDbTree::SetBoolField(const QString &field)
{
    m_fields.check = field;
    action(QStringLiteral("miFilter"))->setVisible(!field.isEmpty());
    buildColumns();
}

void TfrmDbTree::SetDataSource(Tables::TTreeRows *rows)
{
    m_rows = rows;
    if (m_rows) {
        // Fields set before the rows come from the rows' own names until the dialog sets them.
        if (m_fields.key.isEmpty())
            m_fields = m_rows->fields();
        // The rows must have the field names before setRows(), whose rebuild walks the tree by
        // them.
        m_rows->setFields(m_fields);
    }
    m_model->setRows(m_rows);
    applyMode();
}

void TfrmDbTree::SetFields(const Tables::TTreeFieldNames &fields)
{
    m_fields = fields;
    action(QStringLiteral("miFilter"))->setVisible(!fields.check.isEmpty());
    applyMode();
}

void TfrmDbTree::SetListFieldCaption(const QString &caption)
{
    // The leading control character keeps this key apart from the field names that
    // SetColumnCaption() uses as keys. buildColumns() looks it up under the same string.
    m_captions.insert(QStringLiteral("\x01list"), caption);
    buildColumns();
}

void TfrmDbTree::SetColumnCaption(const QString &field, const QString &caption)
{
    m_captions.insert(field, caption);
    buildColumns();
}

void TfrmDbTree::SetShowCheckBox(bool show)
{
    m_checkBox = show;
    m_model->setShowCheckBox(show);
    m_model->rebuild();
}

void TfrmDbTree::SetShowCancelButton(bool show)
{
    m_showCancel = show;
    // Close and OK are the same button and both accept, so done() also commits and saves the
    // levels when there is no Cancel.
    ui->btnOK->setText(show ? tr("OK") : tr("Close"));
    ui->btnCancel->setVisible(show);
}

void TfrmDbTree::SetImages(std::function<QIcon(int)> images)
{
    m_images = std::move(images);
}

void TfrmDbTree::SetTranslate(std::function<void()> handler)
{
    m_translate = std::move(handler);
}

void TfrmDbTree::SetImport(const QString &hint, std::function<void()> import,
                           std::function<void()> deleteImported)
{
    m_import = std::move(import);
    m_deleteImported = std::move(deleteImported);
    action(QStringLiteral("miImport"))->setToolTip(hint);
    action(QStringLiteral("miImport"))->setVisible(true);
    action(QStringLiteral("miDeleteImport"))->setVisible(true);
}

QIcon TfrmDbTree::imageOf(int row) const
{
    // Without an image index, an image function or rows there is no icon. Otherwise a row with a
    // non-empty source gets image 20 in place of the common one.
    if (m_imageIndex < 0 || !m_images || !m_rows)
        return {};
    const bool imported = !m_rows->value(row, m_fields.source).toString().isEmpty();
    return m_images(imported ? 20 : m_imageIndex);
}

// The columns in their fixed order; a field that is not set has no column.
void TfrmDbTree::buildColumns()
{
    QList<TTreeRowsModel::Column> columns;
    // A field without a caption of its own is headed by its field name.
    const auto caption = [this](const QString &field) { return m_captions.value(field, field); };
    // The list field must come first, because the model draws the state box and the image in
    // column 0. Its caption falls back to the field name only when a text column exists, as the
    // headers are hidden otherwise.
    columns.append({m_fields.list,
                    m_captions.value(QStringLiteral("\x01list"),
                                     m_fields.text.isEmpty() ? QString() : m_fields.list),
                    false});
    if (!m_fields.iconClass.isEmpty())
        columns.append({m_fields.iconClass, caption(m_fields.iconClass), false});
    if (!m_fields.text.isEmpty())
        columns.append({m_fields.text, caption(m_fields.text), false});
    for (const QString &field : {m_fields.check2, m_fields.check3, m_fields.navbar}) {
        if (!field.isEmpty())
            columns.append({field, caption(field), true});
    }
    // Setting the columns resets the model, so the view loses its expansion and its current item.
    m_model->setColumns(columns);
    // Column headers only once a text column is shown.
    ui->tlMain->setHeaderHidden(m_fields.text.isEmpty());
}

void TfrmDbTree::applyMode()
{
    if (m_rows)
        m_rows->setFields(m_fields);
    // The same rule as TTreeRows::flat(), but usable without rows: a blank parent field, or one
    // equal to the key field, means a flat list. With key "ID", the parents "" and "ID" both give
    // a list, while "PID" gives a tree.
    const bool flat = m_fields.parent.isEmpty() || m_fields.parent == m_fields.key;
    ui->tlMain->setRootIsDecorated(!flat);
    ui->tlMain->setItemsExpandable(!flat);
    ui->tlMain->setDragDropMode(flat ? QAbstractItemView::NoDragDrop
                                     : QAbstractItemView::InternalMove);
    ui->tlMain->setDefaultDropAction(Qt::MoveAction);
    for (const char *name :
         {"miAddChild", "miMoveUpLevel", "miMoveDownLevel", "miFullExpand", "miFullCollapse"})
        action(QString::fromLatin1(name))->setVisible(!flat);
    // Moving among siblings needs a tree and a sequence field to record the new order in.
    const bool ordered = !flat && !m_fields.seq.isEmpty();
    action(QStringLiteral("miMoveUp"))->setVisible(ordered);
    action(QStringLiteral("miMoveDown"))->setVisible(ordered);
    buildColumns();
    m_model->rebuild();
}

// ---- running

bool TfrmDbTree::Execute()
{
    if (exec() != QDialog::Accepted)
        return false;
    return true;
}

// Both buttons end here, through accept() or reject(). A reject merely skips the commit and the
// level update; values edited earlier are already in the rows, and nothing here takes them back.
void TfrmDbTree::done(int result)
{
    if (result == QDialog::Accepted) {
        commitEdit();
        SaveNodeLevels();
    }
    // FormClose: the filter is lifted.
    if (m_rows)
        m_rows->setCheckedOnly(false);
    // The stored setting is left alone, so the next showEvent() can switch the filter on again.
    m_filter->refilter();
    QDialog::done(result);
}

void TfrmDbTree::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Expanding comes before the resizing because a column is measured by the items on view, and
    // collapsed children would not count.
    ui->tlMain->expandAll();
    for (int c = 0; c < m_model->columnCount(); ++c)
        ui->tlMain->resizeColumnToContents(c);
    const bool stored = TSettingsStore::program().readBool(kGeneral, kFilterKey, false);
    if (!m_fields.check.isEmpty()) {
        // The tick is set by hand and the filter applied separately, since setChecked() does not
        // fire the triggered signal.
        action(QStringLiteral("miFilter"))->setChecked(stored);
        applyFilter(stored);
    }
    UpdateMenuEditorButtons();
}

bool TfrmDbTree::event(QEvent *event)
{
    if (event->type() == QEvent::Type(updateButtonsEvent)) {
        // The flag is cleared before the update, so a change made while it runs can post a new
        // event.
        m_buttonUpdatePosted = false;
        UpdateMenuEditorButtons();
        return true;
    }
    // The activation's errors are swallowed, as the window system's activation always was.
    if (event->type() == QEvent::WindowActivate) {
        try {
            return QDialog::event(event);
        } catch (...) {
            return true;
        }
    }
    return QDialog::event(event);
}

// Several requests before the event is handled cost a single update: the flag lets only the first
// one post. The event is handled later from the event loop, not in the middle of the selection
// change that asked for it.
void TfrmDbTree::postButtonUpdate()
{
    if (m_buttonUpdatePosted)
        return;
    m_buttonUpdatePosted = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(updateButtonsEvent)));
}

// Gives the row number in the TTreeRows, not the place in the view, or -1 when no item is current.
int TfrmDbTree::focusedRow() const
{
    const QModelIndex current = ui->tlMain->currentIndex();
    if (!current.isValid())
        return -1;
    return m_model->rowOf(m_filter->mapToSource(current));
}

void TfrmDbTree::focusRow(int row)
{
    const QModelIndex index = m_filter->mapFromSource(m_model->indexOfRow(row));
    // Row -1 and a row that the filter hides both end here, and the current item stays as it is.
    if (!index.isValid())
        return;
    ui->tlMain->setCurrentIndex(index);
    ui->tlMain->scrollTo(index);
}

// The open editor is recognised as the focused widget whose parent is the tree's viewport.
// commitData is a protected slot of the view, hence the call by name. In the same thread it runs
// before invokeMethod returns, so the caller can rely on the rows at once.
void TfrmDbTree::commitEdit()
{
    // An open editor's text reaches the rows before a command works on them.
    if (QWidget *editor = QApplication::focusWidget();
        editor && editor->parentWidget() == ui->tlMain->viewport())
        QMetaObject::invokeMethod(ui->tlMain, "commitData", Q_ARG(QWidget *, editor));
}

// The order matters: the filter looks rows up in the model's tables, so the rebuild comes first;
// the reset collapses the view, so it is expanded again; and the row can be focused only once it
// has a valid index. focus is a row number as counted after the change.
void TfrmDbTree::afterStructureChange(int focus)
{
    m_model->rebuild();
    m_filter->refilter();
    ui->tlMain->expandAll();
    focusRow(focus);
    postButtonUpdate();
}

// Like afterStructureChange(), but for rows changed from outside: no row is focused afterwards,
// and the column widths are measured anew.
void TfrmDbTree::ReloadTree()
{
    m_model->rebuild();
    m_filter->refilter();
    ui->tlMain->expandAll();
    for (int c = 0; c < m_model->columnCount(); ++c)
        ui->tlMain->resizeColumnToContents(c);
    postButtonUpdate();
}

void TfrmDbTree::UpdateMenuEditorButtons()
{
    if (!m_rows)
        return;
    // With no item focused the row is -1, which buttons() takes as no focused row.
    const Tables::TTreeButtons b = m_rows->buttons(focusedRow());
    action(QStringLiteral("miAddChild"))->setEnabled(b.addChild);
    action(QStringLiteral("miDelete"))->setEnabled(b.remove);
    action(QStringLiteral("miEdit"))->setEnabled(b.edit);
    action(QStringLiteral("miMoveUpLevel"))->setEnabled(b.moveUpLevel);
    action(QStringLiteral("miMoveDownLevel"))->setEnabled(b.moveDownLevel);
    action(QStringLiteral("miMoveUp"))->setEnabled(b.moveUp);
    action(QStringLiteral("miMoveDown"))->setEnabled(b.moveDown);
}

void TfrmDbTree::SaveNodeLevels()
{
    if (!m_rows || m_fields.level.isEmpty())
        return;
    // The rebuild below drops the current item, so it is remembered as a row number, which
    // outlasts the reset, unlike a model index.
    const int focus = focusedRow();
    QCursor wait(Qt::WaitCursor);
    setCursor(wait);
    // The guard runs on leaving the function, also when saveNodeLevels() throws, and after the
    // rebuild and the expanding, when focusRow() can find the row again.
    const auto restore = qScopeGuard([&] {
        unsetCursor();
        focusRow(focus);
    });
    m_rows->saveNodeLevels();
    m_model->rebuild();
    m_filter->refilter();
    ui->tlMain->expandAll();
}

// ---- commands

void TfrmDbTree::miAddClick()
{
    if (!m_rows)
        return;
    // The commit comes before add(), so that text still in an editor belongs to the old item and
    // is not lost in the rebuild.
    commitEdit();
    const int row = m_rows->add(m_itemDescription, focusedRow(), false);
    afterStructureChange(row);
    ui->tlMain->setCurrentIndex(m_filter->mapFromSource(m_model->indexOfRow(row, 0)));
}

void TfrmDbTree::miAddChildClick()
{
    if (!m_rows)
        return;
    commitEdit();
    const int row = m_rows->add(m_itemDescription, focusedRow(), true);
    afterStructureChange(row);
}

void TfrmDbTree::miDeleteClick()
{
    const int row = focusedRow();
    if (!m_rows || !m_rows->canDelete(row))
        return;
    // The children stay, one level up: only the item itself is deleted.
    const QString parentField = m_rows->parentField();
    // The children take over the item's parent key while the item still exists to be asked for
    // them. If item 5 has parent 2 and children 8 and 9, both get parent 2 before 5 is removed.
    if (!m_rows->flat()) {
        const QVariant parentKey = m_rows->value(row, parentField);
        for (int child : m_rows->children(row))
            m_rows->setValue(child, parentField, parentKey);
    }
    // The siblings are read after the children moved up, so a former child can be the next one to
    // get the focus.
    const auto siblings = m_rows->siblings(row);
    int next = -1;
    for (size_t i = 0; i < siblings.size(); ++i) {
        // The following sibling is preferred, then the preceding one. Among rows 3, 5, 7, deleting
        // 5 picks 7 and deleting 7 picks 5; a lone item gives -1.
        if (siblings[i] == row)
            next = i + 1 < siblings.size() ? siblings[i + 1] : (i > 0 ? siblings[i - 1] : -1);
    }
    // Removing a row can shift the numbers of others, so the next item is remembered by its key
    // and looked up again afterwards.
    const QVariant nextKey = next >= 0 ? m_rows->value(next, m_fields.key) : QVariant();
    m_rows->remove(row);
    afterStructureChange(m_rows->indexOfKey(nextKey));
}

void TfrmDbTree::miEditClick()
{
    // The model's flags decide whether an editor opens: a check column or a locked text cell gets
    // none.
    ui->tlMain->edit(ui->tlMain->currentIndex());
}

void TfrmDbTree::miMoveUpClick()
{
    const int row = focusedRow();
    // A false result means that nothing moved, and the tree is left as it is. After a move the
    // same row number is focused, because the row changes its place in the tree and not its
    // number.
    if (m_rows && m_rows->moveUp(row))
        afterStructureChange(row);
}

void TfrmDbTree::miMoveDownClick()
{
    const int row = focusedRow();
    if (m_rows && m_rows->moveDown(row))
        afterStructureChange(row);
}

void TfrmDbTree::miMoveUpLevelClick()
{
    const int row = focusedRow();
    if (m_rows && m_rows->moveUpLevel(row))
        afterStructureChange(row);
}

void TfrmDbTree::miMoveDownLevelClick()
{
    const int row = focusedRow();
    if (m_rows && m_rows->moveDownLevel(row))
        afterStructureChange(row);
}

void TfrmDbTree::miFullExpandClick()
{
    ui->tlMain->expandAll();
}

void TfrmDbTree::miFullCollapseClick()
{
    // The collapse lasts until the next command that rebuilds or refilters, since those expand the
    // whole tree.
    ui->tlMain->collapseAll();
}

void TfrmDbTree::applyFilter(bool checkedOnly)
{
    if (!m_rows)
        return;
    const int focus = focusedRow();
    // The switch is set before refilter(), because the filter asks the rows' accepts() for its
    // verdict. If the focused row is now hidden, focusRow() leaves the current item to the view.
    m_rows->setCheckedOnly(checkedOnly);
    m_filter->refilter();
    ui->tlMain->expandAll();
    focusRow(focus);
    postButtonUpdate();
}

void TfrmDbTree::miFilterClick()
{
    commitEdit();
    SaveNodeLevels();
    // Qt flips a checkable action before it emits triggered, so this is already the new state. The
    // commit and the level update above still ran under the old filter.
    const bool on = action(QStringLiteral("miFilter"))->isChecked();
    applyFilter(on);
    TSettingsStore::program().writeBool(kGeneral, kFilterKey, on);
}

void TfrmDbTree::edSearchCurChange(const QString &typed)
{
    if (!m_rows)
        return;
    const int row = m_rows->search(typed);
    // Text that matches nothing leaves the current item where it was. The keyboard focus stays in
    // the search box in either case, so typing can go on.
    if (row < 0)
        return;
    const QModelIndex index = m_filter->mapFromSource(m_model->indexOfRow(row));
    ui->tlMain->setCurrentIndex(index);
    ui->tlMain->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void TfrmDbTree::miSelectAllClick(int column)
{
    // The header menu can pass -1 for a click beyond the last column, so the column is checked
    // here as well.
    if (!m_rows || column < 0 || column >= m_model->columns().size() ||
        !m_model->columns()[column].check)
        return;
    // The rows are changed directly and not through setData(), so there is no valueEdited signal
    // and no warning per row; the rebuild below makes the view read the new values.
    m_rows->setAll(m_model->columns()[column].field, true);
    m_model->rebuild();
    m_filter->refilter();
    ui->tlMain->expandAll();
}

void TfrmDbTree::miUnselectAllClick(int column)
{
    if (!m_rows || column < 0 || column >= m_model->columns().size() ||
        !m_model->columns()[column].check)
        return;
    m_rows->setAll(m_model->columns()[column].field, false);
    m_model->rebuild();
    m_filter->refilter();
    ui->tlMain->expandAll();
}

void TfrmDbTree::showHeaderMenu(const QPoint &at)
{
    const int column = ui->tlMain->header()->logicalIndexAt(at);
    const bool check =
        column >= 0 && column < m_model->columns().size() && m_model->columns()[column].check;
    QMenu menu(this);
    QAction *all = menu.addAction(tr("&Select all"));
    QAction *none = menu.addAction(tr("&Unselect all"));
    all->setEnabled(check);
    none->setEnabled(check);
    // A dismissed menu returns null, which matches neither action.
    QAction *chosen = menu.exec(ui->tlMain->header()->mapToGlobal(at));
    if (chosen == all)
        miSelectAllClick(column);
    else if (chosen == none)
        miUnselectAllClick(column);
}

void TfrmDbTree::tlMainEditValueChanged(int row, const QString &field, const QVariant &value)
{
    // Ticking the state box posts no button update; an edit of another field does.
    if (m_fields.check.isEmpty() || field != m_fields.check)
        postButtonUpdate();
    // While only checked items show, an item that loses its tick has to go at once, and the proxy
    // does not refilter by itself.
    if (field == m_fields.check && m_rows->checkedOnly())
        m_filter->refilter();
    // The value is already stored when the warning appears; the box informs and does not take the
    // edit back.
    const QString warnings = m_rows->editWarnings(row, field, value);
    if (warnings.isEmpty())
        return;
    TqvMessageBoxDlg box;
    box.MessageDlg(warnings, mtWarning, mbOK, 0);
}
