/*
 * Edits a crosstab definition by keeping all of it in m_input and treating the controls as a view
 * of that. Handlers change m_input, mostly through the rule functions, and then showInput redraws
 * the controls with their signals blocked, so a redraw does not start the handlers again. The
 * table list has to be set before the table name, because choosing a table loads its fields if the
 * list knows the name. OK runs the checks first, and a failed check leads the user to the page and
 * control concerned.
 */
#include "reports/frmCrosstab.h"
#include "model/KTVTables.h"
#include "model/KTVFields.h"

#include "ui_frmCrosstab.h"

#include "reports/RebuiltComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QToolButton>

using Reports::CrosstabBox;
using Reports::CrosstabBoxKind;
using Reports::CrosstabPage;

namespace {

template<typename Control>
Control *at(const QList<Control *> &controls, int n)
{
    // Positions count from 1: n = 1 gives the first control, while 0 or a number past the end
    // gives null.
    return n >= 1 && n <= controls.size() ? controls.at(n - 1) : nullptr;
}

void chooseText(QComboBox *box, const QStringList &items, const QString &value)
{
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    // A value missing from the items falls back to the first entry. With no items at all, the box
    // stays without a selection.
    box->setCurrentIndex(std::max(0, box->findText(value, Qt::MatchExactly)));
}

void setChecked(QCheckBox *box, bool checked, bool enabled = true)
{
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
    box->setEnabled(enabled);
}

} // namespace

TfrmCrosstab::TfrmCrosstab(TReportWizardServices services, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmCrosstab>()), m_services(std::move(services))
{
    ui->setupUi(this);
    ui->cbInterval->addItems(Reports::intervalTexts());
    ui->cbInterval->setCurrentIndex(-1);
    // The boxes must exist before connectControls, which loops over their lists, and before
    // showInput, which fills them.
    buildRows();
    buildColumn();
    buildValueLines();
    connectControls();
    ui->PageControl1->setCurrentWidget(ui->tsGeneral);
    showInput();
}

TfrmCrosstab::~TfrmCrosstab() = default;

// ---- building

void TfrmCrosstab::buildRows()
{
    for (int row = 1; row <= Reports::crosstabRowCount; ++row) {
        const CrosstabBox box{CrosstabBoxKind::Row, row - 1};
        // The lambda holds the box address rather than a list of items, so whenever it is called
        // it works from the current m_input.
        auto *combo = new TRebuiltComboBox(
            [this, box] { return Reports::crosstabDropDownItems(m_input, box); }, ui->tsRows);
        combo->setObjectName(QStringLiteral("cbRow%1").arg(row));
        auto *order = new QToolButton(ui->tsRows);
        order->setObjectName(QStringLiteral("btnRowOrder%1").arg(row));
        order->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        SetButton(order, Reports::ascendingOrder);
        auto *summary = new QCheckBox(tr("Show summary"), ui->tsRows);
        summary->setObjectName(QStringLiteral("chkRowSummary%1").arg(row));
        ui->gridRows->addWidget(new QLabel(tr("Row %1:").arg(row), ui->tsRows), row - 1, 0);
        ui->gridRows->addWidget(combo, row - 1, 1);
        ui->gridRows->addWidget(order, row - 1, 2);
        ui->gridRows->addWidget(summary, row - 1, 3);
        m_rowBoxes << combo;
        m_rowOrderButtons << order;
        m_rowSummaryBoxes << summary;
    }
    ui->gridRows->setColumnStretch(1, 1);
}

void TfrmCrosstab::buildColumn()
{
    const CrosstabBox box{CrosstabBoxKind::Column, 0};
    m_columnBox = new TRebuiltComboBox(
        [this, box] { return Reports::crosstabDropDownItems(m_input, box); }, ui->tsColumns);
    m_columnBox->setObjectName(QStringLiteral("cbCol"));
    m_columnOrderButton = new QToolButton(ui->tsColumns);
    m_columnOrderButton->setObjectName(QStringLiteral("btnColOrder"));
    m_columnOrderButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SetButton(m_columnOrderButton, Reports::ascendingOrder);
    ui->gridColumns->addWidget(m_columnBox, 0, 1);
    ui->gridColumns->addWidget(m_columnOrderButton, 0, 2);
    ui->lbCol->setBuddy(m_columnBox);
    ui->gridColumns->setColumnStretch(1, 1);
}

