// Pictures of the Edit Tag panel on a SELECT field beside the User Values panel, and of the
// View Tag panel on IMAGE, for a person to look at. Runs only when VARNISTO_SCREENS_DIR names
// a folder; under Xvfb with a window manager ("-platform xcb") each picture is the whole
// screen, taken with ImageMagick's import.
#include "app/MainForm.h"

#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/BandedTreeGrid.h"
#include "platform/PropertyGrid.h"
#include "tests/fields/FieldsTestSupport.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/Screens.h"
#include "tests/main/TestEnvironment.h"

#include <QDir>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TestEnvironment::screensFolder;

void importScreen(const QString &name)
{
    Screens::saveScreen(QDir(screensFolder()).filePath(name), 400);
}

class FieldPanelsScreens : public TMainWindowTest
{
protected:
    // The shop of `builder` open in the main window on the fields grid of "items"; its rows.
    QStandardItemModel *showItemsFields(Model::ProjectBuilder &builder)
    {
        FieldsTestSupport::openShop(*form, builder);
        form->pcMain->setCurrentWidget(form->tsGrids);
        form->PageControl1->setCurrentWidget(form->TabFields);
        form->LoadFieldGrid(QStringLiteral("items"), true);
        form->resize(1380, 900);
        form->show();
        return form->FieldGridModel();
    }
};

// Not a check: writes the pictures that are looked at by eye.
TEST_F(FieldPanelsScreens, EditTagAndViewTag)
{
    ASSERT_FALSE(screensFolder().isEmpty()) << "set VARNISTO_SCREENS_DIR to the pictures' folder";
    Model::ProjectBuilder builder;
    auto items = builder.addTable(QStringLiteral("items"));
    builder.addField(*items, QStringLiteral("id"), 3);
    auto status = builder.addField(*items, QStringLiteral("status"), 202, 20);
    auto photo = builder.addField(*items, QStringLiteral("photo"), 202, 200);
    builder.addField(*items, QStringLiteral("note"), 203);
    status->SetEditTag(QStringLiteral("SELECT"));
    status->SetLookupKind(QStringLiteral("Values"));
    status->SetUserValues(
        QStringLiteral("\"open\",\"Open\"|\"done\",\"Done\"|\"archived\",\"Archived, read-only\""));
    status->SetViewTag(QStringLiteral("FORMATTED TEXT"));
    photo->SetEditTag(QStringLiteral("FILE"));
    photo->SetViewTag(QStringLiteral("IMAGE"));
    photo->SetUploadFolder(QStringLiteral("uploads/"));
    photo->SetImageWidth(120);
    QStandardItemModel *rows = showItemsFields(builder);
    form->tlFields->setCurrentIndex(rows->index(1, 0));
    importScreen(QStringLiteral("field-panels-select-user-values.png"));
    form->tlFields->setCurrentIndex(rows->index(2, 0));
    importScreen(QStringLiteral("field-panels-file-image.png"));
}

// Not a check: the Edit Tag grid on TEXT with Range validation and on FILE, the View Tag grid on
// FORMATTED TEXT with Number, and a summary report field's Report Settings.
TEST_F(FieldPanelsScreens, TagGridsRows)
{
    ASSERT_FALSE(screensFolder().isEmpty()) << "set VARNISTO_SCREENS_DIR to the pictures' folder";
    Model::ProjectBuilder builder;
    auto items = builder.addTable(QStringLiteral("items"));
    auto qty = builder.addField(*items, QStringLiteral("qty"), 3);
    qty->SetEditTag(QStringLiteral("TEXT"));
    qty->SetValidationType(QStringLiteral("RANGE"));
    qty->SetValidationMin(QStringLiteral("1"));
    qty->SetValidationMax(QStringLiteral("99"));
    qty->SetViewTag(QStringLiteral("FORMATTED TEXT"));
    qty->SetViewFormat(QStringLiteral("Number"));
    qty->SetDecimalDigits(2);
    qty->SetGroupDigits(-2);
    auto photo = builder.addField(*items, QStringLiteral("photo"), 202, 200);
    photo->SetEditTag(QStringLiteral("FILE"));
    photo->SetViewTag(QStringLiteral("IMAGE"));
    photo->SetFileNameField(QStringLiteral("photo"));
    auto sales = builder.addTable(QStringLiteral("sales"), QStringLiteral("REPORT"));
    sales->SetReportKind(QStringLiteral("summary"));
    auto sold = builder.addField(*sales, QStringLiteral("sold_on"), 133);
    sold->SetEditTag(QStringLiteral("TEXT"));
    sold->SetGroupLevel(1);
    sold->SetGroupByInterval(QStringLiteral("m"));
    sold->SetAdvancedSearch(true);
    sold->SetRelativePeriods(QStringLiteral("\"Relative Days\",\"Relative Weeks\""));
    sold->SetDateInterval(QStringLiteral("Month"));
    QStandardItemModel *rows = showItemsFields(builder);
    form->tlFields->setCurrentIndex(rows->index(0, 0));
    importScreen(QStringLiteral("tag-grids-text-range-number.png"));
    form->tlFields->setCurrentIndex(rows->index(1, 0));
    importScreen(QStringLiteral("tag-grids-file.png"));
    form->FindObjectNode(form->PROJECT()->Database()->TableByName(QStringLiteral("sales")), true);
    form->LoadFieldGrid(QStringLiteral("sales"), true);
    form->tlFields->setCurrentIndex(form->FieldGridModel()->index(0, 0));
    form->vgEditTag->scrollToBottom();
    importScreen(QStringLiteral("tag-grids-report-settings.png"));
}

} // namespace
