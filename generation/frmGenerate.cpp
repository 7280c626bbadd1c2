/*
 * Shows the objects to generate and the project's other files as a two-level tree in a modal
 * dialog, where the user picks which files are written and which go without header and footer. The
 * first show builds the rows from the model, then fills their check cells from the pages' flags.
 * While the dialog is open, clicks change just the tree; Reset changes the model and refills the
 * cells. Closing copies the cells back into the pages and into selection texts. Errors raised
 * while opening or closing are kept in m_failure, and Execute throws them again once the dialog
 * has gone.
 */
#include "generation/frmGenerate.h"

#include "ui_frmGenerate.h"

#include "ui/Icons.h"
#include "app/MainForm.h"
#include "ui/ShowAgainMessages.h"
#include "ui/WaitCursor.h"
#include "ui/qvMessageBoxDlg.h"
#include "platform/SettingsStore.h"
#include "platform/WindowPlacement.h"
#include "platform/DrawingHold.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeDatabase>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace Generation {

// Works out a node's cell from its rows. None cells are left out of the count, so {Checked, None,
// Checked} gives Checked, while {Checked, Unchecked} gives Grey in the Output column and Unchecked
// in the other. With no filled cell at all the result is Unchecked, not None, which keeps the
// node's own box visible.
TCheckCell parentState(const QList<TCheckCell> &children, bool outputColumn)
{
    int filled = 0;
    int on = 0;
    int off = 0;
    for (const TCheckCell child : children) {
        if (child == TCheckCell::None)
            continue;
        ++filled;
        if (child == TCheckCell::Checked)
            ++on;
        else if (child == TCheckCell::Unchecked)
            ++off;
    }
    if (filled == 0 || off == filled)
        return TCheckCell::Unchecked;
    if (on == filled)
        return TCheckCell::Checked;
    return outputColumn ? TCheckCell::Grey : TCheckCell::Unchecked;
}

// Grey turns into Checked, so the first click on a partly selected node selects the rest of its
// rows, and the second click clears them.
TCheckCell toggled(TCheckCell cell)
{
    return cell == TCheckCell::Checked ? TCheckCell::Unchecked : TCheckCell::Checked;
}

// Grey and None both give an empty text, so the two cannot be told apart from the result.
QString cellText(TCheckCell cell)
{
    switch (cell) {
    case TCheckCell::Checked:
        return QStringLiteral("True");
    case TCheckCell::Unchecked:
        return QStringLiteral("False");
    default:
        return {};
    }
}

// Packs the two choices into one number from 0 to 3: output adds 1 and no header/footer adds 2. A
// page with both checked gives 3, and a page left out of the output but marked for no
// header/footer gives 2.
int selectionCode(bool output, bool noHeaderFooter)
{
    return (output ? 1 : 0) + (noHeaderFooter ? 2 : 0);
}

// Gives the icon group of a file name by walking the table from the top and taking the first row
// that fits. "style.min.css" is looked up as ".css", and ".htaccess" counts as an extension as a
// whole because its dot is at position 0. An empty result means no group fits, and groupIcon then
// asks the MIME database.
QString fileIconGroup(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot).toLower();
    struct TGroup
    {
        const char *extensions; // blank-separated, each with its dot
        const char *group;
    };
    // The order of the rows matters. "package.json" stands before ".json", or it would get the
    // plain json group. "copy " comes last, so "copy list.php" is still php and just names with an
    // extension not listed here, such as "copy list.zip", reach it.
    static const TGroup groups[] = {
        {"", "file"},
        {".php .phtml", "php"},
        {".asp", "asp"},
        {".htaccess", "htaccess"},
        {".js", "script"},
        {"package.json", "package"},
        {".json", "json"},
        {".ts", "typescript"},
        {".config", "config"},
        {".css", "css"},
        {".sass .scss", "scss"},
        {".gif .bmp .jpg .jpeg .ico .png", "image"},
        {".asa .asax", "application"},
        {".txt", "text"},
        {".aspx", "aspx"},
        {".vb", "vb"},
        {".cs", "cs"},
        {".cshtml", "cshtml"},
        {".csproj .xproj", "project"},
        {".master", "master"},
        {".mdb .dbf", "database"},
        {".xml", "xml"},
        {".htm .html", "html"},
        {".ttf", "font"},
        {"copy ", "copy"},
    };
    for (const TGroup &row : groups) {
        const QString keys = QString::fromLatin1(row.extensions);
        // The empty key stands for names without a dot. It is the first row, so such a name ends
        // here even when it starts with "copy ".
        if (keys.isEmpty()) {
            if (extension.isEmpty())
                return QString::fromLatin1(row.group);
        } else if (keys == QLatin1String("package.json")) {
            if (fileName.compare(keys, Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(row.group);
        } else if (keys == QLatin1String("copy ")) {
            if (fileName.startsWith(keys, Qt::CaseInsensitive))
                return QString::fromLatin1(row.group);
        } else if (!extension.isEmpty() && keys.split(QLatin1Char(' ')).contains(extension)) {
            return QString::fromLatin1(row.group);
        }
    }
    return {};
}

} // namespace Generation

