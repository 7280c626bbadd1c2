/*
 * Runs a dialog for user ID fields, user levels with permissions per table, and login options. A
 * tree selects one of three stacked pages, and the position of a level node under the second root
 * decides what the permission grid shows and which buttons work. Levels are kept twice, as tree
 * nodes and in m_levels, and the add, copy, edit and delete handlers change both. Setters fill the
 * controls, Execute() runs the dialog and getters read the result; accept() lets it close only
 * after two rounds of checks.
 */
#include "settings/frmAdvSecurity.h"

#include "ui/ShowAgainMessages.h"
#include "ui/qvMessageBoxDlg.h"
#include "settings/frmUserLevel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Settings;

namespace {

// A permission cell: its bit (0 when not granted) kept in the cell, shown as a check mark.
void setPermissionCell(QTreeWidgetItem &item, int column, int bit)
{
    // The bit is stored beside the tick so that clickCell() can combine the cells of a row back
    // into a mask without looking up the columns again.
    item.setData(column, Qt::UserRole, bit);
    item.setCheckState(column, bit ? Qt::Checked : Qt::Unchecked);
}

int permissionCell(const QTreeWidgetItem &item, int column)
{
    return item.data(column, Qt::UserRole).toInt();
}

const QString kDisabled = QStringLiteral("(Disabled)");

int message(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons = mbOK)
{
    TqvMessageBoxDlg box;
    return box.MessageDlg(text, kind, buttons, 0);
}

QComboBox *addBox(QWidget *parent, const char *name, bool editable = false)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    box->setMinimumWidth(180);
    return box;
}

QString boxText(const QComboBox *box)
{
    // The "(Disabled)" text reads as an empty name only at the first entry or with no entry
    // selected. The same text further down the list would be returned as it stands.
    return box->currentIndex() <= 0 && box->currentText() == kDisabled ? QString()
                                                                       : box->currentText();
}

void selectText(QComboBox *box, const QString &text)
{
    // A name that is not in the list, an empty one included, selects the first entry.
    const int at = box->findText(text);
    box->setCurrentIndex(at < 0 ? 0 : at);
}

} // namespace

TfrmAdvSecu::TfrmAdvSecu(TfrmUserLevel *userLevelDialog, QWidget *parent)
    : QDialog(parent), m_userLevelDialog(userLevelDialog)
{
    setObjectName(QStringLiteral("frmAdvSecu"));
    setWindowTitle(tr("Advanced Security"));
    setMinimumSize(301, 201);
    resize(900, 600);
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    tvSecurity = new QTreeWidget(this);
    tvSecurity->setObjectName(QStringLiteral("tvSecurity"));
    tvSecurity->setHeaderHidden(true);
    tvSecurity->setMaximumWidth(220);
    tvSecurity->setSortingEnabled(false); // positions are the levels' IDs
    for (const QString &caption : {tr("User ID"), tr("User Levels"), tr("User Login Options")})
        new QTreeWidgetItem(tvSecurity, QStringList{caption});
    // These two fixed levels take positions 0 and 1. Other methods treat position 2 and up as
    // levels that can be edited, so nothing may be put before them.
    new QTreeWidgetItem(levelsRoot(), QStringList{QStringLiteral("Anonymous")});
    new QTreeWidgetItem(levelsRoot(), QStringList{QStringLiteral("Administrator")});
    pages = new QStackedWidget(this);
    // The page order has to match treeChanged(), which shows page 0 for the first root, 1 for the
    // levels and 2 for the last root. The builders also create the boxes and buttons used by the
    // connections below, so they must run first.
    pages->addWidget(buildUserIdPage());
    pages->addWidget(buildLevelsPage());
    pages->addWidget(buildLoginPage());
    body->addWidget(tvSecurity);
    body->addWidget(pages, 1);
    layout->addLayout(body, 1);
    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmAdvSecu::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmAdvSecu::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        if (OpenHelp)
            OpenHelp(QStringLiteral("securitysetup.htm"));
    });
    layout->addWidget(buttons);
    connect(tvSecurity, &QTreeWidget::currentItemChanged, this, [this] { treeChanged(); });
    // Without a user level field the levels are disabled, except Anonymous at position 0, which
    // the loop skips. The grid is refilled because fillPermissionGrid() leaves it empty for a
    // disabled level.
    connect(cbUserLevelField, &QComboBox::currentIndexChanged, this, [this] {
        const bool enabled = !UserLevelField().isEmpty();
        for (int i = 1; i < levelsRoot()->childCount(); ++i)
            levelsRoot()->child(i)->setDisabled(!enabled);
        updateLevelButtons();
        fillPermissionGrid();
    });
    tvSecurity->expandAll();
    // Done after the connections, so that this first selection runs treeChanged() and sets the
    // page, the title and the state of the level buttons.
    tvSecurity->setCurrentItem(tvSecurity->topLevelItem(0));
}

