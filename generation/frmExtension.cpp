/*
 * Runs a dialog that lists the extension descriptors (*.xml) of one folder, lets the user enable
 * them and edits their settings for the project, its tables and its fields. Showing it loads the
 * descriptors into m_rows, and tree items point back into m_rows by index. Opening the Advanced
 * tab reads the focused row's descriptor again and builds the settings pages for that row,
 * remembered in m_builtRow. Edits stay in m_projectValues and the two grid models until a page is
 * left or the dialog closes, when they go to the project. The caption selects between extensions
 * mode and custom-tag mode, where the result is the text from GetSettings. m_loading silences the
 * signal handlers while code, not the user, changes the controls.
 */
#include "generation/frmExtension.h"
#include "model/KTVProject.h"
#include "model/KTVDatabase.h"
#include "model/KTVTables.h"
#include "model/KTVFields.h"

#include "core/ColorText.h"
#include "ui/WaitCursor.h"
#include "ui/WebColordlg.h"
#include "ui/qvMessageBoxDlg.h"
#include "generation/ExtensionRules.h"
#include "platform/BandHeader.h"
#include "platform/BandedTreeGrid.h"
#include "platform/CodeEditor.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/ThemeGridBuilder.h"

#include <QAction>
#include <QColor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Generation;

namespace {

// Column order of tvExt; it must match the header labels set in buildControls.
enum ListColumn { colName, colVersion, colEnabled, colAuthor, colFile };
// Index into m_rows, stored on the name column of tvExt. Group rows have no such value, so an
// invalid one means "not an extension".
constexpr int rowRole = Qt::UserRole + 1;
// Number stored on the first cell of a settings row in the two grids. Group rows lack it, which is
// how dataRows and updateApplyCommands tell them apart.
constexpr int idRole = Qt::UserRole + 2;
const QString allText = QStringLiteral("(All)");

QPlainTextEdit *readOnlyText(QWidget *parent)
{
    auto *text = new QPlainTextEdit(parent);
    text->setReadOnly(true);
    return text;
}

// Adds a tab whose content may be null; the caller then fills the page through its layout, as the
// General and Advanced pages do.
QWidget *page(QTabWidget *tabs, const char *name, const QString &caption, QWidget *content)
{
    auto *widget = new QWidget(tabs);
    widget->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(2, 2, 2, 2);
    if (content)
        layout->addWidget(content);
    tabs->addTab(widget, caption);
    return widget;
}

// Translates a descriptor attribute into a row of the project page. A list of options takes
// precedence over the attribute's kind, so a colour with options becomes a plain combo and a
// colour without them gets the theme colour row.
TPropertyRow projectRow(const TXMLAttributeType &attribute, const QStringList &fieldNames,
                        bool customTagMode, bool hasTable)
{
    using TKind = TXMLAttributeType::TKind;
    TPropertyRow row;
    if (attribute.kind() == TKind::Color && !attribute.Option) {
        row = Settings::themeColourRow(attribute.Name, attribute.Name);
        row.emptyText = QStringLiteral("Default");
        return row;
    }
    row.name = attribute.Name;
    row.caption = attribute.Name;
    row.hint = attribute.Desc;
    if (attribute.Option) {
        row.kind = TPropertyRowKind::Combo;
        row.items = attribute.options();
        row.clearKey = true;
        return row;
    }
    switch (attribute.kind()) {
    case TKind::Field:
        // Field names can be offered only when a table is known; otherwise the row keeps its
        // default kind and the name is typed in.
        if (customTagMode && hasTable) {
            row.kind = TPropertyRowKind::Combo;
            row.items = fieldNames;
            row.clearKey = true;
        }
        break;
    case TKind::Boolean:
        row.kind = TPropertyRowKind::Check;
        row.emptyUnset = true;
        break;
    case TKind::Integer:
        row.kind = TPropertyRowKind::Spin;
        row.emptyUnset = true;
        // A bound the descriptor omits falls back to the limit of int: Min 0 without Max gives 0
        // to 2147483647.
        row.minimum = attribute.Min ? *attribute.Min : std::numeric_limits<int>::min();
        row.maximum = attribute.Max ? *attribute.Max : std::numeric_limits<int>::max();
        break;
    case TKind::Font:
        row.kind = TPropertyRowKind::Font;
        row.clearKey = true;
        break;
    default:
        break;
    }
    return row;
}

// Grid counterpart of projectRow: the category becomes the band and options again win over the
// kind. The place of 1 is provisional, as buildObjectGrid numbers the columns within their band.
// Kinds not handled here, such as fonts and fields, stay plain text.
TBandedColumn settingColumn(const TXMLAttributeType &attribute)
{
    using TKind = TXMLAttributeType::TKind;
    TBandedColumn column(attribute.Name, attribute.Category, 1, attribute.Desc,
                         TBandedEditor::Text);
    if (attribute.Option) {
        column.editor = TBandedEditor::Combo;
        column.items = attribute.options();
    } else if (attribute.kind() == TKind::Boolean) {
        column.editor = TBandedEditor::Check;
    } else if (attribute.kind() == TKind::Integer) {
        column.editor = TBandedEditor::Spin;
        column.minimum = attribute.Min ? *attribute.Min : std::numeric_limits<int>::min();
        column.maximum = attribute.Max ? *attribute.Max : std::numeric_limits<int>::max();
    } else if (attribute.kind() == TKind::Color) {
        column.editor = TBandedEditor::Combo;
        column.items = Settings::themeColourItems();
    }
    return column;
}

// Leaves out Qt::ItemIsEditable, which a new QStandardItem has by default, so names and group
// captions cannot be edited in place.
QStandardItem *readOnlyItem(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// The data rows of a grouped grid model, in display order.
QList<QModelIndex> dataRows(const QStandardItemModel *model, const QModelIndex &parent = {})
{
    // Walks the groups depth first and collects the leaves that carry idRole. A group left without
    // children is a leaf too, but has no idRole and is dropped. The indexes are all in column 0,
    // so callers reach other cells with siblingAtColumn.
    QList<QModelIndex> rows;
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex index = model->index(r, 0, parent);
        if (model->hasChildren(index))
            rows += dataRows(model, index);
        else if (index.data(idRole).isValid())
            rows.append(index);
    }
    return rows;
}

} // namespace

