// The code editor's Help button, as the editor's callers open it on the main window: the
// Scripts & Stylesheets command, and an editor a field's or a style sheet's handler makes.
#include "../main/MainWindowFixture.h"
#include "../main/ModalAnswer.h"

#include "app/HelpWindow.h"
#include "app/MainForm.h"
#include "generation/frmCodeEditor.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QPushButton>

namespace {

class CodeEditorHelpTest : public TMainWindowTest
{
protected:
    THelpWindow *helpWindow() const
    {
        return form->findChild<THelpWindow *>(QStringLiteral("HelpWindow"));
    }
    QString startPage() const
    {
        return QDir::cleanPath(buildTreePath(VARNISTO_BASE_FOLDER) + "/help/index.htm");
    }
};

} // namespace

// Catches a Help button that nothing answers: the help opens at its start page, in the
// program's own window, and the editor stays open.
TEST_F(CodeEditorHelpTest, HelpOpensTheStartPageFromEveryEditor)
{
    form->ROOT()->NewProject(QStringLiteral("lists"));
    form->SetPROJECT(form->ROOT()->Project());
    {
        bool stillOpen = false;
        TModalAnswer<TfrmCodeEditor> answer([&](TfrmCodeEditor &dialog) {
            dialog.btnHelp->click();
            stillOpen = dialog.isVisible();
            dialog.btnCancel->click();
        });
        form->action(QStringLiteral("dxBarBtnScripts"))->trigger();
        ASSERT_TRUE(answer.seen());
        EXPECT_TRUE(stillOpen);
    }
    ASSERT_TRUE(helpWindow());
    EXPECT_TRUE(helpWindow()->isVisible());
    EXPECT_EQ(helpWindow()->currentPage().toLocalFile(), startPage());
    helpWindow()->close();

    // An editor made by a handler of another share, with the window as its parent only.
    TfrmCodeEditor editor(form.get());
    editor.btnHelp->click();
    EXPECT_TRUE(helpWindow()->isVisible());
    EXPECT_EQ(helpWindow()->currentPage().toLocalFile(), startPage());
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
}
