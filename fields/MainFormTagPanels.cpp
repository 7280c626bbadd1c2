// The Edit Tag and View Tag panels below the fields grid: their tag toolbars, the pages of their
// property grids, the side panels that go with a page, the two View menu toggles and the lower
// pane that holds the four field panels.
#include "app/MainForm.h"

#include "core/Conversions.h"
#include "model/FieldFilters.h"
#include "ui/qvMessageBoxDlg.h"
#include "fields/DataTypes.h"
#include "fields/EditTagRule.h"
#include "fields/FieldCells.h"
#include "fields/TagGridRules.h"
#include "fields/TagPanels.h"
#include "platform/BandedTreeGrid.h"
#include "platform/DrawingHold.h"
#include "platform/PropertyGrid.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Looks a dock up by object name and gives null when the form has none. placeFieldPanels,
// showSidePanels and the toggles test for that; ensureFieldPanels uses the two tag docks untested,
// so they must exist with a content widget before it runs.
QDockWidget *dock(TMainForm &form, const char *name)
{
    return form.findChild<QDockWidget *>(QString::fromLatin1(name));
}

// Drops the mnemonic mark, so "&Text" becomes "Text" and captions can be compared with tags and
// page names.
QString captionOf(const QAction *action)
{
    QString caption = action->text();
    return caption.remove(QLatin1Char('&'));
}

// Grid rows hold text, so a boolean property goes through BoolToText and every other type through
// QVariant's own conversion.
QString rowText(const KTVField &field, const QString &property)
{
    const QVariant value = field.Property(property);
    if (value.typeId() == QMetaType::Bool)
        return BoolToText(value.toBool());
    return value.toString();
}

// Category rows never get here, because buildTagGrid handles them first; any kind not listed
// becomes a plain text row.
TPropertyRowKind gridKind(Fields::TTagPageRow::Kind kind)
{
    switch (kind) {
    case Fields::TTagPageRow::Check:
        return TPropertyRowKind::Check;
    case Fields::TTagPageRow::Spin:
        return TPropertyRowKind::Spin;
    case Fields::TTagPageRow::Combo:
        return TPropertyRowKind::Combo;
    case Fields::TTagPageRow::Button:
        return TPropertyRowKind::Button;
    default:
        return TPropertyRowKind::Text;
    }
}

// A close button of a panel reaches the main window through this filter.
class TPanelCloseFilter : public QObject
{
public:
    // The parent owns the filter, so it is deleted together with the dock it watches.
    TPanelCloseFilter(QObject *parent, std::function<void()> onClose)
        : QObject(parent), m_onClose(std::move(onClose))
    {}

protected:
    // The callback is put off to the next turn of the event loop. By then the dock has handled its
    // close and counts as hidden, which applyLowerPaneRule relies on. The event itself is passed
    // on unchanged, and the filter as context object drops a pending call if it is deleted first.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            QTimer::singleShot(0, this, m_onClose);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClose;
};

// Serves both as the items of the vgrFormat row and as the test in loadViewTagPage for whether a
// stored format can be shown.
const QStringList kViewFormats{QStringLiteral("None"),      QStringLiteral("Currency"),
                               QStringLiteral("Date/Time"), QStringLiteral("Number"),
                               QStringLiteral("Percent"),   QStringLiteral("String")};

} // namespace

// ---- building

void TMainFormFields::buildTagBar(QToolBar *bar, const QStringList &captions)
{
    bar->setMovable(false);
    bar->setFloatable(false);
    for (const QString &caption : captions) {
        QAction *button = bar->addAction(caption);
        QString name = caption;
        // The object name is the bar's name plus the caption without spaces, so "Formatted Text"
        // adds "FormattedText". The copy in name is needed because remove changes the string in
        // place.
        button->setObjectName(bar->objectName() + name.remove(QLatin1Char(' ')));
        button->setCheckable(true);
        // Connected to triggered rather than toggled: setChecked from code does not emit
        // triggered, so UpdateTagToolbar can press and release buttons without running
        // EditTagBtnChange again.
        TMainForm::connect(button, &QAction::triggered, &mainForm(), [this, button] {
            mainForm().guard([this, button] { EditTagBtnChange(button); });
        });
    }
}

