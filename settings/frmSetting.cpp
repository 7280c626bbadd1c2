/*
 * Turns a settings definition, language files, field nodes or a JSON object into rows of a
 * property grid, and adds registry packages by name. The loaders build TSheetRow values and pass
 * them through addSheetRow, which fills the grid and keeps the definition in m_rows under the same
 * name, so texts and images are read back from the grid, tags, editors and categories from m_rows.
 * The creator sets the title, ProjectFile and package mode before loading, because the loading and
 * closing steps read them. Registry requests are asynchronous: registryReplied finishes what the
 * timer or the button began, with m_focusedPackageRow telling it which row awaits a version.
 */
#include "settings/frmSetting.h"
#include "model/KTV.h"

#include "ui/qvMessageBoxDlg.h"
#include "platform/OrderedJson.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/PackageRegistry.h"
#include "platform/DrawingHold.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDomElement>
#include <QDomNodeList>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>

using Settings::TSheetEditor;
using Settings::TSheetRow;

namespace {

// Section of the program's store in which registryAddress looks for the registry's address.
const QString kGeneral = QStringLiteral("Settings\\General");

// Images of the sheet: 0 unticked, 1 ticked (drawn as the style's check boxes), 3 field,
// 4 table, 5 language.
QIcon sheetImage(int image)
{
    QStyle *style = QApplication::style();
    if (image == 0 || image == 1) {
        QPixmap pixmap(16, 16);
        // A new QPixmap has undefined pixels, and the style paints only the indicator, so the rest
        // must be made transparent first.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        QStyleOptionButton option;
        option.rect = QRect(0, 0, 16, 16);
        option.state = QStyle::State_Enabled | (image ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter);
        return QIcon(pixmap);
    }
    if (image == 3)
        return style->standardIcon(QStyle::SP_FileIcon);
    if (image == 4)
        return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    if (image == 5)
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    // An unlisted number gives a null icon, which captionWidth counts as no width.
    return {};
}

// Translates a sheet row into the grid's own row type. The value stays a text whatever the editor,
// so checks and numbers travel as text too.
TPropertyRow gridRow(const TSheetRow &row)
{
    TPropertyRow grid;
    grid.name = row.name;
    grid.caption = row.caption;
    grid.value = row.value;
    grid.readOnly = row.readOnly;
    grid.masked = row.masked;
    grid.clearKey = true;
    switch (row.editor) {
    case TSheetEditor::FixedList:
        grid.kind = TPropertyRowKind::Combo;
        grid.items = row.items;
        break;
    case TSheetEditor::Check:
        grid.kind = TPropertyRowKind::Check;
        grid.emptyUnset = true;
        break;
    case TSheetEditor::Integer:
        grid.kind = TPropertyRowKind::Spin;
        grid.emptyUnset = true;
        // A bound missing from the definition leaves the default of TPropertyRow in force.
        if (row.minimum)
            grid.minimum = *row.minimum;
        if (row.maximum)
            grid.maximum = *row.maximum;
        break;
    case TSheetEditor::Font:
        grid.kind = TPropertyRowKind::Font;
        break;
    case TSheetEditor::Memo:
        grid.kind = TPropertyRowKind::Memo;
        break;
    // Editor kinds without a case above are edited as plain text.
    default:
        grid.kind = TPropertyRowKind::Text;
        break;
    }
    return grid;
}

// Escape in a row's editor takes back what was typed into that row since it became current
// and leaves the editor; only Escape outside an editor closes the sheet (QDialog's own key).
class TCellEscape : public QObject
{
public:
    // The grid is the parent and deletes this object, so the creator needs to keep no pointer to
    // it.
    TCellEscape(TPropertyGrid *grid, std::function<void(const QString &)> restored)
        : QObject(grid), m_grid(grid), m_restored(std::move(restored))
    {
        connect(grid, &QTreeWidget::currentItemChanged, this,
                [this](QTreeWidgetItem *current) { enter(m_grid->rowNameOf(current)); });
        // The filter sits on the grid, not on the editors: a key press that an editor ignores
        // travels up to its parents and is caught here.
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_grid || event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        // The window's focus child, also while another window is the active one.
        QWidget *focused = m_grid->window()->focusWidget();
        // With the focus on the grid itself, or with no row entered, the key is passed on and can
        // close the dialog.
        if (!focused || focused == m_grid || !m_grid->isAncestorOf(focused) || m_row.isEmpty())
            return false;
        // The row may have been removed since it was entered. After the text is put back, the
        // callback lets the sheet derive the tick again: a row that was empty on entry and got
        // ticked by typing becomes unticked.
        if (m_grid->hasRow(m_row) && m_grid->value(m_row) != m_entered) {
            m_grid->setValue(m_row, m_entered);
            m_restored(m_row);
        }
        // This takes the focus out of the editor, so a second Escape fails the focus test above
        // and reaches the dialog.
        m_grid->setFocus();
        return true;
    }

private:
    void enter(const QString &row)
    {
        m_row = row;
        // A missing row leaves an empty snapshot instead of asking the grid for a value it doesn't
        // have.
        m_entered = row.isEmpty() || !m_grid->hasRow(row) ? QString() : m_grid->value(row);
    }

