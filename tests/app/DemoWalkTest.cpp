// The main window on a copy of the demo project, used as a new user would: objects selected
// through the tree, edits typed into the option panels, Advanced Settings closed with OK,
// every page and dialog opened without an edit, and the commands of the Edit and Tools menus.
#include "app/MainForm.h"

#include "app/MainFormRules.h"
#include "ui/MessageService.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/frmSetting.h"
#include "tables/RelationshipRows.h"
#include "tests/main/DemoWindowFixture.h"
#include "tests/main/WhenShown.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kGeneral = QStringLiteral("Settings\\General");

// Runs act on the settings sheet once it is shown.
void whenSheetShown(std::function<void(TfrmSetting &)> act)
{
    whenShown<TfrmSetting>(std::move(act), "the settings sheet");
}

// While it lives, every modal dialog that opens is closed with Cancel (rejected); the titles
// of those it closed are kept.
class TDialogCloser
{
public:
    TDialogCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                dialog && dialog->isVisible()) {
                closed << dialog->windowTitle();
                dialog->reject();
            }
        });
        m_timer.start(20);
    }
    QStringList closed;

private:
    QTimer m_timer;
};

// Every object's row of the tree, as the tree draws it, within the tree's viewport: its
// indentation, then its check box, icon and name as the delegate measures them.
void expectObjectNamesWhole(QTreeWidget *tree)
{
    tree->collapseAll();
    tree->expandToDepth(1); // the database's categories and their objects
    QCoreApplication::processEvents();
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.widget = tree;
    option.decorationSize = tree->iconSize();
    int objects = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (!(*it)->parent() || !(*it)->parent()->parent())
            continue; // the database and its categories
        ++objects;
        const QModelIndex index = tree->indexFromItem(*it);
        const int right =
            tree->visualRect(index).left() + tree->itemDelegate()->sizeHint(option, index).width();
        EXPECT_LE(right, tree->viewport()->width()) << (*it)->text(0).toStdString();
    }
    EXPECT_GE(objects, 9);
}

// The grid of the option panel in front shows its value column, not only its captions with
// the values behind a scroll bar.
void expectOptionValuesShown(TMainForm &form)
{
    int panels = 0;
    for (const char *name : {"dpTableOptions", "dpTableSpecificOptions"}) {
        auto *dock = form.findChild<QDockWidget *>(QString::fromLatin1(name));
        // A tabified panel behind the one in front counts as visible, drawn nowhere.
        if (!dock || !dock->isVisible() || dock->visibleRegion().isEmpty())
            continue;
        ++panels;
        auto *grid = dock->findChild<TPropertyGrid *>();
        ASSERT_TRUE(grid) << name;
        const int valueStarts = grid->header()->sectionViewportPosition(1);
        EXPECT_GE(valueStarts, 0) << name;
        EXPECT_GE(grid->viewport()->width() - valueStarts, 150)
            << name << ": the value column starts at " << valueStarts << " of "
            << grid->viewport()->width();
    }
    EXPECT_GE(panels, 1);
}

