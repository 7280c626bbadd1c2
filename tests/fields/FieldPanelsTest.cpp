#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "fields/FieldsTreeGrid.h"
#include "fields/UserValuesText.h"
#include "model/Field.h"
#include "model/Fields.h"
#include "model/GenerationScript.h"
#include "model/Project.h"
#include "model/Table.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/BandedTreeGrid.h"
#include "platform/PropertyGrid.h"
#include "tests/fields/FieldsTestSupport.h"
#include "tests/main/MainWindowFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// The Edit Tag, View Tag and User Values panels and the field order, in the main window over
// a small project: a table "t" with an integer, a VARCHAR, a BLOB and a not-updatable field.
class FieldPanelsTest : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        Model::ProjectBuilder builder;
        auto t = builder.addTable(QStringLiteral("t"));
        builder.addField(*t, QStringLiteral("qty"), 3);
        builder.addField(*t, QStringLiteral("doc"), 202, 200);
        builder.addField(*t, QStringLiteral("pic"), 205);
        builder.addField(*t, QStringLiteral("fixed"), 202, 20)->SetNotUpdatable(true);
        builder.addField(*t, QStringLiteral("odd"), 136)->SetSupported(false);
        builder.addTables(1, 2, QStringLiteral("other"));
        FieldsTestSupport::openShop(*form, builder);
        form->PageControl1->setCurrentWidget(form->TabFields);
        form->LoadFieldGrid(QStringLiteral("t"), true);
    }

    QStandardItemModel *model() const { return form->FieldGridModel(); }
    int column(const char *name) const { return form->FieldGridIndex(QString::fromLatin1(name)); }
    int row(const QString &name) const
    {
        for (int r = 0; r < model()->rowCount(); ++r) {
            if (model()->item(r, column("colFieldName"))->text() == name)
                return r;
        }
        return -1;
    }
    void focus(const char *name, const char *columnName = "colFieldName")
    {
        form->tlFields->setCurrentIndex(
            model()->index(row(QString::fromLatin1(name)), column(columnName)));
    }
    KTVFieldPtr field(const char *name) const
    {
        return form->PROJECT()
            ->Database()
            ->TableByName(QStringLiteral("t"))
            ->Fields()
            ->ItemByName(QString::fromLatin1(name));
    }
    QAction *button(QToolBar *bar, const QString &caption) const
    {
        for (QAction *action : bar->actions()) {
            if (action->text() == caption)
                return action;
        }
        return nullptr;
    }
    void click(QToolBar *bar, const char *caption)
    {
        QAction *action = button(bar, QString::fromLatin1(caption));
        ASSERT_NE(action, nullptr) << caption;
        action->trigger();
    }
    QStringList pressed(QToolBar *bar) const
    {
        QStringList names;
        for (const QAction *action : bar->actions()) {
            if (action->isChecked())
                names << action->text();
        }
        return names;
    }
    QDockWidget *dock(const char *name) const
    {
        return form->findChild<QDockWidget *>(QString::fromLatin1(name));
    }
    QStringList gridOrder() const
    {
        QStringList names;
        for (int r = 0; r < model()->rowCount(); ++r)
            names << model()->item(r, column("colFieldName"))->text();
        return names;
    }
    void select(std::initializer_list<const char *> names)
    {
        focus(*names.begin());
        QItemSelectionModel *selection = form->tlFields->selectionModel();
        selection->clearSelection();
        for (const char *name : names)
            selection->select(model()->index(row(QString::fromLatin1(name)), 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

// Catches FILE on a VARCHAR stored without its own file-name field or without the reminder
// (and the reminder shown again once ticked off), FILE on an INTEGER stored or leaving the bar
// on the refused button, and a not-updatable field spared message 47 or the type rule.
TEST_F(FieldPanelsTest, ToolbarClicksGoThroughTheAcceptanceRule)
{
    focus("doc");
    ASSERT_EQ(form->GetCurrentField()->Name(), QStringLiteral("doc"));
    MessageService::testQueue().push(TQueuedAnswer(mrOk, true));
    click(form->EditTagBar, "File");
    EXPECT_EQ(field("doc")->EditTag(), QStringLiteral("FILE"));
    EXPECT_EQ(field("doc")->FileNameField(), QStringLiteral("doc"));
    EXPECT_EQ(model()->item(row("doc"), column("colEditTag"))->text(), QStringLiteral("FILE"));
    EXPECT_TRUE(MessageService::shownTexts().join('\n').contains("\"Upload folder\" setting"));
    EXPECT_EQ(pressed(form->EditTagBar), QStringList{"File"});
    EXPECT_TRUE(form->vgEditTag->isRowVisible(QStringLiteral("vgrFileUpload")));
    EXPECT_EQ(form->vgEditTag->value(QStringLiteral("vgrFileNameFld")), QStringLiteral("doc"));
    MessageService::clearTest();
    click(form->EditTagBar, "Text");
    click(form->EditTagBar, "File");
    EXPECT_TRUE(MessageService::shown().isEmpty()) << "ticked off";

    focus("qty");
    field("qty")->SetEditTag(QStringLiteral("TEXT"));
    form->SyncTagToolbars();
    const QString stored = field("qty")->EditTag();
    click(form->EditTagBar, "File");
    EXPECT_EQ(field("qty")->EditTag(), stored);
    EXPECT_TRUE(MessageService::shownTexts().contains(
        QStringLiteral("The Edit Tag value \"FILE\" is not applicable to the field \"qty\".")));
    EXPECT_EQ(pressed(form->EditTagBar), QStringList{"Text"});
    EXPECT_TRUE(form->vgEditTag->isRowVisible(QStringLiteral("vgrInputTagMaxLen")));
    EXPECT_FALSE(form->vgEditTag->isRowVisible(QStringLiteral("vgrFileUpload")));

    // Clicking the pressed button again keeps it pressed and stores the tag again.
    click(form->EditTagBar, "Text");
    EXPECT_EQ(pressed(form->EditTagBar), QStringList{"Text"});
    EXPECT_EQ(field("qty")->EditTag(), QStringLiteral("TEXT"));

    MessageService::clearTest();
    focus("fixed");
    click(form->EditTagBar, "Radio");
    ASSERT_FALSE(MessageService::shown().isEmpty());
    EXPECT_EQ(MessageService::shownTexts().first(),
              QStringLiteral("This field is not updatable. Edit Tag will be used in search forms "
                             "only."));
    EXPECT_EQ(field("fixed")->EditTag(), QStringLiteral("RADIO"));

    // A BLOB with a tag takes FILE only.
    field("pic")->SetEditTag(QStringLiteral("TEXTAREA"));
    form->LoadFieldGrid(QStringLiteral("t"), true);
    focus("pic");
    for (QAction *action : form->EditTagBar->actions())
        EXPECT_EQ(action->isEnabled(), action->text() == QLatin1String("File"))
            << action->text().toStdString();
    click(form->EditTagBar, "File");
    EXPECT_EQ(field("pic")->EditTag(), QStringLiteral("FILE"));
    EXPECT_EQ(field("pic")->FileNameField(), QString()) << "the content is stored, not a name";
}

// Catches the View As bar not storing its tag, the pages' rows not following the field, an
// extension tag leaving the previous field's button pressed, and "NO" taken for an extension.
TEST_F(FieldPanelsTest, PagesFollowTheFocusedField)
{
    field("doc")->SetEditTag(QStringLiteral("slider"));
    field("doc")->SetViewTag(QStringLiteral("stars"));
    field("qty")->SetInputMaxLength(Q_INT64_C(5000000000));
    field("qty")->SetEditCustomAttributes(QStringLiteral("data-x"));
    field("qty")->SetEditTag(QStringLiteral("TEXT"));
    form->LoadFieldGrid(QStringLiteral("t"), true);
    focus("qty");
    click(form->ViewAsBar, "Image");
    EXPECT_EQ(field("qty")->ViewTag(), QStringLiteral("IMAGE"));
    EXPECT_TRUE(form->vgViewTag->isRowVisible(QStringLiteral("vgrAlt")));
    EXPECT_FALSE(form->vgViewTag->isRowVisible(QStringLiteral("vgrBold")));
    EXPECT_EQ(form->vgEditTag->value(QStringLiteral("vgrInputTagMaxLen")),
              QStringLiteral("5000000000"));
    EXPECT_EQ(form->vgEditTag->value(QStringLiteral("vgrEditCustomAttributes")),
              QStringLiteral("data-x"));

    focus("doc");
    EXPECT_TRUE(pressed(form->EditTagBar).isEmpty());
    EXPECT_TRUE(pressed(form->ViewAsBar).isEmpty());
    EXPECT_TRUE(form->vgEditTag->isHidden());
    EXPECT_TRUE(form->lbEditTagNA->text().contains(QLatin1String("SLIDER"), Qt::CaseInsensitive));
    EXPECT_TRUE(form->lbViewTagNA->text().contains(QLatin1String("stars")));
    EXPECT_EQ(field("doc")->EditTag(), QStringLiteral("SLIDER"));

    field("qty")->SetEditTag(QStringLiteral("NO"));
    form->LoadFieldGrid(QStringLiteral("t"), true);
    focus("pic");
    focus("qty");
    EXPECT_TRUE(pressed(form->EditTagBar).isEmpty());
    EXPECT_EQ(form->lbEditTagNA->text(), QStringLiteral("The field is not updatable."));
    EXPECT_FALSE(form->lbEditTagNA->isHidden());
}

// Catches the lower pane shown with both tag panels hidden (or hidden with one shown), the
// side panels left open when Edit Tag closes, and the toggles' commands not released.
TEST_F(FieldPanelsTest, PanelVisibility)
{
    QAction *viewTag = form->action(QStringLiteral("dxBarBtnViewTag"));
    QAction *editTag = form->action(QStringLiteral("dxBarBtnEditTag"));
    viewTag->setEnabled(true); // as on the Fields tab of the grids page
    editTag->setEnabled(true);
    EXPECT_TRUE(viewTag->isChecked());
    EXPECT_TRUE(editTag->isChecked());
    EXPECT_EQ(dock("dpEditTag")->parentWidget(), form->spFieldDockSite);
    field("doc")->SetEditTag(QStringLiteral("SELECT"));
    field("doc")->SetLookupKind(QStringLiteral("Values"));
    form->LoadFieldGrid(QStringLiteral("t"), true);
    focus("doc");
    EXPECT_FALSE(dock("dpUserValues")->isHidden());
    EXPECT_TRUE(dock("dpLookupTable")->isHidden());

    const struct
    {
        bool view, edit, pane;
    } cases[] = {
        {false, true, true}, {false, false, false}, {true, false, true}, {true, true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.view << c.edit);
        if (viewTag->isChecked() != c.view)
            viewTag->trigger();
        if (editTag->isChecked() != c.edit)
            editTag->trigger();
        EXPECT_EQ(!dock("dpViewTag")->isHidden(), c.view);
        EXPECT_EQ(!dock("dpEditTag")->isHidden(), c.edit);
        EXPECT_EQ(!form->spFieldDockSite->isHidden(), c.pane);
        if (!c.edit) {
            EXPECT_TRUE(dock("dpUserValues")->isHidden());
            EXPECT_TRUE(dock("dpLookupTable")->isHidden());
        }
    }
    // "Select" with "Use lookup table" off shows User Values again.
    EXPECT_FALSE(dock("dpUserValues")->isHidden());

    dock("dpEditTag")->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(editTag->isChecked());
    EXPECT_TRUE(dock("dpUserValues")->isHidden());
    dock("dpViewTag")->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(viewTag->isChecked());
    EXPECT_TRUE(form->spFieldDockSite->isHidden());
    EXPECT_FALSE(form->dxBarManager1Docking(QStringLiteral("Value")));
    EXPECT_FALSE(form->ValueBar->isMovable());
}

// Catches a list not stored at once, Up and Down moving past the ends, an open cell editor's
// text lost by a store, and Remove leaving the model behind.
TEST_F(FieldPanelsTest, UserValuesPanel)
{
    field("doc")->SetEditTag(QStringLiteral("RADIO"));
    field("doc")->SetLookupKind(QStringLiteral("Values"));
    field("doc")->SetUserValues(QStringLiteral("\"1\",\"One\"|x,y,z|\"2\",\"Two\""));
    form->LoadFieldGrid(QStringLiteral("t"), true);
    focus("doc");
    QTreeWidget *list = form->tlUserValues;
    ASSERT_EQ(list->topLevelItemCount(), 2);

    form->dxBarBtnAddClick();
    EXPECT_EQ(field("doc")->UserValues(),
              QStringLiteral("\"1\",\"One\"|\"2\",\"Two\"|\"\",\"\"|x,y,z"));
    form->dxBarBtnRemoveClick();
    EXPECT_EQ(field("doc")->UserValues(), QStringLiteral("\"1\",\"One\"|\"2\",\"Two\"|x,y,z"));

    list->setCurrentItem(list->topLevelItem(0));
    form->dxBarBtnUpClick();
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("1"));
    list->setCurrentItem(list->topLevelItem(1));
    form->dxBarDownClick();
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("2"));
    list->setCurrentItem(list->topLevelItem(0));
    form->dxBarDownClick();
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("1"));
    EXPECT_EQ(field("doc")->UserValues(), QStringLiteral("\"2\",\"Two\"|\"1\",\"One\"|x,y,z"));

    // A cell being edited: its text is what is stored.
    form->show();
    list->setCurrentItem(list->topLevelItem(0), 1);
    list->editItem(list->topLevelItem(0), 1);
    QCoreApplication::processEvents();
    QLineEdit *editor = list->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Zwei, a=b"));
    form->UpdateUserValues();
    EXPECT_EQ(Fields::readUserValues(field("doc")->UserValues()).rows.first().label,
              QStringLiteral("Zwei, a=b"));
}