// Only the controls are made here. The descriptors are read at the first show, so the caption and
// the incoming settings text have to be in place by then.
TfrmExtension::TfrmExtension(const TExtensionContext &context, QWidget *parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("frmExtension"));
    buildControls();
}

TfrmExtension::~TfrmExtension() = default;

void TfrmExtension::buildControls()
{
    resize(820, 560);
    auto *layout = new QVBoxLayout(this);
    pcExt = new QTabWidget(this);
    pcExt->setObjectName(QStringLiteral("pcExt"));
    layout->addWidget(pcExt);

    tsGeneral = page(pcExt, "tsGeneral", tr("General"), nullptr);
    tvExt = new QTreeWidget(tsGeneral);
    tvExt->setObjectName(QStringLiteral("tvExt"));
    tvExt->setHeaderLabels({tr("Name"), tr("Version"), tr("Enabled"), tr("Author"), tr("File")});
    tvExt->setRootIsDecorated(true);
    tsGeneral->layout()->addWidget(tvExt);
    pcGeneral = new QTabWidget(tsGeneral);
    pcGeneral->setObjectName(QStringLiteral("pcGeneral"));
    tsGeneral->layout()->addWidget(pcGeneral);
    mmNotes = readOnlyText(pcGeneral);
    mmNotes->setObjectName(QStringLiteral("mmNotes"));
    tsNotes = page(pcGeneral, "tsNotes", tr("Notes"), mmNotes);
    smCode = new TCodeEditor(pcGeneral);
    smCode->setObjectName(QStringLiteral("smCode"));
    smCode->setScheme(TCodeScheme::HTML);
    smCode->setReadOnly(true);
    tsCode = page(pcGeneral, "tsCode", tr("Code"), smCode);
    mmScript = readOnlyText(pcGeneral);
    mmScript->setObjectName(QStringLiteral("mmScript"));
    tsScripts = page(pcGeneral, "tsScripts", tr("Scripts"), mmScript);
    mmStylesheet = readOnlyText(pcGeneral);
    mmStylesheet->setObjectName(QStringLiteral("mmStylesheet"));
    tsStylesheets = page(pcGeneral, "tsStylesheets", tr("Stylesheets"), mmStylesheet);

    tsAdvanced = page(pcExt, "tsAdvanced", tr("Advanced"), nullptr);
    pcAdvanced = new QTabWidget(tsAdvanced);
    pcAdvanced->setObjectName(QStringLiteral("pcAdvanced"));
    tsAdvanced->layout()->addWidget(pcAdvanced);
    vgProject = new TPropertyGrid(pcAdvanced);
    vgProject->setObjectName(QStringLiteral("vgProject"));
    vgProject->header()->resizeSection(0, 276);
    tsProject = page(pcAdvanced, "tsProject", tr("Project"), vgProject);
    grdTables = new TBandedTreeGrid(pcAdvanced);
    grdTables->setObjectName(QStringLiteral("grdTables"));
    tblTables = new QStandardItemModel(this);
    tsTables = page(pcAdvanced, "tsTables", tr("Tables"), grdTables);
    grdFields = new TBandedTreeGrid(pcAdvanced);
    grdFields->setObjectName(QStringLiteral("grdFields"));
    tblFields = new QStandardItemModel(this);
    tsFields = page(pcAdvanced, "tsFields", tr("Fields"), grdFields);
    // Index 1 is tsAdvanced, the second page added. It stays hidden until
    // tvExtFocusedRecordChanged finds an enabled extension with settings.
    pcExt->setTabVisible(1, false);

    pmGrid = new QMenu(this);
    miApplyColToAll = pmGrid->addAction(tr("Apply current property to all rows"));
    miApplyColToAll->setObjectName(QStringLiteral("miApplyColToAll"));
    miApplyRowToAll = pmGrid->addAction(tr("Apply all properties of current row to all rows"));
    miApplyRowToAll->setObjectName(QStringLiteral("miApplyRowToAll"));
    connect(miApplyColToAll, &QAction::triggered, this, [this] { ApplyColToAll(); });
    connect(miApplyRowToAll, &QAction::triggered, this, [this] { ApplyRowToAll(); });
    // Both grids share one menu, so the commands work on the grid of the visible page, found by
    // activeGrid. Their enabled state is worked out just before the menu pops up because it
    // depends on the current cell.
    for (TBandedTreeGrid *grid : {grdTables, grdFields}) {
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](QPoint at) {
            updateApplyCommands();
            pmGrid->popup(grid->viewport()->mapToGlobal(at));
        });
        connect(grid, &TBandedTreeGrid::cellMouseUp, this,
                [this, grid](const QModelIndex &index, const QString &) {
                    gridCellMouseUp(grid, index);
                });
    }

    auto *buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QDialogButtonBox::Ok);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = buttons->addButton(QDialogButtonBox::Help);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->hide();
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(tvExt, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_loading)
            tvExtFocusedRecordChanged();
    });
    // itemChanged reports a change in any column, also those made while filling the list. Only a
    // user's tick on an extension row may get through, or writing the check boxes would enter
    // tvExtEditValueChanged again.
    connect(tvExt, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (m_loading || column != colEnabled || !item->data(colName, rowRole).isValid())
            return;
        tvExtEditValueChanged(item->data(colName, rowRole).toInt(),
                              item->checkState(colEnabled) == Qt::Checked);
    });
    // The settings pages are built when the Advanced tab is entered. If pcExtChange refuses, the
    // dialog goes back to General with the signals of pcExt blocked, so the return raises no
    // second currentChanged.
    connect(pcExt, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_loading || pcExt->widget(index) != tsAdvanced)
            return;
        if (!pcExtChange()) {
            const QSignalBlocker block(pcExt);
            pcExt->setCurrentWidget(tsGeneral);
        }
    });
    connect(pcAdvanced, &QTabWidget::currentChanged, this, [this] {
        // Leaving a grid writes it back.
        if (m_loading)
            return;
        // The signal arrives when the new page is already current, so the page being left has to
        // be remembered in m_lastAdvancedPage.
        if (m_lastAdvancedPage == tsProject)
            writeProject();
        else if (m_lastAdvancedPage == tsTables && m_descriptor)
            writeObjects(tblTables, m_descriptor->TableAttributes, false);
        else if (m_lastAdvancedPage == tsFields && m_descriptor)
            writeObjects(tblFields, m_descriptor->FieldAttributes, true);
        m_lastAdvancedPage = pcAdvanced->currentWidget();
    });
    // Edits on the project page are kept as typed values in m_projectValues, which writeProject
    // and GetSettings read instead of the grid's text.
    connect(vgProject, &TPropertyGrid::rowValueChanged, this,
            [this](const QString &name, const QString &value) {
                if (!m_descriptor)
                    return;
                for (const TXMLAttributeType &attribute : m_descriptor->ProjectAttributes) {
                    if (attribute.Name == name)
                        m_projectValues.insert(name, heldFromText(attribute, value));
                }
            });
    // The colour picker opens only for colour rows and with a project open. A cancelled or
    // unreadable choice leaves the old value. The grid shows the lower-case HTML text, while
    // m_projectValues holds the QColor itself.
    connect(vgProject, &TPropertyGrid::rowButtonClicked, this, [this](const QString &name) {
        if (vgProject->kind(name) != TPropertyRowKind::Colour || !projectOpen())
            return;
        TWebColordlg picker(this);
        const QString chosen = picker.Execute(vgProject->value(name));
        QColor colour;
        if (chosen.isEmpty() || !TryHtmlToColor(chosen, colour))
            return;
        vgProject->setValue(name, ColorToHtml(colour).toLower());
        m_projectValues.insert(name, colour);
    });
}