// Creates the rows of all pages once. Changing the page later only shows, hides and fills rows, so
// a row that is missing from the definitions can never appear.
void TMainFormFields::buildTagGrid(TPropertyGrid *grid, bool editGrid)
{
    const QList<Fields::TTagPageRow> &rows =
        editGrid ? Fields::editTagRows() : Fields::viewTagRows();
    for (const Fields::TTagPageRow &definition : rows) {
        if (definition.kind == Fields::TTagPageRow::Category) {
            grid->addCategory(definition.name, definition.caption);
            continue;
        }
        TPropertyRow row;
        row.name = definition.name;
        row.caption = definition.caption;
        row.kind = gridKind(definition.kind);
        row.readOnly = definition.kind == Fields::TTagPageRow::Button;
        // Fixed lists: the format, the named formats, the validation types, the grouping
        // items and the date intervals; the other lists also take typed text.
        static const QSet<QString> fixedLists{
            QStringLiteral("vgrFormat"), QStringLiteral("vgrDTNamedFormat"),
            QStringLiteral("vgrValidate"), QStringLiteral("vgrGroupingInterval"),
            QStringLiteral("vgrDateInterval")};
        if (definition.name == QLatin1String("vgrFormat"))
            row.items = kViewFormats;
        else if (definition.kind == Fields::TTagPageRow::Combo)
            row.editableCombo = !fixedLists.contains(definition.name);
        // Spin rows start at 0; the two rows below also get an upper limit, 999 for vgrDigitNo and
        // 99 for vgrRepeatColumns.
        if (definition.kind == Fields::TTagPageRow::Spin)
            row.minimum = 0;
        if (definition.name == QLatin1String("vgrDigitNo"))
            row.maximum = 999;
        else if (definition.name == QLatin1String("vgrRepeatColumns"))
            row.maximum = 99;
        // Only the View Tag grid gets the text for the third state; a row of the same name in the
        // Edit Tag grid would not.
        if (!editGrid && Fields::isThreeStateRow(definition.name))
            row.partialText = QString::fromLatin1(Fields::threeStatePartialText);
        if (definition.name == QLatin1String("vgrErrorMsg"))
            row.button = true;
        row.button = definition.name == QLatin1String("vgrCustomMessage") ||
                     definition.name == QLatin1String("vgrAlt");
        // Text rows show their buttons from the captions (a glyph, "...").
        if (row.button || definition.name == QLatin1String("vgrOptionTemplate") ||
            definition.name == QLatin1String("vgrErrorMsg"))
            row.buttons = {QStringLiteral("...")};
        if (definition.name == QLatin1String("vgrEditTemplate") ||
            definition.name == QLatin1String("vgrViewTemplate"))
            row.buttons = {QStringLiteral("\u25BE"), QStringLiteral("...")};
        grid->addRow(row, definition.category);
    }
    // Hidden in one pass: each row hidden alone would have the grid go over all its rows.
    grid->beginUpdate();
    // No page is loaded at this point. loadEditTagPage and loadViewTagPage make the rows of the
    // current page visible again.
    for (const QString &name : grid->rowNames())
        grid->setRowVisible(name, false);
    grid->endUpdate();
}