// Catches rows dropped on the empty area out of selection order, positions not renumbered
// (the unsupported field not after them), the tree not refusing clicks during a drag, a drag
// started from another column, and a drag without a drop that writes or leaves the flag set.
TEST_F(FieldPanelsTest, FieldOrderByDragging)
{
    EXPECT_EQ(gridOrder(), (QStringList{"qty", "doc", "pic", "fixed"}));
    focus("doc", "colCaption");
    EXPECT_FALSE(form->tlFieldsBeginDragNode());
    EXPECT_FALSE(form->GridsBusy());

    // Released outside: nothing written, the flag cleared.
    focus("qty");
    ASSERT_TRUE(form->tlFieldsBeginDragNode());
    EXPECT_TRUE(form->GridsBusy());
    QTreeWidgetItem *other = form->FindObjectNode(
        form->PROJECT()->Database()->TableByName(QStringLiteral("other1")), false);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(form->TreeView1Changing(other));
    form->tlFieldsEndDrag();
    EXPECT_FALSE(form->GridsBusy());
    EXPECT_EQ(field("qty")->Position(), 1);
    EXPECT_EQ(field("odd")->Position(), 5);

    select({"pic", "qty"});
    ASSERT_TRUE(form->tlFieldsBeginDragNode());
    form->tlFieldsDragDrop({"pic", "qty"}, true, model()->rowCount());
    EXPECT_EQ(form->FieldGridTag(), 1);
    form->tlFieldsEndDrag();
    EXPECT_EQ(form->FieldGridTag(), 0);
    EXPECT_FALSE(form->GridsBusy());
    EXPECT_EQ(gridOrder(), (QStringList{"doc", "fixed", "pic", "qty"}));
    const struct
    {
        const char *name;
        int position;
    } positions[] = {{"doc", 1}, {"fixed", 2}, {"pic", 3}, {"qty", 4}, {"odd", 5}};
    for (const auto &p : positions)
        EXPECT_EQ(field(p.name)->Position(), p.position) << p.name;
    EXPECT_TRUE(form->TreeView1Changing(other));

    // The generation script lists the fields in the new order.
    const auto project = std::static_pointer_cast<Model::Project>(form->PROJECT());
    project->SetTemplateFile(settings.filePath(QStringLiteral("template.zip")));
    project->SetProjectFolder(settings.filePath(QStringLiteral("site")) + QLatin1Char('/'));
    Model::GenerationScript script(*project, QString(), {}, {});
    const QString path = script.write();
    ASSERT_FALSE(path.isEmpty()) << script.error().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    Model::removeGenerationScript(path);
    QStringList names;
    for (const QJsonValue &object : json.value(QStringLiteral("Objects")).toArray()) {
        if (object[QStringLiteral("TblName")].toString() != QLatin1String("t"))
            continue;
        for (const QJsonValue &f : object[QStringLiteral("Fields")].toArray())
            names << f[QStringLiteral("Name")].toString();
    }
    EXPECT_EQ(names, (QStringList{"doc", "fixed", "pic", "qty", "odd"}));
}