using Generation::TCheckCell;

namespace {

// These ids go into the hidden id column of the top-level nodes and tell the other files' node
// from an object's node when the tree is read back. File rows carry the id of their page or file
// in the same column.
const QString kOtherId = QStringLiteral("OTHER");
const QString kObjectId = QStringLiteral("TABLE");
const QString kChartPageId = QStringLiteral("rptchart");
const QString kNoTablesText = QStringLiteral(
    "No tables are selected to generate. The default page will have no table to display.\r\n"
    "Do you want to continue?");
constexpr int kNoTablesMessage = 26;
// Holds the TCheckCell value of a cell apart from the check state that the view paints; cell()
// reads this role and setCell() writes both.
constexpr int kCellRole = Qt::UserRole + 1;
// Used for both restoring and saving the window placement, so the two must keep sharing it.
const QSize kLeastSize(501, 301);

// Theme icon names of the file groups; the desktop's generic file icon stands in where the
// theme has none.
QIcon groupIcon(const QString &group, const QString &fileName)
{
    static const QHash<QString, QString> themeNames{
        {QStringLiteral("file"), QStringLiteral("text-x-generic")},
        {QStringLiteral("php"), QStringLiteral("application-x-php")},
        {QStringLiteral("asp"), QStringLiteral("text-html")},
        {QStringLiteral("htaccess"), QStringLiteral("text-x-generic")},
        {QStringLiteral("script"), QStringLiteral("text-x-script")},
        {QStringLiteral("package"), QStringLiteral("package-x-generic")},
        {QStringLiteral("json"), QStringLiteral("application-json")},
        {QStringLiteral("typescript"), QStringLiteral("text-x-script")},
        {QStringLiteral("config"), QStringLiteral("text-x-generic")},
        {QStringLiteral("css"), QStringLiteral("text-css")},
        {QStringLiteral("scss"), QStringLiteral("text-css")},
        {QStringLiteral("image"), QStringLiteral("image-x-generic")},
        {QStringLiteral("application"), QStringLiteral("application-x-executable")},
        {QStringLiteral("text"), QStringLiteral("text-plain")},
        {QStringLiteral("aspx"), QStringLiteral("text-html")},
        {QStringLiteral("vb"), QStringLiteral("text-x-script")},
        {QStringLiteral("cs"), QStringLiteral("text-x-csrc")},
        {QStringLiteral("cshtml"), QStringLiteral("text-html")},
        {QStringLiteral("project"), QStringLiteral("text-x-generic-template")},
        {QStringLiteral("master"), QStringLiteral("text-html")},
        {QStringLiteral("database"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("xml"), QStringLiteral("text-xml")},
        {QStringLiteral("html"), QStringLiteral("text-html")},
        {QStringLiteral("font"), QStringLiteral("font-x-generic")},
        {QStringLiteral("copy"), QStringLiteral("edit-copy")},
    };
    // Both statics are made on the first call and then shared by later rows. The first call has to
    // come after the application object exists, as icons need it.
    static const QIcon generic = QFileIconProvider().icon(QFileIconProvider::File);
    QString themeName = themeNames.value(group);
    // Without a group, the MIME type is taken from the extension alone, so the file need not exist
    // on disk. A theme that lacks the resulting name gives the generic icon.
    if (group.isEmpty())
        themeName =
            QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).iconName();
    return QIcon::fromTheme(themeName, generic);
}

QIcon objectIcon(const KTVTable &table)
{
    // The kind is compared with its case, the report kind without it. A kind outside these four,
    // such as LINKTABLE, gets no icon. A custom view, summary or crosstab with an error text has
    // its own icon; a dashboard and the remaining reports look the same with or without one.
    const QString kind = table.TblType();
    const bool failed = !table.ErrorText().isEmpty();
    if (kind == QLatin1String("TABLE"))
        return Icons::image(20);
    if (kind == QLatin1String("VIEW"))
        return Icons::image(27);
    if (kind == QLatin1String("CUSTOMVIEW"))
        return Icons::image(failed ? 79 : 71);
    if (kind != QLatin1String("REPORT"))
        return {};
    const QString report = table.ReportKind().toLower();
    if (report == QLatin1String("summary"))
        return Icons::image(failed ? 78 : 69);
    if (report == QLatin1String("crosstab"))
        return Icons::image(failed ? 104 : 103);
    if (report == QLatin1String("dashboard"))
        return Icons::image(127);
    return Icons::image(120);
}

// Picks one remark at most, with errors first: a custom view with an error text gets the SELECT
// message even when it also lacks a primary key. Reports are left out of the key note, and an
// object that is not loaded gets none, since its empty key would say nothing yet.
QString objectRemark(const KTVTable &table)
{
    const QString kind = table.TblType();
    const bool failed = !table.ErrorText().isEmpty();
    if (kind == QLatin1String("CUSTOMVIEW") && failed)
        return QStringLiteral(
            "Invalid SELECT statement. No pages will be generated for this Custom View.");
    if (kind == QLatin1String("REPORT") && failed)
        return QStringLiteral("Source table error. No pages will be generated for this report.");
    if (table.Loaded() && kind != QLatin1String("REPORT") && table.PrimaryKey().trimmed().isEmpty())
        return QStringLiteral(
            "* NOTE: NO PRIMARY KEY. Only add/list/search page will be generated.");
    return {};
}

// The cells follow the dialog's rules, so the view never toggles a check box by itself.
QTreeWidgetItem *newRow(QTreeWidget *tree, QTreeWidgetItem *parent)
{
    // With a parent the tree argument is not used and may be null, as addFileRows passes it;
    // without one the row becomes a top-level node of the tree.
    auto *row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
    return row;
}

// An object without TblGen is still listed when GenerateAlso has text. hasTableGen looks at TblGen
// alone, so a list made up of such objects still leads to the warning about no tables.
bool isListed(const KTVTable &table)
{
    return table.TblGen() || !table.GenerateAlso().isEmpty();
}

void showErrorBox(const QString &text)
{
    TqvMessageBoxDlg box;
    box.MessageDlg(text, mtError, mbOK, 0);
}

} // namespace

