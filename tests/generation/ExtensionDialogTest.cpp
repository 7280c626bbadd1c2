/*
 * Runs the extension dialog on small descriptor files in a temporary folder and checks how its
 * choices reach the project, the settings store and the root's extension settings. A test opens a
 * project if it needs one, builds the dialog, sets a settings text where the mode uses it, calls
 * LoadExtensions, enables a row and may call showAdvanced to fill the grids. Edits in the fields
 * grid stay in the grid's model until its page is left or the dialog closes, and only then appear
 * in the root. Message answers are queued before the call that asks for them.
 */
#include "ui/MessageService.h"
#include "generation/frmExtension.h"
#include "model/Field.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "model/Table.h"
#include "platform/BandedTreeGrid.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Creates missing folders before the file. It returns void because ASSERT_TRUE leaves with a plain
// return; the file is closed on return, so a dialog reads the complete text.
void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class ExtensionDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message texts and queued answers are static and outlive a test, so they are cleared
        // here and again in TearDown.
        MessageService::clearTest();
        TSettingsStore::setProgramFile(m_folder.filePath(QStringLiteral("17.0.ini")));
        const QString ext = m_folder.filePath(QStringLiteral("base/extensions/"));
        // Has attributes at each level: format for the project, on for a table, step and hint for
        // a field. Only format and on have defaults, which lets the tests tell a default that is
        // written from a value that stays null.
        writeFile(ext + "a.xml",
                  R"(<qv-extension id="pick1" name="PickerOne" type="Date/Time Picker">
  <file>one.js</file><script>js/one.js|js/shared.js</script><stylesheet>css/one.css</stylesheet>
  <Project><Attribute name="format" type="text" default="Y-m-d"/>
    <Database><Table>
      <Attribute name="on" type="BOOLEAN" default="true"/>
      <Field><Attribute name="step" type="INTEGER" category="Time"/>
        <Attribute name="hint" type="text" category="Look"/></Field>
    </Table></Database></Project></qv-extension>)");
        // Shares its type with a.xml, so enabling one of the two must disable the other.
        writeFile(ext + "b.xml",
                  R"(<qv-extension id="pick2" name="PickerTwo" type="Date/Time Picker">
  <file>two.js</file><script>js/two.js</script>
  <Project><Attribute name="format" type="text"/></Project></qv-extension>)");
        writeFile(ext + "c.xml", R"(<qv-extension name="CAPTCHA" type="CAPTCHA"><file>c.php</file>
  <Project><Attribute name="length" type="INTEGER" default="5"/></Project></qv-extension>)");
        const QString tags = m_folder.filePath(QStringLiteral("base/customviewtags/"));
        // The __internal attribute is there to be left out: the settings texts expected below list
        // id, name, colour and bold only.
        writeFile(tags + "badge.xml", R"(<qv-extension id="badge" name="Badge" type="View Tag">
  <Code><![CDATA[<span>{{value}}</span>]]></Code>
  <Project><Attribute name="colour" type="COLOR" default="#00ff00"/>
    <Attribute name="bold" type="BOOLEAN"/><Attribute name="__internal" type="text"/>
  </Project></qv-extension>)");
        // A different file from the program's settings above, so a default written to the wrong
        // one is not found through m_store.
        m_store = std::make_unique<TSettingsStore>(m_folder.filePath(QStringLiteral("store.ini")));
    }
    void TearDown() override { MessageService::clearTest(); }

    void openProject()
    {
        Model::ProjectBuilder builder(QStringLiteral("demo"));
        auto orders = builder.addTable(QStringLiteral("orders"));
        // Both fields ask for a date picker and DATE validation, yet the fields grid is expected
        // to list only shipped, which is TEXT, and not status, which is SELECT. Once a later test
        // makes status TEXT as well, both appear.
        auto date = builder.addField(*orders, QStringLiteral("shipped"), 7);
        date->SetEditTag(QStringLiteral("TEXT"));
        date->SetUseDatePicker(true);
        date->SetValidationType(QStringLiteral("DATE"));
        auto choice = builder.addField(*orders, QStringLiteral("status"), 202, 20);
        choice->SetEditTag(QStringLiteral("SELECT"));
        choice->SetUseDatePicker(true);
        choice->SetValidationType(QStringLiteral("DATE"));
        m_root->adoptProject(builder.build());
        // JS/SHARED.js differs only in case from the js/shared.js in a.xml, so the merge has to
        // compare without regard to case and keep the spelling already there.
        m_root->Project()->SetGlobalScripts(QStringLiteral("js/lib.js|JS/SHARED.js"));
    }

    std::unique_ptr<TfrmExtension> dialog(const QString &caption = QStringLiteral("Extensions"))
    {
        TExtensionContext context;
        // The root and the store are passed as raw pointers that the fixture owns. Each dialog is
        // a local of a test body and is gone before they are.
        context.root = m_root.get();
        context.baseFolder = m_folder.filePath(QStringLiteral("base"));
        context.store = m_store.get();
        // Looks the table up at each call, so it follows the project open at that moment, and
        // gives an empty pointer while there is no project or no database.
        context.currentTable = [this]() -> KTVTablePtr {
            if (!m_root->ProjectOpen() || !m_root->Project()->Database())
                return {};
            return m_root->Project()->Database()->Tables()->ItemByName(QStringLiteral("orders"));
        };
        context.isLoaded = [](const QString &) { return true; };
        auto created = std::make_unique<TfrmExtension>(context);
        // The caption also selects the mode, so it is set before LoadExtensions: with "Custom View
        // Tag", in any case, the rows come from the customviewtags folder and not from the
        // extensions.
        created->SetCaption(caption);
        return created;
    }

    // Finds a row by its exact name, so the tests do not depend on the order in which descriptors
    // load. Gives -1 when there is no such row.
    static int rowOf(const TfrmExtension &form, const char *name)
    {
        for (int r = 0; r < form.rows().size(); ++r) {
            if (form.rows()[r].Name == QLatin1String(name))
                return r;
        }
        return -1;
    }

    // Declared first and so destroyed last, after the store whose file lies in it.
    QTemporaryDir m_folder;
    std::unique_ptr<TSettingsStore> m_store;
    std::shared_ptr<Model::Root> m_root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
};

} // namespace