// A field whose position the model refuses to store once it is in its table (the table gives
// an appended field its position).
class TPositionRefusingField : public Model::Field
{
public:
    using Model::Field::Field;
    bool refusing = false;
    void SetPosition(KTVIn<int> position) override
    {
        if (refusing)
            throw KTVError(QStringLiteral("The project is read-only."));
        Model::Field::SetPosition(position);
    }
};

// Catches a throwing model during the order's save that leaves the drag flag or the busy grids
// set, loses grid rows, or reaches the user as nothing (the error must be shown once).
TEST_F(FieldPanelsTest, FieldOrderSaveWhenTheModelThrows)
{
    const auto table = std::static_pointer_cast<Model::Table>(
        form->PROJECT()->Database()->TableByName(QStringLiteral("t")));
    auto refusing = std::make_shared<TPositionRefusingField>(QStringLiteral("locked"));
    refusing->SetAdoType(3);
    refusing->SetShowOnList(true);
    table->fields()->append(refusing);
    refusing->refusing = true;
    form->LoadFieldGrid(QStringLiteral("t"), true);
    ASSERT_GE(row(QStringLiteral("locked")), 0);
    const int rows = model()->rowCount();
    MessageService::clearTest();
    MessageService::testQueue().push(TQueuedAnswer(mrOk));

    select({"qty"});
    focus("qty");
    ASSERT_TRUE(form->tlFieldsBeginDragNode());
    form->tlFieldsDragDrop({"qty"}, true, model()->rowCount());
    emit static_cast<TFieldsTreeGrid *>(form->tlFields)->dragEnded();

    EXPECT_EQ(MessageService::shownTexts(),
              QStringList{QStringLiteral("The project is read-only.")});
    EXPECT_EQ(form->FieldGridTag(), 0);
    EXPECT_FALSE(form->GridsBusy());
    EXPECT_EQ(model()->rowCount(), rows) << "no grid row lost";
    EXPECT_EQ(gridOrder().last(), QStringLiteral("qty")) << "the grid keeps the dragged order";
    for (const char *name : {"qty", "doc", "pic", "fixed", "locked"})
        EXPECT_NE(field(name), nullptr) << name;
}

