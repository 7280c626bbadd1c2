/*
 * Runs the report wizard: four tab pages over one shared m_state, which the properties read and
 * write. fillPage copies m_state into a page's controls when the page is shown, and leavePage
 * copies them back when it is left, so a page's choices reach m_state only then. accept leaves the
 * shown page and then checks m_state. The report name and the summary ticks are exceptions and go
 * into m_state at once. In sort-only mode the other three pages are removed and the Sort page
 * works alone.
 */
#include "reports/frmRptWiz.h"
#include "model/KTVTables.h"
#include "model/KTVFields.h"

#include "ui_frmRptWiz.h"

#include "ui/MessageService.h"
#include "ui/qvMessageBoxDlg.h"
#include "reports/RebuiltComboBox.h"
#include "reports/ReportListText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>

#include <array>

namespace {

const QString kAscending = QStringLiteral("ascending");
const QString kDescending = QStringLiteral("descending");
// The two roles have the same value but do not clash: kTypeRole is used on items of the field
// lists, kKindRole on items of the table box.
constexpr int kTypeRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole;

// The Summary Values grid's columns 1 to 6 and their bits.
constexpr std::array<int, 6> kSummaryBits{
    Reports::summarySum, Reports::summaryAvg,   Reports::summaryMin,
    Reports::summaryMax, Reports::summaryCount, Reports::summarySkipNull,
};

// Box 1 to 6 of a row of controls; null outside.
template<typename Control>
Control *boxAt(const QList<Control *> &controls, int box)
{
    return box >= 1 && box <= controls.size() ? controls.at(box - 1) : nullptr;
}

// The blank entry at 0 stands for an unused box, so the first name sits at index 1.
void fillBox(QComboBox *box, const QStringList &names)
{
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItem(QString());
    box->addItems(names);
    box->setCurrentIndex(0);
}

void selectInBox(QComboBox *box, const QString &name)
{
    const QSignalBlocker blocker(box);
    // A name that is not offered gives -1, which max turns into 0, so the box falls back to blank.
    box->setCurrentIndex(std::max(0, box->findText(name, Qt::MatchExactly)));
}

} // namespace

TfrmRptWiz::TfrmRptWiz(QWidget *parent) : TfrmRptWiz(TReportWizardServices{}, parent) {}

TfrmRptWiz::TfrmRptWiz(TReportWizardServices services, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmRptWiz>()), m_services(std::move(services))
{
    build();
}

TfrmRptWiz::~TfrmRptWiz() = default;

// ---- building

void TfrmRptWiz::build()
{
    // setupUi comes first because the page builders add to the widgets it makes. connectControls
    // comes last because it walks the order buttons created for the Group and Sort pages, and so
    // that changes made while building run no handlers.
    ui->setupUi(this);
    buildGeneralPage();
    buildGroupPage();
    buildSortPage();
    buildSummaryPage();
    connectControls();
}

void TfrmRptWiz::buildGeneralPage()
{
    // Lets eventFilter see Ctrl+Up and Ctrl+Down before the list does.
    ui->lbAvailable->installEventFilter(this);
    updateMoveButtons();
}

void TfrmRptWiz::buildGroupPage()
{
    ui->lbGroup->setText(
        ui->lbGroup->text().replace(QLatin1String("%s"), QString::number(groupBoxCount)));
    for (int box = 1; box <= groupBoxCount; ++box) {
        // box is captured by value, since the callback outlives this loop and must keep its own
        // number. The choices come from a callback because they depend on what the other boxes
        // hold at that moment.
        auto *combo =
            new TRebuiltComboBox([this, box] { return groupDropDownItems(box); }, ui->tsGroup);
        combo->setObjectName(QStringLiteral("cbGroupField%1").arg(box));
        combo->setMinimumWidth(240);
        auto *order = new QToolButton(ui->tsGroup);
        order->setObjectName(QStringLiteral("btnGroupOrder%1").arg(box));
        order->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        order->setMinimumWidth(110);
        auto *summary = new QCheckBox(tr("Show summary"), ui->tsGroup);
        summary->setObjectName(QStringLiteral("chkGroupSummary%1").arg(box));
        ui->gridGroup->addWidget(new QLabel(QString::number(box), ui->tsGroup), box - 1, 0);
        ui->gridGroup->addWidget(combo, box - 1, 1);
        ui->gridGroup->addWidget(order, box - 1, 2);
        ui->gridGroup->addWidget(summary, box - 1, 3);
        // The append order matters: groupBox() and its siblings take box n from entry n - 1.
        m_groupBoxes << combo;
        m_groupOrderButtons << order;
        m_groupSummaryBoxes << summary;
        setButtonOrder(order, Reports::ascendingOrder);
    }
    ui->gridGroup->setColumnStretch(1, 1);
}