QTreeWidgetItem *TfrmAdvSecu::levelsRoot() const
{
    // Relies on the order in which the constructor adds the three roots.
    return tvSecurity->topLevelItem(1);
}

QWidget *TfrmAdvSecu::buildUserIdPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QFormLayout;
    cbUserIDField = addBox(page, "cbUserIDField");
    cbParentUserIDField = addBox(page, "cbParentUserIDField");
    bar->addRow(tr("User ID Field"), cbUserIDField);
    bar->addRow(tr("Parent User ID Field"), cbParentUserIDField);
    // The signal also fires while the boxes are being filled. m_shown is false until the dialog
    // first appears, which keeps the checks and their messages out of that phase.
    connect(cbParentUserIDField, &QComboBox::currentIndexChanged, this, [this] {
        if (m_shown)
            CheckUserIDFields();
    });
    layout->addLayout(bar);
    UserIDGrid = new QTreeWidget(page);
    UserIDGrid->setObjectName(QStringLiteral("UserIDGrid"));
    UserIDGrid->setRootIsDecorated(false);
    UserIDGrid->setHeaderLabels({tr("Table"), tr("User ID Field"), tr("Allow View All")});
    layout->addWidget(UserIDGrid, 1);
    return page;
}

QWidget *TfrmAdvSecu::buildLevelsPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *bar = new QFormLayout;
    cbUserLevelField = addBox(page, "cbUserLevelField");
    bar->addRow(tr("User Level Field"), cbUserLevelField);
    layout->addLayout(bar);
    pcUserLevels = new QTabWidget(page);
    pcUserLevels->setObjectName(QStringLiteral("pcUserLevels"));
    auto *staticPage = new QWidget(pcUserLevels);
    auto *staticLayout = new QVBoxLayout(staticPage);
    auto *tools = new QToolBar(staticPage);
    // The helper captures locals by reference because it is used only while the page is built. The
    // click handler outlives this function, so it takes its own copy of the member pointer.
    const auto tool = [&](const char *name, const QString &caption, void (TfrmAdvSecu::*slot)()) {
        auto *button = new QToolButton(tools);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        tools->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, slot] { (this->*slot)(); });
        return button;
    };
    btnAddLevel = tool("btnAddLevel", tr("Add user level"), &TfrmAdvSecu::addLevel);
    btnDeleteLevel = tool("btnDeleteLevel", tr("Delete user level"), &TfrmAdvSecu::deleteLevel);
    btnEditLevel = tool("btnEditLevel", tr("Edit user level"), &TfrmAdvSecu::editLevel);
    btnCopyLevel = tool("btnCopyLevel", tr("Copy user level"), &TfrmAdvSecu::copyLevel);
    staticLayout->addWidget(tools);
    TableGrid = new QTreeWidget(staticPage);
    TableGrid->setObjectName(QStringLiteral("TableGrid"));
    TableGrid->setRootIsDecorated(false);
    TableGrid->setHeaderLabels({tr("Table"), tr("Add"), tr("Delete"), tr("Edit"), tr("List"),
                                tr("Lookup"), tr("Search"), tr("View"), tr("Import")});
    // Column 0 holds the table name; the permission columns start at 1.
    connect(TableGrid, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int col) {
        if (col > 0)
            clickCell(TableGrid->indexOfTopLevelItem(item), col);
    });
    staticLayout->addWidget(TableGrid, 1);
    pcUserLevels->addTab(staticPage, tr("Static User Levels"));

    auto *dynamicPage = new QWidget(pcUserLevels);
    auto *dynamicLayout = new QVBoxLayout(dynamicPage);
    chkDynamicUserLevels = new QCheckBox(tr("Enable Dynamic User Levels"), dynamicPage);
    chkDynamicUserLevels->setObjectName(QStringLiteral("chkDynamicUserLevels"));
    dynamicLayout->addWidget(chkDynamicUserLevels);
    // Boxes join dynamicBoxes in the order they are built, three for the level table and then four
    // for the permission table. dynamicNames() and setDynamicNames() exchange names by that
    // position alone, so moving a row here changes what each position means to callers.
    const auto group = [&](const QString &title,
                           const QList<std::pair<const char *, QString>> &rows) {
        auto *box = new QGroupBox(title, dynamicPage);
        auto *form = new QFormLayout(box);
        for (const auto &[name, caption] : rows) {
            QComboBox *combo = addBox(box, name, true);
            form->addRow(caption, combo);
            dynamicBoxes << combo;
            connect(combo, &QComboBox::currentTextChanged, this, [this] { updateMigrateButton(); });
        }
        dynamicLayout->addWidget(box);
    };
    group(tr("User Level Table"), {{"cbUserLevelTable", tr("User Level Table")},
                                   {"cbUserLevelIDField", tr("User Level ID Field (Integer)")},
                                   {"cbUserLevelNameField", tr("User Level Name Field")}});
    group(tr("User Level Permission Table"),
          {{"cbPermissionTable", tr("User Level Permission Table")},
           {"cbTableNameField", tr("Table Name Field")},
           {"cbPermissionUserLevelField", tr("User Level ID Field (Integer)")},
           {"cbPermissionField", tr("Permission Field (Integer)")}});
    auto *buttons = new QHBoxLayout;
    btnCreateTables = new QPushButton(tr("&Create tables"), dynamicPage);
    btnCreateTables->setObjectName(QStringLiteral("btnCreateTables"));
    btnMigrate = new QPushButton(tr("&Migrate"), dynamicPage);
    btnMigrate->setObjectName(QStringLiteral("btnMigrate"));
    buttons->addWidget(btnCreateTables);
    buttons->addWidget(btnMigrate);
    buttons->addStretch(1);
    dynamicLayout->addLayout(buttons);
    dynamicLayout->addStretch(1);
    connect(btnCreateTables, &QPushButton::clicked, this, [this] {
        if (onCreateTables)
            onCreateTables();
    });
    connect(btnMigrate, &QPushButton::clicked, this, [this] {
        if (onMigrate)
            onMigrate();
    });
    // clicked comes from the user's own action and not from setChecked(), so filling the dialog
    // does not raise this warning.
    connect(chkDynamicUserLevels, &QCheckBox::clicked, this, [this](bool on) {
        if (on && UserLevelField().isEmpty()) {
            message(tr("To enable User Level Security, you must select a User Level field."),
                    mtWarning);
            cbUserLevelField->setFocus();
        }
    });
    connect(chkDynamicUserLevels, &QCheckBox::toggled, this, [this] { updateMigrateButton(); });
    pcUserLevels->addTab(dynamicPage, tr("Dynamic User Levels"));
    layout->addWidget(pcUserLevels, 1);
    return page;
}