// Catches the row menu enabling custom-field commands for an ordinary field.
TEST_F(FieldPanelsTest, RowMenu)
{
    std::static_pointer_cast<Model::Field>(field("doc"))->SetCustomFieldSql(QStringLiteral("1+1"));
    const auto enabled = [this](const char *name) {
        for (QAction *action : form->FieldGridMultiSelectPopupMenu->actions()) {
            if (action->objectName() == QLatin1String(name))
                return action->isEnabled();
        }
        ADD_FAILURE() << name;
        return false;
    };
    const struct
    {
        std::initializer_list<const char *> rows;
        bool set, remove, edit;
    } cases[] = {{{"doc"}, true, true, true},
                 {{"doc", "qty"}, true, false, false},
                 {{"qty"}, true, false, false}};
    for (const auto &c : cases) {
        select(c.rows);
        form->FieldGridMultiSelectPopupMenuPopup();
        EXPECT_EQ(enabled("dxBarBtnSetFieldProp"), c.set);
        EXPECT_EQ(enabled("dxBarBtnDeleteCustomFields"), c.remove);
        EXPECT_EQ(enabled("dxBarBtnEditACustomField"), c.edit);
    }
    form->tlFields->selectionModel()->clearSelection();
    form->FieldGridMultiSelectPopupMenuPopup();
    EXPECT_FALSE(enabled("dxBarBtnSetFieldProp"));
    EXPECT_FALSE(enabled("dxBarBtnEditACustomField"));
}