void TMainFormFields::ensureFieldPanels()
{
    // The dock site doubles as the mark that the panels are built. It is set before the rest of
    // the work, so a nested call returns at once instead of building a second set.
    if (spFieldDockSite)
        return;
    TMainForm &form = mainForm();
    spFieldDockSite = new QMainWindow(form.splFieldSetup);
    spFieldDockSite->setObjectName(QStringLiteral("dsFieldPanels"));
    // A QMainWindow is a top-level window by default. The Qt::Widget flag embeds it in the
    // splitter, where it gives the four panels a dock area of their own.
    spFieldDockSite->setWindowFlags(Qt::Widget);
    spFieldDockSite->setDockNestingEnabled(true);

    QDockWidget *viewTag = dock(form, "dpViewTag");
    QDockWidget *editTag = dock(form, "dpEditTag");
    // Returns the content widget of a dock with its vertical layout, creating a layout without
    // margins only where there is none, since a widget can have just one.
    const auto panel = [](QDockWidget *panelDock) {
        QWidget *content = panelDock->widget();
        auto *layout = qobject_cast<QVBoxLayout *>(content->layout());
        if (!layout) {
            layout = new QVBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(0);
        }
        return std::pair(content, layout);
    };

    auto [viewContent, viewLayout] = panel(viewTag);
    ViewAsBar = new QToolBar(TMainForm::tr("View As"), viewContent);
    ViewAsBar->setObjectName(QString::fromLatin1(Fields::viewTagBarName));
    buildTagBar(ViewAsBar, Fields::viewTagCaptions());
    vgViewTag = new TPropertyGrid(viewContent);
    vgViewTag->setObjectName(QStringLiteral("vgViewTag"));
    buildTagGrid(vgViewTag, false);
    // The label shares the place of the grid. It starts hidden, and ReShowTab decides which of the
    // two is seen.
    lbViewTagNA = new QLabel(viewContent);
    lbViewTagNA->setObjectName(QStringLiteral("lbViewTagNA"));
    lbViewTagNA->setAlignment(Qt::AlignCenter);
    lbViewTagNA->setWordWrap(true);
    lbViewTagNA->hide();
    viewLayout->addWidget(ViewAsBar);
    viewLayout->addWidget(vgViewTag, 1);
    viewLayout->addWidget(lbViewTagNA, 1);

    auto [editContent, editLayout] = panel(editTag);
    EditTagBar = new QToolBar(TMainForm::tr("Edit Tag"), editContent);
    EditTagBar->setObjectName(QString::fromLatin1(Fields::editTagBarName));
    buildTagBar(EditTagBar, Fields::editTagCaptions());
    vgEditTag = new TPropertyGrid(editContent);
    vgEditTag->setObjectName(QStringLiteral("vgEditTag"));
    buildTagGrid(vgEditTag, true);
    lbEditTagNA = new QLabel(Fields::editTagNotApplicableText(), editContent);
    lbEditTagNA->setObjectName(QStringLiteral("lbEditTagNA"));
    lbEditTagNA->setAlignment(Qt::AlignCenter);
    lbEditTagNA->setWordWrap(true);
    lbEditTagNA->hide();
    editLayout->addWidget(EditTagBar);
    editLayout->addWidget(vgEditTag, 1);
    editLayout->addWidget(lbEditTagNA, 1);

    // One signal serves all row buttons and is sorted out by row name; a row not named here does
    // nothing. The form is the context object, so the connection ends with it.
    TMainForm::connect(vgEditTag, &TPropertyGrid::rowButtonClicked, &form,
                       [this](const QString &row) {
                           mainForm().guard([&] {
                               if (row == QLatin1String("vgrEvents"))
                                   mainForm().vgrEventsEditPropertiesButtonClick();
                               else if (row == QLatin1String("vgrCustomMessage"))
                                   mainForm().vgrCustomMessagePropertiesButtonClick();
                               else if (row == QLatin1String("vgrErrorMsg"))
                                   mainForm().vgrErrorMsgEditPropertiesButtonClick();
                           });
                       });
    TMainForm::connect(vgViewTag, &TPropertyGrid::rowButtonClicked, &form,
                       [this](const QString &row) {
                           mainForm().guard([&] {
                               if (row == QLatin1String("vgrAlt"))
                                   mainForm().vgrAltEditPropertiesButtonClick();
                           });
                       });

    mainForm().connectTagRowHandlers(vgEditTag, vgViewTag);
    // The grid asks this callback about a value for a row; the decision is left to
    // editTagValueCheck of the main form.
    vgEditTag->setValueCheck([this](const QString &row, const QString &value) {
        return mainForm().editTagValueCheck(row, value);
    });

    connectTagGrids();
    buildUserValuesPanel(dock(form, "dpUserValues"));
    viewTag->installEventFilter(
        new TPanelCloseFilter(viewTag, [this] { mainForm().guard([this] { dpViewTagClose(); }); }));
    editTag->installEventFilter(
        new TPanelCloseFilter(editTag, [this] { mainForm().guard([this] { dpEditTagClose(); }); }));
    for (const char *name : {"dxBarBtnViewTag", "dxBarBtnEditTag"}) {
        QAction *command = form.action(QString::fromLatin1(name));
        if (!command)
            continue;
        // Index 8 is the first letter after "dxBarBtn": 'V' in "dxBarBtnViewTag" and 'E' in
        // "dxBarBtnEditTag". Another command in this list would need a different test.
        const bool view = name[8] == 'V';
        // The flag view is captured by value because it goes out of scope with each pass of the
        // loop, while the connection lives on.
        TMainForm::connect(command, &QAction::triggered, &form, [this, view](bool down) {
            mainForm().guard([=, this] {
                if (view)
                    dxBarBtnViewTagClick(down);
                else
                    dxBarBtnEditTagClick(down);
            });
        });
    }
    // The fixed bars of the main window stay where they are.
    for (QToolBar *bar : form.findChildren<QToolBar *>()) {
        if (!dxBarManager1Docking(bar->objectName())) {
            bar->setMovable(false);
            bar->setFloatable(false);
        }
    }
    // Comes last, because the placing needs the dock site and measures the finished Edit Tag bar.
    placeFieldPanels();
}

