/*
 * Shows the project's language phrases as a grid, one tree of rows per property kind and one
 * column per language, and writes edited texts back to the project's language object. Picking a
 * kind in the left tree stores the one being left and then loads the new one. A load builds
 * caption rows, turns them into items, files their cells in m_cells and takes a snapshot in FOld.
 * A save compares a fresh snapshot with FOld and asks before storing, so every load must end with
 * a new snapshot. Reset and import change the phrases directly and then reload the grid.
 */
#include "settings/frmCaptions.h"
#include "model/KTVProject.h"
#include "model/KTVDatabase.h"
#include "model/KTVFields.h"

#include "ui/DialogService.h"
#include "ui/WaitCursor.h"
#include "ui/qvMessageBoxDlg.h"
#include "platform/SettingsStore.h"
#include "platform/DrawingHold.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDataStream>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

using Settings::TCaptionRow;
using Settings::TCellProp;

namespace {

// Holds the kind number on the items of tvProperty, while the next role holds a list of choices on
// single cells of Grid.
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kChoicesRole = Qt::UserRole + 2;
// The settings section is read in FormCreate and written in done(), so both must keep using the
// same section and key.
const QString kPositionSection = QStringLiteral("CaptionEditor");

// Returns the code of the button pressed, which callers compare with mrNo or mrOk.
int showBox(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    TqvMessageBoxDlg box;
    return box.MessageDlg(text, type, buttons, 0);
}

// Editors only where a row has cells and never in the first column; the display-field kinds
// edit with a list of the lookup table's fields.
class TCellDelegate : public QStyledItemDelegate
{
public:
    // The predicate is called for each edit attempt and not cached, so it follows the rows of the
    // current load.
    TCellDelegate(QObject *parent, std::function<bool(const QModelIndex &)> editable)
        : QStyledItemDelegate(parent), m_editable(std::move(editable))
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // The editable flag belongs to a whole item, not to a column, so the caption in column 0
        // has to be refused here. A null editor means the view starts no edit.
        if (index.column() == 0 || !m_editable(index))
            return nullptr;
        const QVariant choices = index.data(kChoicesRole);
        // Validity is tested, not emptiness: a stored empty list still gives a combo box, just
        // without entries, and a cell that never got the role gets the standard editor.
        if (!choices.isValid())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto *combo = new QComboBox(parent);
        // Being editable lets the box show and accept a text that is not among the choices.
        combo->setEditable(true);
        combo->addItems(choices.toStringList());
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The editor's type tells which branch of createEditor made it, so this method and
        // setModelData must keep the same split.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentText(index.data(Qt::EditRole).toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // Takes the typed text, not the selected entry. A tree widget item keeps edit and display
        // text as one value, so item->text() returns the new text from here on.
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    std::function<bool(const QModelIndex &)> m_editable;
};

// Maps several row icons to one standard icon of the style. A value outside the enumeration leaves
// the switch and gets an empty icon.
QIcon rowIcon(Settings::TRowIcon icon, const QStyle *style)
{
    using Settings::TRowIcon;
    switch (icon) {
    case TRowIcon::None:
        return {};
    case TRowIcon::Table:
    case TRowIcon::LinkTable:
        return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case TRowIcon::View:
    case TRowIcon::CustomView:
        return style->standardIcon(QStyle::SP_FileDialogContentsView);
    case TRowIcon::Report:
    case TRowIcon::Crosstab:
    case TRowIcon::Dashboard:
    case TRowIcon::CustomReport:
        return style->standardIcon(QStyle::SP_FileDialogInfoView);
    case TRowIcon::Field:
    case TRowIcon::Page:
        return style->standardIcon(QStyle::SP_FileIcon);
    case TRowIcon::Chart:
        return style->standardIcon(QStyle::SP_ComputerIcon);
    case TRowIcon::Site:
        return style->standardIcon(QStyle::SP_DirHomeIcon);
    case TRowIcon::Menu:
        return style->standardIcon(QStyle::SP_DirIcon);
    case TRowIcon::MenuLink:
        return style->standardIcon(QStyle::SP_DirLinkIcon);
    }
    return {};
}

} // namespace