// The mode depends on the caption alone, so a changed caption also changes the folder that is
// scanned and where ticks are stored.
bool TfrmExtension::extensionsMode() const
{
    return isExtensionsMode(m_caption);
}

// Also covers a missing root: code that uses m_context.root relies on this test having passed
// first.
bool TfrmExtension::projectOpen() const
{
    return m_context.root && m_context.root->ProjectOpen();
}

QString TfrmExtension::folder() const
{
    return QDir(m_context.baseFolder).filePath(descriptorFolder(m_caption));
}

// One section per extension type, so the settings store remembers a single extension for each
// type. A type named Abc gives the section Extensions\Abc.
QString TfrmExtension::storeSection(const QString &type) const
{
    return QStringLiteral("Extensions\\") + type;
}

// The result tells only which way the dialog was closed; done writes the edits to the project in
// both cases.
bool TfrmExtension::Execute()
{
    return exec() == QDialog::Accepted;
}

void TfrmExtension::HideCancel()
{
    btnCancel->hide();
}

// Loads once: a later show keeps the rows and their state. If the folder gave no descriptors,
// m_rows is still empty and the next show scans it again.
void TfrmExtension::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_rows.isEmpty())
        LoadExtensions();
}

// Works in three steps: read the descriptors into m_rows, build the tree from them, then pick the
// focused row. The first two run under m_loading; it is cleared before the third because focusRow
// sets and clears the flag itself.
void TfrmExtension::LoadExtensions()
{
    m_loading = true;
    m_rows.clear();
    tvExt->clear();
    FNewID = -1;
    const bool open = projectOpen();
    const QDir dir(folder());
    // Sorted by name, which fixes the order of the rows and the position used below as a
    // substitute ID.
    const QStringList files =
        dir.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Readable, QDir::Name);
    for (int i = 0; i < files.size(); ++i) {
        const QString path = dir.filePath(files.at(i));
        TXMLQvextensionType d;
        try {
            d = Loadqvextension(path);
        } catch (const std::exception &) {
            continue; // not a descriptor: left out without a message
        }
        // A descriptor without an Id gets its position in the file list, counting skipped files.
        // With three files of which the second fails to load, the third becomes row 1 but has the
        // ID "2". Enabled starts unset and is filled in below.
        TRow row{d.Name,        d.Version,    d.Type, d.Author,
                 d.Description, d.File,       path,   d.Id.isEmpty() ? QString::number(i) : d.Id,
                 d.Script,      d.Stylesheet, d.Code, {}};
        // With a project open, the tick in extensions mode comes from the project's own extension
        // of that name. Without a project it comes from the store, where the Template of the
        // type's section must equal the file. In custom-tag mode with a project open, Enabled
        // stays unset here.
        if (open && extensionsMode()) {
            const auto held = m_context.root->Project()->Extensions()->Item(d.Name);
            row.Enabled = held && held->Enabled();
        } else if (!open && m_context.store) {
            // A missing entry reads as an empty string, so a descriptor without a file would match
            // it; the test for an empty File prevents that.
            row.Enabled = m_context.store->readString(storeSection(d.Type),
                                                      QStringLiteral("Template"), {}) == d.File &&
                          !d.File.isEmpty();
        }
        m_rows.append(row);
    }
    // The list, grouped by type in extensions mode.
    QHash<QString, QTreeWidgetItem *> groups;
    for (int r = 0; r < m_rows.size(); ++r) {
        const TRow &row = m_rows.at(r);
        // Stays null in custom-tag mode, which gives a flat list instead of groups.
        QTreeWidgetItem *parentItem = nullptr;
        if (extensionsMode()) {
            parentItem = groups.value(row.Type);
            if (!parentItem) {
                parentItem = new QTreeWidgetItem(tvExt, {row.Type});
                parentItem->setFirstColumnSpanned(true);
                // Without the selectable flag a type caption cannot be picked by a click like an
                // extension.
                parentItem->setFlags(Qt::ItemIsEnabled);
                groups.insert(row.Type, parentItem);
            }
        }
        auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tvExt);
        item->setText(colName, row.Name);
        item->setText(colVersion, row.Version);
        item->setText(colAuthor, row.Author);
        item->setText(colFile, row.File);
        // Set while m_loading is on, since the itemChanged handler would otherwise take the check
        // state below for a user's tick.
        item->setData(colName, rowRole, r);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(colEnabled, row.Enabled.value_or(false) ? Qt::Checked : Qt::Unchecked);
    }
    tvExt->expandAll();
    for (int c = 0; c < tvExt->columnCount(); ++c)
        tvExt->resizeColumnToContents(c);
    m_loading = false;

    // Custom-tag mode: the row the settings text names is marked enabled, in the list only.
    if (!extensionsMode()) {
        // The ID is compared without regard to case and the first match wins. An empty ID marks
        // nothing. The project and the store are left untouched; focusRow only brings the check
        // box in line with m_rows.
        const QString id = settingsTextId(m_settingsIn);
        for (int r = 0; r < m_rows.size(); ++r) {
            if (!id.isEmpty() && m_rows[r].ID.compare(id, Qt::CaseInsensitive) == 0) {
                m_rows[r].Enabled = true;
                focusRow(r);
                break;
            }
        }
        pcExt->setTabText(pcExt->indexOf(tsAdvanced), tr("Settings"));
        // In this mode pcExtChange hides the Tables and Fields pages, so at most the project page
        // is left and the inner tabs are not needed.
        pcAdvanced->tabBar()->hide();
    }
    // The second branch also runs for an empty list, where it clears the notes and code and sets
    // the title.
    if (focusedRow() < 0 && !m_rows.isEmpty())
        focusRow(0);
    else
        tvExtFocusedRecordChanged();
    pcExt->setCurrentWidget(tsGeneral);
    pcGeneral->setCurrentWidget(tsNotes);
}

