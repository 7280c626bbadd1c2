/*
 * Builds the main window's frame and passes its events on to the handlers. The constructor makes
 * the pages, docks, status bar, timers and commands first, then installs an application-wide key
 * filter and last runs FormCreate, so the start-up steps find the frame's controls in place. Timer
 * ticks, the first show, closing and shortcut keys run their handlers through guard(), which turns
 * an exception into an error box. Timers and actions are looked up by objectName, status panels by
 * their index in three parallel lists.
 */
#include "app/MainForm.h"

#include "app/MainFormCharsets.h"
#include "app/MainFormWorker.h"
#include "ui/ThemeIcons.h"
#include "ui/qvMessageBoxDlg.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm"));
    buildFrame();
    // Key events go to the focused child widget, not to the window, so the filter sits on the
    // application to see them first.
    qApp->installEventFilter(this);
    FormCreate();
}

TMainForm::~TMainForm()
{
    // The filter goes first, so no key reaches FormShortCut during the teardown. FormDestroy still
    // finds the child widgets, which Qt deletes only after this body.
    qApp->removeEventFilter(this);
    FormDestroy();
}

void TMainForm::buildFrame()
{
    // The pages come first: buildPages() creates controls, such as the charset list, that later
    // steps and the subsystems reach through member pointers which are null until then.
    buildPages();
    buildDocks();
    buildStatusBar();
    buildTimers();
    buildActions();
    buildMenus();
    buildToolbars();
    connectOwnCommands();
    connectLifecycleCommands();
    buildRelationshipsPanel();
    buildCharsetDropDown();
}

// The page comes back without a layout; the caller or a subsystem gives it one. Its objectName is
// what identifies it, since the caption is translated.
QWidget *TMainForm::addTab(QTabWidget *pages, const QString &objectName, const QString &caption)
{
    auto *page = new QWidget(pages);
    page->setObjectName(objectName);
    pages->addTab(page, caption);
    return page;
}