QWidget *TfrmAdvSecu::buildLoginPage()
{
    // The rows do not fit the dialog's height: they scroll.
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto *page = new QWidget(scroll);
    scroll->setWidget(page);
    auto *form = new QFormLayout(page);
    QString category;
    for (const TLoginOptionRow &r : loginOptionRows()) {
        // A heading is added whenever the category differs from that of the row before, so rows of
        // one category must be adjacent. Categories A, A, B, A would give three headings.
        if (category != QLatin1String(r.category)) {
            category = QString::fromLatin1(r.category);
            auto *label = new QLabel(QStringLiteral("<b>%1</b>").arg(category), page);
            form->addRow(label);
        }
        QWidget *editor = nullptr;
        // The kind matters only here: 'c' gives a check box, 'f' an editable combo box, anything
        // else a line edit. row() and setRow() tell the editors apart by their widget type.
        if (r.kind == 'c') {
            editor = new QCheckBox(page);
        } else if (r.kind == 'f') {
            auto *box = new QComboBox(page);
            box->setEditable(true);
            editor = box;
        } else {
            editor = new QLineEdit(page);
        }
        editor->setObjectName(QString::fromLatin1(r.name));
        form->addRow(tr(r.caption), editor);
        // The same name serves as map key and as object name, which lets showFailure() recognise a
        // login row and then find its widget.
        loginRows.insert(QString::fromLatin1(r.name), editor);
    }
    return scroll;
}