// The four panels live in the lower pane: View Tag and Edit Tag side by side, then User Values
// and Lookup Table tabbed. Run again after the window's stored layout was restored, which may
// have put them back among the main window's docks.
void TMainFormFields::placeFieldPanels()
{
    if (!spFieldDockSite)
        return;
    TMainForm &form = mainForm();
    QDockWidget *viewTag = dock(form, "dpViewTag");
    QDockWidget *editTag = dock(form, "dpEditTag");
    QDockWidget *userValues = dock(form, "dpUserValues");
    QDockWidget *lookup = dock(form, "dpLookupTable");
    // The arrangement needs all four docks, so if one is missing nothing is moved.
    if (!viewTag || !editTag || !userValues || !lookup)
        return;
    bool placed = true;
    // Only when all four already sit in the dock site is the work skipped, which keeps their
    // current sizes and visibility. A single stray panel has the whole arrangement done again.
    for (QDockWidget *panel : {viewTag, editTag, userValues, lookup})
        placed = placed && panel->parentWidget() == spFieldDockSite;
    if (placed)
        return;
    for (QDockWidget *panel : {viewTag, editTag, userValues, lookup}) {
        // Read before the removal, because removeDockWidget also hides the dock and the earlier
        // state would be lost.
        const bool hidden = panel->isHidden();
        if (panel->parentWidget() == &form)
            form.removeDockWidget(panel);
        // With only the closable feature left, the user can close a panel but neither drag it nor
        // float it.
        panel->setFeatures(QDockWidget::DockWidgetClosable);
        panel->setProperty("startHidden", hidden);
    }
    // The order matters: splitDockWidget and tabifyDockWidget place a dock relative to one that is
    // already in the layout. The result from left to right is View Tag, Edit Tag, then the tabbed
    // pair.
    spFieldDockSite->addDockWidget(Qt::TopDockWidgetArea, viewTag);
    spFieldDockSite->splitDockWidget(viewTag, editTag, Qt::Horizontal);
    spFieldDockSite->splitDockWidget(editTag, userValues, Qt::Horizontal);
    spFieldDockSite->tabifyDockWidget(userValues, lookup);
    // Both tag panels start shown; the side panels follow the page.
    viewTag->show();
    editTag->show();
    userValues->hide();
    lookup->hide();
    // The Edit Tag panel is as wide as its bar, so that every tag button shows (none goes into
    // the bar's overflow menu). Only shown panels are sized: a hidden one is not in the layout.
    const int barWidth = EditTagBar ? EditTagBar->sizeHint().width() : 0;
    editTag->setMinimumWidth(barWidth);
    // The Edit Tag panel asks for 275 pixels or the bar's width, whichever is larger: a bar of 200
    // gives 275, a bar of 400 gives 400. View Tag asks for 256.
    spFieldDockSite->resizeDocks({viewTag, editTag}, {256, std::max(275, barWidth)},
                                 Qt::Horizontal);
    for (const char *name : {"dxBarBtnViewTag", "dxBarBtnEditTag"}) {
        // Brings the menu commands in line with the panels just shown. setChecked does not emit
        // triggered, so the click handlers do not run.
        if (QAction *command = form.action(QString::fromLatin1(name)))
            command->setChecked(true);
    }
    applyLowerPaneRule();
}

// ---- tags and toolbars

int TMainFormFields::GetTagKind(const QString &tag) const
{
    // Kind 0 is a tag of the View Tag bar; EditTagBtnChange treats every other value as one of the
    // Edit Tag bar.
    return Fields::tagKind(tag);
}

// Returns the caption of the first pressed button in the letter case of the button. An unknown bar
// name, a bar not yet built and a bar with nothing pressed all give an empty string, which
// ReShowTab takes as no page.
QString TMainFormFields::GetSelectedTag(const QString &barName) const
{
    const QToolBar *bar = barName == QLatin1String(Fields::editTagBarName)   ? EditTagBar
                          : barName == QLatin1String(Fields::viewTagBarName) ? ViewAsBar
                                                                             : nullptr;
    if (!bar)
        return {};
    for (const QAction *button : bar->actions()) {
        if (button->isCheckable() && button->isChecked())
            return captionOf(button);
    }
    return {};
}

