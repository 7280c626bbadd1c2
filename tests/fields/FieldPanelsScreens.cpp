// Pictures of the Edit Tag panel on a SELECT field beside the User Values panel, and of the
// View Tag panel on IMAGE, for a person to look at. Runs only when VARNISTO_SCREENS_DIR names
// a folder; under Xvfb with a window manager ("-platform xcb") each picture is the whole
// screen, taken with ImageMagick's import.
#include "app/MainForm.h"

#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/BandedTreeGrid.h"
#include "tests/fields/FieldsTestSupport.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TestEnvironment::screensFolder;

void importScreen(const QString &name)
{
    QTest::qWait(400);
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                 QDir(screensFolder()).filePath(name)});
}

class FieldPanelsScreens : public TMainWindowTest
{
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
    FieldsTestSupport::openShop(*form, builder);
    form->pcMain->setCurrentWidget(form->tsGrids);
    form->PageControl1->setCurrentWidget(form->TabFields);
    form->LoadFieldGrid(QStringLiteral("items"), true);
    form->resize(1380, 900);
    form->show();
    QStandardItemModel *rows = form->FieldGridModel();
    form->tlFields->setCurrentIndex(rows->index(1, 0));
    importScreen(QStringLiteral("field-panels-select-user-values.png"));
    form->tlFields->setCurrentIndex(rows->index(2, 0));
    importScreen(QStringLiteral("field-panels-file-image.png"));
}

} // namespace