void TfrmRptWiz::buildSortPage()
{
    for (int box = 1; box <= sortBoxCount; ++box) {
        // Asks dropDownItems, which also takes the names on the Group page into account.
        auto *combo = new TRebuiltComboBox([this, box] { return dropDownItems(box); }, ui->tsSort);
        combo->setObjectName(QStringLiteral("cbSortField%1").arg(box));
        combo->setMinimumWidth(240);
        auto *order = new QToolButton(ui->tsSort);
        order->setObjectName(QStringLiteral("btnSortOrder%1").arg(box));
        order->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        order->setMinimumWidth(110);
        ui->gridSort->addWidget(new QLabel(QString::number(box), ui->tsSort), box - 1, 0);
        ui->gridSort->addWidget(combo, box - 1, 1);
        ui->gridSort->addWidget(order, box - 1, 2);
        m_sortBoxes << combo;
        m_orderButtons << order;
        setButtonOrder(order, Reports::ascendingOrder);
    }
    ui->gridSort->setColumnStretch(1, 1);
}

void TfrmRptWiz::buildSummaryPage()
{
    QHeaderView *header = ui->grdSummary->header();
    // A stretched last section would compete for the spare width, which is meant for column 0 with
    // the field names.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column <= int(kSummaryBits.size()); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    ui->rbDetailSummary->setChecked(true);
}

void TfrmRptWiz::connectControls()
{
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &TfrmRptWiz::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &TfrmRptWiz::reject);
    connect(ui->buttonBox, &QDialogButtonBox::helpRequested, this, &TfrmRptWiz::showHelp);
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, &TfrmRptWiz::onPageChanged);
    // The name is stored on every change, which is why leaveGeneralPage does not read it.
    connect(ui->edReportName, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_state.reportName = text;
        updateCaption();
    });
    // activated is emitted for the user's choice and not for setCurrentIndex, so filling the page
    // does not count as choosing a table.
    connect(ui->cbTableName, &QComboBox::activated, this, &TfrmRptWiz::chooseTableItem);
    connect(ui->btnAdd, &QPushButton::clicked, this, &TfrmRptWiz::moveSelectedRight);
    connect(ui->btnAddAll, &QPushButton::clicked, this, &TfrmRptWiz::moveAllRight);
    connect(ui->btnRemove, &QPushButton::clicked, this, &TfrmRptWiz::moveSelectedLeft);
    connect(ui->btnRemoveAll, &QPushButton::clicked, this, &TfrmRptWiz::moveAllLeft);
    for (QListWidget *list : {ui->lbAvailable, ui->lbSelected}) {
        connect(list, &QListWidget::itemSelectionChanged, this, &TfrmRptWiz::updateMoveButtons);
        connect(list, &QListWidget::itemClicked, this, &TfrmRptWiz::updateMoveButtons);
    }
    // A click flips the order on the button alone; m_state learns of it when the page is left.
    for (QToolButton *button : m_groupOrderButtons + m_orderButtons) {
        connect(button, &QToolButton::clicked, this, [this, button] {
            setButtonOrder(button, buttonOrder(button) == Reports::ascendingOrder
                                       ? Reports::descendingOrder
                                       : Reports::ascendingOrder);
        });
    }
    connect(ui->grdSummary, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item, int column) {
                clickSummaryCell(ui->grdSummary->indexOfTopLevelItem(item), column);
            });
    connect(ui->rbSummaryOnly, &QRadioButton::toggled, this, &TfrmRptWiz::updateSummaryViewBox);
}

// ---- properties

