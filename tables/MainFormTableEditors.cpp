// The tables grid's in-place editors and commands: which cells take input, storing an edit,
// the caption, filter and sort buttons, the double click, the column-header menu, and the
// status bar's Git panel.
#include "app/MainForm.h"

#include "ui/Icons.h"
#include "objects/ObjectKindList.h"
#include "platform/BandHeader.h"
#include "platform/BandedTreeGrid.h"
#include "platform/PropertyGrid.h"
#include "reports/frmRptWiz.h"
#include "tables/SQLBuilderForm.h"
#include "tables/TableEditors.h"
#include "tables/TableGridColumns.h"
#include "tables/TableGridModel.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStatusBar>

using namespace Tables;

namespace {

const QString kSyncHint = QStringLiteral("Synchronize Changes");

// Hands the status bar's mouse moves and clicks to the main window.
class TStatusBarWatcher : public QObject
{
public:
    // The bar is the parent, so Qt deletes the watcher together with it. Both callbacks get
    // positions in the bar's own coordinates, whichever child the mouse is over.
    TStatusBarWatcher(QStatusBar *bar, std::function<void(QPoint)> moved,
                      std::function<void(QPoint)> pressed)
        : QObject(bar), m_bar(bar), m_moved(std::move(moved)), m_pressed(std::move(pressed))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A click counts on release, so button presses are left to the base class like other event
        // types.
        if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonRelease)
            return QObject::eventFilter(watched, event);
        auto *widget = qobject_cast<QWidget *>(watched);
        QStatusBar *bar = m_bar;
        // The filter sits on the bar and on its children, and mouse positions arrive relative to
        // the widget that got the event. mapTo brings them to one system: a move at (3, 2) in a
        // child whose corner lies at (100, 0) in the bar is reported as (103, 2).
        if (bar && widget && (widget == bar || bar->isAncestorOf(widget))) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint position = widget->mapTo(bar, mouse->position().toPoint());
            if (event->type() == QEvent::MouseMove)
                m_moved(position);
            else if (mouse->button() == Qt::LeftButton)
                m_pressed(position);
        }
        // The base filter returns false, so the event still reaches the widget: the watcher
        // listens but takes nothing away.
        return QObject::eventFilter(watched, event);
    }

private:
    // Turns null by itself once the bar is destroyed, which eventFilter checks before it maps a
    // position.
    QPointer<QStatusBar> m_bar;
    std::function<void(QPoint)> m_moved;
    std::function<void(QPoint)> m_pressed;
};

// An in-place editor can be a line edit itself or a widget that holds one, such as an editable
// combo box. The result is null when there is no editor or when it has no line edit, so callers
// test it.
QLineEdit *lineEditOf(QWidget *editor)
{
    if (!editor)
        return nullptr;
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        return edit;
    return editor->findChild<QLineEdit *>();
}

} // namespace