TfrmGenerate::TfrmGenerate(TMainForm &mainForm, QWidget *parent)
    : QDialog(parent)
    , m_mainForm(mainForm)
    , m_root(mainForm.ROOT())
    , ui(std::make_unique<Ui::frmGenerate>())
{
    // Has to come first: the toolbar, the header menu and the connections below use the widgets it
    // creates.
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildToolbar();
    buildHeaderMenu();
    // The column stays in the tree although the user does not see it, because filesOf, chartOf,
    // pageOf and writeBack find the model's objects through its text.
    ui->tlGenerate->setColumnHidden(colId, true);
    ui->tlGenerate->header()->setStretchLastSection(false);
    connect(ui->tlGenerate, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *row, int column) {
                m_mainForm.guard([=, this] { tlGenerateClick(row, column); });
            });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnReset, &QPushButton::clicked, this,
            [this] { m_mainForm.guard([this] { dxBarBtnResetClick(); }); });
    TWindowPlacement(TSettingsStore::program(), PlacementKey(), kLeastSize).restore(*this);
}

TfrmGenerate::~TfrmGenerate() = default;

QTreeWidget *TfrmGenerate::tree() const
{
    return ui->tlGenerate;
}

void TfrmGenerate::buildToolbar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("dxBarManagerGenerate"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Makes one command whose handler is called through a member pointer inside the main window's
    // guard. The name and the pointer are copied into the connection or the action, so nothing
    // refers to this local function after buildToolbar returns.
    const auto add = [this, bar](const char *name, const QString &caption,
                                 void (TfrmGenerate::*handler)()) {
        QAction *command = bar->addAction(caption);
        command->setObjectName(QString::fromLatin1(name));
        connect(command, &QAction::triggered, this,
                [this, handler] { m_mainForm.guard([=, this] { (this->*handler)(); }); });
    };
    add("dxBarBtnSelectAll", tr("&Select All"), &TfrmGenerate::dxBarBtnSelectAllClick);
    add("dxBarBtnUnselectAll", tr("&Unselect All"), &TfrmGenerate::dxBarBtnUnselectAllClick);
    bar->addSeparator();
    add("dxBarBtnExpandAll", tr("&Expand All"), &TfrmGenerate::dxBarBtnExpandAllClick);
    add("dxBarBtnCollapseAll", tr("&Collapse All"), &TfrmGenerate::dxBarBtnCollapseAllClick);
    bar->addSeparator();
    auto *search = new QLineEdit(bar);
    search->setObjectName(QStringLiteral("edSearch"));
    search->setPlaceholderText(tr("Search"));
    search->setFixedWidth(200);
    search->setClearButtonEnabled(true);
    bar->addWidget(search);
    connect(search, &QLineEdit::textChanged, this, &TfrmGenerate::edSearchChange);
    ui->lyToolbar->addWidget(bar);
}