void TfrmRptWiz::SetReportName(const QString &name)
{
    m_state.reportName = name;
    // A name given before the dialog shows is the one it opens with: keeping it is always
    // accepted, also by a caller that takes the dialog's result without showing it.
    if (!isVisible())
        m_openedName = name;
}

// Stores the name and nothing else: the table box follows when the General page is next filled,
// and no fields are loaded here.
void TfrmRptWiz::SetTableName(const QString &name)
{
    m_state.tableName = name;
}

// Built from m_state, so choices on a Group page that is still open are missing until it is left
// by a tab change or OK. The same goes for SortFields and the Sort page.
QString TfrmRptWiz::GroupFields() const
{
    return Reports::groupEntriesText(m_state.groups);
}

void TfrmRptWiz::SetGroupFields(const QString &text)
{
    m_state.groups = Reports::groupEntriesOfText(text);
}

QString TfrmRptWiz::SortFields() const
{
    return Reports::sortEntriesText(m_state.sorts);
}

void TfrmRptWiz::SetSortFields(const QString &text)
{
    m_state.sorts = Reports::sortEntriesOfText(text);
}

QString TfrmRptWiz::SummaryFields() const
{
    return Reports::summaryEntriesText(m_state.summaries);
}

void TfrmRptWiz::SetSummaryFields(const QString &text)
{
    m_state.summaries = Reports::summaryEntriesOfText(text);
}

void TfrmRptWiz::SetSortOnly(bool sortOnly)
{
    // Only true acts on the pages; a later false resets the flag but brings no tab back.
    m_sortOnly = sortOnly;
    if (sortOnly)
        applySortOnly();
}

void TfrmRptWiz::applySortOnly()
{
    setWindowTitle(tr("Sort"));
    for (QWidget *page : {ui->tsGeneral, ui->tsGroup, ui->tsSummary}) {
        // A page that is already removed gives -1 and is skipped, so the method can run twice.
        // removeTab does not delete the page widget, so the ui pointers into it stay valid.
        const int index = ui->PageControl1->indexOf(page);
        if (index >= 0) {
            // Removing a tab can change the current one, and the signal would then reach
            // onPageChanged.
            const QSignalBlocker blocker(ui->PageControl1);
            ui->PageControl1->removeTab(index);
        }
    }
    ui->PageControl1->tabBar()->hide();
    if (QPushButton *help = ui->buttonBox->button(QDialogButtonBox::Help))
        help->hide();
}

void TfrmRptWiz::SetTableBoxEnabled(bool enabled)
{
    ui->cbTableName->setEnabled(enabled);
}

// ---- running

bool TfrmRptWiz::Execute()
{
    return exec() == QDialog::Accepted;
}

void TfrmRptWiz::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_openedName = m_state.reportName;
    updateCaption();
    // The first page is activated once; a later show keeps the page the user was on and what it
    // holds.
    if (!m_pageShown)
        activateFirstPage();
    // Without a table the user starts with the name, selected so that typing replaces it.
    if (currentPage() == pgGeneral && m_state.tableName.isEmpty()) {
        ui->edReportName->selectAll();
        ui->edReportName->setFocus();
    }
}

void TfrmRptWiz::activateFirstPage()
{
    showPage(m_sortOnly ? pgSort : pgGeneral);
}

// In a dialog that was not shown the controls are still unfilled, and leaving a page would
// overwrite the values set through the properties; m_pageShown prevents that. A refusal returns
// before QDialog::accept, so the dialog stays open.
void TfrmRptWiz::accept()
{
    // Taken over as on leaving the page.
    if (m_pageShown)
        leavePage(currentPage());
    if (!passesOkChecks())
        return;
    QDialog::accept();
}

bool TfrmRptWiz::passesOkChecks()
{
    const auto failure =
        Reports::firstFailedOkCheck(m_state, m_sortOnly, m_openedName, m_tableList.names());
    if (!failure)
        return true;
    // The widgets that can get the focus below are all on the General page, so it is brought up
    // first. In sort-only mode its tab is gone and showPage returns without doing anything.
    showPage(pgGeneral);
    Reports::showRefusal(failure->message, failure->kind);
    switch (failure->focus) {
    case Reports::WizardFocus::NameBox:
        ui->edReportName->setFocus();
        break;
    case Reports::WizardFocus::TableBox:
        // The caller may have disabled the box through SetTableBoxEnabled, and a disabled widget
        // does not accept the focus.
        if (ui->cbTableName->isEnabled() && ui->cbTableName->isVisible())
            ui->cbTableName->setFocus();
        break;
    case Reports::WizardFocus::AvailableList:
        ui->lbAvailable->setFocus();
        break;
    }
    return false;
}