// One string for the whole process, returned by reference so callers can assign to it. It outlives
// the dialog, so a newly opened editor starts with the last search text.
QString &TfrmCaptions::findText()
{
    static QString text;
    return text;
}

// The root must be set and have a project, because both are used here without a test. FormCreate
// comes last since it marks the kinds from m_root; SL2, the languages derived from SL1, supplies
// the grid columns of later loads.
TfrmCaptions::TfrmCaptions(QWidget *parent, KTVPtr root, const QList<TLangProp> &files,
                           const QString &folder)
    : QDialog(parent), m_root(std::move(root)), SL1(files)
{
    setObjectName(QStringLiteral("frmCaptions"));
    const KTVProjectPtr project = m_root->Project();
    SL2 = Settings::editorLanguages(SL1, folder, project->MultiLanguage(),
                                    project->DefaultLanguage());
    FormCreate();
}

TfrmCaptions::~TfrmCaptions()
{
    releaseCells();
}

void TfrmCaptions::FormCreate()
{
    setWindowTitle(QStringLiteral("Multi-Language Property Editor"));
    resize(900, 560);
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    tvProperty = new QTreeWidget(splitter);
    tvProperty->setObjectName(QStringLiteral("tvProperty"));
    tvProperty->setHeaderHidden(true);
    tvProperty->setRootIsDecorated(false);
    tvProperty->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(right);
    bar->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    const auto button = [bar](const char *name, const QString &caption) {
        auto *tool = new QToolButton(bar);
        tool->setObjectName(QString::fromLatin1(name));
        tool->setText(caption);
        bar->addWidget(tool);
        return tool;
    };
    QToolButton *expand = button("miFullExpand", QStringLiteral("Expand all"));
    QToolButton *collapse = button("miFullCollapse", QStringLiteral("Collapse all"));
    miFindCur = new QLineEdit(bar);
    miFindCur->setObjectName(QStringLiteral("miFindCur"));
    miFindCur->setPlaceholderText(QStringLiteral("Find"));
    miFindCur->setFixedWidth(150);
    bar->addWidget(miFindCur);
    miPrev = button("miPrev", QStringLiteral("Previous"));
    miNext = button("miNext", QStringLiteral("Next"));
    miReset = button("miReset", QStringLiteral("Reset"));
    QToolButton *exportButton = button("miExport", QStringLiteral("Export"));
    QToolButton *importButton = button("miImport", QStringLiteral("Import"));
    rightLayout->addWidget(bar);

    Grid = new QTreeWidget(right);
    Grid->setObjectName(QStringLiteral("Grid"));
    // Rows must stay in the order they were built: the snapshot in gridContent() is written in row
    // order, so sorting alone would look like an edit.
    Grid->setSortingEnabled(false);
    Grid->header()->setSectionsMovable(false);
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
    Grid->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid silver; }"));
    // A cell can be edited when its row is in m_cells. The lookup goes through column 0, so the
    // answer is the same for each column of a row.
    Grid->setItemDelegate(new TCellDelegate(Grid, [this](const QModelIndex &index) {
        const QModelIndex first = index.siblingAtColumn(0);
        const auto *item = Grid->itemFromIndex(first);
        return item && m_cells.contains(item);
    }));
    rightLayout->addWidget(Grid);
    splitter->addWidget(tvProperty);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 4);
    // The kinds' captions are read whole: about a fifth of the width, never less than they need.
    tvProperty->setMinimumWidth(210);
    splitter->setSizes({210, 690});
    layout->addWidget(splitter, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *closeButton =
        buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    layout->addWidget(buttons);

    // Reject leads to done(), where the last kind is saved, so closing with this button does not
    // skip the question about changes.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(expand, &QToolButton::clicked, this, [this] { miFullExpandClick(); });
    connect(collapse, &QToolButton::clicked, this, [this] { miFullCollapseClick(); });
    // textEdited fires for typing but not for setText(), so filling the box from code starts no
    // search.
    connect(miFindCur, &QLineEdit::textEdited, this,
            [this](const QString &text) { miFindCurChange(text); });
    connect(miFindCur, &QLineEdit::editingFinished, this, [this] { miFindExit(); });
    connect(miNext, &QToolButton::clicked, this, [this] { miNextClick(); });
    connect(miPrev, &QToolButton::clicked, this, [this] { miPrevClick(); });
    connect(miReset, &QToolButton::clicked, this, [this] { miResetClick(); });
    connect(exportButton, &QToolButton::clicked, this, [this] { miExportClick(); });
    connect(importButton, &QToolButton::clicked, this, [this] { miImportClick(); });
    connect(Grid, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { GridFocusedNodeChanged(current); });
    connect(tvProperty, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                // The kind being left is compared and perhaps stored before the next loads.
                if (previous && m_loadedKind == previous->data(0, kKindRole).toInt())
                    SaveProperty(m_loadedKind);
                if (current)
                    LoadProperty(current->data(0, kKindRole).toInt());
            });

    fillKindsList();
    // Since setText() does not reach miFindCurChange, the two buttons have to be set by hand
    // below.
    miFindCur->setText(findText());
    miPrev->setEnabled(!findText().isEmpty());
    miNext->setEnabled(!findText().isEmpty());
    // With nothing stored the bytes are empty, restoreGeometry() refuses them and the size set at
    // the top of this method stays.
    restoreGeometry(
        TSettingsStore::program().readBytes(kPositionSection, QStringLiteral("Position")));
}