class DemoWalkTest : public TDemoWindowTest
{
protected:
    KTVTablePtr object(const QString &name) const
    {
        return form->PROJECT()->Database()->TableByName(name);
    }
    // Makes the tree node of the object current, as a click on it does.
    void selectInTree(const QString &name)
    {
        QTreeWidget *tree = form->TreeView1();
        const auto found = tree->findItems(name, Qt::MatchFixedString | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        tree->setCurrentItem(found.first());
        QCoreApplication::processEvents();
    }
    TPropertyGrid &grid(const char *name) const
    {
        auto *found = form->findChild<TPropertyGrid *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return *found;
    }
    void typeInto(TPropertyGrid &grid, const QString &row, const QString &text)
    {
        QWidget *editor = grid.editor(row);
        auto *edit = qobject_cast<QLineEdit *>(editor);
        if (!edit && editor)
            edit = editor->findChild<QLineEdit *>();
        ASSERT_TRUE(edit) << row.toStdString();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // What the project would save differently from the file it was opened from, for a failure
    // message: the lines of the saved project that the opened file does not have.
    QString changedLines()
    {
        const QString opened = TestEnvironment::readText(projectFile());
        const QString saved = folder.filePath(QStringLiteral("changed.qrx"));
        if (!form->ROOT()->SaveProject(saved))
            return QStringLiteral("(the project could not be saved)");
        QStringList lines;
        for (const QString &line : TestEnvironment::readText(saved).split(QLatin1Char('\n')))
            if (!opened.contains(line.trimmed()))
                lines << line.trimmed();
        return lines.join(QLatin1Char('\n'));
    }
    // The tables of the master/detail panel's rows.
    QStringList relationshipTables() const
    {
        QStringList tables;
        auto *model = form->findChild<TRelationshipModel *>(QStringLiteral("tblRelationship"));
        for (const TRelationshipRow &row : model ? model->rows() : std::vector<TRelationshipRow>{})
            tables << row.MasterTable + QLatin1String(">") + row.DetailTable;
        return tables;
    }
};

} // namespace

// Catches option panels loaded before the current object changes: they showed the object
// selected before, and an edit typed into them reached the object now selected.
TEST_F(DemoWalkTest, OptionPanelsShowAndEditTheSelectedObject)
{
    TPropertyGrid &options = grid("vgTable");
    TPropertyGrid &specific = grid("vgTableOptions");
    object("customers")->SetPageSizes(QStringLiteral("5,10"));
    object("orders")->SetPageSizes(QStringLiteral("25,50"));

    selectInTree("customers");
    EXPECT_EQ(options.value("vgrTableName"), "customers");
    EXPECT_EQ(specific.value("vgrPageSizes"), "5,10");
    typeInto(options, "vgrTblCaption", "Clients");

    selectInTree("orders");
    EXPECT_EQ(options.value("vgrTableName"), "orders");
    EXPECT_EQ(options.value("vgrTblCaption"), object("orders")->TblCaption());
    EXPECT_EQ(specific.value("vgrPageSizes"), "25,50");
    EXPECT_TRUE(relationshipTables().contains("orders>orderdetails"))
        << relationshipTables().join(' ').toStdString();
    typeInto(options, "vgrTblCaption", "Sales orders");
    form->vgTableOptionsEditValueChanged("vgrPageSizes", "30,60");

    EXPECT_EQ(object("customers")->TblCaption(), "Clients");
    EXPECT_EQ(object("orders")->TblCaption(), "Sales orders");
    EXPECT_EQ(object("customers")->PageSizes(), "5,10");
    EXPECT_EQ(object("orders")->PageSizes(), "30,60");

    // Back to the first: the panels show it again, not the one just left.
    selectInTree("customers");
    EXPECT_EQ(options.value("vgrTblCaption"), "Clients");
    EXPECT_EQ(specific.value("vgrPageSizes"), "5,10");
    EXPECT_FALSE(relationshipTables().contains("orders>orderdetails"));
}

// Catches OK on Advanced Settings writing every row: an empty base folder (never stored, so
// shown empty) broke the locale files, the date picker's files and the next start.
TEST_F(DemoWalkTest, AdvancedSettingsOkWritesOnlyWhatChanged)
{
    TSettingsStore &store = TSettingsStore::program();
    const QString base = store.readString(kGeneral, QStringLiteral("GitPath"));
    QString shownBase;
    whenSheetShown([&](TfrmSetting &sheet) {
        shownBase = sheet.rowValue(QStringLiteral("GitPath"));
        sheet.vgSetting->setValue(QStringLiteral("ConnectTimeout"), QStringLiteral("45"));
        sheet.accept();
    });
    form->dxBarBtnCustomSettingsClick();
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(shownBase, base);
    EXPECT_EQ(store.readString(kGeneral, QStringLiteral("GitPath")), base);
    EXPECT_EQ(store.readInteger(kGeneral, QStringLiteral("ConnectTimeout"), 0), 45);
    for (const char *untouched : {"TemplateBaseUrl", "HomePageUrl", "ScrollbarMode"})
        EXPECT_FALSE(store.valueExists(kGeneral, QString::fromLatin1(untouched))) << untouched;
    EXPECT_EQ(form->BaseFolder(), QDir(base).absolutePath() + '/');
}

// Catches an empty or wrong base folder accepted: the sheet stays open with a message that
// names the folder, and nothing is written.
TEST_F(DemoWalkTest, AdvancedSettingsRefusesABadBaseFolder)
{
    TSettingsStore &store = TSettingsStore::program();
    const QString base = store.readString(kGeneral, QStringLiteral("GitPath"));
    QTemporaryDir notABase;
    for (const QString &typed : {QString(), QStringLiteral("/no/such/base"), notABase.path()}) {
        SCOPED_TRACE(typed.toStdString());
        MessageService::clearTest();
        bool stayedOpen = false;
        whenSheetShown([&](TfrmSetting &sheet) {
            sheet.vgSetting->setValue(QStringLiteral("GitPath"), typed);
            sheet.accept();
            stayedOpen = sheet.isVisible() && sheet.result() != QDialog::Accepted;
            sheet.reject();
        });
        form->dxBarBtnCustomSettingsClick();
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(shownTexts().size(), 1);
        EXPECT_TRUE(shownTexts().first().contains(typed.isEmpty() ? "empty" : typed))
            << shownTexts().first().toStdString();
        EXPECT_EQ(store.readString(kGeneral, QStringLiteral("GitPath")), base);
    }
}

// Catches a stored base folder that is gone breaking the start (error boxes, no settings
// sheet, no node): the installed folder is used, with one message naming the stored one.
TEST_F(DemoWalkTest, StartFallsBackFromAMissingBaseFolder)
{
    form.reset();
    for (const QString &stored : {QString(), QStringLiteral("/no/such/base")}) {
        SCOPED_TRACE(stored.toStdString());
        useBaseFolder(stored);
        MessageService::clearTest();
        TMainForm restarted;
        // The test's program folder is no full base folder, so later steps may have more to
        // say; the base folder itself is named once.
        const QStringList aboutBase = shownTexts().filter(QStringLiteral("base folder"));
        ASSERT_EQ(aboutBase.size(), 1) << shownTexts().join('\n').toStdString();
        EXPECT_TRUE(aboutBase.first().contains(QStringLiteral("\"%1\"").arg(stored)));
        EXPECT_EQ(restarted.BaseFolder(), QCoreApplication::applicationDirPath() + '/');
    }
}

// Catches a page or a dialog that changes the project by being looked at (General Options set
// the default language to the first one listed, German; the Generate tab stored the template
// file and the output folder it proposes).
TEST_F(DemoWalkTest, ViewingEveryPageAndDialogChangesNothing)
{
    ASSERT_FALSE(form->ROOT()->Modified());
    const QString defaultLanguage = form->PROJECT()->DefaultLanguage();
    form->show();
    for (QTabWidget *pages : form->findChildren<QTabWidget *>()) {
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            QCoreApplication::processEvents();
            ASSERT_FALSE(form->ROOT()->Modified())
                << pages->objectName().toStdString() << " / " << pages->tabText(i).toStdString();
        }
    }
    for (const char *name : {"customers", "ordertotals", "Sales", "SalesByQuarter", "Overview"}) {
        selectInTree(QString::fromLatin1(name));
        ASSERT_FALSE(form->ROOT()->Modified()) << name;
    }
    TDialogCloser closer;
    for (const char *command : {"dxBarBtnDbs",
                                "dxBarBtnCode",
                                "dxBarBtnScriptListOption",
                                "dxBarBtnEmailSettings",
                                "dxBarBtnHTMLGeneral",
                                "dxBarBtnTheme",
                                "dxBarBtnStyles",
                                "dxBarBtnSecu",
                                "dxBarBtnTables",
                                "dxBarBtnRelationships",
                                "dxBarBtnTableOptions",
                                "dxBarBtnLang",
                                "dxBarBtnCaptionEditor",
                                "dxBarBtnCustomSettings",
                                "dxBarBtnExt",
                                "dxBarBtnCopyTableSettings",
                                "dxBarBtnCopyFieldSettings",
                                "dxBarBtnMenuEditor",
                                "dxBarBtnScripts",
                                "HelpAbout"}) {
        QAction *action = form->action(QString::fromLatin1(command));
        ASSERT_TRUE(action) << command;
        if (!action->isEnabled())
            continue;
        action->trigger();
        QCoreApplication::processEvents();
        ASSERT_FALSE(form->ROOT()->Modified())
            << command << "; dialogs closed: " << closer.closed.join(", ").toStdString()
            << "; focus: "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                            : QStringLiteral("none"))
                   .toStdString()
            << "; changed:\n"
            << changedLines().toStdString();
    }
    EXPECT_EQ(form->PROJECT()->DefaultLanguage(), defaultLanguage);
}