void TfrmGenerate::buildHeaderMenu()
{
    m_headerMenu = new QMenu(this);
    m_headerMenu->setObjectName(QStringLiteral("pmHeader"));
    QAction *on = m_headerMenu->addAction(tr("Select &All"));
    on->setObjectName(QStringLiteral("miSelectAll"));
    QAction *off = m_headerMenu->addAction(tr("&Unselect All"));
    off->setObjectName(QStringLiteral("miUnselectAll"));
    connect(on, &QAction::triggered, this, [this] { setColumn(m_headerColumn, true); });
    connect(off, &QAction::triggered, this, [this] { setColumn(m_headerColumn, false); });
    QHeaderView *header = ui->tlGenerate->header();
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint &pos) {
        // The position is relative to the header, and a point past the last column gives -1, which
        // the check below also turns away. The column has to be stored before the menu opens,
        // because popup returns at once and the menu commands read m_headerColumn later.
        const int column = header->logicalIndexAt(pos);
        if (column != colOutput && column != colNoHeaderFooter)
            return;
        m_headerColumn = column;
        m_headerMenu->popup(header->mapToGlobal(pos));
    });
}

// Runs the dialog and gives true when it closed with OK. The scope guard puts the bookmark back on
// each way out, including the throw below.
bool TfrmGenerate::Execute()
{
    m_mainForm.SetBookmark();
    const auto restore = qScopeGuard([this] { m_mainForm.GotoBookmark(); });
    const int result = exec();
    // An exception must not travel through Qt's event loop, so showEvent and done store it and it
    // is thrown here, after exec has returned. The exchange empties m_failure, so a later call
    // does not throw the same error again.
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    return result == QDialog::Accepted;
}

void TfrmGenerate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time the window appears; the tree is built at the first one, and
    // the flag is set before the work starts so that a failure is not tried again.
    if (std::exchange(m_shown, true))
        return;
    try {
        FormShow();
    } catch (...) {
        // The caller shows the error once the dialog has gone; a half-built tree is not
        // written back.
        m_failure = std::current_exception();
        // Tells done() to skip FormClose, which would otherwise write a half-filled tree into the
        // model.
        m_openFailed = true;
        // Queued because the show event can arrive before exec has started its loop, when closing
        // at once would be too early. The call names QDialog::done, so this class's own done() is
        // not run.
        QMetaObject::invokeMethod(
            this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
    }
}

// ---- opening

void TfrmGenerate::FormShow()
{
    TWaitCursor cursor;
    m_mainForm.SetBookmark();
    const auto restore = qScopeGuard([this] { m_mainForm.GotoBookmark(); });
    // The order of the next three calls matters: the cells need the rows, and the column widths
    // need the check boxes, whose space is added when a cell has a check state.
    buildTree();
    FillCheckBoxes();
    fitColumns();
    ui->tlGenerate->setFocus();
}

// The view's own fit measures only the rows on screen, so the names of the pages and files
// below a collapsed or scrolled-away node were cut; every row is measured here.
void TfrmGenerate::fitColumns()
{
    QTreeWidget *tree = ui->tlGenerate;
    const QFontMetrics metrics(tree->font());
    QStyle *look = tree->style();
    const int icon = tree->iconSize().isValid() ? tree->iconSize().width()
                                                : look->pixelMetric(QStyle::PM_SmallIconSize);
    const int check = look->pixelMetric(QStyle::PM_IndicatorWidth);
    const int margin = 2 * look->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 12;
    for (int column = colFile; column <= colRemark; ++column) {
        int width = tree->header()->sectionSizeHint(column);
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            const QTreeWidgetItem *item = *it;
            int needed = metrics.horizontalAdvance(item->text(column)) + margin;
            if (!item->icon(column).isNull())
                needed += icon + 4;
            if (item->data(column, Qt::CheckStateRole).isValid())
                needed += check + 6;
            if (column == colFile) {
                // The first column also holds the indentation. With root decoration a file row
                // lies two steps in, one for the decoration and one for its node, so an
                // indentation of 20 adds 40 pixels.
                int depth = tree->rootIsDecorated() ? 1 : 0;
                for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent())
                    ++depth;
                needed += depth * tree->indentation();
            }
            width = std::max(width, needed);
        }
        tree->header()->resizeSection(column, width);
    }
}