void TMainForm::buildPages()
{
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsGrids = addTab(pcMain, QStringLiteral("tsGrids"), tr("Grids"));
    tsSettings = addTab(pcMain, QStringLiteral("tsSettings"), tr("Settings"));
    setCentralWidget(pcMain);

    PageControl1 = new QTabWidget(tsGrids);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabTables = addTab(PageControl1, QStringLiteral("TabTables"), tr("Table Setup"));
    TabFields = addTab(PageControl1, QStringLiteral("TabFields"), tr("Field Setup"));
    TabEvents = addTab(PageControl1, QStringLiteral("TabEvents"),
                       tr("Code (Server Events, Client Scripts and Custom Templates)"));
    // The position is asked for rather than written as a number, so the tooltip stays with this
    // tab when tabs are added before it.
    PageControl1->setTabToolTip(PageControl1->indexOf(TabEvents),
                                tr("Server Events, Client Scripts and Custom Templates"));
    TabCharts = addTab(PageControl1, QStringLiteral("TabCharts"), tr("Charts"));
    TabUnsupFields =
        addTab(PageControl1, QStringLiteral("TabUnsupFields"), tr("Unsupported Fields"));
    (new QVBoxLayout(tsGrids))->addWidget(PageControl1);

    splFieldSetup = new QSplitter(Qt::Vertical, TabFields);
    splFieldSetup->setObjectName(QStringLiteral("splFieldSetup"));
    (new QVBoxLayout(TabFields))->addWidget(splFieldSetup);

    PageControl2 = new QTabWidget(tsSettings);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    TabDatabase = addTab(PageControl2, QStringLiteral("TabDatabase"), tr("Database"));
    TabASP = addTab(PageControl2, QStringLiteral("TabASP"), tr("PHP"));
    TabHTML = addTab(PageControl2, QStringLiteral("TabHTML"), tr("HTML"));
    TabSecurity = addTab(PageControl2, QStringLiteral("TabSecurity"), tr("Security"));
    TabGenerate = addTab(PageControl2, QStringLiteral("TabGenerate"), tr("Generate"));
    tsInvisible = addTab(PageControl2, QStringLiteral("tsInvisible"), QString());
    (new QVBoxLayout(tsSettings))->addWidget(PageControl2);
    // These two run only now because the Generate and Security pages they build on have just been
    // created.
    buildGenerateTab();
    buildSecurityPage();

    auto *databaseLayout = new QVBoxLayout(TabDatabase);
    cbDbType = new QComboBox(TabDatabase);
    cbDbType->setObjectName(QStringLiteral("cbDbType"));
    databaseLayout->addWidget(cbDbType);
    databaseLayout->addStretch();

    pcOptions = new QTabWidget(TabASP);
    pcOptions->setObjectName(QStringLiteral("pcOptions"));
    TabASPGeneralOptions =
        addTab(pcOptions, QStringLiteral("TabASPGeneralOptions"), tr("General Options"));
    addTab(pcOptions, QStringLiteral("TabASPListOptions"), tr("Page Options (Global)"));
    addTab(pcOptions, QStringLiteral("TabEmailSettings"), tr("Email Settings"));
    (new QVBoxLayout(TabASP))->addWidget(pcOptions);

    pcHTML = new QTabWidget(TabHTML);
    pcHTML->setObjectName(QStringLiteral("pcHTML"));
    TabHTMLGeneral = addTab(pcHTML, QStringLiteral("TabHTMLGeneral"), tr("General"));
    QWidget *theme = addTab(pcHTML, QStringLiteral("TabTheme"), tr("Theme"));
    addTab(pcHTML, QStringLiteral("TabStyles"), tr("Styles"));
    (new QVBoxLayout(TabHTML))->addWidget(pcHTML);

    auto *htmlLayout = new QVBoxLayout(TabHTMLGeneral);
    cbCharSet = new QLineEdit(QStringLiteral("utf-8"), TabHTMLGeneral);
    cbCharSet->setObjectName(QStringLiteral("cbCharSet"));
    htmlLayout->addWidget(cbCharSet);
    htmlLayout->addStretch();

    splHTML = new QSplitter(Qt::Horizontal, theme);
    splHTML->setObjectName(QStringLiteral("splHTML"));
    // A QSplitter takes a child widget created with it as parent as a pane, so no addWidget() call
    // is needed.
    plWB = new QWidget(splHTML);
    plWB->setObjectName(QStringLiteral("plWB"));
    (new QVBoxLayout(theme))->addWidget(splHTML);

    m_charsetList = new TCharsetDropDown(tsInvisible);
    (new QVBoxLayout(tsInvisible))->addWidget(m_charsetList);
}

QDockWidget *TMainForm::addDock(const QString &objectName, const QString &title,
                                Qt::DockWidgetArea area)
{
    auto *dock = new QDockWidget(title, this);
    // QMainWindow's saveState() and restoreState() recognise a dock by its objectName, so renaming
    // one loses its place in saved layouts.
    dock->setObjectName(objectName);
    auto *content = new QWidget(dock);
    // The inner widget's name is derived from the dock's: dpEditTag holds dpEditTagContainer.
    content->setObjectName(objectName + QStringLiteral("Container"));
    dock->setWidget(content);
    addDockWidget(area, dock);
    return dock;
}