void TfrmRptWiz::showHelp()
{
    if (m_services.openHelpFile)
        m_services.openHelpFile(QStringLiteral("reportsetup.htm"));
}

void TfrmRptWiz::updateCaption()
{
    // Sort-only mode keeps the title that applySortOnly has set.
    if (!m_sortOnly)
        setWindowTitle(tr("Report - ") + m_state.reportName);
}

// ---- pages

QWidget *TfrmRptWiz::pageWidget(TPage page) const
{
    switch (page) {
    case pgGeneral:
        return ui->tsGeneral;
    case pgGroup:
        return ui->tsGroup;
    case pgSort:
        return ui->tsSort;
    case pgSummary:
        return ui->tsSummary;
    }
    return ui->tsGeneral;
}

TfrmRptWiz::TPage TfrmRptWiz::currentPage() const
{
    // Before a page is shown this gives the one that activateFirstPage would pick.
    return m_pageShown ? m_shownPage : (m_sortOnly ? pgSort : pgGeneral);
}

void TfrmRptWiz::showPage(TPage page)
{
    QWidget *widget = pageWidget(page);
    if (ui->PageControl1->indexOf(widget) < 0)
        return;
    // The first page has no predecessor to leave and is filled here directly. The signal cannot be
    // relied on for this, as setCurrentWidget emits nothing when the tab is already current.
    if (!m_pageShown) {
        m_pageShown = true;
        m_shownPage = page;
        {
            const QSignalBlocker blocker(ui->PageControl1);
            ui->PageControl1->setCurrentWidget(widget);
        }
        fillPage(page);
        return;
    }
    ui->PageControl1->setCurrentWidget(widget); // onPageChanged leaves and fills
}

void TfrmRptWiz::onPageChanged(int index)
{
    // Until the first page is shown no controls have been filled, so there is nothing to take over
    // from them.
    if (!m_pageShown)
        return;
    QWidget *widget = ui->PageControl1->widget(index);
    for (TPage page : {pgGeneral, pgGroup, pgSort, pgSummary}) {
        // Skipping the shown page keeps its controls from being refilled over the user's input.
        // One page at most matches the widget, so a change leaves and fills at most once.
        if (pageWidget(page) != widget || page == m_shownPage)
            continue;
        // The order matters: the page being left writes to m_state, and the next one is filled
        // from it. Going from Group to Sort, sortCandidates thus gets the groups just chosen.
        leavePage(m_shownPage);
        m_shownPage = page;
        fillPage(page);
    }
}

void TfrmRptWiz::fillPage(TPage page)
{
    switch (page) {
    case pgGeneral:
        fillGeneralPage();
        break;
    case pgGroup:
        fillGroupPage();
        break;
    case pgSort:
        showSortPage();
        break;
    case pgSummary:
        fillSummaryPage();
        break;
    }
}

void TfrmRptWiz::leavePage(TPage page)
{
    switch (page) {
    case pgGeneral:
        leaveGeneralPage();
        break;
    case pgGroup:
        leaveGroupPage();
        break;
    case pgSort:
        leaveSortPage();
        break;
    case pgSummary:
        leaveSummaryPage();
        break;
    }
}

// ---- General page

void TfrmRptWiz::fillGeneralPage()
{
    {
        // Unblocked, setText would emit textChanged and write the name back into m_state and the
        // caption.
        const QSignalBlocker blocker(ui->edReportName);
        ui->edReportName->setText(m_state.reportName);
    }
    const QList<Reports::TableBoxItem> items = tableBoxItems();
    {
        const QSignalBlocker blocker(ui->cbTableName);
        ui->cbTableName->clear();
        for (const Reports::TableBoxItem &item : items)
            ui->cbTableName->addItem(item.text, item.kindCode);
        // The box was filled in the order of items, so an index into items is valid for the box.
        ui->cbTableName->setCurrentIndex(Reports::tableItemIndex(items, m_state.tableName));
    }
    fillFieldList(ui->lbAvailable, m_state.available);
    fillFieldList(ui->lbSelected, m_state.selected);
    updateMoveButtons();
}