// Returns an index into m_rows, or -1 when nothing is current or a type caption is.
int TfrmExtension::focusedRow() const
{
    const QTreeWidgetItem *item = tvExt->currentItem();
    return item && item->data(colName, rowRole).isValid() ? item->data(colName, rowRole).toInt()
                                                          : -1;
}

// Makes the row current and copies its Enabled state to the check box, then refreshes the details
// once, by an explicit call, as the signals are silenced. It ends with m_loading false, so it must
// not be called inside a block that still needs the flag. An index without a tree item does
// nothing.
void TfrmExtension::focusRow(int row)
{
    for (QTreeWidgetItemIterator it(tvExt); *it; ++it) {
        if ((*it)->data(colName, rowRole).isValid() &&
            (*it)->data(colName, rowRole).toInt() == row) {
            m_loading = true;
            tvExt->setCurrentItem(*it);
            (*it)->setCheckState(colEnabled,
                                 m_rows[row].Enabled.value_or(false) ? Qt::Checked : Qt::Unchecked);
            m_loading = false;
            tvExtFocusedRecordChanged();
            return;
        }
    }
}

QString TfrmExtension::FocusedCode() const
{
    const int row = focusedRow();
    return row >= 0 ? m_rows.at(row).Code : QString();
}

void TfrmExtension::UpdateTitle()
{
    const int row = focusedRow();
    setWindowTitle(extensionTitle(m_caption, projectOpen(), !m_rows.isEmpty(),
                                  row >= 0 ? m_rows.at(row).Name : QString()));
}

// Refreshes everything that depends on the focused row: title, notes, code, scripts, stylesheets
// and the tabs that show them. It copes with no row at all by emptying the texts.
void TfrmExtension::tvExtFocusedRecordChanged()
{
    UpdateTitle();
    // Hidden first and shown again only if the row is enabled, its file exists and the descriptor,
    // read anew, has settings. A descriptor that no longer loads therefore leaves the tab hidden.
    pcExt->setTabVisible(pcExt->indexOf(tsAdvanced), false);
    const int r = focusedRow();
    const TRow *row = r >= 0 ? &m_rows.at(r) : nullptr;
    if (row && row->Enabled.value_or(false) && QFileInfo::exists(row->XmlFile)) {
        try {
            if (Loadqvextension(row->XmlFile).hasSettings())
                pcExt->setTabVisible(pcExt->indexOf(tsAdvanced), true);
        } catch (const std::exception &) {
        }
    }
    mmNotes->setPlainText(row ? row->Description : QString());
    // The trimmed text decides whether the tab is shown; the editor gets the code untrimmed, so
    // its leading white space survives.
    const QString code = row ? row->Code.trimmed() : QString();
    pcGeneral->setTabVisible(pcGeneral->indexOf(tsCode), !code.isEmpty());
    // The editor is writable only while the text is loaded.
    smCode->setReadOnly(false);
    smCode->loadText(row ? row->Code : QString());
    smCode->setReadOnly(true);
    const QString script = row ? row->Script.trimmed() : QString();
    pcGeneral->setTabVisible(pcGeneral->indexOf(tsScripts), !script.isEmpty());
    mmScript->setPlainText(script);
    const QString stylesheet = row ? row->Stylesheet.trimmed() : QString();
    pcGeneral->setTabVisible(pcGeneral->indexOf(tsStylesheets), !stylesheet.isEmpty());
    mmStylesheet->setPlainText(stylesheet);
}

// Changes the check box rather than m_rows, so the itemChanged handler carries out the same steps
// as a click. focusRow has synchronised the box first, so asking for the state the row already has
// raises no signal and does nothing.
void TfrmExtension::setRowEnabled(int row, bool enabled)
{
    if (row < 0 || row >= m_rows.size())
        return;
    focusRow(row);
    if (QTreeWidgetItem *item = tvExt->currentItem())
        item->setCheckState(colEnabled, enabled ? Qt::Checked : Qt::Unchecked);
}