// Catches General Options showing a language the project does not use: without a stored
// default the generated application speaks English, and the box says so.
TEST_F(DemoWalkTest, GeneralOptionsShowTheLanguageInUse)
{
    form->show();
    form->action(QStringLiteral("dxBarBtnCode"))->trigger();
    form->pcOptions->setCurrentWidget(form->TabASPGeneralOptions);
    auto *language = form->findChild<QComboBox *>(QStringLiteral("cbDefLang"));
    ASSERT_TRUE(language);
    EXPECT_TRUE(form->PROJECT()->DefaultLanguage().isEmpty());
    EXPECT_TRUE(language->currentText().contains("English"))
        << language->currentText().toStdString();
    EXPECT_FALSE(form->ROOT()->Modified());
}

// Catches Drop View asking the generic question: the reports built on the view are named.
TEST_F(DemoWalkTest, DropViewNamesTheReportsBuiltOnIt)
{
    selectInTree("ordertotals");
    MessageService::testQueue().push({mrNo});
    form->action(QStringLiteral("dxBarBtnDropView"))->trigger();
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().first().contains("'ordertotals'"));
    EXPECT_TRUE(shownTexts().first().contains("Sales, SalesByQuarter"))
        << shownTexts().first().toStdString();
    EXPECT_TRUE(object("ordertotals"));
}