// Catches two extensions of one type left enabled, in the list or in the project, and global
// lists that get sorted or duplicated by the merge.
TEST_F(ExtensionDialogTest, SecondExtensionOfATypeDisablesTheFirst)
{
    openProject();
    auto form = dialog();
    form->LoadExtensions();
    const int one = rowOf(*form, "PickerOne");
    const int two = rowOf(*form, "PickerTwo");
    form->setRowEnabled(one, true);
    EXPECT_TRUE(m_root->Project()->Extensions()->Item(QStringLiteral("PickerOne"))->Enabled());
    // PickerOne brings js/one.js and js/shared.js. The second is already listed as JS/SHARED.js,
    // so only js/one.js is added, at the end, and the existing entries keep their order.
    EXPECT_EQ(m_root->Project()->GlobalScripts(),
              QStringLiteral("js/lib.js|JS/SHARED.js|js/one.js"));
    EXPECT_EQ(m_root->Project()->GlobalStylesheets(), QStringLiteral("css/one.css"));

    form->setRowEnabled(two, true);
    // The fallback is the wrong answer on purpose: value_or(true) here and value_or(false) below
    // make a row without any state fail too.
    EXPECT_FALSE(form->rows()[one].Enabled.value_or(true));
    EXPECT_TRUE(form->rows()[two].Enabled.value_or(false));
    EXPECT_FALSE(m_root->Project()->Extensions()->Item(QStringLiteral("PickerOne"))->Enabled());
    EXPECT_TRUE(m_root->Project()->Extensions()->Item(QStringLiteral("PickerTwo"))->Enabled());
    // The first one's entries stay; the second's are appended.
    EXPECT_EQ(m_root->Project()->GlobalScripts(),
              QStringLiteral("js/lib.js|JS/SHARED.js|js/one.js|js/two.js"));

    // Disabling takes out js/two.js, the script this extension brought, and nothing else;
    // js/one.js stays although PickerOne is disabled by now.
    form->setRowEnabled(two, false);
    EXPECT_EQ(m_root->Project()->GlobalScripts(),
              QStringLiteral("js/lib.js|JS/SHARED.js|js/one.js"));
    EXPECT_FALSE(m_root->Project()->Extensions()->Item(QStringLiteral("PickerTwo"))->Enabled());
}