    TPropertyGrid *m_grid;
    std::function<void(const QString &)> m_restored;
    QString m_row;
    QString m_entered;
};

} // namespace

TfrmSetting *frmSetting = nullptr;

namespace {

// Both the starting width of the caption column and the limit below which fitCaptionColumn never
// sets it.
constexpr int kCaptionColumnWidth = 250;
// Room reserved for the values when the captions ask for more width.
constexpr int kValueColumnWidth = 280;

// The width the caption of the item takes in the grid's first column: its text in its own font,
// its indentation, its image and the cell's margins.
int captionWidth(const QTreeWidget &grid, const QTreeWidgetItem &item)
{
    // A decorated root indents even the top-level items by one step. A row inside one category
    // thus has depth 2, or 1 without the decoration; at an indentation of 20 that makes 40 or 20
    // pixels.
    int depth = grid.rootIsDecorated() ? 1 : 0;
    for (const QTreeWidgetItem *parent = item.parent(); parent; parent = parent->parent())
        ++depth;
    // The same margin that Qt's common style puts at each side of an item's text and icon.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const int image = item.icon(0).isNull() ? 0 : grid.iconSize().width() + 2 * margin;
    return QFontMetrics(item.font(0)).horizontalAdvance(item.text(0)) + depth * grid.indentation() +
           image + 2 * margin + 8;
}

} // namespace

TfrmSetting::TfrmSetting(QWidget *parent, KTVPtr root) : QDialog(parent), m_root(std::move(root))
{
    setObjectName(QStringLiteral("frmSetting"));
    // The layout has to exist before buildSearchBar, which adds its bar to it, and the bar goes in
    // before the grid so that it stands on top.
    auto *layout = new QVBoxLayout(this);
    // A sheet without an owner has no search bar.
    if (parent)
        buildSearchBar();
    vgSetting = new TPropertyGrid(this);
    vgSetting->setObjectName(QStringLiteral("vgSetting"));
    vgSetting->setKeepCategoriesVisible(true);
    vgSetting->header()->resizeSection(0, kCaptionColumnWidth);
    layout->addWidget(vgSetting);
    DlgButtons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    DlgButtons->setObjectName(QStringLiteral("DlgButtons"));
    layout->addWidget(DlgButtons);
    // Connected to this class's accept, so that OK goes through the close check, while Cancel
    // rejects without one.
    connect(DlgButtons, &QDialogButtonBox::accepted, this, &TfrmSetting::accept);
    connect(DlgButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(DlgButtons, &QDialogButtonBox::helpRequested, this,
            [this] { emit helpRequested(Help); });
    connect(vgSetting, &TPropertyGrid::rowImageClicked, this, &TfrmSetting::imageClicked);
    connect(vgSetting, &TPropertyGrid::rowValueChanged, this, &TfrmSetting::valueEdited);
    // Restoring a value takes the same path as editing one, so the row's tick follows in both
    // cases.
    new TCellEscape(vgSetting,
                    [this](const QString &row) { valueEdited(row, vgSetting->value(row)); });
    SettingsPopupMenu = new QMenu(this);
    SettingsPopupMenu->setObjectName(QStringLiteral("SettingsPopupMenu"));
    vgSetting->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vgSetting, &QWidget::customContextMenuRequested, this,
            &TfrmSetting::vgSettingContextPopup);
    resize(560, 480);
}