void TfrmRptWiz::leaveGeneralPage()
{
    m_state.available = fieldsOfList(ui->lbAvailable);
    m_state.selected = fieldsOfList(ui->lbSelected);
    // Must follow the two lines above, because it works on m_state and not on the lists.
    Reports::trimToSelectedFields(m_state);
}

QList<Reports::TableBoxItem> TfrmRptWiz::tableBoxItems() const
{
    QList<Reports::ObjectFacts> objects;
    Reports::walkDatabase(m_services, [&objects](const KTVDatabase &database) {
        // Objects are numbered from 1 up to and including ObjectCount(); a number without an
        // object is skipped.
        for (int i = 1; i <= database.ObjectCount(); ++i) {
            if (const KTVTablePtr object = database.ObjectByIndex(i))
                objects.append(
                    {object->TblName(), object->TblType(), object->Loaded(), object->ErrorText()});
        }
    });
    return Reports::tableBoxItems(objects);
}

QList<TfrmRptWiz::TField> TfrmRptWiz::fieldsOf(const QString &objectName) const
{
    QList<TField> fields;
    Reports::walkDatabase(m_services, [&](const KTVDatabase &database) {
        const KTVTablePtr object = database.TableByName(objectName);
        const KTVFieldsPtr objectFields = object ? object->Fields() : nullptr;
        // If the object is missing or has no field collection, objectFields is null and the loop
        // ends before Count() is called, so the result is empty. Fields are numbered from 1.
        for (int i = 1; objectFields && i <= objectFields->Count(); ++i) {
            if (const KTVFieldPtr field = objectFields->Item(i))
                fields.append({field->Name(), field->AdoType()});
        }
    });
    return fields;
}

QComboBox *TfrmRptWiz::tableBox() const
{
    return ui->cbTableName;
}

QListWidget *TfrmRptWiz::availableList() const
{
    return ui->lbAvailable;
}

QListWidget *TfrmRptWiz::selectedList() const
{
    return ui->lbSelected;
}

void TfrmRptWiz::chooseTableItem(int index)
{
    if (index < 0 || index >= ui->cbTableName->count())
        return;
    const Reports::TableBoxItem item{ui->cbTableName->itemText(index),
                                     ui->cbTableName->itemData(index, kKindRole).toInt()};
    // The name is derived from the text and the kind code together, so the displayed text must not
    // be taken for the table's name.
    const QString chosen = Reports::tableNameOfItem(item);
    const int listed = m_tableList.indexOf(chosen);
    // nullopt says that the table is not in the table list, which an empty string could not tell
    // from a listed empty name.
    const std::optional<QString> listedName =
        listed >= 0 ? std::optional<QString>(m_tableList.name(listed)) : std::nullopt;
    // chooseTable updates m_state itself and can fetch the fields through the callback. When it
    // returns false both field lists stay as they are.
    if (!Reports::chooseTable(m_state, chosen, listedName,
                              [this](const QString &name) { return fieldsOf(name); }))
        return;
    // The group boxes still hold names chosen for the former table. With the flag off, boxTexts
    // takes the names from m_state.groups until the Group page is filled again.
    m_groupBoxesFilled = false;
    fillFieldList(ui->lbAvailable, m_state.available);
    fillFieldList(ui->lbSelected, m_state.selected);
    if (ui->lbAvailable->count() > 0)
        ui->lbAvailable->setCurrentRow(0);
    updateMoveButtons();
}

void TfrmRptWiz::fillFieldList(QListWidget *list, const QList<TField> &fields)
{
    const QSignalBlocker blocker(list);
    list->clear();
    for (const TField &field : fields) {
        // Giving the list as parent already appends the item. The type is stored with it because
        // fieldsOfList has to rebuild the field from the item alone.
        auto *item = new QListWidgetItem(field.name, list);
        item->setData(kTypeRole, field.adoType);
    }
}