void TfrmCrosstab::buildValueLines()
{
    for (int line = 1; line <= Reports::crosstabValueLineCount; ++line) {
        const CrosstabBox box{CrosstabBoxKind::Value, line - 1};
        auto *combo = new TRebuiltComboBox(
            [this, box] { return Reports::crosstabDropDownItems(m_input, box); }, ui->tsValue);
        // The first line has no number in its object names: "cbValue", then "cbValue2" and so on.
        const QString suffix = line == 1 ? QString() : QString::number(line);
        combo->setObjectName(QStringLiteral("cbValue") + suffix);
        auto *summary = new QComboBox(ui->tsValue);
        summary->setObjectName(QStringLiteral("cbSummaryValue") + suffix);
        // The filter lets the Delete key empty these two boxes; the row and column boxes do not
        // get it.
        combo->installEventFilter(this);
        summary->installEventFilter(this);
        ui->gridValues->addWidget(new QLabel(tr("Value %1:").arg(line), ui->tsValue), line - 1, 0);
        ui->gridValues->addWidget(combo, line - 1, 1);
        ui->gridValues->addWidget(summary, line - 1, 2);
        m_valueBoxes << combo;
        m_summaryBoxes << summary;
    }
    ui->gridValues->setColumnStretch(1, 1);
}

void TfrmCrosstab::connectControls()
{
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &TfrmCrosstab::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &TfrmCrosstab::reject);
    connect(ui->buttonBox, &QDialogButtonBox::helpRequested, this, &TfrmCrosstab::showHelp);
    connect(ui->edReportName, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_input.reportName = text;
        updateCaption();
    });
    // The activated signal comes from a user's choice and not from setCurrentIndex, so code that
    // selects an item has to call chooseTableItem itself.
    connect(ui->edTableName, &QComboBox::activated, this, &TfrmCrosstab::chooseTableItem);
    // This lambda is called on the spot and pairs each field box with its address, so that rows,
    // column and values can share one handler.
    const auto fieldBoxes = [this] {
        QList<std::pair<QComboBox *, CrosstabBox>> boxes;
        for (int row = 0; row < m_rowBoxes.size(); ++row)
            boxes.append({m_rowBoxes.at(row), {CrosstabBoxKind::Row, row}});
        boxes.append({m_columnBox, {CrosstabBoxKind::Column, 0}});
        for (int line = 0; line < m_valueBoxes.size(); ++line)
            boxes.append({m_valueBoxes.at(line), {CrosstabBoxKind::Value, line}});
        return boxes;
    }();
    for (const auto &[combo, box] : fieldBoxes) {
        connect(combo, &QComboBox::activated, this,
                [this, combo, box](int index) { chooseField(box, combo->itemText(index)); });
    }
    for (int row = 0; row < m_rowBoxes.size(); ++row) {
        // The order is looked up in m_input at the moment of the click, so the handler still works
        // after setInput has replaced the whole input.
        connect(m_rowOrderButtons.at(row), &QToolButton::clicked, this,
                [this, row] { flipOrder(m_rowOrderButtons.at(row), m_input.rows.at(row).order); });
        connect(m_rowSummaryBoxes.at(row), &QCheckBox::toggled, this,
                [this, row](bool on) { m_input.rows.at(row).showSummary = on; });
    }
    connect(m_columnOrderButton, &QToolButton::clicked, this,
            [this] { flipOrder(m_columnOrderButton, m_input.columnOrder); });
    connect(ui->cbInterval, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // An interval change goes through the rule function and a full redraw, as it may affect
        // more than this box. showInput blocks the box's signals, which keeps this handler from
        // calling itself.
        Reports::setCrosstabInterval(m_input, text);
        showInput();
    });
    connect(ui->chkYearSelect, &QCheckBox::toggled, this,
            [this](bool on) { m_input.yearFilter = on; });
    for (int line = 0; line < m_summaryBoxes.size(); ++line) {
        connect(m_summaryBoxes.at(line), &QComboBox::activated, this, [this, line](int index) {
            m_input.values.at(line).summary = m_summaryBoxes.at(line)->itemText(index);
            // The summary choice takes part in deciding whether the total options are available,
            // so the flag is computed again before the redraw that enables or disables their check
            // boxes.
            m_input.optionsEnabled = Reports::crosstabOptionsEnabled(m_input);
            showInput();
        });
    }
    connect(ui->chkIncludeRowSums, &QCheckBox::toggled, this,
            [this](bool on) { m_input.includeRowSums = on; });
    connect(ui->chkGrandSummary, &QCheckBox::toggled, this,
            [this](bool on) { m_input.grandSummary = on; });
    connect(ui->chkPageSummary, &QCheckBox::toggled, this,
            [this](bool on) { m_input.pageSummary = on; });
    connect(ui->chkShowEmptyRows, &QCheckBox::toggled, this,
            [this](bool on) { m_input.showEmptyRows = on; });
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, [this] {
        // Showing a page recomputes what it shows (General: the name and the table).
        Reports::updateColumnStates(m_input);
        m_input.optionsEnabled = Reports::crosstabOptionsEnabled(m_input);
        showInput();
    });
}