// Collects the checkable buttons with their captions, lets Fields::tagToolbarState work out the
// state of each, then applies the result. The bar's look depends only on the arguments, not on
// what was pressed before.
void TMainFormFields::UpdateTagToolbar(const QString &barName, const QString &tag, bool disableAll,
                                       bool fileEnabled, bool exclusive)
{
    QToolBar *bar = barName == QLatin1String(Fields::editTagBarName)   ? EditTagBar
                    : barName == QLatin1String(Fields::viewTagBarName) ? ViewAsBar
                                                                       : nullptr;
    if (!bar)
        return;
    QStringList captions;
    QList<QAction *> buttons;
    for (QAction *button : bar->actions()) {
        if (!button->isCheckable())
            continue;
        captions << captionOf(button);
        buttons << button;
    }
    const QList<Fields::TTagButtonState> states =
        Fields::tagToolbarState(captions, tag, disableAll, fileEnabled, exclusive);
    // Captions, buttons and states are matched by position, so tagToolbarState must return one
    // state for each caption in the same order.
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        buttons.at(i)->setChecked(states.at(i).pressed);
        buttons.at(i)->setEnabled(states.at(i).enabled);
    }
}

// Presses the button for a tag on the bar it belongs to. Data type and edit tag come from the
// cells of the focused grid row, not from the field object, so the cells must be up to date before
// the call.
void TMainFormFields::SyncTagToolbar(const QString &tag, bool reshow)
{
    ensureFieldGrid();
    const QModelIndex focused = tlFields->currentIndex();
    const int row = focused.isValid() ? focused.row() : -1;
    const QString dataType =
        row >= 0 ? fieldCell(row, FieldGridIndex(QStringLiteral("colDataType"))) : QString();
    const QString editCell =
        row >= 0 ? fieldCell(row, FieldGridIndex(QStringLiteral("colEdit"))) : QString();
    // "NO" is the model's word for a field without edit control: no button is pressed for it.
    const QString shown =
        tag.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0 ? QString() : tag;
    // A known tag also clears the remembered extension tag of its own bar, and of that bar only;
    // otherwise ReShowTab could still name the old extension tag once no button is pressed.
    if (const auto update = Fields::tagToolbarFor(shown, dataType, editCell)) {
        (update->bar == QLatin1String(Fields::editTagBarName) ? m_extensionEditTag
                                                              : m_extensionViewTag)
            .clear();
        UpdateTagToolbar(update->bar, update->tag, update->disableAll, update->fileEnabled,
                         update->exclusive);
    } else {
        // An extension's tag: its bar shows no button pressed and the panel names the tag.
        const bool viewTag = row >= 0 &&
                             fieldCell(row, FieldGridIndex(QStringLiteral("colViewTag")))
                                     .compare(tag, Qt::CaseInsensitive) == 0 &&
                             fieldCell(row, FieldGridIndex(QStringLiteral("colEditTag")))
                                     .compare(tag, Qt::CaseInsensitive) != 0;
        // A tag counts as a view tag only when the row's view cell holds it and its edit cell does
        // not. If both cells hold the same extension tag, or no row is focused, it goes to the
        // Edit Tag side.
        if (viewTag) {
            m_extensionViewTag = tag;
            UpdateTagToolbar(QString::fromLatin1(Fields::viewTagBarName), QString(), false, false,
                             true);
        } else {
            m_extensionEditTag = tag;
            const Fields::TDataTypeClass type = Fields::dataTypeClass(dataType);
            UpdateTagToolbar(QString::fromLatin1(Fields::editTagBarName), QString(), type.binary,
                             false, false);
        }
    }
    // SyncTagToolbars passes false here, so that both bars are set before the pages are loaded
    // once.
    if (reshow)
        ReShowTab();
}

void TMainFormFields::SyncTagToolbars()
{
    ensureFieldGrid();
    const QModelIndex focused = tlFields->currentIndex();
    // Without a focused row the bars keep their state, but the pages are still refreshed below.
    if (focused.isValid()) {
        SyncTagToolbar(fieldCell(focused.row(), FieldGridIndex(QStringLiteral("colEditTag"))),
                       false);
        SyncTagToolbar(fieldCell(focused.row(), FieldGridIndex(QStringLiteral("colViewTag"))),
                       false);
    }
    ReShowTab();
}