void TfrmCaptions::fillKindsList()
{
    using Settings::TRowIcon;
    // Walks the enumeration by number, both ends included, so its values must be contiguous and
    // MenuLink must remain the last one. itemOf() later takes the icons from this map.
    for (int icon = int(TRowIcon::None); icon <= int(TRowIcon::MenuLink); ++icon)
        m_icons.insert(icon, rowIcon(TRowIcon(icon), style()));
    const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogListView);
    for (int number : Settings::propertyKindOrder()) {
        auto *item = new QTreeWidgetItem(tvProperty, {Settings::propertyKind(number)->caption});
        item->setData(0, kKindRole, number);
        item->setIcon(0, icon);
    }
    markKinds();
}

// Shows in bold the kinds that have phrases, and none at all while the project has no database. It
// is called again after each store, reset and import, as these can change the answer.
void TfrmCaptions::markKinds()
{
    const bool connected = m_root->DatabaseCount() > 0;
    const KTVLanguagePtr language = m_root->Project()->Language();
    for (int i = 0; i < tvProperty->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tvProperty->topLevelItem(i);
        QFont font = item->font(0);
        font.setBold(connected &&
                     Settings::kindHasPhrases(*language, item->data(0, kKindRole).toInt()));
        item->setFont(0, font);
    }
}

// Setting the current item is enough to load the kind, through the currentItemChanged connection
// made in FormCreate. An unknown number leaves the selection as it is.
void TfrmCaptions::selectKind(int kind)
{
    const Settings::TPropertyKind *info = Settings::propertyKind(kind);
    if (!info)
        return;
    for (int i = 0; i < tvProperty->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = tvProperty->topLevelItem(i);
        if (item->text(0).compare(info->caption, Qt::CaseInsensitive) == 0) {
            tvProperty->setCurrentItem(item);
            return;
        }
    }
}

// Gives 0 when no kind is selected; callers pass that on and rely on propertyKind() to reject a
// number it does not know.
int TfrmCaptions::currentKind() const
{
    const QTreeWidgetItem *item = tvProperty->currentItem();
    return item ? item->data(0, kKindRole).toInt() : 0;
}

// Close rejects the dialog, so it yields false here even if changes were stored; saving is done in
// done() and does not depend on this result.
bool TfrmCaptions::Execute()
{
    return exec() == QDialog::Accepted;
}

// The keys are items owned by Grid, so only the map is emptied and nothing is deleted.
void TfrmCaptions::releaseCells()
{
    m_cells.clear();
}

// Builds the item and, by recursion, its whole subtree, detached from any view. A row with cells
// is entered in m_cells and made editable; a row without cells stays a plain heading.
QTreeWidgetItem *TfrmCaptions::itemOf(const TCaptionRow &row)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, row.caption);
    item->setIcon(0, m_icons.value(int(row.icon)));
    if (!row.cells.isEmpty()) {
        m_cells.insert(item, row.cells);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // Column 0 is the caption, so value i goes to column i + 1: the values of a row with two
        // languages land in columns 1 and 2. rowOf() reads them back with the same shift.
        for (int i = 0; i < row.values.size(); ++i)
            item->setText(i + 1, row.values.at(i));
    }
    QList<QTreeWidgetItem *> children;
    children.reserve(qsizetype(row.children.size()));
    for (const TCaptionRow &child : row.children)
        children << itemOf(child);
    item->addChildren(children);
    return item;
}

