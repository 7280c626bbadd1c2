/*
 * Shows a modal dialog with one row per page and hands the edited captions back as a string list.
 * The constructor builds the form and wires the buttons, setCaptions rebuilds the rows, Execute
 * blocks until the dialog closes, and captions reads the rows back. The tree items are the only
 * store of the text, so edits stay readable after a cancel and the caller has to look at Execute's
 * result before using them.
 */
#include "fields/frmMultiPage.h"

#include "ui_frmMultiPage.h"

#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// The "Page" column shows the number only.
class TReadOnlyColumn : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        // Without an editor the view cannot edit the cell. This is needed because setCaptions sets
        // the editable flag on the whole item, not on one column.
        return nullptr;
    }
};

} // namespace

TfrmMultiPage::TfrmMultiPage(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmMultiPage>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    tlCaption = ui->tlCaption;
    DlgButtons = ui->DlgButtons;
    tlCaption->header()->setSectionsMovable(false);
    tlCaption->header()->resizeSection(colPage, 86);
    tlCaption->setItemDelegateForColumn(colPage, new TReadOnlyColumn(tlCaption));
    tlCaption->setAlternatingRowColors(true);
    // Enter finishes a caption; it must not close the dialog.
    if (QPushButton *ok = DlgButtons->button(QDialogButtonBox::Ok)) {
        ok->setAutoDefault(false);
        ok->setDefault(false);
    }
    connect(DlgButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DlgButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmMultiPage::~TfrmMultiPage() = default;

bool TfrmMultiPage::Execute()
{
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    return exec() == QDialog::Accepted;
}

void TfrmMultiPage::setCaptions(const QStringList &captions)
{
    tlCaption->clear();
    const QIcon image = style()->standardIcon(QStyle::SP_FileIcon);
    for (int i = 0; i < captions.size(); ++i) {
        auto *item = new QTreeWidgetItem(tlCaption, {QString::number(i + 1), captions.at(i)});
        item->setIcon(colPage, image);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    // An empty caption list leaves no first row, and topLevelItem(0) is then null.
    if (QTreeWidgetItem *first = tlCaption->topLevelItem(0))
        tlCaption->setCurrentItem(first, colCaption);
}

QStringList TfrmMultiPage::captions() const
{
    QStringList result;
    for (int i = 0; i < tlCaption->topLevelItemCount(); ++i)
        result << tlCaption->topLevelItem(i)->text(colCaption);
    return result;
}