void TMainForm::buildDocks()
{
    dpDatabase = addDock(QStringLiteral("dpDatabase"), tr("Database"), Qt::LeftDockWidgetArea);
    auto *treeLayout = new QVBoxLayout(dpDatabase->widget());
    treeLayout->setContentsMargins(2, 2, 2, 2);
    edSearchTreeView = new QLineEdit(dpDatabase->widget());
    edSearchTreeView->setObjectName(QStringLiteral("edSearchTreeView"));
    edSearchTreeView->setPlaceholderText(tr("Search"));
    Ui::clearButtonOnFirstText(*edSearchTreeView);
    tvTables = new QTreeWidget(dpDatabase->widget());
    tvTables->setObjectName(QStringLiteral("tvTables"));
    tvTables->setHeaderHidden(true);
    // Every node is one line with its image (and an object's check box): the tree takes the
    // first row's height for all, instead of measuring each of its many thousand nodes.
    tvTables->setUniformRowHeights(true);
    treeLayout->addWidget(edSearchTreeView);
    treeLayout->addWidget(tvTables);

    QDockWidget *relationships =
        addDock(QStringLiteral("dpRelationships"), tr("Relationships"), Qt::BottomDockWidgetArea);
    QDockWidget *tableOptions =
        addDock(QStringLiteral("dpTableOptions"), tr("Table Options"), Qt::RightDockWidgetArea);
    QDockWidget *specific = addDock(QStringLiteral("dpTableSpecificOptions"),
                                    tr("Table-specific Options"), Qt::RightDockWidgetArea);
    QDockWidget *editTag =
        addDock(QStringLiteral("dpEditTag"), tr("Edit Tag"), Qt::RightDockWidgetArea);
    QDockWidget *viewTag =
        addDock(QStringLiteral("dpViewTag"), tr("View Tag"), Qt::RightDockWidgetArea);
    QDockWidget *lookup =
        addDock(QStringLiteral("dpLookupTable"), tr("Lookup Table"), Qt::RightDockWidgetArea);
    QDockWidget *userValues =
        addDock(QStringLiteral("dpUserValues"), tr("User Values"), Qt::RightDockWidgetArea);
    // Each dock is tabbed onto the one before it, which puts all six right-hand docks into one tab
    // group in this order. The Relationships dock stays by itself at the bottom.
    tabifyDockWidget(tableOptions, specific);
    tabifyDockWidget(specific, editTag);
    tabifyDockWidget(editTag, viewTag);
    tabifyDockWidget(viewTag, lookup);
    tabifyDockWidget(lookup, userValues);
    Q_UNUSED(relationships);
}

void TMainForm::buildStatusBar()
{
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(bar);
    for (int index = 0; index < 5; ++index) {
        auto *panel = new QWidget(bar);
        panel->setObjectName(QStringLiteral("StatusBarPanel%1").arg(index));
        auto *layout = new QHBoxLayout(panel);
        layout->setContentsMargins(4, 0, 4, 0);
        auto *icon = new QLabel(panel);
        auto *text = new QLabel(panel);
        layout->addWidget(icon);
        layout->addWidget(text, 1);
        icon->hide();
        // The three lists grow together, so one index addresses a panel, its icon and its text.
        // Code that checks an index against one list relies on this for the others.
        m_panels << panel;
        m_panelIcons << icon;
        m_panelTexts << text;
        // Only the last panel has a stretch factor, so it takes the width the other four leave.
        bar->addWidget(panel, index == 4 ? 1 : 0);
    }
    m_panels.at(0)->hide();
}

// An index outside 0 to 4 is ignored. A null icon clears and hides the picture but leaves the text
// shown.
void TMainForm::SetStatusPanel(int index, const QString &text, const QIcon &icon)
{
    if (index < 0 || index >= m_panels.size())
        return;
    m_panelTexts.at(index)->setText(text);
    // A label lays the status bar out again on every new pixmap, and the window's layouts after
    // it, also for the picture it shows already (each selection in the object tree sets them
    // all): the same picture is left in place.
    QLabel *picture = m_panelIcons.at(index);
    const QPixmap pixmap = icon.isNull() ? QPixmap() : icon.pixmap(16, 16);
    // A null pixmap has cache key 0, so a panel that had no picture and gets none is left alone as
    // well.
    if (picture->pixmap().cacheKey() != pixmap.cacheKey())
        picture->setPixmap(pixmap);
    picture->setVisible(!icon.isNull());
}

QString TMainForm::StatusPanelText(int index) const
{
    return index >= 0 && index < m_panelTexts.size() ? m_panelTexts.at(index)->text() : QString();
}

bool TMainForm::StatusPanelVisible(int index) const
{
    // isHidden() reads the panel's own flag; isVisible() would also be false for every panel while
    // the window itself is not shown.
    return index >= 0 && index < m_panels.size() && !m_panels.at(index)->isHidden();
}