// Handles a click on a button of either bar: settles which button is pressed, checks an edit tag
// against the field, writes the tag to grid and field, and reloads the pages. A rejected edit tag
// leaves before anything is written.
void TMainFormFields::EditTagBtnChange(QAction *sender)
{
    if (!sender)
        return;
    // Tags are stored in capitals, so the button "Formatted Text" stores "FORMATTED TEXT".
    // Comparisons with captions must therefore ignore case or convert first.
    const QString tag = captionOf(sender).toUpper();
    if (tag.isEmpty())
        return;
    const KTVFieldPtr field = mainForm().GetCurrentField();
    const int kind = GetTagKind(tag);
    QToolBar *bar = kind == 0 ? ViewAsBar : EditTagBar;
    // Qt has already switched the button when triggered arrives, so switching it once more
    // restores the look it had before the click.
    if (!field || !bar) {
        // Without a current field nothing changes, the button included.
        sender->setChecked(!sender->isChecked());
        return;
    }
    // A pressed button cannot be released by a click.
    if (sender->isChecked()) {
        // The buttons are not in an exclusive action group, so the others on the bar are released
        // by hand.
        for (QAction *other : bar->actions()) {
            if (other != sender && captionOf(other).toUpper() != tag)
                other->setChecked(false);
        }
    } else {
        // The click has just released the button that was pressed. It is pressed again, and the
        // same tag is then applied once more.
        sender->setChecked(true);
    }
    const QModelIndex focused = tlFields->currentIndex();
    // With nothing focused in the grid, the row is found by the name of the current field.
    const int row = focused.isValid() ? focused.row() : fieldRowByName(field->Name());
    if (kind == 0) {
        // Cell and field are written together: SyncTagToolbar reads the cells, while the page
        // loaders read the field.
        setFieldCell(row, FieldGridIndex(QStringLiteral("colViewTag")), tag);
        field->SetViewTag(tag);
        m_extensionViewTag.clear();
    } else {
        // This is only a warning; the tag is still checked and applied afterwards.
        if (!Fields::IsUpdatableField(*field))
            mainForm().ShowAgainMessage(Fields::notUpdatableEditTagMessageId, mtWarning,
                                        Fields::notUpdatableEditTagMessage());
        // The toolbar applies the type rule to every field, updatable or not.
        Fields::TEditTagFacts facts;
        facts.adoType = field->AdoType();
        // True only when the project has no upload folder and the field has none either. A missing
        // project counts as one without a folder.
        facts.uploadFoldersEmpty =
            (!mainForm().PROJECT() || mainForm().PROJECT()->UploadFolder().isEmpty()) &&
            field->UploadFolder().isEmpty();
        const Fields::TEditTagDecision decision = Fields::decideEditTag(tag, facts);
        // The clicked button is already pressed by now, but the field still holds its old tag,
        // which is why the bar can be restored from it.
        if (!decision.accepted) {
            TqvMessageBoxDlg box;
            box.MessageDlg(Fields::editTagNotApplicableMessage(tag, field->Name()), mtError, mbOK,
                           0);
            // The bar goes back to the stored tag and its page.
            SyncTagToolbar(field->EditTag(), true);
            return;
        }
        setFieldCell(row, FieldGridIndex(QStringLiteral("colEditTag")), tag);
        field->SetEditTag(tag);
        m_extensionEditTag.clear();
        // The field becomes its own file name field. The page is reloaded before the reminder, so
        // it already shows the new name when the message comes.
        if (decision.ownFileNameField) {
            field->SetFileNameField(field->Name());
            ReShowTab();
            if (decision.remindUploadFolder)
                mainForm().ShowAgainMessage(Fields::uploadFolderMessageId, mtWarning,
                                            Fields::uploadFolderReminder());
        }
    }
    ReShowTab();
    TPropertyGrid *target = kind == 0 ? vgViewTag : vgEditTag;
    // The focus moves only to a grid that can take it; the view grid, for one, may be hidden
    // behind the label for an extension's tag.
    if (target && target->isVisible() && target->focusPolicy() != Qt::NoFocus)
        target->setFocus();
}

// ---- pages