// ---- properties

void TfrmCrosstab::SetReportName(const QString &name)
{
    m_input.reportName = name;
    showInput();
}

void TfrmCrosstab::SetTableName(const QString &name)
{
    // Setting the same name again does not reload the fields; GetAvailableFields does that.
    if (name == m_input.tableName)
        return;
    m_input.tableName = name;
    // With the table box disabled, the name is just stored: the other inputs are kept and no
    // fields are loaded, so the caller has to run GetAvailableFields.
    if (ui->edTableName->isEnabled()) {
        fillTableBox();
        const int index = Reports::tableItemIndex(m_tableItems, name);
        // Index 0 is the empty item and would clear the inputs, so just a real match is chosen.
        if (index > 0)
            chooseTableItem(index);
    }
    showInput();
}

void TfrmCrosstab::SetTableList(const TObjectKindList &list)
{
    m_tableList = list;
    fillTableBox();
}

void TfrmCrosstab::SetTableBoxEnabled(bool enabled)
{
    ui->edTableName->setEnabled(enabled);
}

void TfrmCrosstab::GetAvailableFields()
{
    // The list is emptied first, so a name without a matching object leaves no fields of the
    // former table behind. The boxes are not redrawn here.
    m_input.available.clear();
    Reports::walkDatabase(m_services, [this](const KTVDatabase &database) {
        const KTVTablePtr object = database.TableByName(m_input.tableName);
        const KTVFieldsPtr fields = object ? object->Fields() : nullptr;
        for (int i = 1; fields && i <= fields->Count(); ++i)
            m_input.available.append({fields->Item(i)->Name(), fields->Item(i)->AdoType()});
    });
}

void TfrmCrosstab::setInput(const Reports::CrosstabInput &input)
{
    // The available fields are part of the input and are replaced with it, so fields loaded by an
    // earlier GetAvailableFields call are lost.
    m_input = input;
    showInput();
}

bool TfrmCrosstab::Execute()
{
    return exec() == QDialog::Accepted;
}

// ---- controls

QComboBox *TfrmCrosstab::edTableName() const
{
    return ui->edTableName;
}
QComboBox *TfrmCrosstab::cbRow(int row) const
{
    return at(m_rowBoxes, row);
}
QToolButton *TfrmCrosstab::btnRowOrder(int row) const
{
    return at(m_rowOrderButtons, row);
}
QCheckBox *TfrmCrosstab::chkRowSummary(int row) const
{
    return at(m_rowSummaryBoxes, row);
}
QComboBox *TfrmCrosstab::cbCol() const
{
    return m_columnBox;
}
QToolButton *TfrmCrosstab::btnColOrder() const
{
    return m_columnOrderButton;
}
QComboBox *TfrmCrosstab::cbInterval() const
{
    return ui->cbInterval;
}
QCheckBox *TfrmCrosstab::chkYearSelect() const
{
    return ui->chkYearSelect;
}
QComboBox *TfrmCrosstab::cbValue(int line) const
{
    return at(m_valueBoxes, line);
}
QComboBox *TfrmCrosstab::cbSummaryValue(int line) const
{
    return at(m_summaryBoxes, line);
}
QCheckBox *TfrmCrosstab::chkIncludeRowSums() const
{
    return ui->chkIncludeRowSums;
}
QCheckBox *TfrmCrosstab::chkGrandSummary() const
{
    return ui->chkGrandSummary;
}
QCheckBox *TfrmCrosstab::chkPageSummary() const
{
    return ui->chkPageSummary;
}

void TfrmCrosstab::SetButton(QToolButton *button, int code)
{
    Reports::setOrderButton(button, code, tr("Ascending"), tr("Descending"));
}

void TfrmCrosstab::flipOrder(QToolButton *button, int &order)
{
    // Any code other than descending turns into descending, so 1 becomes 2, 2 becomes 1, and an
    // unset 0 would become 2.
    order = order == Reports::descendingOrder ? Reports::ascendingOrder : Reports::descendingOrder;
    SetButton(button, order);
}

// ---- the table box