QList<TfrmRptWiz::TField> TfrmRptWiz::fieldsOfList(const QListWidget *list) const
{
    QList<TField> fields;
    for (int row = 0; row < list->count(); ++row)
        fields.append({list->item(row)->text(), list->item(row)->data(kTypeRole).toInt()});
    return fields;
}

void TfrmRptWiz::moveSelectedRight()
{
    moveItems(ui->lbAvailable, ui->lbSelected, false);
}

void TfrmRptWiz::moveAllRight()
{
    moveItems(ui->lbAvailable, ui->lbSelected, true);
}

void TfrmRptWiz::moveSelectedLeft()
{
    moveItems(ui->lbSelected, ui->lbAvailable, false);
}

void TfrmRptWiz::moveAllLeft()
{
    moveItems(ui->lbSelected, ui->lbAvailable, true);
}

void TfrmRptWiz::moveItems(QListWidget *from, QListWidget *to, bool all)
{
    {
        // Blocked during the loop so that updateMoveButtons runs once at the end and not for every
        // item.
        const QSignalBlocker blockFrom(from);
        const QSignalBlocker blockTo(to);
        // The index moves on only past items that stay, as takeItem closes the gap. With A, B, C
        // and A and C selected, A is taken at 0, B moves to 0 and stays, and C is taken at 1.
        for (int row = 0; row < from->count();) {
            if (!all && !from->item(row)->isSelected()) {
                ++row;
                continue;
            }
            // takeItem passes ownership to the caller and addItem passes it to the other list, so
            // the same item moves over with its stored type.
            QListWidgetItem *item = from->takeItem(row);
            item->setSelected(false);
            to->addItem(item);
        }
    }
    updateMoveButtons();
}

void TfrmRptWiz::moveAvailableItem(int step)
{
    QListWidget *list = ui->lbAvailable;
    const int row = list->currentRow();
    const int target = row + step;
    // Without a current row, row is -1 and a step of 1 gives the valid target 0, so row is tested
    // by itself.
    if (row < 0 || target < 0 || target >= list->count())
        return;
    const QSignalBlocker blocker(list);
    QListWidgetItem *item = list->takeItem(row);
    // target fits both directions: moving B down in A, B, C leaves A, C, and inserting at 2 gives
    // A, C, B.
    list->insertItem(target, item);
    list->setCurrentRow(target);
}

bool TfrmRptWiz::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->lbAvailable && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Tested for equality, so Ctrl together with Shift still goes to the list.
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveAvailableItem(key->key() == Qt::Key_Up ? -1 : 1);
            // Returned even when the item is at an end and cannot move, so that the list does not
            // react to the key in its own way.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmRptWiz::updateMoveButtons()
{
    const auto hasSelection = [](const QListWidget *list) {
        return !list->selectedItems().isEmpty();
    };
    ui->btnAdd->setEnabled(ui->lbAvailable->count() > 0 && hasSelection(ui->lbAvailable));
    ui->btnAddAll->setEnabled(ui->lbAvailable->count() > 0);
    ui->btnRemove->setEnabled(ui->lbSelected->count() > 0 && hasSelection(ui->lbSelected));
    ui->btnRemoveAll->setEnabled(ui->lbSelected->count() > 0);
}

// ---- Grouping Levels and Sort Order pages

void TfrmRptWiz::setButtonOrder(QToolButton *button, int code)
{
    // The chosen order is kept on the button itself: buttonOrder reads it back, and the leave
    // methods get it from there.
    Reports::setOrderButton(button, code, kAscending, kDescending);
}

int TfrmRptWiz::buttonOrder(const QToolButton *button)
{
    return Reports::orderButtonCode(button);
}

int TfrmRptWiz::orderOf(const QToolButton *button)
{
    // boxAt gives null for a box number out of range; such a box counts as ascending.
    return button ? buttonOrder(button) : Reports::ascendingOrder;
}

QStringList TfrmRptWiz::boxTexts() const
{
    // Collects the names of the group boxes and then the sort boxes, blank ones included, as the
    // names in use when a drop-down list is built.
    QStringList texts;
    if (m_groupBoxesFilled) {
        for (const QComboBox *box : m_groupBoxes)
            texts << box->currentText();
    } else {
        // Not shown yet (always so in sort-only mode): the boxes would hold the group list.
        for (const Reports::GroupEntry &group : m_state.groups)
            texts << group.name;
    }
    for (const QComboBox *box : m_sortBoxes)
        texts << box->currentText();
    return texts;
}