// Collects the objects to show, grouped by kind in the order of the list below and in database
// order within a kind. It passes over the database once per kind, with indexes from 1. An object
// of another kind is left out, and without a database the list is empty. Reset uses the same list
// as the tree.
QList<KTVTablePtr> TfrmGenerate::listedObjects() const
{
    QList<KTVTablePtr> objects;
    const KTVDatabasePtr database = m_root->Project()->Database();
    if (!database)
        return objects;
    static const QStringList kinds{QStringLiteral("TABLE"), QStringLiteral("VIEW"),
                                   QStringLiteral("CUSTOMVIEW"), QStringLiteral("REPORT"),
                                   QStringLiteral("LINKTABLE")};
    for (const QString &kind : kinds) {
        for (int i = 1; i <= database->ObjectCount(); ++i) {
            const KTVTablePtr table = database->ObjectByIndex(i);
            if (table && table->TblType() == kind && isListed(*table))
                objects << table;
        }
    }
    return objects;
}

void TfrmGenerate::buildTree()
{
    QTreeWidget *tree = ui->tlGenerate;
    // Holds back repainting until the function returns, so the rows do not appear one by one even
    // though events are processed between them.
    const TUpdatesOff drawnOnce(tree);
    tree->clear();
    for (const KTVTablePtr &table : listedObjects()) {
        QTreeWidgetItem *node = addObjectNode(table);
        node->setExpanded(table->GenerateExpanded());
        // A long list keeps the program answering; the user's input waits for the dialog.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    QTreeWidgetItem *other = addOtherFilesNode();
    other->setExpanded(m_root->Project()->OtherFilesExpanded());
}

QTreeWidgetItem *TfrmGenerate::addObjectNode(const KTVTablePtr &table)
{
    auto *node = newRow(ui->tlGenerate, nullptr);
    node->setText(colFile, table->TblName());
    node->setIcon(colFile, objectIcon(*table));
    node->setText(colRemark, objectRemark(*table));
    node->setForeground(colRemark, Qt::blue);
    node->setText(colId, kObjectId);
    addFileRows(node, table->OutputPages());
    addChartRows(node, *table);
    return node;
}

// Adds the chart page of each chart below the object's own pages. The rows of several charts share
// the id "rptchart", so the file name is what tells them apart later in chartOf.
void TfrmGenerate::addChartRows(QTreeWidgetItem *node, const KTVTable &table)
{
    const KTVChartsPtr charts = table.Charts();
    for (int i = 1; charts && i <= charts->Count(); ++i) {
        const KTVChartPtr chart = charts->Item(i);
        const KTVOtherFilesPtr pages = chart ? chart->OutputPages() : nullptr;
        if (!pages || !pages->ItemById(kChartPageId))
            continue;
        addFileRows(node, pages, true);
    }
}

// Finds the chart behind a row, or null when the row is not a chart page under an object. It goes
// back through the texts: the parent's name gives the table, and the chart whose page has the
// row's file name is the one. If two charts had the same file name, the first would be taken for
// both rows.
KTVChartPtr TfrmGenerate::chartOf(const QTreeWidgetItem *row) const
{
    const QTreeWidgetItem *node = row->parent();
    if (!node || node->text(colId) != kObjectId || row->text(colId) != kChartPageId)
        return nullptr;
    const KTVDatabasePtr database = m_root->Project()->Database();
    const KTVTablePtr table = database ? database->TableByName(node->text(colFile)) : nullptr;
    const KTVChartsPtr charts = table ? table->Charts() : nullptr;
    for (int i = 1; charts && i <= charts->Count(); ++i) {
        const KTVChartPtr chart = charts->Item(i);
        const KTVOtherFilesPtr pages = chart ? chart->OutputPages() : nullptr;
        const KTVOtherFilePtr page = pages ? pages->ItemById(kChartPageId) : nullptr;
        if (page && page->FileName() == row->text(colFile))
            return chart;
    }
    return nullptr;
}

KTVOtherFilePtr TfrmGenerate::pageOf(const QTreeWidgetItem *row,
                                     const KTVOtherFilesPtr &files) const
{
    // A chart row shows its chart's own page, which the object's pages do not hold.
    if (const KTVChartPtr chart = chartOf(row))
        return chart->OutputPages()->ItemById(kChartPageId);
    // Other rows are found by id within the given list. Null means the row has no page in the
    // model, which leaves its cells empty and keeps it out of the selection text.
    return files ? files->ItemById(row->text(colId)) : nullptr;
}

QTreeWidgetItem *TfrmGenerate::addOtherFilesNode()
{
    auto *node = newRow(ui->tlGenerate, nullptr);
    node->setText(colFile, tr("Other files"));
    node->setIcon(colFile, groupIcon(QStringLiteral("file"), {}));
    node->setText(
        colRemark,
        tr("Includes all required folders and files other than above table-specific pages."));
    node->setForeground(colRemark, Qt::blue);
    node->setText(colId, kOtherId);
    addFileRows(node, m_root->Project()->OtherFiles());
    return node;
}

// Adds one row per file, and chartPages chooses which half of the list is taken: false skips the
// file with the id "rptchart", true takes just that one. A null list adds nothing.
void TfrmGenerate::addFileRows(QTreeWidgetItem *parent, const KTVOtherFilesPtr &files,
                               bool chartPages)
{
    if (!files)
        return;
    for (int i = 1; i <= files->Count(); ++i) {
        const KTVOtherFilePtr file = files->Item(i);
        // The chart page belongs to the charts: it shows under the object once per chart.
        if (!file || (file->Id() == kChartPageId) != chartPages)
            continue;
        auto *row = newRow(nullptr, parent);
        row->setText(colFile, file->FileName());
        row->setIcon(colFile,
                     groupIcon(Generation::fileIconGroup(file->FileName()), file->FileName()));
        row->setText(colRemark, file->Remark());
        row->setForeground(colRemark, Qt::blue);
        row->setText(colId, file->Id());
    }
}

// ---- check cells

Generation::TCheckCell TfrmGenerate::cell(const QTreeWidgetItem *row, int column) const
{
    // A cell that was never set has no stored value and counts as None.
    const QVariant value = row->data(column, kCellRole);
    return value.isValid() ? TCheckCell(value.toInt()) : TCheckCell::None;
}

// Keeps the stored value and the painted state together, so cells should be changed through here.
// None clears the check state, which removes the box from the cell altogether.
void TfrmGenerate::setCell(QTreeWidgetItem *row, int column, TCheckCell value)
{
    row->setData(column, kCellRole, int(value));
    switch (value) {
    case TCheckCell::None:
        row->setData(column, Qt::CheckStateRole, QVariant());
        break;
    case TCheckCell::Checked:
        row->setData(column, Qt::CheckStateRole, Qt::Checked);
        break;
    case TCheckCell::Unchecked:
        row->setData(column, Qt::CheckStateRole, Qt::Unchecked);
        break;
    case TCheckCell::Grey:
        row->setData(column, Qt::CheckStateRole, Qt::PartiallyChecked);
        break;
    }
}

// Gives the list that a top-level node's rows belong to. An object is looked up by the name shown
// in the first column, so that text must stay the table's name and not be decorated. Null when the
// table is not found.
KTVOtherFilesPtr TfrmGenerate::filesOf(const QTreeWidgetItem *node) const
{
    if (node->text(colId) == kOtherId)
        return m_root->Project()->OtherFiles();
    const KTVDatabasePtr database = m_root->Project()->Database();
    const KTVTablePtr table = database ? database->TableByName(node->text(colFile)) : nullptr;
    return table ? table->OutputPages() : nullptr;
}

// Loads the cells from the model without touching the rows, so it can run again after Reset. The
// rows of a node are filled before its own state, which is worked out from them.
void TfrmGenerate::FillCheckBoxes()
{
    QTreeWidget *tree = ui->tlGenerate;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = tree->topLevelItem(i);
        const KTVOtherFilesPtr files = filesOf(node);
        for (int j = 0; j < node->childCount(); ++j)
            fillRow(node->child(j), files);
        updateParentState(node);
    }
}