// Catches the program's default written anywhere but the store, a title without the default
// marker, and table and field grids that are editable or filled without a project.
TEST_F(ExtensionDialogTest, WithoutAProjectTheStoreHoldsTheDefault)
{
    // openProject is not called, so the root holds no project and the choice has to go to the
    // store.
    auto form = dialog();
    form->LoadExtensions();
    const int one = rowOf(*form, "PickerOne");
    form->setRowEnabled(one, true);
    const QString section = QStringLiteral("Extensions\\Date/Time Picker");
    EXPECT_EQ(m_store->readString(section, "Name", {}), QStringLiteral("PickerOne"));
    EXPECT_EQ(m_store->readString(section, "Template", {}), QStringLiteral("one.js"));
    // The store keeps the bare file name, while the row's XmlFile holds a path that can be opened,
    // as the last test shows.
    EXPECT_EQ(m_store->readString(section, "XmlFile", {}), QStringLiteral("a.xml"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Extensions [Default] - PickerOne"));

    ASSERT_TRUE(form->showAdvanced());
    for (TBandedTreeGrid *grid : {form->grdTables, form->grdFields}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        EXPECT_FALSE(grid->isEnabled());
        const auto *model = static_cast<QStandardItemModel *>(grid->model());
        QStringList leaves;
        // A std::function, because the lambda has to call itself by name. It collects only rows
        // without children, so group rows do not count, and the single leaf allowed in each grid
        // is "(All)".
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int r = 0; r < model->rowCount(parent); ++r) {
                const QModelIndex index = model->index(r, 0, parent);
                if (model->hasChildren(index))
                    walk(index);
                else
                    leaves << index.data().toString();
            }
        };
        walk({});
        EXPECT_EQ(leaves, QStringList{QStringLiteral("(All)")});
    }
    EXPECT_FALSE(form->vgProject->isEnabled());
    // The grid cannot be edited, but it still shows the descriptor's default.
    EXPECT_EQ(form->vgProject->value(QStringLiteral("format")), QStringLiteral("Y-m-d"));

    // A fresh dialog reads the default back from the store; disabling clears it.
    auto again = dialog();
    again->LoadExtensions();
    // The index from the first dialog is used again, which holds because both dialogs load the
    // same files in the same order.
    EXPECT_TRUE(again->rows()[one].Enabled.value_or(false));
    again->setRowEnabled(one, false);
    // The fallback x tells a name stored as empty from one that is missing: disabling has to write
    // an empty name.
    EXPECT_TRUE(m_store->readString(section, "Name", QStringLiteral("x")).isEmpty());
}