void TfrmCrosstab::fillTableBox()
{
    QList<Reports::ObjectFacts> objects;
    Reports::walkDatabase(m_services, [&objects](const KTVDatabase &database) {
        const KTVTablesPtr tables = database.Tables();
        for (int i = 1; tables && i <= tables->Count(); ++i) {
            // Null entries are skipped. What is gathered are plain facts about each object, and
            // crosstabTableBoxItems makes the box's items from them.
            if (const KTVTablePtr object = tables->Item(i))
                objects.append(
                    {object->TblName(), object->TblType(), object->Loaded(), object->ErrorText()});
        }
    });
    // A name that the table list does not know gets kind code 0.
    m_tableItems = Reports::crosstabTableBoxItems(
        objects, [this](const QString &name) { return m_tableList.codeOf(name, 0); });
    const QSignalBlocker blocker(ui->edTableName);
    ui->edTableName->clear();
    // The box is filled in the order of m_tableItems, because chooseTableItem uses the box's index
    // directly as an index into that list. Both have to be rebuilt together.
    for (const Reports::TableBoxItem &item : m_tableItems)
        ui->edTableName->addItem(item.text, item.kindCode);
    ui->edTableName->setCurrentIndex(Reports::tableItemIndex(m_tableItems, m_input.tableName));
}

void TfrmCrosstab::chooseTableItem(int index)
{
    if (index < 0 || index >= m_tableItems.size())
        return;
    const QString chosen = Reports::tableNameOfItem(m_tableItems.at(index));
    // The empty item clears the inputs. A name in the table list clears them and then loads the
    // new source. Any other name changes nothing, and the redraw below puts the box back on the
    // table that m_input still names.
    if (index == 0) {
        Reports::clearCrosstabInputs(m_input);
    } else if (m_tableList.indexOf(chosen) >= 0) {
        Reports::clearCrosstabInputs(m_input);
        // The name is set after the clearing and before the fields are loaded, since
        // GetAvailableFields looks the object up by m_input.tableName.
        m_input.tableName = chosen;
        GetAvailableFields();
    }
    showInput();
}

// ---- boxes

bool TfrmCrosstab::chooseField(CrosstabBox box, const QString &text)
{
    const QString message = Reports::setCrosstabBox(m_input, box, text);
    // The redraw also happens after a refusal: the combo already shows the user's pick and has to
    // return to what m_input holds before the message appears.
    showInput();
    if (message.isEmpty())
        return true;
    Reports::showRefusal(message, Reports::MessageKind::Error);
    return false;
}

void TfrmCrosstab::emptyBox(QObject *box)
{
    for (int line = 0; line < m_valueBoxes.size(); ++line) {
        // A field is emptied through chooseField so that the same rules apply as for a user's
        // choice. A summary is cleared directly, which is why the options flag is computed again
        // here.
        if (box == m_valueBoxes.at(line))
            chooseField({CrosstabBoxKind::Value, line}, QString());
        if (box == m_summaryBoxes.at(line)) {
            m_input.values.at(line).summary.clear();
            m_input.optionsEnabled = Reports::crosstabOptionsEnabled(m_input);
            showInput();
        }
    }
}

bool TfrmCrosstab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        emptyBox(watched);
        // Returning true stops the key here, so the combo box does not handle Delete as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmCrosstab::showFieldBox(QComboBox *combo, CrosstabBox box, const QString &value)
{
    // The items depend on the whole input, so a choice in one box can change the lists of the
    // others. That is why showInput refills the field boxes each time.
    chooseText(combo, Reports::crosstabDropDownItems(m_input, box), value);
}