void TfrmGenerate::fillRow(QTreeWidgetItem *row, const KTVOtherFilesPtr &files)
{
    const KTVOtherFilePtr file = pageOf(row, files);
    if (!file) {
        setCell(row, colOutput, TCheckCell::None);
        setCell(row, colNoHeaderFooter, TCheckCell::None);
        return;
    }
    setCell(row, colOutput, file->Output() ? TCheckCell::Checked : TCheckCell::Unchecked);
    // A page without this option gets an empty cell rather than an unchecked one, so clicks and
    // column commands pass it by and it does not count in the node's state.
    if (file->HasNoHeaderFooter())
        setCell(row, colNoHeaderFooter,
                file->NoHeaderFooter() ? TCheckCell::Checked : TCheckCell::Unchecked);
    else
        setCell(row, colNoHeaderFooter, TCheckCell::None);
}

// Works out both columns of a node from its rows. For a node whose rows have no header/footer
// option the second cell comes out Unchecked, so a node's cells are not None after this.
void TfrmGenerate::updateParentState(QTreeWidgetItem *node)
{
    for (const int column : {int(colOutput), int(colNoHeaderFooter)}) {
        QList<TCheckCell> children;
        for (int j = 0; j < node->childCount(); ++j)
            children << cell(node->child(j), column);
        setCell(node, column, Generation::parentState(children, column == colOutput));
    }
}

