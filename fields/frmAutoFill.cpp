/*
 * Shows a two-column tree in which the user picks a source for each target field. The cell texts
 * of the tree are the only store of the pairs: setRows fills them, the drop-down or setSource
 * changes the source column, and rows reads them back. The source list is kept apart in m_sources,
 * which has to be set before setSource is called or a drop-down is opened.
 */
#include "fields/frmAutoFill.h"

#include "fields/ListComboDelegate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The source column's fixed drop-down; the choice is posted at once.
class TSourceDelegate : public TListComboDelegate
{
public:
    explicit TSourceDelegate(TfrmAutoFill *dialog) : TListComboDelegate(dialog), m_dialog(dialog) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        // Items are editable as a whole, so the target column is kept read-only here: without an
        // editor widget the view starts no edit.
        if (index.column() != TfrmAutoFill::colSource)
            return nullptr;
        auto *combo = new QComboBox(parent);
        // The list is fetched each time an editor opens, so a later setSources call shows up in
        // the next drop-down.
        combo->addItems(m_dialog->sources());
        // The activated signal comes from a user's choice only, not from setting the index in
        // code. With the combo as context, the connection ends when the editor is destroyed.
        connect(combo, &QComboBox::activated, combo, [this, combo] {
            // createEditor is const while emitting commitData needs a non-const object, hence the
            // cast.
            auto *self = const_cast<TSourceDelegate *>(this);
            emit self->commitData(combo);
        });
        return combo;
    }

private:
    TfrmAutoFill *m_dialog;
};

} // namespace

TfrmAutoFill::TfrmAutoFill(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAutoFill"));
    setWindowTitle(tr("Select Fields to Auto-Fill"));
    resize(492, 346);
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(this);
    tlAutoFill = new QTreeWidget(this);
    tlAutoFill->setObjectName(QStringLiteral("tlAutoFill"));
    tlAutoFill->setRootIsDecorated(false);
    tlAutoFill->setColumnCount(2);
    tlAutoFill->setHeaderLabels({tr("Target field"), tr("Source field")});
    tlAutoFill->header()->setSectionsMovable(false);
    tlAutoFill->header()->setSectionResizeMode(QHeaderView::Stretch);
    tlAutoFill->setItemDelegate(new TSourceDelegate(this));
    tlAutoFill->setEditTriggers(QAbstractItemView::AllEditTriggers);
    tlAutoFill->setStyleSheet(
        QStringLiteral("QTreeWidget::item { border: 1px solid palette(mid); }"));
    layout->addWidget(tlAutoFill);
    DlgButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    DlgButtons->setObjectName(QStringLiteral("DlgButtons"));
    DlgButtons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    DlgButtons->button(QDialogButtonBox::Ok)->setDefault(false);
    layout->addWidget(DlgButtons);
    connect(DlgButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DlgButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool TfrmAutoFill::Execute()
{
    return exec() == QDialog::Accepted;
}

void TfrmAutoFill::setSources(const QStringList &sources)
{
    m_sources = sources;
}

void TfrmAutoFill::setRows(const QList<Fields::TAutoFillRow> &rows)
{
    tlAutoFill->clear();
    for (const Fields::TAutoFillRow &row : rows) {
        // Passing the tree as parent appends the item and gives the tree ownership; clear above
        // deletes the earlier items. The source is stored as given, without a check against
        // m_sources.
        auto *item = new QTreeWidgetItem(tlAutoFill, {row.target, row.source});
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

QList<Fields::TAutoFillRow> TfrmAutoFill::rows() const
{
    QList<Fields::TAutoFillRow> list;
    for (int i = 0; i < tlAutoFill->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = tlAutoFill->topLevelItem(i);
        list << Fields::TAutoFillRow{item->text(colTarget), item->text(colSource)};
    }
    return list;
}

// A source that is not in m_sources, compared with case, empties the cell. A row outside the tree
// is ignored.
void TfrmAutoFill::setSource(int row, const QString &source)
{
    if (QTreeWidgetItem *item = tlAutoFill->topLevelItem(row))
        item->setText(colSource, m_sources.contains(source) ? source : QString());
}