void TMainFormTables::buildTableEditors()
{
    TMainForm &form = mainForm();
    // The model asks this for a cell's edit flag. Category and object rows both hand
    // isCellEditable the name of their category: a category row reads it from its own first
    // column, an object row from the category row above it.
    m_tableGridModel->setEditableCheck([this](const QModelIndex &cell) {
        TEditRow row;
        row.categoryRow = TTableGridModel::isCategoryRow(cell);
        const QModelIndex category =
            row.categoryRow ? cell.siblingAtColumn(0)
                            : m_tableGridModel->categoryIndex(TTableGridModel::categoryOf(cell));
        row.category = m_tableGridModel->text(category, colTableName);
        return isCellEditable(row, cell.column());
    });
    TMainForm::connect(tlTables, &TBandedTreeGrid::cellEdited, &form,
                       [this](const QModelIndex &cell, const QString &text) {
                           mainForm().guard([&] { tlTablesEditValueChanged(cell, text); });
                       });
    TMainForm::connect(tlTables, &TBandedTreeGrid::editorButtonClicked, &form,
                       [this](const QModelIndex &cell) {
                           // The signal carries the cell alone, so the column picks the handler.
                           // Buttons in other columns do nothing here.
                           mainForm().guard([&] {
                               switch (cell.column()) {
                               case colTableCaption:
                                   colTableCaptionPropertiesButtonClick();
                                   break;
                               case colFilter:
                                   colFilterPropertiesButtonClick();
                                   break;
                               case colTableSort:
                                   colTableSortPropertiesButtonClick();
                                   break;
                               default:
                                   break;
                               }
                           });
                       });
    TMainForm::connect(
        tlTables, &QAbstractItemView::doubleClicked, &form,
        [this](const QModelIndex &cell) { mainForm().guard([&] { tlTablesDblClick(cell); }); });

    // The column-header menu; its width commands act on this grid (tag 2).
    TableGridPopupMenu = new QMenu(tlTables);
    TableGridPopupMenu->setObjectName(QStringLiteral("TableGridPopupMenu"));
    const auto add = [this, &form](const char *name, const QString &caption,
                                   std::function<void()> handler) {
        QAction *command = TableGridPopupMenu->addAction(caption);
        command->setObjectName(QString::fromLatin1(name));
        // The handler is captured by value because the action lives on after this function and its
        // local lambda are gone; a reference would dangle at the first click.
        TMainForm::connect(command, &QAction::triggered, &form, [this, handler] {
            mainForm().guard([&] {
                // The tag is set at each click, right before the command, because the width
                // commands are shared and read from it which grid they act on.
                mainForm().SetWidthCommandTag(2);
                handler();
            });
        });
    };
    add("TableGridBestfit1", TMainForm::tr("&Best fit column"),
        [this] { mainForm().Bestfit1Click(); });
    add("TableGridBestfit2", TMainForm::tr("Best &fit all columns"),
        [this] { mainForm().Bestfit2Click(); });
    add("TableGridAutoWidth", TMainForm::tr("&Auto width"),
        [this] { mainForm().dxBarBtnAutoWidthClick(); });
    QHeaderView *header = tlTables->header();
    // With this policy the header emits customContextMenuRequested instead of handling the right
    // click itself.
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    TMainForm::connect(header, &QWidget::customContextMenuRequested, &form,
                       [this, header](const QPoint &position) {
                           mainForm().guard([&] {
                               // The focus moves to the clicked column and the commands are
                               // enabled or disabled before the menu opens. logicalIndexAt gives
                               // -1 where no column lies under the mouse, which the called method
                               // accepts.
                               TableGridPopupMenuPopup(header->logicalIndexAt(position));
                               TableGridPopupMenu->popup(header->mapToGlobal(position));
                           });
                       });

    // The status bar's Git panel.
    if (QStatusBar *bar = form.statusBar()) {
        auto *watcher = new TStatusBarWatcher(
            bar, [this](QPoint at) { mainForm().guard([&] { StatusBarMouseMove(at); }); },
            [this](QPoint at) {
                QWidget *panel =
                    mainForm().statusBar()->findChild<QWidget *>(QStringLiteral("StatusBarPanel0"));
                // A release counts as a click on the panel when the panel exists, is visible and
                // contains the point; the panel is looked up anew each time.
                if (panel && panel->isVisible() && panel->geometry().contains(at))
                    mainForm().guard([this] { StatusBarPanels0Click(); });
            });
        // Without tracking, Qt sends mouse moves only while a button is held, and the tooltip
        // would not follow a plain hover. The children need the same setting, since they get the
        // moves over their own area.
        bar->setMouseTracking(true);
        bar->installEventFilter(watcher);
        // This covers the children present at this moment, so the panels have to be in the bar
        // before the editors are built.
        for (QWidget *child : bar->findChildren<QWidget *>()) {
            child->setMouseTracking(true);
            child->installEventFilter(watcher);
        }
    }
}

// ---- editability

void TMainFormTables::tlTablesChangeCell()
{
    // Runs when the focused row or column changes. Without a valid focused cell the previous list
    // stays as it is.
    const QModelIndex focused = tlTables ? tlTables->currentIndex() : QModelIndex();
    if (!focused.isValid())
        return;
    // The model asks the same rule for every cell; this keeps what it gives the focused row.
    m_tableEditableColumns.clear();
    for (int column = 0; column < columnCount; ++column) {
        // flags leads back to the check set in buildTableEditors, so the list and the grid's
        // editors follow one rule.
        if (m_tableGridModel->flags(focused.siblingAtColumn(column)) & Qt::ItemIsEditable)
            m_tableEditableColumns << column;
    }
}

// ---- storing an edit