void TfrmGenerate::tlGenerateClick(QTreeWidgetItem *row, int column)
{
    if (column != colOutput && column != colNoHeaderFooter)
        return;
    // The tree's current row, when there is one, takes the place of the row passed in.
    QTreeWidgetItem *focused = ui->tlGenerate->currentItem();
    if (focused)
        row = focused;
    // An empty cell of a file row cannot be switched on. Nodes are let through, as their cell
    // stands for their rows.
    if (!row || (row->parent() && cell(row, column) == TCheckCell::None))
        return;
    // Example: a node with two of three pages checked is Grey. The click makes it Checked and the
    // loop below checks the third page; another click clears the three. Rows with an empty cell
    // keep it.
    const TCheckCell value = Generation::toggled(cell(row, column));
    setCell(row, column, value);
    for (int j = 0; j < row->childCount(); ++j) {
        if (cell(row->child(j), column) != TCheckCell::None)
            setCell(row->child(j), column, value);
    }
    // A click on a file row changes its node's state. A click on a node works its state out again
    // from its rows, so a node whose rows have no filled cell in this column falls back to
    // Unchecked.
    updateParentState(row->parent() ? row->parent() : row);
}

// Sets one column for the whole tree, collapsed nodes included, and skips empty cells. The node's
// state is then taken from its rows, so a node without filled rows stays Unchecked even when the
// column is switched on.
void TfrmGenerate::setColumn(int column, bool on)
{
    const TCheckCell value = on ? TCheckCell::Checked : TCheckCell::Unchecked;
    QTreeWidget *tree = ui->tlGenerate;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = tree->topLevelItem(i);
        if (cell(node, column) != TCheckCell::None)
            setCell(node, column, value);
        for (int j = 0; j < node->childCount(); ++j) {
            if (cell(node->child(j), column) != TCheckCell::None)
                setCell(node->child(j), column, value);
        }
        updateParentState(node);
    }
}

// ---- toolbar

void TfrmGenerate::dxBarBtnExpandAllClick()
{
    ui->tlGenerate->expandAll();
}

void TfrmGenerate::dxBarBtnCollapseAllClick()
{
    ui->tlGenerate->collapseAll();
}

// Moves to the first row, from the top and with file rows included, whose name starts with the
// text, ignoring case. Clearing the box goes to the first row, since each name starts with an
// empty text. With no match the current row stays. Scrolling to a file row also opens its
// collapsed node.
void TfrmGenerate::edSearchChange(const QString &text)
{
    for (QTreeWidgetItemIterator it(ui->tlGenerate); *it; ++it) {
        if ((*it)->text(colFile).startsWith(text, Qt::CaseInsensitive)) {
            ui->tlGenerate->setCurrentItem(*it);
            ui->tlGenerate->scrollToItem(*it);
            return;
        }
    }
}

void TfrmGenerate::dxBarBtnResetClick()
{
    {
        // The inner block ends before the message box below, so the wait cursor and the bookmark
        // are put back before the user has to answer it.
        TWaitCursor cursor;
        m_mainForm.SetBookmark();
        const auto restore = qScopeGuard([this] { m_mainForm.GotoBookmark(); });
        // The selections of the objects, their charts and the project are changed first, because
        // UpdateOutputPages runs on the model as these calls leave it.
        for (const KTVTablePtr &table : listedObjects()) {
            table->SetOutputSelection(QString());
            const KTVChartsPtr charts = table->Charts();
            for (int i = 1; charts && i <= charts->Count(); ++i)
                charts->Item(i)->SetOutputSelection(QString());
        }
        m_root->Project()->SetOtherFilesSelection(QString());
        m_root->UpdateOutputPages();
    }
    // The rows stay as they were built; just their cells are read again, through the ids and file
    // names they carry.
    FillCheckBoxes();
    const QString error = m_root->Project()->LastError().trimmed();
    if (!error.isEmpty())
        showErrorBox(error);
}

// ---- closing

void TfrmGenerate::done(int result)
{
    // Reached when the dialog is closed by other means before the queued close has run; nothing is
    // written back then either.
    if (m_openFailed) {
        QDialog::done(QDialog::Rejected);
        return;
    }
    bool close = true;
    try {
        // FormClose may refuse, in which case QDialog::done is not called and the dialog stays
        // open. After an exception, close is still true, so the dialog goes away as rejected and
        // Execute throws the error.
        close = FormClose(result == QDialog::Accepted);
    } catch (...) {
        m_failure = std::current_exception();
        result = QDialog::Rejected;
    }
    if (close)
        QDialog::done(result);
}