QStringList TfrmRptWiz::groupDropDownItems(int box) const
{
    const QComboBox *combo = groupBox(box);
    // boxTexts includes this box's own text, so that text is passed separately and dropDownItems
    // can tell it from names chosen in other boxes.
    return Reports::dropDownItems(m_state.selected, boxTexts(),
                                  combo ? combo->currentText() : QString());
}

QStringList TfrmRptWiz::dropDownItems(int box) const
{
    const QComboBox *combo = sortBox(box);
    return Reports::dropDownItems(m_state.selected, boxTexts(),
                                  combo ? combo->currentText() : QString());
}

void TfrmRptWiz::fillGroupPage()
{
    QStringList names;
    for (const TField &field : std::as_const(m_state.selected))
        names << field.name;
    // Every box is reset first, because there may be fewer entries than before and old choices
    // would otherwise remain in the unused boxes.
    for (int box = 1; box <= groupBoxCount; ++box) {
        fillBox(groupBox(box), names);
        setButtonOrder(groupOrderButton(box), Reports::ascendingOrder);
        groupSummaryBox(box)->setChecked(false);
    }
    // Entry i goes to box i + 1. There must be no more than groupBoxCount entries: groupBox()
    // gives null beyond that, and selectInBox does not test for it.
    const QList<Reports::GroupEntry> entries = Reports::groupBoxEntries(m_state);
    for (int i = 0; i < entries.size(); ++i) {
        selectInBox(groupBox(i + 1), entries.at(i).name);
        setButtonOrder(groupOrderButton(i + 1), entries.at(i).order);
        groupSummaryBox(i + 1)->setChecked(entries.at(i).showSummary);
    }
    // Set once the boxes are complete, since from here on boxTexts reads them instead of
    // m_state.groups.
    m_groupBoxesFilled = true;
}

void TfrmRptWiz::leaveGroupPage()
{
    // The list is rebuilt in box order without the blank boxes: with fields in boxes 1 and 3 it
    // gets two entries and the gap is not kept.
    m_state.groups.clear();
    for (int box = 1; box <= groupBoxCount; ++box) {
        const QString name = groupBox(box)->currentText();
        if (!name.isEmpty())
            m_state.groups.append({name, groupOrderCode(box), groupSummaryBox(box)->isChecked()});
    }
}

void TfrmRptWiz::showSortPage()
{
    // Taken from m_state, so the General and Group pages must have been left before for their
    // latest choices to count.
    const QStringList candidates = Reports::sortCandidates(m_state);
    for (int box = 1; box <= sortBoxCount; ++box) {
        fillBox(sortBox(box), candidates);
        setButtonOrder(orderButton(box), Reports::ascendingOrder);
    }
    const QList<Reports::SortEntry> entries = Reports::sortBoxEntries(m_state);
    for (int i = 0; i < entries.size(); ++i) {
        selectInBox(sortBox(i + 1), entries.at(i).name);
        setButtonOrder(orderButton(i + 1), entries.at(i).order);
    }
}

void TfrmRptWiz::leaveSortPage()
{
    m_state.sorts.clear();
    for (int box = 1; box <= sortBoxCount; ++box) {
        const QString name = sortBox(box)->currentText();
        if (!name.isEmpty())
            m_state.sorts.append({name, orderCode(box)});
    }
}

QComboBox *TfrmRptWiz::groupBox(int box) const
{
    return boxAt(m_groupBoxes, box);
}

QToolButton *TfrmRptWiz::groupOrderButton(int box) const
{
    return boxAt(m_groupOrderButtons, box);
}

QCheckBox *TfrmRptWiz::groupSummaryBox(int box) const
{
    return boxAt(m_groupSummaryBoxes, box);
}

int TfrmRptWiz::groupOrderCode(int box) const
{
    return orderOf(groupOrderButton(box));
}

QComboBox *TfrmRptWiz::sortBox(int box) const
{
    return boxAt(m_sortBoxes, box);
}

QToolButton *TfrmRptWiz::orderButton(int box) const
{
    return boxAt(m_orderButtons, box);
}

