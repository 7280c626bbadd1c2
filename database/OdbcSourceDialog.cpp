/*
 * Lets the user pick an ODBC driver or data source from a two-group tree and gives the matching
 * start of a connection string. Each selectable row carries its kind as item data, and
 * connectionString combines that kind with the row's text. The OK button and the double click both
 * depend on that string being non-empty, so neither accepts a caption or a placeholder row.
 */
#include "database/OdbcSourceDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Values start at 1 because a row without stored data reads back as 0, which must not match a
// kind.
enum class TSourceKind { Driver = 1, DataSource = 2 };
constexpr int kKindRole = Qt::UserRole + 1;

void addGroup(QTreeWidget *tree, const QString &caption, const QStringList &names, TSourceKind kind,
              const QString &emptyText)
{
    auto *group = new QTreeWidgetItem(tree, {caption});
    // Enabled but not selectable: a caption is no choice, and it stores no kind, so
    // connectionString stays empty even if it becomes the current item.
    group->setFlags(Qt::ItemIsEnabled);
    for (const QString &name : names) {
        auto *item = new QTreeWidgetItem(group, {name});
        item->setData(0, kKindRole, int(kind));
    }
    if (names.isEmpty()) {
        // The placeholder keeps the group from looking broken when empty; without flags it cannot
        // be selected.
        auto *none = new QTreeWidgetItem(group, {emptyText});
        none->setFlags(Qt::NoItemFlags);
    }
    group->setExpanded(true);
}

} // namespace

TOdbcSourceDialog::TOdbcSourceDialog(const Database::TOdbcSources &sources, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TOdbcSourceDialog"));
    setWindowTitle(tr("ODBC Data Source"));
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(tr("Choose a driver or a data source; the connection string starts "
                               "with it."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    lvSources = new QTreeWidget(this);
    lvSources->setObjectName(QStringLiteral("lvSources"));
    lvSources->setHeaderHidden(true);
    lvSources->setRootIsDecorated(false);
    addGroup(lvSources, tr("Drivers"), sources.drivers, TSourceKind::Driver,
             tr("(no ODBC driver is installed)"));
    addGroup(lvSources, tr("Data sources"), sources.dataSources, TSourceKind::DataSource,
             tr("(no data source is defined)"));
    layout->addWidget(lvSources, 1);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the tree is filled and the buttons exist, since updateOk uses both.
    connect(lvSources, &QTreeWidget::currentItemChanged, this, [this] { updateOk(); });
    connect(lvSources, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!connectionString().isEmpty())
            accept();
    });
    resize(420, 360);
    // Sets the starting state of OK, because no selection signal has reached updateOk yet.
    updateOk();
}

QString TOdbcSourceDialog::connectionString() const
{
    const QTreeWidgetItem *item = lvSources->currentItem();
    if (!item)
        return {};
    // Captions and placeholders give 0 here, match no case and fall through to the empty string at
    // the end.
    switch (TSourceKind(item->data(0, kKindRole).toInt())) {
    case TSourceKind::Driver:
        return Database::driverConnStr(item->text(0));
    case TSourceKind::DataSource:
        return Database::dataSourceConnStr(item->text(0));
    }
    return {};
}

void TOdbcSourceDialog::updateOk()
{
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!connectionString().isEmpty());
}