// Applies a tick to m_rows, then to the project or, without one, to the store, and last to the
// project's global scripts and stylesheets. r must be a valid index into m_rows.
void TfrmExtension::tvExtEditValueChanged(int r, bool enabled)
{
    // A copy, so the texts used further down do not depend on m_rows while it is being changed.
    // Its Enabled is the state before the tick.
    const TRow noted = m_rows.at(r);
    const bool open = projectOpen();
    m_rows[r].Enabled = enabled;
    if (enabled) {
        // At most one extension of a type stays enabled. With rows 0 and 1 of type A and row 2 of
        // type B, ticking row 1 turns row 0 off and leaves row 2 as it was.
        for (int other = 0; other < m_rows.size(); ++other) {
            if (other == r || m_rows[other].Type != noted.Type)
                continue;
            if (open && extensionsMode()) {
                if (const auto held =
                        m_context.root->Project()->Extensions()->Item(m_rows[other].Name))
                    held->SetEnabled(false);
            }
            m_rows[other].Enabled = false;
        }
        // Redraws the boxes that were just turned off. Without the flag each change would come
        // back here as a tick of its own.
        m_loading = true;
        for (QTreeWidgetItemIterator it(tvExt); *it; ++it) {
            if ((*it)->data(colName, rowRole).isValid())
                (*it)->setCheckState(
                    colEnabled,
                    m_rows[(*it)->data(colName, rowRole).toInt()].Enabled.value_or(false)
                        ? Qt::Checked
                        : Qt::Unchecked);
        }
        m_loading = false;
    }
    const QString descriptorFile = QFileInfo(noted.XmlFile).fileName();
    if (extensionsMode() && open) {
        const auto project = m_context.root->Project();
        // The project may not know the extension yet, so it is added before its state is set. The
        // item is then looked up afresh, and a failed lookup skips the change.
        if (!project->Extensions()->Contains(noted.Name))
            m_context.root->AddExtension(noted.Name, noted.File, descriptorFile);
        if (const auto held = project->Extensions()->Item(noted.Name))
            held->SetEnabled(enabled);
    } else if (extensionsMode() && m_context.store) {
        const QString section = storeSection(noted.Type);
        const QString stored =
            m_context.store->readString(section, QStringLiteral("Name"), QString());
        // Enabling replaces whatever the type's section held, so the former extension of that type
        // is displaced without a separate step. Disabling clears the section only when it names
        // this extension, which keeps another one's entry intact. Template is the value
        // LoadExtensions later compares with File.
        if (enabled && stored != noted.Name) {
            m_context.store->writeString(section, QStringLiteral("Name"), noted.Name);
            m_context.store->writeString(section, QStringLiteral("Template"), noted.File);
            m_context.store->writeString(section, QStringLiteral("XmlFile"), descriptorFile);
        } else if (!enabled && stored == noted.Name) {
            for (const char *name : {"Name", "Template", "XmlFile"})
                m_context.store->writeString(section, QLatin1String(name), QString());
        }
    }
    // Runs in both modes as long as a project is open: the extension's script and stylesheet
    // entries are merged into the project's global lists or taken out again.
    if (open) {
        const auto project = m_context.root->Project();
        if (enabled) {
            project->SetGlobalScripts(mergeListEntries(project->GlobalScripts(), noted.Script));
            project->SetGlobalStylesheets(
                mergeListEntries(project->GlobalStylesheets(), noted.Stylesheet));
        } else {
            project->SetGlobalScripts(removeListEntries(project->GlobalScripts(), noted.Script));
            project->SetGlobalStylesheets(
                removeListEntries(project->GlobalStylesheets(), noted.Stylesheet));
        }
    }
    // Besides keeping the row current, this recalculates the Advanced tab, whose visibility
    // depends on the Enabled state just changed.
    focusRow(r);
}

// Switching the tab runs pcExtChange through currentChanged before setCurrentWidget returns. A
// refusal puts the dialog back on General, so the final comparison tells whether the settings are
// really open.
bool TfrmExtension::showAdvanced()
{
    pcExt->setTabVisible(pcExt->indexOf(tsAdvanced), true);
    pcExt->setCurrentWidget(tsAdvanced);
    return pcExt->currentWidget() == tsAdvanced;
}

// Builds the settings pages for the focused row and returns false if they cannot be shown. The
// caller then has to leave the Advanced tab.
bool TfrmExtension::pcExtChange()
{
    const int r = focusedRow();
    const QString path = r >= 0 ? m_rows.at(r).XmlFile : QString();
    if (r < 0 || !m_rows.at(r).Enabled.value_or(false) || !QFileInfo::exists(path)) {
        if (r >= 0) {
            TqvMessageBoxDlg box;
            box.MessageDlg(path + tr(" does not exists."), mtError, mbOK, 0);
        }
        return false;
    }
    const TWaitCursor wait;
    try {
        // Read from the file again rather than taken from m_rows, which does not keep the
        // attribute lists.
        m_descriptor = Loadqvextension(path);
    } catch (const std::exception &) {
        TqvMessageBoxDlg box;
        box.MessageDlg(path + tr(" does not exists."), mtError, mbOK, 0);
        return false;
    }
    // Hiding and showing pages can change the current one. With the flag set, that does not write
    // half-built pages back to the project.
    m_loading = true;
    // Ties m_descriptor, m_projectValues and both grid models to this row. The write methods take
    // the extension name from here, so the values go to the right extension even after the focus
    // has moved. It must be set before the build calls below, which read it.
    m_builtRow = r;
    FNewID = -1;
    buildProjectPage();
    const bool objects = extensionsMode();
    buildObjectGrid(grdTables, tblTables, m_descriptor->TableAttributes, false);
    buildObjectGrid(grdFields, tblFields, m_descriptor->FieldAttributes, true);
    pcAdvanced->setTabVisible(pcAdvanced->indexOf(tsProject),
                              !m_descriptor->ProjectAttributes.isEmpty());
    pcAdvanced->setTabVisible(pcAdvanced->indexOf(tsTables),
                              objects && !m_descriptor->TableAttributes.isEmpty());
    pcAdvanced->setTabVisible(pcAdvanced->indexOf(tsFields),
                              objects && !m_descriptor->FieldAttributes.isEmpty());
    // If the page that was current has just been hidden, the first visible one takes its place, so
    // the focus and the first write-back refer to a page that can be seen.
    if (!pcAdvanced->isTabVisible(pcAdvanced->currentIndex())) {
        for (int i = 0; i < pcAdvanced->count(); ++i) {
            if (pcAdvanced->isTabVisible(i)) {
                pcAdvanced->setCurrentIndex(i);
                break;
            }
        }
    }
    m_lastAdvancedPage = pcAdvanced->currentWidget();
    m_loading = false;
    if (pcAdvanced->currentWidget() == tsProject)
        vgProject->setFocus();
    else if (pcAdvanced->currentWidget() == tsTables)
        grdTables->setFocus();
    else
        grdFields->setFocus();
    return true;
}