void TMainFormTables::tlTablesEditValueChanged(const QModelIndex &cell, const QString &text)
{
    // Stores one edit from the grid: the object is found by the name in the cell's row, not by
    // what is current, and storeCellText writes the text to the column's property. Without a
    // project, a database or a valid cell nothing is stored.
    const KTVDatabasePtr db = mainForm().PROJECT() ? mainForm().PROJECT()->Database() : nullptr;
    if (!db || !cell.isValid())
        return;
    mainForm().SetBookmark();
    // The guard returns to the bookmark on each way out below, early returns and exceptions
    // included.
    const auto restore = qScopeGuard([this] { mainForm().GotoBookmark(); });
    if (TTableGridModel::isCategoryRow(cell))
        return; // a category row's name is no object's, even when an object bears it
    const KTVTablePtr table = db->TableByName(m_tableGridModel->text(cell, colTableName));
    if (!table)
        return;
    storeCellText(*table, cell.column(), text);
    if (cell.column() == colTableSearchDefault) {
        // The text is kept rather than shown at once, because this handler can run again while the
        // same editor is still open. The last text stored is the one the reminder uses.
        m_pendingDefaultValue = text;
        m_defaultValueEdited = true;
        // The edit ends when the editor is left: then the reminder shows once.
        if (QLineEdit *edit = lineEditOf(tlTables->indexWidget(cell));
            edit && !edit->property("hintHooked").toBool()) {
            // The mark stays on the editor widget, so a second edit in the same editor does not
            // connect the signal again. A newly created editor has no mark and gets its own
            // connection.
            edit->setProperty("hintHooked", true);
            TMainForm::connect(edit, &QLineEdit::editingFinished, &mainForm(),
                               [this] { mainForm().guard([this] { flushDefaultValueHint(); }); });
        }
    }
}

// Called when the editor finishes and when the grid's focused row or column changes, whichever
// comes first; later calls find the flag down and return.
void TMainFormTables::flushDefaultValueHint()
{
    if (!m_defaultValueEdited)
        return;
    // The flag goes down before the hint is shown. If showing it takes the focus from the editor
    // and leads back here, the second call does nothing.
    m_defaultValueEdited = false;
    tlTablesEdited(colTableSearchDefault, m_pendingDefaultValue);
}

void TMainFormTables::tlTablesEdited(int column, const QString &text)
{
    // An emptied default value has no expression to remind about.
    if (column == colTableSearchDefault && !text.isEmpty())
        mainForm().ShowExpressionHint(text, 43);
}

// Puts a dialog's result into the in-place editor if one is open on the focused cell of this
// column. False means there was no such editor, and the caller then decides where else the text
// goes.
bool TMainFormTables::postToOpenTableEditor(int column, const QString &text)
{
    const QModelIndex focused = tlTables ? tlTables->currentIndex() : QModelIndex();
    if (!focused.isValid() || focused.column() != column)
        return false;
    QLineEdit *edit = lineEditOf(tlTables->indexWidget(focused));
    if (!edit)
        return false;
    // The open editor and the model get the same text, so the cell does not fall back to the old
    // value when the editor closes.
    edit->setText(text);
    m_tableGridModel->setText(focused, column, text);
    return true;
}

// ---- the buttons

void TMainFormTables::colTableCaptionPropertiesButtonClick()
{
    mainForm().ShowPropertyEditor(1);
}

// Serves the grid's button, a double click on the cell and the button in the options grid. It
// works on the current table rather than on a passed cell, which is what lets both grids share it.
void TMainFormTables::colFilterPropertiesButtonClick()
{
    TMainForm &form = mainForm();
    if (!form.ROOT() || form.ROOT()->DatabaseCount() < 1)
        return;
    const KTVTablePtr table = form.GetCurrentTable();
    if (!table)
        return;
    TSQLBuilderForm dialog(&form);
    dialog.SetTableName(table->TblName());
    dialog.SetText(table->TblFilter());
    dialog.SetQuotes(Database::sqlQuote(form.GetDbType()));
    // The dialog gets a field list when its table name is among the known objects; otherwise it
    // opens without one.
    if (form.ObjectKindList().find(dialog.TableName()) >= 0) {
        form.SetBookmark();
        // The bookmark is returned to at the end of this block, so the position is back in place
        // before the dialog opens.
        const auto restore = qScopeGuard([&form] { form.GotoBookmark(); });
        const KTVDatabasePtr db = form.PROJECT()->Database();
        const KTVTablePtr object = db ? db->TableByName(dialog.TableName()) : nullptr;
        QStringList names;
        const KTVFieldsPtr fields = object ? object->Fields() : nullptr;
        // The field collection counts from 1, and a missing collection ends the loop at once.
        // Unsupported fields are left out of the offer.
        for (int i = 1; fields && i <= fields->Count(); ++i) {
            const KTVFieldPtr field = fields->Item(i);
            if (field && field->Supported())
                names << field->Name();
        }
        const QString kind = object ? object->TblType() : QString();
        // Other kinds, and an object that was not found, give -1 and with it an empty icon.
        const int image = kind == QLatin1String("TABLE")  ? 20
                          : kind == QLatin1String("VIEW") ? 27
                                                          : -1;
        dialog.SetFields(image >= 0 ? Icons::image(image) : QIcon(), names, Icons::image(8));
    }
    // Cancelling leaves the model and both grids as they were, since nothing has been written up
    // to here.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString result = dialog.Result();
    // The options grid is written here only if no open filter editor took the text; the && stops
    // at the first false part.
    if (!postToOpenTableEditor(colFilter, result) && vgTable &&
        vgTable->hasRow(QStringLiteral("vgrTblFilter")))
        vgTable->setValue(QStringLiteral("vgrTblFilter"), result);
    // An empty result is stored too, so clearing the text in the dialog removes the filter.
    table->SetTblFilter(result);
    if (const QModelIndex row = m_tableGridModel->findObjectRow(table->TblName()); row.isValid())
        m_tableGridModel->setText(row, colFilter, result);
    form.ShowExpressionHint(result, 19);
}