void TfrmCrosstab::showInput()
{
    {
        const QSignalBlocker blocker(ui->edReportName);
        // The text is written just when it differs, because setText would move the cursor to the
        // end and drop the selection.
        if (ui->edReportName->text() != m_input.reportName)
            ui->edReportName->setText(m_input.reportName);
    }
    {
        const QSignalBlocker blocker(ui->edTableName);
        ui->edTableName->setCurrentIndex(Reports::tableItemIndex(m_tableItems, m_input.tableName));
    }
    for (int row = 0; row < m_rowBoxes.size(); ++row) {
        const Reports::CrosstabRow &input = m_input.rows.at(row);
        showFieldBox(m_rowBoxes.at(row), {CrosstabBoxKind::Row, row}, input.field);
        SetButton(m_rowOrderButtons.at(row), input.order);
        setChecked(m_rowSummaryBoxes.at(row), input.showSummary);
    }
    showFieldBox(m_columnBox, {CrosstabBoxKind::Column, 0}, m_input.column);
    SetButton(m_columnOrderButton, m_input.columnOrder);
    {
        const QSignalBlocker blocker(ui->cbInterval);
        ui->cbInterval->setEditText(m_input.interval);
        // For an interval that is not in the list, findText gives -1, and selecting -1 empties the
        // edit line. The text is therefore written once more below.
        ui->cbInterval->setCurrentIndex(ui->cbInterval->findText(m_input.interval));
        if (ui->cbInterval->currentIndex() < 0)
            ui->cbInterval->setEditText(m_input.interval);
    }
    ui->cbInterval->setEnabled(m_input.intervalEnabled);
    ui->lbInterval->setEnabled(m_input.intervalEnabled);
    setChecked(ui->chkYearSelect, m_input.yearFilter, m_input.yearFilterEnabled);
    for (int line = 0; line < m_valueBoxes.size(); ++line) {
        const Reports::CrosstabValueLine &value = m_input.values.at(line);
        showFieldBox(m_valueBoxes.at(line), {CrosstabBoxKind::Value, line}, value.field);
        QStringList choices = value.summaryChoices;
        // The blank entry lets the user unset a summary. It also makes chooseText fall back to
        // blank, not to the first real summary, when none is set. A line without choices keeps an
        // empty list.
        if (!choices.isEmpty())
            choices.prepend(QString());
        chooseText(m_summaryBoxes.at(line), choices, value.summary);
    }
    // The three total options share one enabled flag. Disabling them does not change their stored
    // values, so they reappear as they were.
    setChecked(ui->chkIncludeRowSums, m_input.includeRowSums, m_input.optionsEnabled);
    setChecked(ui->chkGrandSummary, m_input.grandSummary, m_input.optionsEnabled);
    setChecked(ui->chkPageSummary, m_input.pageSummary, m_input.optionsEnabled);
    setChecked(ui->chkShowEmptyRows, m_input.showEmptyRows);
    // The name box's signals were blocked above, so its handler did not update the caption and it
    // has to be done here.
    updateCaption();
}

void TfrmCrosstab::updateCaption()
{
    setWindowTitle(tr("Crosstab - ") + m_input.reportName);
}

// ---- showing and closing

void TfrmCrosstab::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. It must not replace the name remembered from the opening.
    if (event->spontaneous())
        return;
    // The OK checks compare against this name, so the caller's report name has to be set before
    // the dialog is shown.
    m_openedName = m_input.reportName;
    showInput();
    if (ui->PageControl1->currentWidget() == ui->tsGeneral && m_input.tableName.isEmpty()) {
        ui->edReportName->selectAll();
        ui->edReportName->setFocus();
    }
}

void TfrmCrosstab::showPage(CrosstabPage page)
{
    // The page's numeric value is the index here, so this order has to match the order of the
    // CrosstabPage enumerators.
    QWidget *pages[] = {ui->tsGeneral, ui->tsRows, ui->tsColumns, ui->tsValue};
    ui->PageControl1->setCurrentWidget(pages[int(page)]);
}

bool TfrmCrosstab::passesOkChecks()
{
    const auto failure =
        Reports::firstFailedCrosstabCheck(m_input, m_openedName, m_tableList.names());
    if (!failure)
        return true;
    // The page is switched first, because a control on a hidden page cannot take the focus. The
    // focus is set after the message has been shown.
    showPage(failure->page);
    Reports::showRefusal(failure->message, failure->kind);
    switch (failure->focus) {
    case Reports::CrosstabFocus::NameBox:
        ui->edReportName->setFocus();
        break;
    case Reports::CrosstabFocus::TableBox:
        // The caller may have disabled the table box through SetTableBoxEnabled, and then the
        // focus is left where it is.
        if (ui->edTableName->isEnabled() && ui->edTableName->isVisible())
            ui->edTableName->setFocus();
        break;
    case Reports::CrosstabFocus::FirstRow:
        m_rowBoxes.first()->setFocus();
        break;
    case Reports::CrosstabFocus::Column:
        m_columnBox->setFocus();
        break;
    case Reports::CrosstabFocus::FirstValue:
        m_valueBoxes.first()->setFocus();
        break;
    case Reports::CrosstabFocus::FirstSummary:
        m_summaryBoxes.first()->setFocus();
        break;
    }
    return false;
}

void TfrmCrosstab::accept()
{
    // If a check fails, the dialog stays open with its input kept, and Execute goes on waiting.
    if (passesOkChecks())
        QDialog::accept();
}

void TfrmCrosstab::showHelp()
{
    if (m_services.openHelpFile)
        m_services.openHelpFile(QStringLiteral("crosstabsetup.htm"));
}