// Fills the project page and m_projectValues together. A value starts as the attribute's default.
// In extensions mode with an open project the project's setting replaces it; in custom-tag mode a
// value found in the incoming settings text does.
void TfrmExtension::buildProjectPage()
{
    vgProject->clearRows();
    m_projectValues.clear();
    const bool open = projectOpen();
    // The current table serves only to list field names, so no table, no callback or no open
    // project simply leaves the list empty.
    const KTVTablePtr table =
        m_context.currentTable && open ? m_context.currentTable() : KTVTablePtr();
    QStringList fieldNames;
    if (table && table->Fields()) {
        // The field collection counts from 1, hence the inclusive upper bound.
        for (int i = 1; i <= table->Fields()->Count(); ++i)
            fieldNames << table->Fields()->Item(i)->Name();
    }
    const QString extension = m_rows.at(m_builtRow).Name;
    const QHash<QString, QVariant> fromSettings =
        extensionsMode() ? QHash<QString, QVariant>()
                         : valuesFromSettingsText(m_settingsIn, m_descriptor->ProjectAttributes);
    for (const TXMLAttributeType &attribute : m_descriptor->ProjectAttributes) {
        vgProject->addRow(projectRow(attribute, fieldNames, !extensionsMode(), bool(table)));
        QVariant value = typedDefault(attribute);
        if (open && extensionsMode())
            value = displayValue(
                attribute, m_context.root->ExtensionProjectSetting(extension, attribute.Name));
        if (fromSettings.contains(attribute.Name))
            value = fromSettings.value(attribute.Name);
        m_projectValues.insert(attribute.Name, value);
        vgProject->setValue(attribute.Name, heldAsText(value));
    }
    // Without a project the values can be looked at but not changed.
    vgProject->setEnabled(open);
}

// Builds one settings row: table, kind, the field if there is one, then a cell per attribute in
// list order. writeObjects and ApplyRowToAll find the attribute cells by that order. An empty
// function for stored means defaults are shown.
QList<QStandardItem *>
TfrmExtension::settingRow(const QString &table, int kind, const QString &field,
                          const QList<TXMLAttributeType> &attributes,
                          const std::function<QVariant(const QString &)> &stored)
{
    auto *first = readOnlyItem(table);
    first->setData(++FNewID, idRole);
    QList<QStandardItem *> items{first, readOnlyItem(objectKindText(kind))};
    // The test is for null, not empty: a null string means the Tables grid, which has no field
    // column. An empty field name still takes its cell, so the attribute cells stay in their
    // columns.
    if (!field.isNull())
        items.append(readOnlyItem(field));
    for (const TXMLAttributeType &attribute : attributes) {
        const QVariant value =
            stored ? displayValue(attribute, stored(attribute.Name)) : typedDefault(attribute);
        // The cell holds text only; writeObjects turns it back into a typed value with
        // heldFromText.
        auto *item = new QStandardItem(heldAsText(value));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        items.append(item);
    }
    return items;
}

// Rebuilds a grid from an attribute list. Columns and rows must follow the same order, since cells
// are matched to attributes by position. Rows are filled in extensions mode only.
void TfrmExtension::buildObjectGrid(TBandedTreeGrid *grid, QStandardItemModel *model,
                                    const QList<TXMLAttributeType> &attributes, bool fields)
{
    model->clear();
    // The unnamed first band holds the fixed columns. The "__" prefix of their names is what
    // updateApplyCommands uses to keep them from being copied to all rows.
    QStringList bands{QString()};
    QList<TBandedColumn> columns{TBandedColumn(QStringLiteral("__TblName"), QString(), 1,
                                               tr("Table"), TBandedEditor::None, fields),
                                 TBandedColumn(QStringLiteral("__TblType"), QString(), 2,
                                               tr("Type"), TBandedEditor::None, true)};
    if (fields)
        columns.append(TBandedColumn(QStringLiteral("__FldName"), QString(), 3, tr("Field")));
    QHash<QString, int> places;
    for (const TXMLAttributeType &attribute : attributes) {
        if (!bands.contains(attribute.Category))
            bands.append(attribute.Category);
        TBandedColumn column = settingColumn(attribute);
        // Numbers the columns within their category, starting at 1: categories A, B, A get the
        // places 1, 1, 2.
        column.place = ++places[attribute.Category];
        columns.append(column);
    }
    model->setColumnCount(columns.size());
    if (!attributes.isEmpty() && extensionsMode())
        fillObjectRows(model, attributes, fields);
    grid->setColumns(bands, columns);
    grid->setModel(model);
    // The unnamed band counts too, so one category gives two bands and no header, and two
    // categories give three bands and a header.
    grid->bandHeader()->setVisible(bands.size() > 2);
    grid->expandAll();
    grid->bestFitColumns();
    // The first data row becomes current, not the group above it, so the apply commands have a row
    // to work on.
    const QList<QModelIndex> rows = dataRows(model);
    if (!rows.isEmpty())
        grid->setCurrentIndex(rows.first());
    grid->setEnabled(projectOpen());
}