// Catches an empty expression accepted for a custom field, and a new custom field that can be
// neither edited nor deleted until the project is opened again.
TEST_F(DemoWalkTest, ANewCustomFieldIsEditableAtOnce)
{
    selectInTree("products");
    const auto answer = [&](const QString &expression) {
        form->runCustomSheet = [expression](TfrmSetting &sheet) {
            sheet.vgSetting->setValue(QStringLiteral("FldName"), QStringLiteral("StockValue"));
            sheet.vgSetting->setValue(QStringLiteral("FldSQL"), expression);
            sheet.accept();
            return sheet.result() == QDialog::Accepted;
        };
    };
    answer(QString());
    form->dxBarBtnAddCustomFieldClick();
    EXPECT_EQ(shownTexts(), QStringList{"Please enter the field's expression."});
    EXPECT_FALSE(object("products")->Fields()->ItemByName(QStringLiteral("StockValue")));

    MessageService::clearTest();
    answer(QStringLiteral("UnitPrice * UnitsInStock"));
    form->dxBarBtnAddCustomFieldClick();
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    ASSERT_TRUE(object("products")->Fields()->ItemByName(QStringLiteral("StockValue")));
    selectInTree("StockValue");
    form->TreeViewPopupMenuPopup();
    EXPECT_TRUE(form->action(QStringLiteral("dxBarBtnEditCustomField"))->isEnabled());
    EXPECT_TRUE(form->action(QStringLiteral("dxBarBtnDeleteCustomField"))->isEnabled());
}

// Catches Tools > Create report history table running another command (the audit trail's):
// the generated application keeps no report history, so the command stays disabled.
TEST_F(DemoWalkTest, ReportHistoryCommandDoesNothingElse)
{
    form->ToolsMenuPopup();
    QAction *history = form->action(QStringLiteral("dxBarBtnCreateReportHistoryTable"));
    ASSERT_TRUE(history);
    EXPECT_FALSE(history->isEnabled());
    history->trigger();
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_TRUE(form->PROJECT()->AuditTrailTable().isEmpty());
}