int TfrmRptWiz::orderCode(int box) const
{
    return orderOf(orderButton(box));
}

// ---- Summary Values page

QTreeWidget *TfrmRptWiz::summaryGrid() const
{
    return ui->grdSummary;
}

void TfrmRptWiz::fillSummaryPage()
{
    // Row numbers in m_summaryRows and in the grid must agree, as setSummaryCell and
    // clickSummaryCell use one number for both; that is why both are rebuilt together.
    m_summaryRows = Reports::summaryRows(m_state);
    ui->grdSummary->clear();
    for (int row = 0; row < m_summaryRows.size(); ++row) {
        auto *item = new QTreeWidgetItem(ui->grdSummary);
        item->setText(0, m_summaryRows.at(row).field);
        // Without ItemIsUserCheckable Qt does not toggle the ticks itself. A click reaches
        // clickSummaryCell, which changes the mask and the tick together.
        item->setFlags(Qt::ItemIsEnabled);
        for (int column = 1; column <= int(kSummaryBits.size()); ++column)
            setSummaryCell(row, column, m_summaryRows.at(row).mask);
    }
    ui->rbDetailSummary->setChecked(m_state.showDetailSummary);
    ui->rbSummaryOnly->setChecked(!m_state.showDetailSummary);
    ui->chkGrandSummary->setChecked(m_state.showGrandSummary);
    ui->chkPageSummary->setChecked(m_state.showPageSummary);
    ui->chkSummaryView->setChecked(m_state.showSummaryView);
    // Called directly because toggled is not emitted when the radio button already has the wanted
    // state.
    updateSummaryViewBox();
}

// A cell shows its bit as a tick; a cell the field does not offer shows nothing, greyed.
void TfrmRptWiz::setSummaryCell(int row, int column, int mask)
{
    QTreeWidgetItem *item = ui->grdSummary->topLevelItem(row);
    // Column 0 holds the field name, so column 3 takes kSummaryBits[2], which is summaryMin. The
    // column must be 1 to 6.
    const int bit = kSummaryBits.at(column - 1);
    if (!m_summaryRows.at(row).offers(bit)) {
        // An empty QVariant removes the check box, while Qt::Unchecked would draw an empty one.
        item->setData(column, Qt::CheckStateRole, QVariant());
        item->setText(column, QString());
        item->setBackground(column, palette().brush(QPalette::Disabled, QPalette::Window));
        return;
    }
    const bool ticked = (mask & bit) != 0;
    item->setData(column, Qt::CheckStateRole, ticked ? Qt::Checked : Qt::Unchecked);
    item->setData(column, Qt::UserRole, QString::number(ticked ? bit : 0));
}

void TfrmRptWiz::clickSummaryCell(int row, int column)
{
    // Clicks on the field name arrive as column 0 and are ignored here.
    if (row < 0 || row >= m_summaryRows.size() || column < 1 || column > int(kSummaryBits.size()))
        return;
    // Held by reference, so the toggle changes the stored row, from which the cell and m_state are
    // then updated.
    Reports::SummaryRow &summary = m_summaryRows[row];
    const int bit = kSummaryBits.at(column - 1);
    if (!summary.offers(bit))
        return;
    Reports::toggleSummaryBit(summary, bit);
    setSummaryCell(row, column, summary.mask);
    rebuildSummaryFields();
}

void TfrmRptWiz::rebuildSummaryFields()
{
    m_state.summaries = Reports::summaryEntriesOfRows(m_summaryRows);
}

void TfrmRptWiz::updateSummaryViewBox()
{
    // fillSummaryPage checks rbSummaryOnly when showDetailSummary is false, so negating it gives
    // the detail setting back.
    ui->chkSummaryView->setEnabled(Reports::summaryViewEnabled(!ui->rbSummaryOnly->isChecked()));
}

// Stores the options only; clickSummaryCell has already written the ticks to m_state.
void TfrmRptWiz::leaveSummaryPage()
{
    m_state.showDetailSummary = ui->rbDetailSummary->isChecked();
    m_state.showGrandSummary = ui->chkGrandSummary->isChecked();
    m_state.showPageSummary = ui->chkPageSummary->isChecked();
    m_state.showSummaryView = ui->chkSummaryView->isChecked();
}