// Catches the reselect rule of Show Loaded Tables Only, and a hint that stays cleared.
TEST_F(FieldPanelsTest, ShowLoadedTablesOnlyAndTheHint)
{
    auto project = std::static_pointer_cast<Model::Project>(form->PROJECT());
    project->database()->tables()->table(QStringLiteral("t"))->setLoaded(false);
    form->PROJECT()->SetDynamicLoad(true);
    form->PROJECT()->Database()->Tables()->SetCurrent(QStringLiteral("t"));
    form->dxBarBtnShowLoadedTablesOnlyClick(true);
    ASSERT_NE(form->GetCurrentTable(), nullptr);
    EXPECT_EQ(form->GetCurrentTable()->TblName(), QStringLiteral("other1"));

    QTimer *timer = form->timer(QStringLiteral("Timer1"));
    form->ShowHoverHint(form->tlFields, QStringLiteral("hint one"));
    EXPECT_EQ(form->StatusPanelText(4), QStringLiteral("hint one"));
    EXPECT_TRUE(timer->isActive());
    form->Timer1Timer();
    EXPECT_EQ(form->StatusPanelText(4), QString());
    form->ShowHoverHint(form->tlFields, QStringLiteral("hint one"));
    EXPECT_EQ(form->StatusPanelText(4), QStringLiteral("hint one"));
}

} // namespace
