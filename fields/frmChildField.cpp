/*
 * Edits child field records in a grid turned on its side: each column is one record and each row
 * one of its properties. Cell texts hold the records, while the drop-down lists belong to rows and
 * are therefore shared by all columns. The lists of the link, display and filter rows depend on
 * the current column's lookup table, so LoadLookupTableFields refills them when the current column
 * or a table name changes. It gets the names through the linkFields callback, without which those
 * lists stay empty.
 */
#include "fields/frmChildField.h"

#include "fields/ListComboDelegate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A fixed drop-down of the cell's row list; Delete empties it.
class TChildFieldDelegate : public TListComboDelegate
{
public:
    explicit TChildFieldDelegate(TChildFieldGrid *grid) : TListComboDelegate(grid), m_grid(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *combo = new QComboBox(parent);
        // Only the row selects the list, so the lists must already match the current column when
        // an editor opens.
        combo->addItems(m_grid->items(index.row()));
        return combo;
    }

private:
    TChildFieldGrid *m_grid;
};

} // namespace

// The rows are fixed from here on, while columns start at zero and are created by setRecords.
TChildFieldGrid::TChildFieldGrid(QWidget *parent) : QTableWidget(rowCount, 0, parent)
{
    setObjectName(QStringLiteral("vgChildField"));
    // The labels are matched to rows by position, so their order has to follow the row constants
    // used in record and setRecord.
    setVerticalHeaderLabels({tr("Child field"), tr("Edit tag"), tr("Table name"), tr("Link field"),
                             tr("Display field #1"), tr("Display field #2"), tr("Display field #3"),
                             tr("Display field #4"), tr("Filter field")});
    verticalHeader()->setFixedWidth(168);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TChildFieldDelegate(this));
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The edit tags are the same for every record, so this list is set once and
    // LoadLookupTableFields leaves it alone.
    m_items[rowEditTag] = {QStringLiteral("TEXT"), QStringLiteral("RADIO"),
                           QStringLiteral("CHECKBOX"), QStringLiteral("SELECT")};
}

QString TChildFieldGrid::text(int row, int column) const
{
    // A cell that was never written has no item and reads as empty text.
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

// Creates the cell's item on first use, and the table then owns it. Changing the text emits
// cellChanged, so a table name written from code reloads the lists just as a user's choice does.
void TChildFieldGrid::setText(int row, int column, const QString &text)
{
    QTableWidgetItem *cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        setItem(row, column, cell);
    }
    cell->setText(text);
}

Fields::TChildRecord TChildFieldGrid::record(int column) const
{
    Fields::TChildRecord r;
    r.field = text(rowField, column);
    r.editTag = text(rowEditTag, column);
    r.lookupTable = text(rowLookupTable, column);
    r.linkField = text(rowLinkField, column);
    // The four display rows must be consecutive: i = 3 reads rowDisplay1 + 3, which has to be
    // rowDisplay4. setRecord relies on the same layout.
    for (int i = 0; i < 4; ++i)
        r.displayFields[i] = text(rowDisplay1 + i, column);
    r.filterField = text(rowFilterField, column);
    return r;
}

void TChildFieldGrid::setRecord(int column, const Fields::TChildRecord &r)
{
    setText(rowField, column, r.field);
    setText(rowEditTag, column, r.editTag);
    setText(rowLookupTable, column, r.lookupTable);
    setText(rowLinkField, column, r.linkField);
    for (int i = 0; i < 4; ++i)
        setText(rowDisplay1 + i, column, r.displayFields[i]);
    setText(rowFilterField, column, r.filterField);
}

void TChildFieldGrid::setRecords(const QList<Fields::TChildRecord> &records)
{
    // The columns have to exist before setRecord puts items into them. A shorter list than before
    // drops the surplus columns along with their cells.
    setColumnCount(int(records.size()));
    QStringList headers;
    for (int column = 0; column < records.size(); ++column) {
        setRecord(column, records.at(column));
        headers << QString::number(column + 1);
    }
    setHorizontalHeaderLabels(headers);
}

// Returns one record per column, blank ones included, so a column emptied by RemoveCurrentField or
// btnClearClick still comes back as an empty record.
QList<Fields::TChildRecord> TChildFieldGrid::records() const
{
    QList<Fields::TChildRecord> list;
    for (int column = 0; column < columnCount(); ++column)
        list << record(column);
    return list;
}

TfrmChildField::TfrmChildField(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChildField"));
    setWindowTitle(tr("Child Fields "));
    resize(492, 286);
    auto *layout = new QVBoxLayout(this);
    vgChildField = new TChildFieldGrid(this);
    layout->addWidget(vgChildField);
    DlgButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    DlgButtons->setObjectName(QStringLiteral("DlgButtons"));
    // Enter edits the grid; it does not close the dialog.
    DlgButtons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    DlgButtons->button(QDialogButtonBox::Ok)->setDefault(false);
    layout->addWidget(DlgButtons);
    connect(DlgButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DlgButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    ChildFieldPopupMenu = new QMenu(this);
    ChildFieldPopupMenu->setObjectName(QStringLiteral("ChildFieldPopupMenu"));
    vgChildField->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vgChildField, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        ChildFieldPopupMenu->popup(vgChildField->mapToGlobal(at));
    });
    // Moving up or down within a column keeps the same lookup table, so the lists are reloaded
    // only when the column differs.
    connect(vgChildField, &QTableWidget::currentCellChanged, this,
            [this](int, int column, int, int previousColumn) {
                if (column != previousColumn)
                    LoadLookupTableFields();
            });
    // The reload works from the current column, whichever column the changed cell is in.
    connect(vgChildField, &QTableWidget::cellChanged, this, [this](int row, int) {
        if (row == TChildFieldGrid::rowLookupTable)
            LoadLookupTableFields();
    });
}

bool TfrmChildField::Execute()
{
    return exec() == QDialog::Accepted;
}

// Refills the lists of the six rows that name fields of the lookup table. With no current column,
// an empty table name or no linkFields callback, they get an empty list, so names from the
// previously current table do not linger.
void TfrmChildField::LoadLookupTableFields()
{
    const int column = vgChildField->currentColumn();
    const QString table =
        column >= 0 ? vgChildField->text(TChildFieldGrid::rowLookupTable, column) : QString();
    const QStringList fields = !table.isEmpty() && linkFields ? linkFields(table) : QStringList();
    for (int row : {int(TChildFieldGrid::rowLinkField), int(TChildFieldGrid::rowDisplay1),
                    int(TChildFieldGrid::rowDisplay2), int(TChildFieldGrid::rowDisplay3),
                    int(TChildFieldGrid::rowDisplay4), int(TChildFieldGrid::rowFilterField)})
        vgChildField->setItems(row, fields);
}

// Blanks the current record but keeps its column, so the other records keep their positions and
// numbers. Without a current column nothing happens.
void TfrmChildField::RemoveCurrentField()
{
    const int column = vgChildField->currentColumn();
    if (column < 0 || column >= vgChildField->columnCount())
        return;
    vgChildField->setRecord(column, Fields::TChildRecord());
}

void TfrmChildField::btnClearClick()
{
    for (int column = 0; column < vgChildField->columnCount(); ++column)
        vgChildField->setRecord(column, Fields::TChildRecord());
    // Going back to the first cell makes the first record current; with no columns there is no
    // cell to select.
    if (vgChildField->columnCount() > 0)
        vgChildField->setCurrentCell(0, 0);
}

void TfrmChildField::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus is set each time the dialog is shown, so the keyboard works in the grid straight away.
    vgChildField->setFocus();
}