// The row under the pointer becomes the focused one, which the menu's commands act on.
void TfrmSetting::vgSettingContextPopup(const QPoint &position)
{
    if (QTreeWidgetItem *item = vgSetting->itemAt(position))
        vgSetting->setCurrentItem(item);
    // A scroll area reports this position relative to its viewport, so the viewport has to map it;
    // mapping from the grid would be off by the height of the header.
    if (!SettingsPopupMenu->actions().isEmpty())
        SettingsPopupMenu->popup(vgSetting->viewport()->mapToGlobal(position));
}

void TfrmSetting::buildSearchBar()
{
    auto *bar = new QHBoxLayout;
    edSearch = new QComboBox(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setEditable(true);
    edSearch->setMaxVisibleItems(10);
    // Enter must not add the typed text to the list, which is meant for the names the registry
    // returned.
    edSearch->setInsertPolicy(QComboBox::NoInsert);
    Button = new QPushButton(QStringLiteral("Clear"), this);
    Button->setObjectName(QStringLiteral("Button"));
    Button->setEnabled(false);
    bar->addWidget(edSearch, 1);
    bar->addWidget(Button);
    // The cast relies on the constructor having installed a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->addLayout(bar);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &TfrmSetting::Timer1Timer);
    // Each keystroke restarts the single-shot timer, so the search waits for a pause: keys at 0,
    // 150 and 300 ms give one search at about 500 ms. textEdited reports typing only, so text set
    // by code starts nothing.
    connect(edSearch->lineEdit(), &QLineEdit::textEdited, Timer1, qOverload<>(&QTimer::start));
    connect(Button, &QPushButton::clicked, this, &TfrmSetting::ButtonClick);
}

void TfrmSetting::clearAll()
{
    vgSetting->search(QString());
    vgSetting->clearRows();
    m_rows.clear();
    // No row is left that could hold an old number, so the generated names can begin at "#1"
    // again.
    m_unnamed = 0;
    if (edSearch)
        edSearch->clear();
}

void TfrmSetting::addSheetRow(const TSheetRow &row)
{
    if (row.editor == TSheetEditor::Category) {
        vgSetting->addCategory(row.name, row.caption);
    } else {
        // A row the grid refuses must not enter m_rows either, or the two would disagree about
        // which rows exist.
        if (!vgSetting->addRow(gridRow(row), row.category))
            return;
        // A negative image number means that the row has none.
        if (row.image >= 0)
            setImage(row.name, row.image);
    }
    m_rows.insert(row.name, row);
}

// The number is stored beside the icon because rowImage returns it, and for check-box rows this 0
// or 1 is the tick state itself.
void TfrmSetting::setImage(const QString &name, int image)
{
    vgSetting->setRowImage(name, image, sheetImage(image));
}

void TfrmSetting::LoadFromFile(const QString &fileNameOrXml, bool useCheckbox)
{
    // Reading can throw, so it comes before clearAll: after a failure the sheet still has its
    // former rows.
    const TXMLQvsettingType definition = Loadqvsetting(fileNameOrXml);
    Settings::TSheetSources sources;
    // The lambda holds its own copy of m_root. Without a root the function stays empty, and
    // sheetRows gets no source for project settings.
    if (m_root)
        sources.projectSetting = [root = m_root](const QString &name) {
            return root->Setting(name);
        };
    sources.store = &TSettingsStore::program();
    // Read at this moment, so a ProjectFile set after loading has no effect on these rows.
    sources.projectFile = ProjectFile;
    const QList<TSheetRow> rows = Settings::sheetRows(definition, useCheckbox, sources);
    clearAll();
    const TUpdatesOff drawnOnce(vgSetting);
    for (const TSheetRow &row : rows)
        addSheetRow(row);
    // With 1, clicks on the images and edits of the values change the ticks; with 0, imageClicked
    // and valueEdited do nothing.
    m_gridTag = useCheckbox ? 1 : 0;
}

void TfrmSetting::LoadFromFiles(const QList<TLangProp> &files, const QString &folder)
{
    Help = QStringLiteral("tools.htm#lang");
    clearAll();
    for (int i = 0; i < files.size(); ++i) {
        const std::optional<TXMLQvlanguageType> language =
            Loadqvlanguage(QDir(folder).filePath(files.at(i).XmlFile));
        if (!language || !language->isLanguage())
            continue;
        TSheetRow row;
        // The number is the position in files, not a count of rows, so the caller can find the
        // entry again. If the second of three files is skipped, the rows are "_0" and "_2".
        row.name = QStringLiteral("_") + QString::number(i);
        row.caption = language->Name();
        row.editor = TSheetEditor::Check;
        row.tag = Settings::TagBoolean;
        row.value = files.at(i).Selected ? QStringLiteral("True") : QStringLiteral("False");
        addSheetRow(row);
        setImage(row.name, 5);
    }
}

void TfrmSetting::LoadFromNodes(const QDomNodeList &nodes, const QStringList &fieldNames)
{
    Help = QStringLiteral("phpsetup.htm#audit");
    clearAll();
    for (int i = 0; i < nodes.size(); ++i) {
        const QDomElement node = nodes.at(i).toElement();
        TSheetRow row;
        row.name = node.attribute(QStringLiteral("id"));
        row.caption = node.attribute(QStringLiteral("desc"));
        // The id is both the row's key and the name of the project setting, so a node without one
        // cannot be shown.
        if (row.name.isEmpty())
            continue;
        const QString stored = m_root ? m_root->Setting(row.name).toString() : QString();
        if (!fieldNames.isEmpty()) {
            row.editor = TSheetEditor::FixedList;
            row.items = fieldNames;
            // A stored name that is not among the fields is dropped, and with an open project the
            // setting itself is emptied, so loading can change the project. With the fields "id"
            // and "user", a stored "usr" gives an empty row and an empty setting.
            if (fieldNames.contains(stored))
                row.value = stored;
            else if (m_root && m_root->ProjectOpen())
                m_root->SetSetting(row.name, QString());
        } else {
            row.value = stored;
        }
        addSheetRow(row);
        setImage(row.name, 3);
    }
}

void TfrmSetting::LoadFromJson(const QString &json)
{
    if (json.trimmed().isEmpty())
        return;
    const std::optional<TOrderedJson> object = TOrderedJson::parse(json.toUtf8());
    // Text that is not a JSON object adds nothing and reports nothing; the existing rows stay.
    if (!object || !object->isObject())
        return;
    for (const TOrderedJson::TMember &member : object->members()) {
        TSheetRow row;
        // The rows have no name of their own; the grid finds rows by name, so each gets a
        // private one that no definition id can take.
        row.name = QStringLiteral("#%1").arg(++m_unnamed);
        row.caption = member.first;
        // Strings are shown without quotes and null as an empty text. Other values keep their JSON
        // form, so true becomes "true" and an array stays readable as an array.
        row.value = member.second.type() == TOrderedJson::TType::String
                        ? member.second.text()
                        : (member.second.type() == TOrderedJson::TType::Null
                               ? QString()
                               : QString::fromUtf8(member.second.toJson()));
        addSheetRow(row);
    }
}

void TfrmSetting::fitCaptionColumn()
{
    int widest = kCaptionColumnWidth;
    // Spanned items are left out because their text runs across the columns. The iterator also
    // visits rows in collapsed categories, so they count towards the width before they are opened.
    for (QTreeWidgetItemIterator it(vgSetting); *it; ++it)
        if (!(*it)->isFirstColumnSpanned())
            widest = std::max(widest, captionWidth(*vgSetting, **it));
    const QScreen *shownOn = screen() ? screen() : QGuiApplication::primaryScreen();
    const int room = shownOn ? shownOn->availableGeometry().width() : 4096;
    // Whatever the dialog needs beside the grid's viewport: margins, frame and a vertical scroll
    // bar if there is one.
    const int frame = width() - vgSetting->viewport()->width();
    // On a screen 1000 wide with a frame of 40, the captions get at most 1000 - 40 - 280 = 680.
    widest = std::min(widest, room - frame - kValueColumnWidth);
    // The lower limit is applied last and wins on a narrow screen: a room of 500 leaves 180 for
    // the captions, yet the column gets 250.
    vgSetting->header()->resizeSection(0, std::max(widest, kCaptionColumnWidth));
    const int wanted =
        std::min(room, vgSetting->header()->sectionSize(0) + kValueColumnWidth + frame);
    // The sheet is only ever widened. A caption of 400 with a frame of 40 wants 720, so a sheet of
    // 560 grows, while one of 800 keeps its size.
    if (wanted > width())
        resize(wanted, height());
}

void TfrmSetting::showEvent(QShowEvent *event)
{
    // Measured on showing, since the rows are loaded after construction and their captions are
    // unknown before.
    fitCaptionColumn();
    QDialog::showEvent(event);
}

bool TfrmSetting::Execute()
{
    vgSetting->setFocus();
    return exec() == QDialog::Accepted;
}

void TfrmSetting::accept()
{
    // The window title is handed to the check, so the creator has to set it before OK can be
    // judged properly.
    const auto failure = Settings::closeCheck(windowTitle(), rowStates(), Checks);
    if (failure) {
        TqvMessageBoxDlg box;
        box.MessageDlg(failure->message, mtError, mbOK, 0);
        // A failure need not name a row; then only the message appears.
        if (!failure->row.isEmpty() && vgSetting->hasRow(failure->row)) {
            if (QWidget *editor = vgSetting->editor(failure->row))
                editor->setFocus();
        }
        // Leaving without QDialog::accept keeps the dialog open with the values as typed.
        return;
    }
    QDialog::accept();
}

void TfrmSetting::SetAllowAdd(bool allow)
{
    m_allowAdd = allow;
    if (!allow)
        return;
    // Switching the mode on drops the rows already there, so it has to come before LoadFromJson
    // adds the packages.
    clearAll();
    if (Button)
        Button->setText(QStringLiteral("Add"));
    // The button starts disabled and otherwise waits for a first search, but adding a package
    // needs none.
    if (Button)
        Button->setEnabled(true);
}

QStringList TfrmSetting::editorRowNames() const
{
    QStringList names;
    for (const QString &name : vgSetting->rowNames())
        if (!vgSetting->isCategory(name))
            names << name;
    return names;
}

QString TfrmSetting::rowValue(const QString &name) const
{
    return vgSetting->value(name);
}

int TfrmSetting::rowTag(const QString &name) const
{
    // QHash::value gives a default row for an unknown name, so asking for one is harmless and adds
    // nothing to m_rows.
    return m_rows.value(name).tag;
}

int TfrmSetting::rowImage(const QString &name) const
{
    return vgSetting->rowImage(name);
}

TSheetEditor TfrmSetting::rowEditor(const QString &name) const
{
    return m_rows.value(name).editor;
}

QString TfrmSetting::rowCategory(const QString &name) const
{
    return m_rows.value(name).category;
}

QList<Settings::TSheetRowState> TfrmSetting::rowStates() const
{
    QList<Settings::TSheetRowState> states;
    for (const QString &name : vgSetting->rowNames()) {
        Settings::TSheetRowState state;
        state.name = name;
        state.caption = vgSetting->caption(name);
        state.category = vgSetting->isCategory(name);
        // A category has no editor, so its value and image keep their defaults.
        if (!state.category) {
            state.value = vgSetting->value(name);
            state.image = vgSetting->rowImage(name);
        }
        states << state;
    }
    return states;
}

// ---- check-box rows

void TfrmSetting::imageClicked(const QString &name)
{
    const int image = vgSetting->rowImage(name);
    // Only rows inside a category that show a check box can be toggled; images such as the field
    // or language icon stay. The click changes the tick alone, not the value.
    if (m_gridTag != 1 || m_rows.value(name).category.isEmpty() || (image != 0 && image != 1))
        return;
    setImage(name, image == 0 ? 1 : 0);
}

void TfrmSetting::valueEdited(const QString &name, const QString &value)
{
    if (m_gridTag != 1)
        return;
    // Any text counts as a value, even "0" or "False"; only clearing the row unticks it.
    setImage(name, value.isEmpty() ? 0 : 1);
}

// ---- search and package mode

void TfrmSetting::runSearch()
{
    // Without an owner there is neither a search box nor a button, and Timer1Timer uses both
    // unchecked.
    if (!edSearch)
        return;
    if (m_allowAdd) {
        Timer1Timer();
        return;
    }
    Timer1Timer();
}

void TfrmSetting::Timer1Timer()
{
    Button->setEnabled(false);
    const QString text = edSearch->currentText().trimmed();
    if (m_allowAdd) {
        // The button stays disabled until registryReplied enables it. If no address can be built,
        // no reply will come, so it is enabled here.
        if (const auto url = Settings::packageSearchUrl(registryAddress(), text))
            requestRegistry(*url, true);
        else
            Button->setEnabled(true);
        return;
    }
    setFocus();
    vgSetting->search(text);
    Button->setEnabled(true);
}

void TfrmSetting::ButtonClick()
{
    if (!m_allowAdd) {
        edSearch->setEditText(QString());
        // setEditText emits no textEdited, so the timer is started by hand; when it fires, the
        // search runs with the empty text.
        Timer1->start();
        vgSetting->setFocus();
        return;
    }
    const QString text = edSearch->currentText().trimmed();
    if (text.isEmpty())
        return;
    // A package is recognised by its exact caption. If it is already listed, its editor gets the
    // focus, and neither a second row nor a request is made.
    for (const QString &name : editorRowNames())
        if (vgSetting->caption(name) == text) {
            m_focusedPackageRow = name;
            if (QWidget *editor = vgSetting->editor(name))
                editor->setFocus();
            return;
        }
    // The row appears at once with an empty version, which the user can fill in even if the
    // registry never answers.
    TSheetRow row;
    row.name = QStringLiteral("#%1").arg(++m_unnamed);
    row.caption = text;
    addSheetRow(row);
    m_focusedPackageRow = row.name;
    if (const auto url = Settings::packageVersionsUrl(registryAddress(), text))
        requestRegistry(*url, false);
}

QString TfrmSetting::registryAddress() const
{
    const QString stored =
        TSettingsStore::program().readString(kGeneral, QStringLiteral("PackageRegistryUrl"));
    // A setting of nothing but spaces counts as unset and gives the default registry.
    return stored.trimmed().isEmpty() ? Settings::defaultPackageRegistry() : stored;
}

void TfrmSetting::requestRegistry(const QUrl &url, bool search)
{
    if (m_request) {
        // abort emits finished at once, so the connection is cut first; otherwise registryReplied
        // would run for the request being replaced.
        m_request->disconnect(this);
        m_request->abort();
        m_request->deleteLater();
    }
    // Created at the first request, so a sheet that never asks the registry has none; the sheet
    // owns it.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setSslConfiguration(RegistryTls);
    // Redirects are followed, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_request = m_network->get(request);
    QNetworkReply *reply = m_request;
    // The lambda keeps this very reply, because m_request may point to a newer one by the time it
    // runs.
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, search] { registryReplied(reply, search); });
}