// Grid takes ownership of the items here.
void TfrmCaptions::addRows(const std::vector<TCaptionRow> &rows)
{
    // Detached items go into the view in one step: inserting them one by one into a live tree
    // costs a model signal per row.
    QList<QTreeWidgetItem *> items;
    items.reserve(qsizetype(rows.size()));
    for (const TCaptionRow &row : rows)
        items << itemOf(row);
    Grid->addTopLevelItems(items);
}

// Replaces the grid's content with the rows of one kind as the model now has them. It does not
// save or ask, so a caller that wants to keep edits must call SaveProperty first. An unknown kind
// leaves grid and m_loadedKind untouched.
void TfrmCaptions::LoadProperty(int kind)
{
    const Settings::TPropertyKind *info = Settings::propertyKind(kind);
    if (!info)
        return;
    // The map goes before the items it is keyed by. A leftover address could later be reused by a
    // new item, which would then seem to have the old row's cells.
    releaseCells();
    Grid->clear();
    QStringList headers{info->firstColumn};
    for (const TLangProp &language : SL2)
        headers << language.Desc;
    // One column more than there are languages: three entries in SL2 give four columns.
    Grid->setColumnCount(int(headers.size()));
    Grid->setHeaderLabels(headers);
    m_loadedKind = kind;
    {
        TWaitCursor wait;
        // Declared before the updates are turned off, so it runs once they are on again.
        const auto restore = qScopeGuard([this, kind] {
            // Expanding comes before measuring, because the column widths are taken from rows that
            // are shown, and children of collapsed rows are not.
            Grid->expandAll();
            for (int column = 0; column < Grid->columnCount(); ++column)
                Grid->resizeColumnToContents(column);
            setWindowTitle(Settings::captionEditorTitle(kind));
            // The snapshot is taken after the rows are in, so an untouched grid compares equal in
            // SaveProperty.
            FOld = gridContent();
        });
        const TUpdatesOff drawnOnce(Grid);
        // Pending events run before each object so the window repaints during a long load;
        // the user's input waits, so nothing can change the grid while it is built.
        const std::vector<TCaptionRow> rows = Settings::buildCaptionRows(*m_root, kind, SL2, [] {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        addRows(rows);
    }
}

// The reverse of itemOf(): rebuilds a row and its children from the item's texts and the cells in
// m_cells. A heading has no cells, so it gets no values; the icon is not restored.
TCaptionRow TfrmCaptions::rowOf(QTreeWidgetItem *item) const
{
    TCaptionRow row;
    row.caption = item->text(0);
    row.cells = m_cells.value(item);
    // The number of cells, not of columns, decides how many texts are read, which keeps values and
    // cells paired by index.
    for (int i = 0; i < row.cells.size(); ++i)
        row.values << item->text(i + 1);
    for (int i = 0; i < item->childCount(); ++i)
        row.children.push_back(rowOf(item->child(i)));
    return row;
}

std::vector<TCaptionRow> TfrmCaptions::gridRows() const
{
    std::vector<TCaptionRow> rows;
    for (int i = 0; i < Grid->topLevelItemCount(); ++i)
        rows.push_back(rowOf(Grid->topLevelItem(i)));
    return rows;
}

// Serialises all rows for a byte comparison. Each row gives its depth and then its column texts,
// so a parent with one child writes 0 and its texts, then 1 and its texts. The depth keeps trees
// with equal texts but different nesting apart.
QByteArray TfrmCaptions::gridContent() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    for (QTreeWidgetItem *item : allRows()) {
        int depth = 0;
        for (auto *p = item->parent(); p; p = p->parent())
            ++depth;
        out << depth;
        for (int column = 0; column < Grid->columnCount(); ++column)
            out << item->text(column);
    }
    return bytes;
}

// Asks and stores if the grid differs from the last snapshot. The kind must be the loaded one;
// otherwise the rows in the grid would be stored under a different kind.
void TfrmCaptions::SaveProperty(int kind)
{
    const Settings::TPropertyKind *info = Settings::propertyKind(kind);
    if (!info || kind != m_loadedKind)
        return;
    // A pending edit is posted first.
    const QModelIndex editing = Grid->currentIndex();
    // The text in an open editor is not yet in the item, so without this step the comparison below
    // would miss it.
    if (QWidget *editor = editing.isValid() ? Grid->indexWidget(editing) : nullptr)
        Grid->itemDelegate()->setModelData(editor, Grid->model(), editing);
    FNew = gridContent();
    if (FNew == FOld)
        return;
    // On No the snapshot stays old, so the same edits raise the question again at the next save
    // unless the grid is reloaded first.
    if (showBox(QStringLiteral("Save the changes for ") + info->caption + QStringLiteral("?"),
                mtConfirmation, mbYes | mbNo) == mrNo)
        return;
    TWaitCursor wait;
    Settings::storeCaptionRows(*m_root->Project()->Language(), kind, gridRows());
    // Makes the stored state the new base, so a second call without further edits returns at the
    // comparison.
    FOld = FNew;
    markKinds();
}

// Lists the rows depth first, parents before their children and collapsed branches included.
// Searching and the snapshot both depend on this order.
QList<QTreeWidgetItem *> TfrmCaptions::allRows() const
{
    QList<QTreeWidgetItem *> rows;
    for (QTreeWidgetItemIterator it(Grid); *it; ++it)
        rows << *it;
    return rows;
}

// Making the row current also runs GridFocusedNodeChanged, and scrolling to it opens collapsed
// parents, so a hit inside a closed branch becomes visible.
void TfrmCaptions::focusRow(QTreeWidgetItem *item)
{
    Grid->setCurrentItem(item);
    Grid->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void TfrmCaptions::miFullExpandClick()
{
    Grid->expandAll();
}

void TfrmCaptions::miFullCollapseClick()
{
    Grid->collapseAll();
}

void TfrmCaptions::miFindCurChange(const QString &text)
{
    findText() = text;
    miPrev->setEnabled(!text.isEmpty());
    miNext->setEnabled(!text.isEmpty());
    // An empty text is contained in every caption, so it clears the selection here and does not
    // jump to the first row.
    if (text.isEmpty()) {
        Grid->setCurrentItem(nullptr);
        return;
    }
    // Each change searches again from the top, in captions only and ignoring case. With no hit the
    // current row stays.
    for (QTreeWidgetItem *item : allRows()) {
        if (item->text(0).contains(text, Qt::CaseInsensitive)) {
            focusRow(item);
            return;
        }
    }
}

void TfrmCaptions::miFindExit()
{
    // Puts the remembered search text back into the box; as setText() is no user edit, no new
    // search starts.
    miFindCur->setText(findText());
}

void TfrmCaptions::miNextClick()
{
    const QList<QTreeWidgetItem *> rows = allRows();
    // Starts behind the current row, or at the first one if none is current: with the current row
    // at index 4 the search begins at 5. It stops at the end without wrapping round.
    const int start = Grid->currentItem() ? int(rows.indexOf(Grid->currentItem())) + 1 : 0;
    for (int i = start; i < rows.size(); ++i) {
        if (rows.at(i)->text(0).contains(findText(), Qt::CaseInsensitive)) {
            focusRow(rows.at(i));
            return;
        }
    }
}

void TfrmCaptions::miPrevClick()
{
    const QList<QTreeWidgetItem *> rows = allRows();
    // Without a current row there is nothing to go back from, whereas miNextClick then starts at
    // the top.
    if (!Grid->currentItem())
        return;
    for (int i = int(rows.indexOf(Grid->currentItem())) - 1; i >= 0; --i) {
        if (rows.at(i)->text(0).contains(findText(), Qt::CaseInsensitive)) {
            focusRow(rows.at(i));
            return;
        }
    }
}

void TfrmCaptions::miResetClick()
{
    const int kind = currentKind();
    const Settings::TPropertyKind *info = Settings::propertyKind(kind);
    if (!info)
        return;
    // Here anything but OK cancels, as the reset changes the phrases at once and does not wait for
    // a save.
    if (showBox(QStringLiteral("Reset all unicode phrases for '%1'? This action cannot be undone.")
                    .arg(info->caption),
                mtConfirmation, mbOK | mbCancel) != mrOk)
        return;
    miReset->setEnabled(false);
    {
        // The guard enables the button again when the block ends, also if the reset throws.
        const auto enable = qScopeGuard([this] { miReset->setEnabled(true); });
        Settings::resetKindPhrases(*m_root->Project()->Language(), kind);
    }
    // Rebuilds the grid from the reset phrases and renews the snapshot, so the old texts are
    // neither shown nor offered for saving.
    LoadProperty(kind);
    markKinds();
}

void TfrmCaptions::miExportClick()
{
    // The export reads the model and not the grid, so edits have to be stored first; if the user
    // answers No, the file is written without them.
    SaveProperty(currentKind());
    QString path = DialogService::saveFileName(this, QStringLiteral("Export"), QString(),
                                               QStringLiteral("XML Files (*.xml *.XML)"));
    if (path.isEmpty())
        return;
    const QFileInfo info(path);
    // Replaces the last suffix or adds one: both "menu.en.txt" and "menu.en.xml" become
    // "menu.en.xml", and "menu" becomes "menu.xml".
    path = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".xml");
    if (!m_root->ExportPhrases(path))
        showBox(QStringLiteral("Failed to save ") + path, mtError, mbOK);
}

void TfrmCaptions::miImportClick()
{
    const QString path = DialogService::openFileName(this, QStringLiteral("Import"), QString(),
                                                     QStringLiteral("XML Files (*.xml *.XML)"));
    if (path.isEmpty())
        return;
    if (!QFileInfo::exists(path)) {
        showBox(QStringLiteral("File ") + path + QStringLiteral(" does not exists."), mtError,
                mbOK);
        return;
    }
    if (!m_root->ImportPhrases(path)) {
        showBox(QStringLiteral("Failed to load ") + path, mtError, mbOK);
        return;
    }
    // The import changed the model behind the grid, so the current kind is read again and its
    // snapshot renewed.
    LoadProperty(currentKind());
    markKinds();
}

// Gives the display-field rows their choices when they become current, so loading a kind needs no
// field lookup per row. The first cell alone decides, as it stands for the whole row.
void TfrmCaptions::GridFocusedNodeChanged(QTreeWidgetItem *item)
{
    if (!item || !m_cells.contains(item))
        return;
    const QList<TCellProp> cells = m_cells.value(item);
    static const QStringList displayTags{
        QStringLiteral("FldTagLnkDisplay"), QStringLiteral("FldTagLnkDisp2"),
        QStringLiteral("FldTagLnkDisp3"), QStringLiteral("FldTagLnkDisp4")};
    if (cells.isEmpty() || !displayTags.contains(cells.first().PropId))
        return;
    QStringList choices;
    // Each step may end in null: no database, an unknown table, a table without fields or an
    // unknown field. The list then stays empty and the cell can still be typed into.
    const KTVDatabasePtr database =
        m_root->DatabaseCount() > 0 ? m_root->Project()->Database() : nullptr;
    const KTVTablePtr table = database ? database->TableByName(cells.first().TableName) : nullptr;
    const KTVFieldPtr field =
        table && table->Fields() ? table->Fields()->ItemByName(cells.first().FieldName) : nullptr;
    if (field && !field->LinkTable().isEmpty() && lookupFields)
        choices = lookupFields(field->LinkTable());
    // Set even when the list is empty, so createEditor finds a valid value and opens a combo box.
    // The role is not part of the text, so the snapshot does not change.
    for (int column = 1; column <= cells.size(); ++column)
        item->setData(column, kChoicesRole, choices);
}

// Accepting and rejecting both pass through here, which makes it the one place for the last save
// and for storing the window position.
void TfrmCaptions::done(int result)
{
    if (!m_closing) {
        // Set before saving, because the question box runs its own event loop and a second call
        // during it must not ask again.
        m_closing = true;
        SaveProperty(currentKind());
        TSettingsStore::program().writeBytes(kPositionSection, QStringLiteral("Position"),
                                             saveGeometry());
    }
    QDialog::done(result);
}