// Catches Save Default carrying the project's extension files (the date picker's script and
// style sheet) into every new project, whose pages then point at files never written.
TEST_F(DemoWalkTest, SaveDefaultKeepsOutTheExtensionFiles)
{
    form->PROJECT()->SetGlobalScripts(QStringLiteral("js/flatpickr.min.js"));
    form->PROJECT()->SetGlobalStylesheets(QStringLiteral("css/flatpickr.min.css"));
    form->PROJECT()->SetHtmlTitle(QStringLiteral("Northwind shop"));
    form->action(QStringLiteral("SaveDefault1"))->trigger();
    const QString defaults = TestEnvironment::readText(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/Varnisto/defaults.qrx"));
    ASSERT_FALSE(defaults.isEmpty());
    EXPECT_TRUE(defaults.contains("Northwind shop"));
    EXPECT_FALSE(defaults.contains("flatpickr"));

    form->ROOT()->NewProject(QStringLiteral("fresh"));
    EXPECT_TRUE(form->ROOT()->Project()->GlobalScripts().isEmpty());
}

// Catches a message box on every bad keystroke in a number box (and on emptying it to type
// anew): the box is marked while its text is no number, and one message comes on leaving it.
TEST_F(DemoWalkTest, NumberBoxesComplainOnLeavingNotPerKey)
{
    form->action(QStringLiteral("dxBarBtnEmailSettings"))->trigger();
    auto *port = form->findChild<QLineEdit *>(QStringLiteral("edSMTPServerPort"));
    ASSERT_TRUE(port);
    const qint64 before = form->PROJECT()->SmtpPort();
    port->selectAll();
    QTest::keyClick(port, Qt::Key_Backspace);
    QTest::keyClicks(port, "x25");
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    EXPECT_TRUE(port->property("invalidValue").toBool());
    EXPECT_EQ(form->PROJECT()->SmtpPort(), before);
    emit port->editingFinished();
    EXPECT_EQ(shownTexts().size(), 1);

    MessageService::clearTest();
    port->selectAll();
    QTest::keyClicks(port, "587");
    EXPECT_FALSE(port->property("invalidValue").toBool());
    EXPECT_EQ(form->PROJECT()->SmtpPort(), 587);
    emit port->editingFinished();
    EXPECT_TRUE(shownTexts().isEmpty());
}

// Catches Escape in a cell of a settings sheet closing the whole sheet: it takes back what was
// typed into that cell, and the sheet stays open.
TEST_F(DemoWalkTest, EscapeInASheetCellCancelsTheCellOnly)
{
    bool open = false;
    QString value;
    whenSheetShown([&](TfrmSetting &sheet) {
        TPropertyGrid &rows = *sheet.vgSetting;
        const auto found = rows.findItems(QStringLiteral("Template server address"),
                                          Qt::MatchExactly | Qt::MatchRecursive, 0);
        ASSERT_FALSE(found.isEmpty());
        rows.setCurrentItem(found.first());
        auto *edit = qobject_cast<QLineEdit *>(rows.editor(QStringLiteral("TemplateBaseUrl")));
        if (!edit)
            edit = rows.editor(QStringLiteral("TemplateBaseUrl"))->findChild<QLineEdit *>();
        ASSERT_TRUE(edit);
        edit->setFocus();
        QTest::keyClicks(edit, "https://typo");
        QTest::keyClick(edit, Qt::Key_Escape);
        open = sheet.isVisible();
        value = sheet.rowValue(QStringLiteral("TemplateBaseUrl"));
        sheet.reject();
    });
    form->dxBarBtnCustomSettingsClick();
    EXPECT_TRUE(open);
    EXPECT_EQ(value, QString());
}

// Catches the first layout as a new user saw it at 1600 x 1000: the tree dock 140 pixels wide
// with every name cut, or wide enough for the names but not for the check boxes before them.
TEST_F(DemoWalkTest, FirstLayoutShowsTheDemosNamesWhole)
{
    form->resize(1600, 1000);
    form->show();
    QTest::qWait(100);
    // The project is opened in the shown window, as the user opens it after the start.
    open();
    QTest::qWait(300);
    expectObjectNamesWhole(form->TreeView1());
}

// Catches the first window, smaller than the screen, maximised by the window manager: the
// window gave all it gained to the central pages, and the docks kept their least width, with
// names cut and the option panel's values behind its scroll bar.
TEST_F(DemoWalkTest, FirstLayoutFollowsTheWindowAsItGrows)
{
    form->resize(1200, 800);
    form->show();
    QTest::qWait(100);
    open();
    QTest::qWait(300);
    form->resize(1600, 1000);
    QTest::qWait(300);
    expectObjectNamesWhole(form->TreeView1());
    expectOptionValuesShown(*form);
}