void TfrmSetting::registryReplied(QNetworkReply *reply, bool search)
{
    QApplication::restoreOverrideCursor();
    // The reply is still emitting its signal here, so it may only be deleted later, from the event
    // loop.
    reply->deleteLater();
    if (reply == m_request)
        m_request = nullptr;
    // A failed request shows no message: the list and the rows stay as they are, and the button
    // can be used again.
    if (reply->error() != QNetworkReply::NoError) {
        Button->setEnabled(true);
        return;
    }
    const QByteArray body = reply->readAll();
    if (search) {
        if (const auto names = Settings::packageSearchResults(body)) {
            // Clearing the list and filling it again replaces the edit text, the first name being
            // selected, so what the user typed is saved and put back.
            const QString typed = edSearch->currentText();
            edSearch->clear();
            edSearch->addItems(*names);
            edSearch->setEditText(typed);
            if (isVisible())
                edSearch->showPopup();
        }
        Button->setEnabled(true);
        return;
    }
    // The rows may have been cleared while the request was under way.
    if (m_focusedPackageRow.isEmpty() || !vgSetting->hasRow(m_focusedPackageRow))
        return;
    // An answer without a usable version leaves the row's value alone; otherwise the constraint
    // replaces what the row holds by then.
    if (const auto constraint = Settings::packageVersionConstraint(body))
        vgSetting->setValue(m_focusedPackageRow, *constraint);
}