void TMainFormFields::ReShowTab()
{
    if (!vgEditTag || !vgViewTag)
        return;
    const KTVFieldPtr field = mainForm().GetCurrentField();
    const QString lookupKind = field ? field->LookupKind() : QString();
    const QString edit = GetSelectedTag(QString::fromLatin1(Fields::editTagBarName));
    // Side panels that do not suit the new tag are hidden before the page loads; loadEditTagPage
    // may then show those that belong to it.
    if (!Fields::lookupPanelsMayStay(edit, lookupKind))
        showSidePanels(false, false);
    {
        // The braces limit the life of held, so it is gone before the grid and the label change
        // places.
        const TUpdatesOff held(vgEditTag);
        if (!edit.isEmpty())
            loadEditTagPage(edit);
        ShowFieldProperties();
    }
    // Exactly one of grid and label is shown: the grid with a button pressed, the label without.
    // The label names the extension's tag if one is remembered.
    vgEditTag->setVisible(!edit.isEmpty());
    lbEditTagNA->setVisible(edit.isEmpty());
    lbEditTagNA->setText(m_extensionEditTag.isEmpty()
                             ? Fields::editTagNotApplicableText()
                             : Fields::extensionTagText(m_extensionEditTag));

    const QString view = GetSelectedTag(QString::fromLatin1(Fields::viewTagBarName));
    {
        const TUpdatesOff held(vgViewTag);
        if (!view.isEmpty())
            loadViewTagPage(view);
    }
    // An extension's view tag is named in place of a page; with no button pressed otherwise
    // the grid keeps the rows of the page shown last.
    const bool extensionView = view.isEmpty() && !m_extensionViewTag.isEmpty();
    vgViewTag->setVisible(!extensionView);
    lbViewTagNA->setVisible(extensionView);
    lbViewTagNA->setText(extensionView ? Fields::extensionTagText(m_extensionViewTag) : QString());
}

void TMainFormFields::loadEditTagPage(const QString &page)
{
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!field || !vgEditTag)
        return;
    // The set of rows depends on the page and also on whether the field has a string type, so the
    // same tag can show different rows for two fields.
    const QStringList shown = Fields::editTagPageRows(page, IsStringType(field->AdoType()));
    const QSet<QString> visible(shown.begin(), shown.end());
    // Goes over all rows, not just those of the page, so that rows left from the page before are
    // hidden. Values are set only for visible rows, and categories have none.
    for (const Fields::TTagPageRow &row : Fields::editTagRows()) {
        vgEditTag->setRowVisible(row.name, visible.contains(row.name));
        if (!visible.contains(row.name) || row.kind == Fields::TTagPageRow::Category)
            continue;
        QString value;
        if (row.name == QLatin1String("vgrEvents"))
            value = mainForm().GetFieldClientEvents(field);
        else if (row.name == QLatin1String("vgrLinkTable"))
            value = BoolToText(field->LookupKind() == QLatin1String("Table"));
        else
            value = rowText(*field, row.property);
        vgEditTag->setValue(row.name, value);
    }
    // The validation part comes after the loop, which sets the visibility of every row and would
    // otherwise override it.
    if (Fields::pageHasValidation(page)) {
        AddValidationNode(page.toUpper());
        TabValidateShow();
    }
    vgEditTag->focusFirstVisibleCategory();
    const QDockWidget *editTag = dock(mainForm(), "dpEditTag");
    // While the Edit Tag panel is hidden, loading a page leaves the side panels alone;
    // dxBarBtnEditTagClick works them out when the panel is shown again.
    if (editTag && !editTag->isHidden()) {
        const Fields::TSidePanels panels = Fields::sidePanelsFor(page, field->LookupKind());
        showSidePanels(panels.userValues, panels.lookupTable);
    }
}

void TMainFormFields::loadViewTagPage(const QString &page)
{
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!field || !vgViewTag)
        return;
    const QStringList shown = Fields::viewTagPageRows(page);
    const QSet<QString> visible(shown.begin(), shown.end());
    for (const Fields::TTagPageRow &row : Fields::viewTagRows()) {
        vgViewTag->setRowVisible(row.name, visible.contains(row.name));
        if (!visible.contains(row.name) || row.kind == Fields::TTagPageRow::Category)
            continue;
        QString value = rowText(*field, row.property);
        // A stored format outside the fixed list is shown as "None". The test is case-sensitive,
        // so "number" also ends up as "None".
        if (row.name == QLatin1String("vgrFormat") && !kViewFormats.contains(value))
            value = QStringLiteral("None");
        vgViewTag->setValue(row.name, value);
    }
    // The page name is a button caption in mixed case, hence the comparison without regard to
    // case.
    if (Fields::tagKind(page) == 0 &&
        page.compare(QLatin1String("Formatted Text"), Qt::CaseInsensitive) == 0)
        loadViewFormatRows(*field);
    if (vgViewTag->focusFirstVisibleCategory().isEmpty() && !shown.isEmpty()) {
        // The FORMATTED TEXT page has its first row before any category.
        vgViewTag->setCurrentItem(vgViewTag->topLevelItem(0));
    }
}