void TMainForm::SetStatusPanelVisible(int index, bool visible)
{
    if (index >= 0 && index < m_panels.size())
        m_panels.at(index)->setVisible(visible);
}

void TMainForm::buildTimers()
{
    // Makes a timer that is set up but not started, and files it under its objectName for timer().
    // Intervals are in milliseconds, so FetchTimer's 180 * 1000 is three minutes.
    const auto make = [this](const char *name, int interval, void (TMainForm::*handler)()) {
        auto *timer = new QTimer(this);
        timer->setObjectName(QString::fromLatin1(name));
        timer->setInterval(interval);
        // The handler is captured by value because it is a parameter of make, gone long before the
        // first tick.
        connect(timer, &QTimer::timeout, this,
                [this, handler] { guard([=, this] { (this->*handler)(); }); });
        m_timers.insert(timer->objectName(), timer);
    };
    make("FetchTimer", 180 * 1000, &TMainForm::FetchTimerTimer);
    make("Timer1", 5000, &TMainForm::Timer1Timer);
    make("Timer2", 50, &TMainForm::Timer2Timer);
    make("Timer3", 250, &TMainForm::Timer3Timer);
    make("Timer4", 500, &TMainForm::Timer4Timer);
    make("Timer5", 250, &TMainForm::Timer5Timer);
    make("SearchTreeViewTimer", 250, &TMainForm::SearchTreeViewTimerTimer);
}

QTimer *TMainForm::timer(const QString &objectName) const
{
    // An unknown name gives null, the default value of a pointer in the hash.
    return m_timers.value(objectName);
}

QAction *TMainForm::action(const QString &objectName) const
{
    return m_actions.value(objectName);
}

// Runs the body at once, on the caller's stack, so lambdas may capture locals by reference. After
// an exception, results the body had not yet assigned keep their earlier values; callers therefore
// start them with the cautious answer, as closeEvent does with false.
void TMainForm::guard(const std::function<void()> &body)
{
    try {
        body();
    } catch (const KTVError &error) {
        showError(error.message());
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    }
}

void TMainForm::showError(const QString &text)
{
    // A box of its own for each error, so this does not depend on m_messageBox, which starts as
    // null.
    TqvMessageBoxDlg box;
    box.MessageDlg(text, mtError, mbOK, 0);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    // Set before FormShow runs, so a show event arriving during it, or after the window was hidden
    // and shown again, does not start it a second time.
    m_shownOnce = true;
    guard([this] { FormShow(); });
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Stays false when CloseProj throws, so an error while closing the project keeps the window
    // open.
    bool close = false;
    guard([&] { close = CloseProj(true); });
    if (!close) {
        event->ignore();
        return;
    }
    // Saved only once the close is certain; a refused close leaves the stored layout untouched.
    saveLayout();
    m_layoutSaved = true;
    event->accept();
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::FormResize()
{
    // Qt's layouts realign the pages on every resize; an explicit realignment of
    // the active page and the repaint of the Export group are not needed.
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees every event of the application's objects, so all but the two key types are
    // passed on at once.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // Keys pressed in another window, such as a dialog, are left to that window.
    if (!widget || widget->window() != this)
        return QMainWindow::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (event->type() == QEvent::KeyPress) {
        // The key press that follows a shortcut handled below is not the widget's any more.
        if (m_handledKey != 0 && key->key() == m_handledKey) {
            // Cleared on first use, so only one press is swallowed and the same key works normally
            // afterwards.
            m_handledKey = 0;
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    bool handled = false;
    // Qt sends ShortcutOverride before it looks for a matching menu shortcut, which lets
    // FormShortCut act first. If it throws, handled stays false and the key takes its usual way.
    guard([&] { handled = FormShortCut(key->key(), key->modifiers()); });
    if (!handled)
        return QMainWindow::eventFilter(watched, event);
    // Accepting the override stops the menu shortcut, but Qt then delivers the key as an ordinary
    // KeyPress. Remembering it lets the branch above swallow that press: F3 handled here does not
    // reach the focused editor as well.
    m_handledKey = key->key();
    event->accept();
    return true;
}
