// Pictures of the Lookup Table panel, the child lookup fields and auto-fill dialogs and the Set
// Field Properties sheet, for a person to look at. Runs only when VARNISTO_SCREENS_DIR names a
// folder; under Xvfb with a window manager ("-platform xcb") each picture is the whole screen,
// taken with ImageMagick's import.
#include "app/MainForm.h"

#include "fields/frmAutoFill.h"
#include "fields/frmChildField.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/BandedTreeGrid.h"
#include "platform/PropertyGrid.h"
#include "settings/frmSetting.h"
#include "tables/SQLBuilderForm.h"
#include "tests/fields/FieldsTestSupport.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QMainWindow>
#include <QProcess>
#include <QStandardItemModel>
#include <QTreeWidgetItemIterator>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using TestEnvironment::screensFolder;

// The whole screen into the screens folder.
void importScreen(const QString &name)
{
    QTest::qWait(300);
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 QDir(screensFolder()).filePath(name)});
}

template<class T>
void whenOpen(const QString &name, std::function<void(T &)> close)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, name, close] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        importScreen(name);
        close(*dialog);
    });
    timer->start(50);
}

class LookupScreens : public TMainWindowTest
{
};

// Not a check: writes the pictures that are looked at by eye.
TEST_F(LookupScreens, PanelAndDialogs)
{
    // A picture program, run by hand: without a folder there is nothing to write to.
    ASSERT_FALSE(screensFolder().isEmpty()) << "set VARNISTO_SCREENS_DIR to the pictures' folder";
    Model::ProjectBuilder builder;
    auto customers = builder.addTable(QStringLiteral("customers"));
    builder.addField(*customers, QStringLiteral("CustomerID"), 3);
    builder.addField(*customers, QStringLiteral("CompanyName"), 202, 80);
    builder.addField(*customers, QStringLiteral("Country"), 202, 40);
    auto orders = builder.addTable(QStringLiteral("orders"));
    builder.addField(*orders, QStringLiteral("OrderID"), 3);
    auto customer = builder.addField(*orders, QStringLiteral("CustomerID"), 3);
    builder.addField(*orders, QStringLiteral("ShipCountry"), 202, 40);
    auto city = builder.addField(*orders, QStringLiteral("ShipCity"), 202, 40);
    builder.addField(*orders, QStringLiteral("Freight"), 6);
    customer->SetLookupKind(QStringLiteral("Table"));
    customer->SetEditTag(QStringLiteral("SELECT"));
    customer->SetLinkTable(QStringLiteral("customers"));
    customer->SetLinkField(QStringLiteral("CustomerID"));
    customer->SetDisplayField1(QStringLiteral("CompanyName"));
    customer->SetLookupOrderBy(QStringLiteral("CompanyName"));
    customer->SetAllowAdd(true);
    customer->SetAutoFill(true);
    customer->SetAutoFillTargetFields(QStringLiteral("ShipCountry"));
    customer->SetAutoFillSourceFields(QStringLiteral("Country"));
    city->SetParentField1(QStringLiteral("CustomerID"));
    city->SetFilterField1(QStringLiteral("Country"));
    city->SetEditTag(QStringLiteral("SELECT"));
    city->SetLinkTable(QStringLiteral("customers"));
    FieldsTestSupport::openShop(*form, builder);
    form->PROJECT()->Database()->Tables()->SetCurrent(QStringLiteral("orders"));
    form->LoadFieldGrid(QStringLiteral("orders"), true);
    form->PROJECT()
        ->Database()
        ->TableByName(QStringLiteral("orders"))
        ->Fields()
        ->SetCurrent(QStringLiteral("CustomerID"));

    form->pcMain->setCurrentWidget(form->tsGrids);
    form->PageControl1->setCurrentWidget(form->TabFields);
    form->resize(1380, 860);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    auto *dock = form->findChild<QDockWidget *>(QStringLiteral("dpLookupTable"));
    dock->show();
    dock->raise();
    form->resizeDocks({dock}, {430}, Qt::Horizontal);
    form->tlFields->setCurrentIndex(form->FieldGridModel()->index(1, 0));
    form->PROJECT()
        ->Database()
        ->TableByName(QStringLiteral("orders"))
        ->Fields()
        ->SetCurrent(QStringLiteral("CustomerID"));
    if (form->spFieldDockSite)
        form->spFieldDockSite->resizeDocks({dock}, {560}, Qt::Horizontal);
    form->ShowLookupTable();
    form->vgLookupTable->setCategoryExpanded(QStringLiteral("vgrParentFilterFld1"), false);
    form->vgLookupTable->setCategoryExpanded(QStringLiteral("vgrDisplayFields"), false);
    form->vgLookupTable->setColumnWidth(0, 200);
    importScreen(QStringLiteral("lookup-table-panel.png"));

    whenOpen<TfrmAutoFill>(QStringLiteral("auto-fill-dialog.png"),
                           [](TfrmAutoFill &dialog) { dialog.reject(); });
    form->vgrAutoFillEditPropertiesButtonClick();

    form->PROJECT()
        ->Database()
        ->TableByName(QStringLiteral("orders"))
        ->Fields()
        ->SetCurrent(QStringLiteral("CustomerID"));
    whenOpen<TfrmChildField>(QStringLiteral("child-fields-dialog.png"),
                             [](TfrmChildField &dialog) { dialog.reject(); });
    form->dxBarBtnLookupAdvancedClick();

    whenOpen<TfrmSetting>(QStringLiteral("set-field-properties.png"),
                          [](TfrmSetting &sheet) { sheet.reject(); });
    form->dxBarBtnSetFieldPropClick();

    whenOpen<TSQLBuilderForm>(QStringLiteral("lookup-filter-editor.png"),
                              [](TSQLBuilderForm &dialog) { dialog.reject(); });
    form->vgrLinkFilterEditPropertiesButtonClick();

    // The Edit Tag panel with the custom edit tag row current: its drop-down and "..." buttons.
    if (auto *editTag = form->findChild<QDockWidget *>(QStringLiteral("dpEditTag"))) {
        editTag->show();
        editTag->raise();
    }
    form->vgEditTag->editor(QStringLiteral("vgrEditTemplate"));
    for (QTreeWidgetItemIterator it(form->vgEditTag); *it; ++it)
        if ((*it)->text(0) == QLatin1String("Custom Edit Tag"))
            form->vgEditTag->setCurrentItem(*it);
    importScreen(QStringLiteral("edit-tag-custom-tag-row.png"));
}

} // namespace