// Gives any editor's content as text, with "True" or "False" for a check box. An unknown name
// yields a null widget, the casts all fail and the result is an empty string.
QString TfrmAdvSecu::row(const QString &name) const
{
    QWidget *editor = loginRows.value(name);
    if (auto *box = qobject_cast<QCheckBox *>(editor))
        return box->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->currentText();
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line->text();
    return QString();
}

void TfrmAdvSecu::setRow(const QString &name, const QString &value)
{
    QWidget *editor = loginRows.value(name);
    // "true" in any case ticks the box; other text, such as "1" or an empty string, clears it.
    if (auto *box = qobject_cast<QCheckBox *>(editor))
        box->setChecked(value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    else if (auto *combo = qobject_cast<QComboBox *>(editor))
        combo->setCurrentText(value);
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(value);
}

void TfrmAdvSecu::setRowItems(const QString &name, const QStringList &items)
{
    if (auto *combo = qobject_cast<QComboBox *>(loginRows.value(name))) {
        // Clearing and refilling would lose what the box shows. The text is kept and put back even
        // when it is not among the new items, which an editable box allows.
        const QString text = combo->currentText();
        combo->clear();
        combo->addItems(items);
        combo->setCurrentText(text);
    }
}

void TfrmAdvSecu::setDefaultUserLevels(const QString &text)
{
    TTableSecurity security;
    security.SetText(text);
    m_levels.defaults = normaliseDefaultLevels(security.StringList());
    // Nodes behind the two fixed levels are removed from position 2 until none is left.
    // takeChild() only detaches a node and passes ownership to the caller, hence the delete.
    while (levelsRoot()->childCount() > 2)
        delete levelsRoot()->takeChild(2);
    // The nodes follow the order of the defaults, so the first default level stands at position 2.
    for (const TLevelEntry &entry : m_levels.defaults)
        new QTreeWidgetItem(levelsRoot(), QStringList{entry.name});
    tvSecurity->expandAll();
}

QString TfrmAdvSecu::DefaultUserLevels() const
{
    return writePermissionList(m_levels.defaults);
}

void TfrmAdvSecu::setObjects(const QList<TObjectInfo> &objects)
{
    m_objects = objects;
    // The sort is stable: objects of equal kindCode keep the order in which they were passed, and
    // the grid lists them that way.
    std::stable_sort(
        m_objects.begin(), m_objects.end(),
        [](const TObjectInfo &a, const TObjectInfo &b) { return a.kindCode < b.kindCode; });
}

QStringList TfrmAdvSecu::treeLevels() const
{
    QStringList names;
    for (int i = 2; i < levelsRoot()->childCount(); ++i)
        names << levelsRoot()->child(i)->text(0);
    return names;
}

TSecurityLevels TfrmAdvSecu::UserLevels()
{
    // The current level names, in tree order, are handed to m_levels before the copy is made. The
    // getter may therefore change the member, which is why it is not const.
    m_levels.followTree(treeLevels());
    return m_levels;
}

void TfrmAdvSecu::setUserTable(const QString &name, const TFieldList &fields,
                               const TFieldList &levelFields)
{
    m_userTable = name;
    for (QComboBox *box : {cbUserIDField, cbParentUserIDField, cbUserLevelField}) {
        box->clear();
        // The user level box takes its entries from levelFields, the other two from fields. The
        // second half of each pair goes in as item data, which the checks later read as the field
        // type. A field without a name appears as "(Disabled)".
        for (const auto &field : box == cbUserLevelField ? levelFields : fields)
            box->addItem(field.first.isEmpty() ? kDisabled : field.first, field.second);
        // An empty field list still leaves one entry, so the box has an index 0 to fall back on
        // and reads as no field.
        if (box->count() == 0)
            box->addItem(kDisabled);
    }
}

void TfrmAdvSecu::setUserIdRows(const QList<std::tuple<QString, QString, bool>> &rows)
{
    UserIDGrid->clear();
    for (const auto &[table, field, viewAll] : rows) {
        auto *item = new QTreeWidgetItem(UserIDGrid, QStringList{table, field});
        item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
        item->setCheckState(2, viewAll ? Qt::Checked : Qt::Unchecked);
    }
}

QList<std::tuple<QString, QString, bool>> TfrmAdvSecu::userIdRows() const
{
    QList<std::tuple<QString, QString, bool>> rows;
    for (int i = 0; i < UserIDGrid->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = UserIDGrid->topLevelItem(i);
        // The grid itself holds the edited values, so they are read back from its cells.
        rows << std::tuple{item->text(0), item->text(1), item->checkState(2) == Qt::Checked};
    }
    return rows;
}

QString TfrmAdvSecu::UserIDField() const
{
    return boxText(cbUserIDField);
}
QString TfrmAdvSecu::ParentUserIDField() const
{
    return boxText(cbParentUserIDField);
}
QString TfrmAdvSecu::UserLevelField() const
{
    return boxText(cbUserLevelField);
}
void TfrmAdvSecu::setUserIDField(const QString &name)
{
    selectText(cbUserIDField, name);
}
void TfrmAdvSecu::setParentUserIDField(const QString &name)
{
    selectText(cbParentUserIDField, name);
}
void TfrmAdvSecu::setUserLevelField(const QString &name)
{
    selectText(cbUserLevelField, name);
}

bool TfrmAdvSecu::dynamicLevels() const
{
    return chkDynamicUserLevels->isChecked();
}

void TfrmAdvSecu::setDynamicLevels(bool on)
{
    // With signals blocked, toggled does not reach its handler. The explicit call at the end sets
    // the boxes and buttons, also when the tick was already as requested.
    const QSignalBlocker blocker(chkDynamicUserLevels);
    chkDynamicUserLevels->setChecked(on);
    pcUserLevels->setCurrentIndex(on ? 1 : 0);
    updateMigrateButton();
}

QStringList TfrmAdvSecu::dynamicNames() const
{
    QStringList names;
    for (const QComboBox *box : dynamicBoxes)
        names << box->currentText();
    return names;
}

void TfrmAdvSecu::setDynamicNames(const QStringList &names)
{
    // value() gives an empty string past the end of the list, so a short list clears the remaining
    // boxes. Two names fill the first two and empty the other five.
    for (int i = 0; i < dynamicBoxes.size(); ++i)
        dynamicBoxes.at(i)->setCurrentText(names.value(i));
}

void TfrmAdvSecu::updateMigrateButton()
{
    const bool on = chkDynamicUserLevels->isChecked();
    for (QComboBox *box : dynamicBoxes)
        box->setEnabled(on);
    btnCreateTables->setEnabled(on);
    // Creating tables needs only the tick, while migrating also needs a name in every box. Text
    // made up of spaces counts as missing.
    bool complete = on;
    for (const QComboBox *box : dynamicBoxes)
        complete = complete && !box->currentText().trimmed().isEmpty();
    btnMigrate->setEnabled(complete);
}

// Returns 0 for Anonymous, 1 for Administrator, 2 and up for the other levels, and -1 when no
// level is selected, which includes the levels root itself. The cast is there because
// indexOfChild() takes a non-const pointer; the item is not changed.
int TfrmAdvSecu::selectedPosition() const
{
    const QTreeWidgetItem *item = tvSecurity->currentItem();
    return item && item->parent() == levelsRoot()
               ? levelsRoot()->indexOfChild(const_cast<QTreeWidgetItem *>(item))
               : -1;
}

void TfrmAdvSecu::updateLevelButtons()
{
    const bool levelsOn = !UserLevelField().isEmpty();
    // The fixed levels cannot be deleted, edited or copied, whereas adding needs no selection,
    // just a user level field.
    const bool own = selectedPosition() >= 2;
    btnAddLevel->setEnabled(levelsOn);
    for (QToolButton *button : {btnDeleteLevel, btnEditLevel, btnCopyLevel})
        button->setEnabled(levelsOn && own);
}

void TfrmAdvSecu::treeChanged()
{
    QTreeWidgetItem *item = tvSecurity->currentItem();
    // Cleared first, so that the name stays empty unless a level node turns out to be selected.
    m_level.clear();
    updateLevelButtons();
    if (!item)
        return;
    if (item == tvSecurity->topLevelItem(0) || item == tvSecurity->topLevelItem(2)) {
        pages->setCurrentIndex(item == tvSecurity->topLevelItem(0) ? 0 : 2);
        setWindowTitle(QStringLiteral("%1 - %2").arg(tr("Advanced Security"), item->text(0)));
        return;
    }
    pages->setCurrentIndex(1);
    if (item->parent() == levelsRoot()) {
        m_level = item->text(0);
        setWindowTitle(QStringLiteral("%1 - %2 (%3)")
                           .arg(tr("Advanced Security"), tr("User Levels"), m_level));
    } else {
        setWindowTitle(QStringLiteral("%1 - %2").arg(tr("Advanced Security"), tr("User Levels")));
    }
    // Comes after m_level is set, because the grid looks up permissions by that name. On the
    // levels root there is no position, so the call just empties the grid.
    fillPermissionGrid();
}

void TfrmAdvSecu::selectLevel(int position)
{
    // child() returns null for a position out of range, and the selection then stays where it is.
    if (QTreeWidgetItem *node = levelsRoot()->child(position))
        tvSecurity->setCurrentItem(node);
}

void TfrmAdvSecu::fillPermissionGrid()
{
    TableGrid->clear();
    const int position = selectedPosition();
    if (position < 0 || levelsRoot()->child(position)->isDisabled())
        return;
    const QList<int> &bits = permissionColumnBits();
    for (const TObjectInfo &object : m_objects) {
        int mask = 0;
        bool listed = false;
        // Anonymous has a list of its own with one mask per object. The other levels share a list
        // in which each object carries the masks of its levels.
        if (position == 0) {
            for (const auto &[name, m] : m_levels.anonymous) {
                if (name == object.name) {
                    mask = m;
                    listed = true;
                }
            }
        } else {
            for (const auto &[name, list] : m_levels.objects) {
                if (name == object.name) {
                    // Administrator gets a mask with all bits set, so each permission column keeps
                    // its bit and is ticked.
                    mask = position == 1 ? ~0 : maskOf(list, m_level);
                    listed = true;
                }
            }
        }
        // An object that the chosen list does not mention gets no row, which differs from a row
        // with nothing ticked.
        if (!listed)
            continue;
        auto *item = new QTreeWidgetItem(TableGrid, QStringList{object.name});
        // The cells show check marks; a click goes through clickCell, never straight to the box.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        // bits is indexed by grid column, and column 0 is the name. With a mask of 5, a column
        // whose bit is 4 stores 4 and is ticked, while one whose bit is 2 stores 0 and is not.
        for (int column = 1; column < bits.size(); ++column)
            setPermissionCell(*item, column, bits.at(column) & mask);
    }
    for (int column = 0; column < TableGrid->columnCount(); ++column)
        TableGrid->resizeColumnToContents(column);
}

// Changes one permission after a series of refusals, each of which returns before anything is
// altered. The cell is updated first, then the row's mask is worked out and stored in m_levels,
// from which the grid is refilled at the next selection.
void TfrmAdvSecu::clickCell(int row, int column)
{
    const int position = selectedPosition();
    if (position == 1) {
        message(tr("Administrator level has all permissions and cannot be edited."), mtInformation);
        return;
    }
    if (position < 0) {
        message(tr("Please select an user level first."), mtInformation);
        return;
    }
    QTreeWidgetItem *item = TableGrid->topLevelItem(row);
    // Columns 1 to 8 are the permission columns; the bit lookup further down relies on this range.
    if (!item || column < 1 || column > 8)
        return;
    const QString object = item->text(0);
    for (const TObjectInfo &info : m_objects) {
        if (info.name == object && !reportCellEditable(info.kind, info.reportKind, column)) {
            message(tr("Use the 'List' and 'Search' column only for Reports."), mtError);
            return;
        }
    }
    const int bit = permissionColumnBits().at(column);
    // A stored 0 means the click grants the permission; any other value means it takes it away.
    const bool ticking = permissionCell(*item, column) == 0;
    // The question comes up only when granting on the user table, since the tests before it stop
    // the evaluation otherwise. Any answer but Yes leaves the cell as it was.
    if (ticking && object == m_userTable &&
        message(tr("'%1' is user table which should be accessible to administrators only. "
                   "Are you really sure you want to grant permissions to '%2' user level?")
                    .arg(m_userTable, levelsRoot()->child(position)->text(0)),
                mtWarning, mbYes | mbNo) != mrYes)
        return;
    setPermissionCell(*item, column, ticking ? bit : 0);
    // The mask is rebuilt from the whole row after the change. Cells holding 1, 4 and 8 give 13.
    int mask = 0;
    for (int c = 1; c <= 8; ++c)
        mask |= permissionCell(*item, c);
    // Mirrors fillPermissionGrid(): Anonymous is stored by object in its own list, other levels by
    // object and level name.
    if (position == 0) {
        for (auto &entry : m_levels.anonymous) {
            if (entry.first == object)
                entry.second = mask;
        }
    } else {
        m_levels.setObjectMask(object, m_level, mask);
    }
}

void TfrmAdvSecu::addLevel()
{
    if (!m_userLevelDialog)
        return;
    QStringList names;
    for (const TLevelEntry &e : m_levels.defaults)
        names << e.name;
    // The names already in use are set before the dialog runs, so that it has them while the user
    // enters a new one.
    m_userLevelDialog->UserLevels = names;
    QString name;
    int mask = 0;
    if (!m_userLevelDialog->Execute(name, mask, true))
        return;
    name = name.trimmed();
    new QTreeWidgetItem(levelsRoot(), QStringList{name});
    m_levels.addLevel(name, mask);
    // The new node is the last child. It is selected only once m_levels knows the level, because
    // selecting fills the grid from there.
    selectLevel(levelsRoot()->childCount() - 1);
}

void TfrmAdvSecu::copyLevel()
{
    const int position = selectedPosition();
    if (!m_userLevelDialog || position < 2)
        return;
    const QString source = m_level;
    QStringList names;
    for (const TLevelEntry &e : m_levels.defaults)
        names << e.name;
    m_userLevelDialog->UserLevels = names;
    QString name;
    // The dialog opens with the source level's mask but an empty name, as the copy needs one of
    // its own.
    int mask = maskOf(m_levels.defaults, source);
    if (!m_userLevelDialog->Execute(name, mask, true))
        return;
    name = name.trimmed();
    new QTreeWidgetItem(levelsRoot(), QStringList{name});
    m_levels.copyLevel(source, name, mask);
    selectLevel(levelsRoot()->childCount() - 1);
}

void TfrmAdvSecu::editLevel()
{
    const int position = selectedPosition();
    if (!m_userLevelDialog || position < 2)
        return;
    const QString oldName = m_level;
    QStringList others;
    // The level's own name is left out of the names in use, unlike when adding or copying, because
    // here the user may keep it.
    for (const TLevelEntry &e : m_levels.defaults) {
        if (e.name != oldName)
            others << e.name;
    }
    m_userLevelDialog->UserLevels = others;
    QString name = oldName;
    int mask = maskOf(m_levels.defaults, oldName);
    if (!m_userLevelDialog->Execute(name, mask, true))
        return;
    name = name.trimmed();
    m_levels.editLevel(oldName, name, mask);
    levelsRoot()->child(position)->setText(0, name);
    // Changing a node's text does not change the current item, so no signal arrives. The direct
    // call refreshes m_level, the title and the grid, and it has to follow the rename in m_levels
    // for the lookup by the new name.
    treeChanged();
}

void TfrmAdvSecu::deleteLevel()
{
    const int position = selectedPosition();
    if (position < 2)
        return;
    // This must come before the node is removed: removal can move the selection, which runs
    // treeChanged() and overwrites m_level.
    m_levels.deleteLevel(m_level);
    delete levelsRoot()->takeChild(position);
    // Brings the page, title and buttons in line with whatever is selected now that the node is
    // gone and the positions have shifted.
    treeChanged();
}

// Checks the user ID settings and reports a problem itself, returning false when the user should
// stay in the dialog. It runs when the parent field changes after the dialog was shown, and again
// from accept().
bool TfrmAdvSecu::CheckUserIDFields()
{
    if (!UserIDField().isEmpty()) {
        const QList<QTreeWidgetItem *> rows = UserIDGrid->findItems(m_userTable, Qt::MatchExactly);
        // The question is asked only if the user table has a row and its field cell is empty. A
        // call that returns no answer counts as Yes, so the check goes on.
        if (!rows.isEmpty() && rows.first()->text(1).isEmpty() &&
            ShowAgain::showAgainDialog(
                50, mtWarning,
                tr("You have enabled User ID Security but the user table (%1) does not have User "
                   "ID field selected\nand therefore it is not protected by User ID Security. Do "
                   "you want to continue?")
                    .arg(m_userTable),
                mbYes | mbNo)
                    .value_or(mrYes) != mrYes) {
            UserIDGrid->setCurrentItem(rows.first());
            UserIDGrid->setFocus();
            return false;
        }
    }
    TAdvSecuState state;
    state.userIdField = UserIDField();
    state.parentUserIdField = ParentUserIDField();
    // The type is the item data set by setUserTable(). An entry without data, such as the
    // "(Disabled)" put into an empty box, gives 0.
    state.userIdFieldType = cbUserIDField->currentData().toInt();
    state.parentUserIdFieldType = cbParentUserIDField->currentData().toInt();
    state.typeCheckOn = ShowAgain::isOn(26);
    const auto failure = userIdFieldsFailure(state);
    if (!failure)
        return true;
    // The page is brought to the front before the focus is set, since a control on a hidden page
    // could not show it.
    tvSecurity->setCurrentItem(tvSecurity->topLevelItem(0));
    if (failure->warning)
        ShowAgain::showAgainMessage(26, mtWarning, failure->message);
    else
        message(failure->message, mtError);
    if (QWidget *control = findChild<QWidget *>(failure->control))
        control->setFocus();
    return false;
}

void TfrmAdvSecu::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Stays set from the first showing on, so changes made later by code also trigger the check of
    // the parent field.
    m_shown = true;
}