// Decides whether the dialog may close. The write-back comes first and does not depend on the
// button, so Cancel stores the choices too, and after a refusal the model already holds what the
// tree shows. The two checks apply to OK alone.
bool TfrmGenerate::FormClose(bool withOk)
{
    writeBack();
    if (withOk && !anyOutput()) {
        showErrorBox(tr("No file is selected."));
        return false;
    }
    if (withOk && !confirmNoTables())
        return false;
    // Reached just when the closing goes ahead, so a refused OK does not store the window's place.
    storePlacement();
    return true;
}

// Copies the tree into the model: flags and selection text for each node, and whether the node is
// open, so the next dialog can show it the same way. An object no longer found under its name is
// passed over.
void TfrmGenerate::writeBack()
{
    TWaitCursor cursor;
    m_mainForm.SetBookmark();
    const auto restore = qScopeGuard([this] { m_mainForm.GotoBookmark(); });
    const KTVProjectPtr project = m_root->Project();
    const KTVDatabasePtr database = project->Database();
    QTreeWidget *tree = ui->tlGenerate;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = tree->topLevelItem(i);
        if (node->text(colId) == kOtherId) {
            project->SetOtherFilesSelection(writeRows(node, project->OtherFiles()));
            project->SetOtherFilesExpanded(node->isExpanded());
            continue;
        }
        const KTVTablePtr table = database ? database->TableByName(node->text(colFile)) : nullptr;
        if (!table)
            continue;
        table->SetOutputSelection(writeRows(node, table->OutputPages()));
        table->SetGenerateExpanded(node->isExpanded());
    }
}

// Puts each row's cells into its page or file and gives the selection text of the rows.
QString TfrmGenerate::writeRows(const QTreeWidgetItem *node, const KTVOtherFilesPtr &files)
{
    // Takes the object's or project's own entries; chart pages go elsewhere. Two pages with the
    // ids "list" and "edit", the first for output and the second with both boxes checked, give
    // "list=1,edit=3".
    QStringList entries;
    for (int j = 0; j < node->childCount(); ++j) {
        const QTreeWidgetItem *row = node->child(j);
        const KTVOtherFilePtr file = pageOf(row, files);
        if (!file)
            continue;
        const bool output = cell(row, colOutput) == TCheckCell::Checked;
        // An empty cell is not Checked, so a page without the option gets false here and its code
        // stays at 0 or 1.
        const bool noHeaderFooter = cell(row, colNoHeaderFooter) == TCheckCell::Checked;
        file->SetOutput(output);
        file->SetNoHeaderFooter(noHeaderFooter);
        const QString entry = file->Id() + QLatin1Char('=') +
                              QString::number(Generation::selectionCode(output, noHeaderFooter));
        // A chart keeps its page's choice itself; the object's list has its own pages only.
        if (const KTVChartPtr chart = chartOf(row))
            chart->SetOutputSelection(entry);
        else
            entries << entry;
    }
    return entries.join(QLatin1Char(','));
}

// True as soon as one Output cell is Checked. Nodes are visited too, but this does not change the
// answer: a node is Checked just when its filled rows are, and for a Grey node one of its rows is
// found.
bool TfrmGenerate::anyOutput() const
{
    for (QTreeWidgetItemIterator it(ui->tlGenerate); *it; ++it) {
        if (cell(*it, colOutput) == TCheckCell::Checked)
            return true;
    }
    return false;
}

// Looks through the whole database, not the tree's list. It is false without a database, so a
// project with other files alone leads to the warning.
bool TfrmGenerate::hasTableGen() const
{
    const KTVDatabasePtr database = m_root->Project()->Database();
    for (int i = 1; database && i <= database->ObjectCount(); ++i) {
        const KTVTablePtr table = database->ObjectByIndex(i);
        if (table && table->TblGen())
            return true;
    }
    return false;
}

// Gives true when closing may go on. The question is asked just when no object has TblGen and the
// message is still switched on.
bool TfrmGenerate::confirmNoTables()
{
    if (hasTableGen() || !ShowAgain::isOn(kNoTablesMessage))
        return true;
    const std::optional<int> answer =
        ShowAgain::showAgainDialog(kNoTablesMessage, mtWarning, kNoTablesText, mbYes | mbNo);
    // No answer counts as consent, as when the message is switched off; an answer other than Yes
    // keeps the dialog open.
    return !answer || *answer == mrYes;
}

// Must use the same store, key and least size as the restore in the constructor, or the saved
// place would not be found again.
void TfrmGenerate::storePlacement()
{
    TWindowPlacement(TSettingsStore::program(), PlacementKey(), kLeastSize).save(*this);
}