// Catches a picker rule not applied to the Fields grid, and settings of the fields grid that
// are not written when the dialog closes.
TEST_F(ExtensionDialogTest, FieldsGridFollowsThePickerRuleAndIsWrittenOnClose)
{
    openProject();
    auto form = dialog();
    form->LoadExtensions();
    form->setRowEnabled(rowOf(*form, "PickerOne"), true);
    ASSERT_TRUE(form->showAdvanced());
    QStringList fields;
    QModelIndex stepCell;
    const int step = form->grdFields->columnIndex(QStringLiteral("step"));
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int r = 0; r < form->tblFields->rowCount(parent); ++r) {
            const QModelIndex index = form->tblFields->index(r, 0, parent);
            if (form->tblFields->hasChildren(index)) {
                walk(index);
            } else {
                // Column 2 of a leaf row holds the field's name. The step cell is found by
                // attribute name instead, as its position depends on the descriptor; with one leaf
                // expected, stepCell is that field's cell.
                fields << index.siblingAtColumn(2).data().toString();
                stepCell = index.siblingAtColumn(step);
            }
        }
    };
    walk({});
    EXPECT_EQ(fields, QStringList{QStringLiteral("shipped")});
    // An unnamed band comes first, then one for each category in descriptor order: Time from step,
    // Look from hint.
    EXPECT_EQ(form->grdFields->bands(), (QStringList{QString(), "Time", "Look"}));
    form->tblFields->setData(stepCell, QStringLiteral("15"));
    form->reject();
    // The cell was given the text 15, but step is an INTEGER, so the root must hold a number. The
    // edit is written although the dialog was rejected.
    EXPECT_EQ(m_root->ExtensionFieldSetting("PickerOne", "orders", "shipped", "step"),
              QVariant(15));
    EXPECT_TRUE(m_root->ExtensionFieldSetting("PickerOne", "orders", "shipped", "hint").isNull());
    // Nobody touched this attribute: its default of true is written on close as a boolean, while
    // hint, which has no default, stays null.
    EXPECT_EQ(m_root->ExtensionTableSetting("PickerOne", "orders", "on"), QVariant(true));
}

// Catches a custom-tag dialog that enables a row for an id no descriptor has, or that builds a
// settings text anyway.
TEST_F(ExtensionDialogTest, UnknownIdInCustomTagModeEnablesNothing)
{
    openProject();
    auto form = dialog(QStringLiteral("Custom View Tag"));
    form->SetSettings(QStringLiteral("{\"id\":\"nosuch\",\"name\":\"Nothing\"}"));
    form->LoadExtensions();
    // Only badge.xml lies in the tags folder, so there is one row. The id nosuch matches no
    // descriptor, and the row must not be enabled merely because it is the only one.
    ASSERT_EQ(form->rows().size(), 1);
    EXPECT_FALSE(form->rows()[0].Enabled.value_or(false));
    EXPECT_TRUE(form->Settings().isEmpty());
}

// Catches a custom-tag settings text that ignores the preselected values or the grid's edits,
// and a Cancel that loses the edit instead of writing it.
TEST_F(ExtensionDialogTest, CancelAfterAnEditStillWritesIt)
{
    openProject();
    auto form = dialog(QStringLiteral("custom view tag"));
    form->SetSettings(
        QStringLiteral("{\"id\":\"BADGE\",\"name\":\"Badge\",\"colour\":\"#ff0000\"}"));
    form->LoadExtensions();
    ASSERT_TRUE(form->rows()[0].Enabled.value_or(false));
    // BADGE finds the descriptor whatever its case, and the text then carries the descriptor's own
    // spelling, badge. The preselected #ff0000 wins over the default #00ff00; bold has neither a
    // value nor a default and becomes null.
    EXPECT_EQ(form->Settings(), QStringLiteral("{\"id\":\"badge\",\"name\":\"Badge\","
                                               "\"colour\":\"#ff0000\",\"bold\":null}"));
    ASSERT_TRUE(form->showAdvanced());
    EXPECT_EQ(form->vgProject->value(QStringLiteral("colour")), QStringLiteral("#ff0000"));
    // Emits the grid's signal by hand in place of a user's edit. The text True must arrive as a
    // boolean, since bold is of type BOOLEAN.
    emit form->vgProject->rowValueChanged(QStringLiteral("bold"), QStringLiteral("True"));
    // Queued first because Execute does not return until the dialog is closed. Execute then
    // reports false, yet the edit is in the root.
    QTimer::singleShot(0, form.get(), [&] { form->reject(); });
    EXPECT_FALSE(form->Execute());
    EXPECT_EQ(m_root->ExtensionProjectSetting("Badge", "bold"), QVariant(true));
    EXPECT_EQ(m_root->ExtensionProjectSetting("Badge", "colour"), QVariant("#ff0000"));
    EXPECT_EQ(form->Settings(), QStringLiteral("{\"id\":\"badge\",\"name\":\"Badge\","
                                               "\"colour\":\"#ff0000\",\"bold\":true}"));
    EXPECT_EQ(form->FocusedCode(), QStringLiteral("<span>{{value}}</span>"));
}