// Lays out the Tables grid as kind, then table, and the Fields grid as kind, then table, then
// field. m_builtRow must already point to the extension.
void TfrmExtension::fillObjectRows(QStandardItemModel *model,
                                   const QList<TXMLAttributeType> &attributes, bool fields)
{
    const QString extension = m_rows.at(m_builtRow).Name;
    // A group row carries its text in the first column (the grouping column, which children
    // hang on) and, in the Fields grid whose first shown column is "Field", there too.
    const auto group = [fields](QStandardItem *parent, const QString &text) {
        // Finds the group by its text among the parent's children and creates it only if absent,
        // so a second table of the same kind joins the existing group. The first cell is returned
        // because child rows hang on column 0.
        for (int r = 0; r < parent->rowCount(); ++r) {
            if (parent->child(r)->text() == text)
                return parent->child(r);
        }
        auto *created = readOnlyItem(text);
        QList<QStandardItem *> row{created};
        if (fields)
            row << readOnlyItem(QString()) << readOnlyItem(text);
        for (QStandardItem *item : row)
            item->setFont([] {
                QFont bold;
                bold.setBold(true);
                return bold;
            }());
        parent->appendRow(row);
        return created;
    };
    // With no project or no database there is nothing to list, so a single row of defaults stands
    // under "(All)", nested twice in the Fields grid.
    if (!projectOpen() || !m_context.root->Project()->Database()) {
        QStandardItem *all = group(model->invisibleRootItem(), allText);
        if (fields)
            all = group(all, allText);
        all->appendRow(settingRow(allText, 0, fields ? allText : QString(), attributes, {}));
        return;
    }
    KTV &root = *m_context.root;
    const auto database = root.Project()->Database();
    for (int i = 1; i <= database->ObjectCount(); ++i) {
        const KTVTablePtr table = database->ObjectByIndex(i);
        if (!table)
            continue;
        const QString name = table->TblName();
        // Leaves out custom reports and tables the isLoaded callback says are not loaded. Without
        // that callback, the second test excludes nothing.
        if ((table->TblType() == QLatin1String("REPORT") &&
             table->ReportKind().compare(QLatin1String("custom"), Qt::CaseInsensitive) == 0) ||
            (m_context.isLoaded && !m_context.isLoaded(name)))
            continue;
        const int kind = objectKindCode(table->TblType());
        // Made before the fields are looked at, so the Fields grid can end up with a kind that has
        // no children; dataRows passes over it.
        QStandardItem *typeGroup = group(model->invisibleRootItem(), objectKindText(kind));
        if (!fields) {
            // The lambda captures by reference, which holds because settingRow calls it before
            // returning and does not keep it.
            typeGroup->appendRow(
                settingRow(name, kind, QString(), attributes, [&](const QString &setting) {
                    return root.ExtensionTableSetting(extension, name, setting);
                }));
            continue;
        }
        const auto tableFields = table->Fields();
        // A table without a field collection ends the loop at once.
        for (int f = 1; tableFields && f <= tableFields->Count(); ++f) {
            const auto field = tableFields->Item(f);
            const TPickerField picker{field->EditTag(), field->UseDatePicker(),
                                      field->ValidationType(), field->DateFormatId()};
            // The descriptor's type decides which fields are listed, based on their edit tag, date
            // picker, validation and date format.
            if (!pickerAccepts(m_descriptor->Type, picker))
                continue;
            const QString fieldName = field->Name();
            // The table's group is created with its first accepted field, so a table whose fields
            // were all refused does not appear.
            group(typeGroup, name)
                ->appendRow(
                    settingRow(name, kind, fieldName, attributes, [&](const QString &setting) {
                        return root.ExtensionFieldSetting(extension, name, fieldName, setting);
                    }));
        }
    }
}

// Writes m_projectValues to the project under the name of the extension the pages were built for.
// It does nothing without an open project or before the pages have been built.
void TfrmExtension::writeProject()
{
    if (!projectOpen() || !m_descriptor || m_builtRow < 0 ||
        m_descriptor->ProjectAttributes.isEmpty())
        return;
    const TWaitCursor wait;
    const QString extension = m_rows.at(m_builtRow).Name;
    for (const TXMLAttributeType &attribute : m_descriptor->ProjectAttributes)
        m_context.root->SetExtensionProjectSetting(
            extension, attribute.Name, modelValue(m_projectValues.value(attribute.Name)));
}

// Reads the cells of a grid back and stores them as table or field settings. The attribute list
// must be the one the grid was built from, as cells are found by position.
void TfrmExtension::writeObjects(QStandardItemModel *model,
                                 const QList<TXMLAttributeType> &attributes, bool fields)
{
    if (!projectOpen() || !extensionsMode() || m_builtRow < 0 || attributes.isEmpty())
        return;
    const QList<QModelIndex> rows = dataRows(model);
    if (rows.isEmpty())
        return;
    const TWaitCursor wait;
    KTV &root = *m_context.root;
    const QString extension = m_rows.at(m_builtRow).Name;
    // Number of fixed columns before the attributes: table, kind and field, or just table and
    // kind. In the Fields grid the third attribute is thus in column 5.
    const int first = fields ? 3 : 2;
    for (const QModelIndex &row : rows) {
        const QString table = row.data().toString();
        const QString field = fields ? row.siblingAtColumn(2).data().toString() : QString();
        for (int a = 0; a < attributes.size(); ++a) {
            const TXMLAttributeType &attribute = attributes.at(a);
            const QVariant held =
                heldFromText(attribute, row.siblingAtColumn(first + a).data().toString());
            const QVariant value = modelValue(held);
            if (!fields) {
                root.SetExtensionTableSetting(extension, table, attribute.Name, value);
                continue;
            }
            const QVariant current =
                root.ExtensionFieldSetting(extension, table, field, attribute.Name);
            // An empty value over an empty setting is not written, so fields the user left alone
            // get no entry. Clearing a setting that had a value is still written.
            if (value.isNull() && current.toString().isEmpty())
                continue;
            root.SetExtensionFieldSetting(extension, table, field, attribute.Name, value);
        }
    }
}

// Writes all three pages whether or not they were visited or changed; the methods called do their
// own checks for a project and built pages.
void TfrmExtension::writeBack()
{
    writeProject();
    if (m_descriptor) {
        writeObjects(tblTables, m_descriptor->TableAttributes, false);
        writeObjects(tblFields, m_descriptor->FieldAttributes, true);
    }
}

void TfrmExtension::done(int result)
{
    // Whichever button closed the dialog, what was edited is written.
    writeBack();
    // Comes after the write-back, so whoever reacts to the finished, accepted or rejected signal
    // finds the project up to date.
    QDialog::done(result);
}

