#include "app/MainFormDocks.h"

#include "app/MainForm.h"
#include "platform/PropertyGrid.h"

#include <QDockWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace App {

namespace {

constexpr const char *kFirstLayout = "varnistoFirstLayout";
constexpr const char *kTabCaptionsWatched = "varnistoTabCaptionsWatched";
constexpr const char *kWindowGrowthWatched = "varnistoWindowGrowthWatched";
// What a property grid's value cell needs beside its captions: a date format or a page name.
constexpr int kValueColumnWidth = 180;
// A dock of the first layout keeps at least this: a tree's names, a grid's captions.
constexpr int kLeastDockWidth = 200;

int frameAround(const QAbstractScrollArea &view)
{
    return 2 * view.frameWidth() + view.verticalScrollBar()->sizeHint().width() + 16;
}

void widen(TMainForm &form, QDockWidget *dock, int wanted)
{
    if (!dock || !dock->isVisible())
        return;
    wanted = std::min(wanted, form.width() / 3);
    // The central pages ask for more than a small window has, and the window takes what a
    // resize asks from its docks: without a least width of its own the tree kept 60 pixels.
    dock->setMinimumWidth(std::min(wanted, kLeastDockWidth));
    if (dock->width() < wanted)
        form.resizeDocks({dock}, {wanted}, Qt::Horizontal);
}

// The widest node of the tree's first levels (the database, its categories and their objects)
// with its indentation and icon.
int widestNode(const QTreeWidget &tree, const QTreeWidgetItem *node, int depth)
{
    int widest = 0;
    if (depth > 0) {
        const QFontMetrics metrics(node->font(0));
        const int icon = tree.iconSize().isValid()
                             ? tree.iconSize().width()
                             : tree.style()->pixelMetric(QStyle::PM_SmallIconSize);
        // An object's check box stands before its icon.
        const int check =
            node->data(0, Qt::CheckStateRole).isValid()
                ? tree.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &tree) +
                      tree.style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, &tree)
                : 0;
        widest = depth * tree.indentation() + check + icon + 8 +
                 metrics.horizontalAdvance(node->text(0));
    }
    if (depth < 3)
        for (int i = 0; i < node->childCount(); ++i)
            widest = std::max(widest, widestNode(tree, node->child(i), depth + 1));
    return widest;
}

int treeWidth(QTreeWidget &tree)
{
    return widestNode(tree, tree.invisibleRootItem(), 0) + frameAround(tree);
}

int gridWidth(TPropertyGrid &grid)
{
    grid.resizeColumnToContents(0);
    return std::max(grid.captionWidth(), grid.header()->sectionSize(0)) + kValueColumnWidth +
           frameAround(grid);
}

// The window's shown dock tab bar that holds the dock; null when the dock is not tabified.
QTabBar *tabBarOf(TMainForm &form, const QDockWidget *dock)
{
    for (QTabBar *tabs : form.findChildren<QTabBar *>(Qt::FindDirectChildrenOnly)) {
        for (int i = 0; dock && tabs->isVisible() && i < tabs->count(); ++i)
            if (tabs->tabText(i) == dock->windowTitle())
                return tabs;
    }
    return nullptr;
}

// The length of all the bar's tabs side by side.
int tabsLength(const QTabBar &tabs)
{
    int all = 0;
    for (int i = 0; i < tabs.count(); ++i) {
        const QRect tab = tabs.tabRect(i);
        all += tabs.shape() == QTabBar::RoundedEast || tabs.shape() == QTabBar::RoundedWest
                   ? tab.height()
                   : tab.width();
    }
    return all;
}

// A bar narrower than its tabs scrolls them, and the user reads "ble-specific Options": the
// option panels' tabs then run down the side of the panels, where their captions show whole.
void keepTabCaptionsWhole(TMainForm &form)
{
    QTabBar *tabs = tabBarOf(form, form.findChild<QDockWidget *>(QStringLiteral("dpTableOptions")));
    if (tabs && tabs->width() < tabsLength(*tabs) &&
        form.tabPosition(Qt::RightDockWidgetArea) != QTabWidget::East)
        form.setTabPosition(Qt::RightDockWidgetArea, QTabWidget::East);
}

// Runs `act` on the window once the event loop is back, after each resize of `watched` (with
// `growthOnly`, each that widens it).
class TResizeWatch : public QObject
{
public:
    TResizeWatch(TMainForm &form, QWidget &watched, bool growthOnly, void (*act)(TMainForm &))
        : QObject(&watched), m_form(form), m_growthOnly(growthOnly), m_act(act)
    {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize && answers(*event))
            QTimer::singleShot(0, &m_form, [form = &m_form, act = m_act] { act(*form); });
        return QObject::eventFilter(watched, event);
    }

private:
    bool answers(const QEvent &event) const
    {
        const auto &resize = static_cast<const QResizeEvent &>(event);
        return !m_growthOnly ||
               (resize.oldSize().isValid() && resize.size().width() > resize.oldSize().width());
    }

    TMainForm &m_form;
    bool m_growthOnly;
    void (*m_act)(TMainForm &);
};

// Each dock of the first layout as wide as its content asks, as far as the window allows.
void fitDocksNow(TMainForm &form)
{
    if (form.tvTables)
        widen(form, form.dpDatabase, treeWidth(*form.tvTables));
    int options = 0;
    for (const char *name : {"vgTable", "vgTableOptions"})
        if (auto *grid = form.findChild<TPropertyGrid *>(QString::fromLatin1(name)))
            options = std::max(options, gridWidth(*grid));
    // The two option panels share their place: the one in front is resized, to hold the
    // grid and the captions of the tabs above it.
    for (const char *name : {"dpTableOptions", "dpTableSpecificOptions"}) {
        QDockWidget *dock = form.findChild<QDockWidget *>(QString::fromLatin1(name));
        const QTabBar *tabs = tabBarOf(form, dock);
        widen(form, dock, std::max(options, tabs ? tabsLength(*tabs) : 0));
    }
    // The central pages may leave the panels less than they asked for.
    QTimer::singleShot(0, &form, [&form] { keepTabCaptionsWhole(form); });
}

// The first window is smaller than the screen, and the central pages leave its docks only
// their least width; a window manager maximises it afterwards, and the window gives all it
// gained to the central pages. Each time the window grows, the docks get what they asked for.
void watchWindowGrowth(TMainForm &form)
{
    if (form.property(kWindowGrowthWatched).toBool())
        return;
    form.setProperty(kWindowGrowthWatched, true);
    new TResizeWatch(form, form, true, fitDocksNow);
}

// The panels' bar takes its width only when the window lays its docks out, which on a busy
// machine comes after the first fitting: each resize of the panel looks at the bar again.
void watchTabCaptions(TMainForm &form)
{
    auto *panel = form.findChild<QDockWidget *>(QStringLiteral("dpTableOptions"));
    if (!panel || panel->property(kTabCaptionsWatched).toBool())
        return;
    panel->setProperty(kTabCaptionsWatched, true);
    new TResizeWatch(form, *panel, false, keepTabCaptionsWhole);
}

} // namespace

void markFirstLayout(TMainForm &form)
{
    form.setProperty(kFirstLayout, true);
}

void fitDocksToContent(TMainForm &form)
{
    if (!form.property(kFirstLayout).toBool())
        return;
    watchTabCaptions(form);
    watchWindowGrowth(form);
    // The main window lays its docks out once its own geometry is settled: a resize asked
    // before that is lost.
    QTimer::singleShot(0, &form, [&form] { fitDocksNow(form); });
}

} // namespace App