void TMainFormFields::showSidePanels(bool userValues, bool lookupTable)
{
    TMainForm &form = mainForm();
    QDockWidget *values = dock(form, "dpUserValues");
    QDockWidget *lookup = dock(form, "dpLookupTable");
    if (!values || !lookup)
        return;
    // Equal values mean the panel is not yet as wanted: hidden (true) and wanted (true) shows it,
    // shown (false) and unwanted (false) hides it. In the other two cases nothing is touched.
    if (values->isHidden() == userValues)
        values->setVisible(userValues);
    if (lookup->isHidden() == lookupTable)
        lookup->setVisible(lookupTable);
    // The contents are loaded on every call, even if the panel was already shown, because the
    // current field may have changed.
    if (userValues) {
        LoadUserValues(tlUserValues);
        values->raise();
    }
    if (lookupTable) {
        form.ShowLookupTable();
        // The two panels share a tab group. When both are wanted, User Values stays in front.
        if (!userValues)
            lookup->raise();
    }
}

// ---- panel toggles and closing

void TMainFormFields::applyLowerPaneRule()
{
    TMainForm &form = mainForm();
    const QDockWidget *viewTag = dock(form, "dpViewTag");
    const QDockWidget *editTag = dock(form, "dpEditTag");
    if (!spFieldDockSite || !viewTag || !editTag)
        return;
    // Uses isHidden, not isVisible: a dock inside a hidden pane is never visible, so with
    // isVisible the pane could not come back once both panels had been closed.
    spFieldDockSite->setVisible(
        Fields::lowerPaneVisible(!viewTag->isHidden(), !editTag->isHidden()));
}

void TMainFormFields::dxBarBtnViewTagClick(bool down)
{
    ensureFieldGrid();
    if (QDockWidget *viewTag = dock(mainForm(), "dpViewTag"))
        viewTag->setVisible(down);
    applyLowerPaneRule();
}

void TMainFormFields::dxBarBtnEditTagClick(bool down)
{
    ensureFieldGrid();
    if (QDockWidget *editTag = dock(mainForm(), "dpEditTag"))
        editTag->setVisible(down);
    // The side panels go with the Edit Tag panel, so they are worked out from the new state, the
    // pressed tag and the vgrLinkTable row. Without a grid the row counts as empty.
    const Fields::TSidePanels panels = Fields::sidePanelsOnToggle(
        down, GetSelectedTag(QString::fromLatin1(Fields::editTagBarName)),
        vgEditTag ? vgEditTag->value(QStringLiteral("vgrLinkTable")) : QString());
    showSidePanels(panels.userValues, panels.lookupTable);
    applyLowerPaneRule();
}

void TMainFormFields::dpViewTagClose()
{
    // The user closed the dock itself, so only the menu command has to follow. setChecked does not
    // emit triggered, which is why the lower pane is updated here directly.
    if (QAction *command = mainForm().action(QStringLiteral("dxBarBtnViewTag")))
        command->setChecked(false);
    applyLowerPaneRule();
}

void TMainFormFields::dpEditTagClose()
{
    if (QAction *command = mainForm().action(QStringLiteral("dxBarBtnEditTag")))
        command->setChecked(false);
    // User Values and Lookup Table belong to the page of the Edit Tag panel and close with it.
    showSidePanels(false, false);
    applyLowerPaneRule();
}

bool TMainFormFields::dxBarManager1Docking(const QString &toolbarName) const
{
    return Fields::toolbarCanDock(toolbarName);
}

// ---- the status hint

void TMainFormFields::ShowHoverHint(QWidget *control, const QString &hint)
{
    QTimer *timer = mainForm().timer(QStringLiteral("Timer1"));
    if (!timer || !control)
        return;
    // The address serves only as an identity and is never turned back into a pointer. It is kept
    // in the timer's "tag" property; an unset property reads as 0, which cannot match a control
    // because null was refused above.
    const qintptr id = reinterpret_cast<qintptr>(control);
    const Fields::THintStep step =
        Fields::hintHoverStep(timer->property("tag").toLongLong(), timer->isActive(), id);
    if (step.stopTimer)
        timer->stop();
    if (!step.showHint)
        return;
    mainForm().SetStatusPanel(4, hint);
    // The control is noted before the timer starts, so that the next call can tell whether the
    // pointer is still over the same one.
    timer->setProperty("tag", qlonglong(id));
    timer->start();
}