// Gives the settings text for the focused extension. It is empty when extensions are listed but
// none is focused, or the focused one is not enabled. With an empty list, settingsText is still
// called and told so by hasRow.
QString TfrmExtension::GetSettings() const
{
    const int r = focusedRow();
    TSettingsRow row;
    row.hasRow = !m_rows.isEmpty();
    if (r >= 0) {
        row.enabled = m_rows.at(r).Enabled.value_or(false);
        row.id = m_rows.at(r).ID;
        row.name = m_rows.at(r).Name;
    } else if (row.hasRow) {
        return {};
    }
    if (row.hasRow && !row.enabled)
        return {};
    QList<TXMLAttributeType> attributes;
    QHash<QString, QVariant> values;
    // The edited values count only if the pages were built for the row that is focused now; values
    // of another extension must not end up in this text.
    if (m_descriptor && m_builtRow == r) {
        attributes = m_descriptor->ProjectAttributes;
        values = m_projectValues;
    } else if (r >= 0) {
        // The settings pages were not opened: the settings text as it came in, else defaults.
        try {
            attributes = Loadqvextension(m_rows.at(r).XmlFile).ProjectAttributes;
        } catch (const std::exception &) {
        }
        const QHash<QString, QVariant> given = valuesFromSettingsText(m_settingsIn, attributes);
        // The incoming text is used only if it belongs to the focused extension. If it names ID 5
        // and the user has moved to ID 7, all values are defaults, even where attribute names
        // coincide.
        const bool same = settingsTextId(m_settingsIn).compare(row.id, Qt::CaseInsensitive) == 0;
        for (const TXMLAttributeType &attribute : attributes)
            values.insert(attribute.Name, same && given.contains(attribute.Name)
                                              ? given.value(attribute.Name)
                                              : typedDefault(attribute));
    }
    return settingsText(row, attributes, values);
}

// Null on the General tab and on the project page, where the apply commands have nothing to act
// on.
TBandedTreeGrid *TfrmExtension::activeGrid() const
{
    if (pcExt->currentWidget() != tsAdvanced)
        return nullptr;
    if (pcAdvanced->currentWidget() == tsTables)
        return grdTables;
    if (pcAdvanced->currentWidget() == tsFields)
        return grdFields;
    return nullptr;
}

// Null until a descriptor has been loaded. Any grid other than grdTables is taken to be the Fields
// grid.
const QList<TXMLAttributeType> *TfrmExtension::gridAttributes(const TBandedTreeGrid *grid) const
{
    if (!m_descriptor)
        return nullptr;
    return grid == grdTables ? &m_descriptor->TableAttributes : &m_descriptor->FieldAttributes;
}

void TfrmExtension::updateApplyCommands()
{
    TBandedTreeGrid *grid = activeGrid();
    const QModelIndex current = grid ? grid->currentIndex() : QModelIndex();
    // False for a group row and when there is no grid. The tests below check it first, so a null
    // grid is not dereferenced.
    const bool row = current.isValid() && current.siblingAtColumn(0).data(idRole).isValid();
    miApplyRowToAll->setEnabled(row && grid->isEnabled());
    miApplyColToAll->setEnabled(row && grid->isEnabled() &&
                                !grid->columnName(current.column()).startsWith(u"__"));
}

// Toggles a check cell on a click by rewriting its text. "True" becomes "False", and anything
// else, an empty cell included, becomes "True".
void TfrmExtension::gridCellMouseUp(TBandedTreeGrid *grid, const QModelIndex &index)
{
    if (!grid->isEnabled() || grid->editorOf(index.column()) != TBandedEditor::Check ||
        !(index.flags() & Qt::ItemIsEditable))
        return;
    auto *model = static_cast<QStandardItemModel *>(grid->model());
    const bool ticked = index.data().toString() == QLatin1String("True");
    model->setData(index, ticked ? QStringLiteral("False") : QStringLiteral("True"));
}

void TfrmExtension::ApplyColToAll()
{
    TBandedTreeGrid *grid = activeGrid();
    // Checked again here, because the method can be called without the menu having opened and set
    // the state.
    updateApplyCommands();
    if (!grid || !miApplyColToAll->isEnabled())
        return;
    const QModelIndex current = grid->currentIndex();
    const QString name = grid->columnName(current.column());
    TqvMessageBoxDlg box;
    if (box.MessageDlg(applyToAllQuestion(name, current.data().toString()), mtConfirmation,
                       mbYes | mbNo, 0) != mrYes)
        return;
    // The cast relies on buildObjectGrid, which gives both grids a QStandardItemModel.
    auto *model = static_cast<QStandardItemModel *>(grid->model());
    // Changes the model only; the project gets the values when the page is left or the dialog
    // closes. Group rows are not in the list, so their captions stay as they are.
    for (const QModelIndex &row : dataRows(model))
        model->setData(row.siblingAtColumn(current.column()), current.data().toString());
    grid->setCurrentIndex(current);
}

// Copies all attribute cells of the current row to the other rows, after a confirmation. The
// table, kind and field cells are left out, as writeObjects uses the names in them to address the
// settings.
void TfrmExtension::ApplyRowToAll()
{
    TBandedTreeGrid *grid = activeGrid();
    updateApplyCommands();
    if (!grid || !miApplyRowToAll->isEnabled())
        return;
    const QModelIndex current = grid->currentIndex();
    TqvMessageBoxDlg box;
    if (box.MessageDlg(applyToAllQuestion({}, {}), mtConfirmation, mbYes | mbNo, 0) != mrYes)
        return;
    auto *model = static_cast<QStandardItemModel *>(grid->model());
    const int first = grid == grdFields ? 3 : 2;
    // Limits the copy to the attribute columns: four attributes in the Fields grid means columns 3
    // to 6.
    const int settings = gridAttributes(grid) ? int(gridAttributes(grid)->size()) : 0;
    for (const QModelIndex &row : dataRows(model)) {
        for (int c = first; c < first + settings; ++c)
            model->setData(row.siblingAtColumn(c), current.siblingAtColumn(c).data().toString());
    }
    grid->setCurrentIndex(current);
}