// Copies the dialog's content into a plain state and lets advSecuCloseFailure() judge it, so the
// rules need no widgets. An empty result means the dialog may close.
std::optional<TAdvSecuFailure> TfrmAdvSecu::closeFailure() const
{
    TAdvSecuState state;
    state.userIdField = UserIDField();
    state.parentUserIdField = ParentUserIDField();
    state.userLevelField = UserLevelField();
    state.userIdFieldType = cbUserIDField->currentData().toInt();
    state.parentUserIdFieldType = cbParentUserIDField->currentData().toInt();
    state.typeCheckOn = ShowAgain::isOn(26);
    state.dynamicLevels = dynamicLevels();
    state.dynamicNames = dynamicNames();
    // Login rows go in as text under their names, check boxes as "True" or "False".
    for (auto it = loginRows.cbegin(); it != loginRows.cend(); ++it)
        state.rows.insert(it.key(), row(it.key()));
    // The optional hook can add to the state or change it before the rules see it. The callback
    // below is assigned afterwards and replaces one set by the hook.
    if (completeState)
        completeState(state);
    state.askAddEmailField = [this] {
        const int answer = message(tr("You have enabled email sending features but the email field "
                                      "is not included in the registration page. Do you want to "
                                      "add it?"),
                                   mtConfirmation, mbYes | mbNo | mbCancel);
        // Cancel and Yes have results of their own; every other answer counts as Skip. The field
        // is added before Add is returned.
        if (answer == mrCancel)
            return TEmailFieldAnswer::Cancel;
        if (answer != mrYes)
            return TEmailFieldAnswer::Skip;
        if (addEmailFieldToRegistration)
            addEmailFieldToRegistration();
        return TEmailFieldAnswer::Add;
    };
    return advSecuCloseFailure(state);
}