// Catches a question that breaks on quotes, and an apply that changes the model before the grid
// is left.
TEST_F(ExtensionDialogTest, ApplyToAllAsksWithDoubledQuotes)
{
    openProject();
    auto orders = std::static_pointer_cast<Model::Table>(
        m_root->Project()->Database()->Tables()->ItemByName(QStringLiteral("orders")));
    auto second = std::static_pointer_cast<Model::Field>(orders->Fields()->ItemByName("status"));
    second->SetEditTag(QStringLiteral("TEXT"));
    auto form = dialog();
    form->LoadExtensions();
    form->setRowEnabled(rowOf(*form, "PickerOne"), true);
    ASSERT_TRUE(form->showAdvanced());
    // Shows the fields page first, so that the switch to the tables page further down really
    // leaves this grid.
    form->pcAdvanced->setCurrentWidget(form->tsFields);
    const int hint = form->grdFields->columnIndex(QStringLiteral("hint"));
    // The rows lie two levels down: the first child of the first top row is the group that holds
    // the fields shipped and status.
    const QModelIndex group = form->tblFields->index(0, 0, form->tblFields->index(0, 0));
    ASSERT_EQ(form->tblFields->rowCount(group), 2);
    const QModelIndex first = form->tblFields->index(0, hint, group);
    form->tblFields->setData(first, QStringLiteral("say \"hi\""));
    form->grdFields->setCurrentIndex(first);
    MessageService::testQueue().push(TQueuedAnswer(mrYes));
    form->ApplyColToAll();
    ASSERT_EQ(MessageService::shownTexts().size(), 1);
    // Each quote inside the value is doubled and the whole is then put in quotes, so say "hi" is
    // shown as "say ""hi""". The cells themselves get the plain value, as the next check shows.
    EXPECT_EQ(MessageService::shownTexts()[0],
              QStringLiteral("Are you sure you want to apply hint=\"say \"\"hi\"\"\" to all rows? "
                             "This action cannot be undone."));
    EXPECT_EQ(form->tblFields->index(1, hint, group).data().toString(),
              QStringLiteral("say \"hi\""));
    // After the yes, the second row has changed in the grid only. Leaving the page is what writes
    // it to the root.
    EXPECT_TRUE(m_root->ExtensionFieldSetting("PickerOne", "orders", "status", "hint").isNull());
    form->pcAdvanced->setCurrentWidget(form->tsTables);
    EXPECT_EQ(m_root->ExtensionFieldSetting("PickerOne", "orders", "status", "hint"),
              QVariant(QStringLiteral("say \"hi\"")));
}

// Catches a settings page built for a descriptor that is gone, without telling the user.
TEST_F(ExtensionDialogTest, VanishedDescriptorIsReported)
{
    openProject();
    auto form = dialog();
    form->LoadExtensions();
    const int one = rowOf(*form, "PickerOne");
    form->setRowEnabled(one, true);
    const QString path = form->rows()[one].XmlFile;
    // Removed after LoadExtensions, so the row is still listed and enabled, and showAdvanced is
    // the first to miss the file.
    ASSERT_TRUE(QFile::remove(path));
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    EXPECT_FALSE(form->showAdvanced());
    // After the message the dialog stays on its general page and does not show an empty settings
    // page.
    EXPECT_EQ(form->pcExt->currentWidget(), form->tsGeneral);
    EXPECT_EQ(MessageService::shownTexts(),
              QStringList{path + QStringLiteral(" does not exists.")});
}