void TMainFormTables::colTableSortPropertiesButtonClick()
{
    TMainForm &form = mainForm();
    const KTVTablePtr table = form.GetCurrentTable();
    if (!table)
        return;
    form.SetBookmark();
    // Declared at function level, unlike in the filter dialog, so the bookmark is held until the
    // wizard has closed and the new sort is stored.
    const auto restore = qScopeGuard([&form] { form.GotoBookmark(); });
    const TSortEditorLists lists = sortEditorLists(*table);
    TfrmRptWiz wizard(&form);
    wizard.SetSortOnly(true);
    for (const TOfferedField &field : lists.offered)
        wizard.SelectedFields().append({field.name, field.adoType});
    wizard.SetGroupFields(lists.groupFields);
    // The wizard starts from the sort the table has now, so accepting without a change hands the
    // same fields back.
    wizard.SetSortFields(lists.sortFields);
    if (!wizard.Execute())
        return;
    applySortFields(*table, wizard.SortFields());
    // The text is built from the table, so it must come after applySortFields; before it, the old
    // sort would be shown.
    const QString sort = GetTableSortText(table);
    postToOpenTableEditor(colTableSort, sort);
    // Both grids show the object's sort; neither may keep the old one.
    if (const QModelIndex row = m_tableGridModel->findObjectRow(table->TblName()); row.isValid())
        m_tableGridModel->setText(row, colTableSort, sort);
    if (vgTable && vgTable->hasRow(QStringLiteral("vgrTableSort")))
        vgTable->setValue(QStringLiteral("vgrTableSort"), sort);
}

void TMainFormTables::tlTablesDblClick(const QModelIndex &cell)
{
    // Columns other than filter and sort have no double-click action, and category rows have none
    // either.
    if (!cell.isValid() || TTableGridModel::isCategoryRow(cell))
        return;
    if (cell.column() == colFilter)
        colFilterPropertiesButtonClick();
    else if (cell.column() == colTableSort)
        colTableSortPropertiesButtonClick();
}

// ---- the header menu

void TMainFormTables::TableGridPopupMenuPopup(int column)
{
    const QModelIndex focused = tlTables->currentIndex();
    // The focus moves to the clicked column but stays in its row. This fires the column-change
    // handler, so the selection mode and the list of editable columns are up to date before the
    // menu shows.
    if (column >= 0 && focused.isValid() && focused.column() != column)
        tlTables->setCurrentIndex(focused.siblingAtColumn(column));
    // Read again after the move above. Fitting one column needs a focused cell; the two commands
    // for the whole grid stay as they are.
    const bool hasColumn = tlTables->currentIndex().isValid();
    for (QAction *command : TableGridPopupMenu->actions()) {
        if (command->objectName() == QLatin1String("TableGridBestfit1"))
            command->setEnabled(hasColumn);
    }
}

// ---- the status bar

void TMainFormTables::StatusBarMouseMove(const QPoint &position)
{
    QStatusBar *bar = mainForm().statusBar();
    QWidget *panel = bar->findChild<QWidget *>(QStringLiteral("StatusBarPanel0"));
    // The hint needs a visible panel, the mouse inside it and some panel text, the same text
    // condition StatusBarPanels0Click sets for a click. Elsewhere the tooltip is cleared, so it
    // does not linger over the rest of the bar.
    const bool over = panel && panel->isVisible() && panel->geometry().contains(position) &&
                      !mainForm().StatusPanelText(0).isEmpty();
    bar->setToolTip(over ? kSyncHint : QString());
    if (panel)
        panel->setToolTip(over ? kSyncHint : QString());
}

void TMainFormTables::StatusBarPanels0Click()
{
    // An empty panel means there is nothing to synchronize, so the click is ignored.
    if (mainForm().StatusPanelText(0).isEmpty())
        return;
    mainForm().dxBarBtnGitSyncClick();
}