void TfrmAdvSecu::showFailure(const TAdvSecuFailure &failure)
{
    // The control's name decides the page: a known login row, a level control by its prefix, or
    // else the user ID page. The "cbUserLevel" prefix also matches cbUserLevelField, which sits
    // above the tabs and is visible on either of them.
    const bool loginRow = loginRows.contains(failure.control);
    const bool dynamicBox = failure.control.startsWith(QLatin1String("cbUserLevel")) ||
                            failure.control.startsWith(QLatin1String("cbPermission")) ||
                            failure.control == QLatin1String("cbTableNameField");
    tvSecurity->setCurrentItem(loginRow     ? tvSecurity->topLevelItem(2)
                               : dynamicBox ? levelsRoot()
                                            : tvSecurity->topLevelItem(0));
    if (dynamicBox)
        pcUserLevels->setCurrentIndex(1);
    message(failure.message, failure.warning ? mtWarning : mtError);
    // Focus is set after the message has been closed, with the right page and tab already in
    // front. An unknown name finds no widget, and the focus is left alone.
    if (QWidget *control = findChild<QWidget *>(failure.control))
        control->setFocus();
}

void TfrmAdvSecu::accept()
{
    // The user ID check shows its own messages, so a plain return is enough. Each early return
    // here keeps the dialog open with the entries intact.
    if (!CheckUserIDFields())
        return;
    if (const auto failure = closeFailure()) {
        // A silent failure blocks closing without a message.
        if (!failure->silent)
            showFailure(*failure);
        return;
    }
    QDialog::accept();
}

bool TfrmAdvSecu::Execute()
{
    // Blocks until the dialog closes and is true only if accept() got through its checks. After
    // Cancel the controls and m_levels still hold the edits, so a caller should read them only on
    // true.
    return exec() == QDialog::Accepted;
}
