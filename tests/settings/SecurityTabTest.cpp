// The Security tab, the User Level dialog and the Advanced Security command on the main window
// with a project built in memory: the tab's rules, the dialog's close checks, and the command's
// load, edit and write-back (Cancel writes nothing).
#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "database/DropDownCombo.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "settings/SecurityLevels.h"
#include "settings/frmAdvSecurity.h"
#include "settings/frmUserLevel.h"
#include "tests/main/MainWindowFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Drives the real main window and its security dialogs over a project built in memory. SetUp
// builds a users table with login, password and level fields plus a number of plain tables, gives
// the project to the form and connects the fixture's User Level dialog. Tests then change settings
// through the widgets or the project and compare the two, while MessageService records message
// texts and supplies queued answers. AdvancedSecurityTest reuses all this and varies the number of
// plain tables by overriding objectCount.
class SecurityTabTest : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        Model::ProjectBuilder builder;
        auto users = builder.addTable(QStringLiteral("users"));
        builder.addField(*users, QStringLiteral("login"), 202, 40);
        builder.addField(*users, QStringLiteral("pwd"), 202, 255);
        builder.addField(*users, QStringLiteral("lvl"), 3);
        // objectCount is virtual and SetUp runs after construction, so a derived fixture's count
        // is used here. The tables are named t0, t1 and so on, and the tests look them up by these
        // names.
        for (int i = 0; i < objectCount(); ++i) {
            auto table = builder.addTable(QStringLiteral("t%1").arg(i));
            builder.addField(*table, QStringLiteral("id"), 3);
        }
        builder.project()->database()->SetDbName(QStringLiteral("built"));
        auto root = std::static_pointer_cast<Model::Root>(form->ROOT());
        root->adoptProject(builder.build());
        // The form takes the project from the root, so the root must have adopted it first.
        form->SetPROJECT(form->ROOT()->Project());
        form->BrowseData();
        form->setFrmUserLevel(&userLevel);
    }
    virtual int objectCount() const { return 2; }
    KTVProjectPtr project() const { return form->PROJECT(); }
    KTVTablePtr object(const QString &name) const
    {
        return project()->Database()->TableByName(name);
    }

    TfrmUserLevel userLevel;
};

// The tab writes the mode from the two boxes and gates "&Advanced" and "Remember me".
TEST_F(SecurityTabTest, TabRules)
{
    project()->SetSecurityMode(QStringLiteral("None"));
    project()->SetLoginOptions(QStringLiteral("auto"));
    form->TabSecurityShow();
    EXPECT_FALSE(form->chkSecuHardCode->isChecked());
    EXPECT_FALSE(form->chkSecuUseTbl->isChecked());
    EXPECT_FALSE(form->btnUserLevel->isEnabled());
    EXPECT_FALSE(form->chkAutoLogin->isEnabled());
    // The box shows the stored option even while the mode None keeps it disabled.
    EXPECT_TRUE(form->chkAutoLogin->isChecked()) << "\"auto\" in any case ticks the box";

    form->chkSecuHardCode->click();
    EXPECT_EQ(project()->SecurityMode(), QStringLiteral("Hard Code"));
    EXPECT_TRUE(form->chkAutoLogin->isEnabled());
    form->chkSecuUseTbl->click();
    EXPECT_EQ(project()->SecurityMode(), QStringLiteral("Both"));
    // Both boxes are clicked off again, which takes the mode from Both back to None.
    form->chkSecuHardCode->click();
    form->chkSecuUseTbl->click();
    EXPECT_EQ(project()->SecurityMode(), QStringLiteral("None"));
    // setChecked is used because click() does nothing on a disabled button, and this box was
    // disabled when the mode was None.
    form->chkAutoLogin->setChecked(false);
    EXPECT_EQ(project()->LoginOptions(), QString());

    form->chkSecuUseTbl->click();
    // The table is chosen before its fields, because a change of table clears them.
    form->cbSecuTbl->setCurrentText(QStringLiteral("users"));
    form->cbSecuUserNameField->setCurrentText(QStringLiteral("login"));
    EXPECT_FALSE(form->btnUserLevel->isEnabled()) << "no password field yet";
    form->cbSecuPasswordField->setCurrentText(QStringLiteral("pwd"));
    EXPECT_TRUE(form->btnUserLevel->isEnabled());
    EXPECT_EQ(project()->PasswordField(), QStringLiteral("pwd"));

    // Showing the tab again keeps the fields; another table clears them.
    form->TabSecurityShow();
    EXPECT_EQ(project()->LoginNameField(), QStringLiteral("login"));
    EXPECT_EQ(form->cbSecuPasswordField->currentText(), QStringLiteral("pwd"));
    form->cbSecuTbl->setCurrentText(QStringLiteral("t0"));
    EXPECT_EQ(project()->SecurityTable(), QStringLiteral("t0"));
    EXPECT_EQ(project()->LoginNameField(), QString());
    EXPECT_EQ(project()->PasswordField(), QString());
    EXPECT_FALSE(form->btnUserLevel->isEnabled());

    // The hard-coded login needs both boxes; the password box masks what is typed.
    form->chkSecuHardCode->click();
    form->EditSecuUserName->setText(QStringLiteral("admin"));
    EXPECT_FALSE(form->btnUserLevel->isEnabled());
    form->EditSecuPwd->setText(QStringLiteral("s3cret"));
    EXPECT_TRUE(form->btnUserLevel->isEnabled());
    EXPECT_EQ(form->EditSecuPwd->echoMode(), QLineEdit::Password);
    EXPECT_EQ(project()->AdminPassword(), QStringLiteral("s3cret"));
}

// The command's preconditions name the missing setting and focus its box.
TEST_F(SecurityTabTest, AdvancedNeedsTheUserTable)
{
    // The password field is left unset on purpose, so the check gets past the table and login name
    // and stops there with a single message.
    project()->SetSecurityTable(QStringLiteral("users"));
    project()->SetLoginNameField(QStringLiteral("login"));
    form->btnUserLevelClick();
    EXPECT_EQ(MessageService::shownTexts(),
              QStringList{QStringLiteral("Please select the Password Field first.")});
}

TEST_F(SecurityTabTest, UserLevelDialogCloseChecks)
{
    // These are the names already taken. "sales" is refused against Sales, so letter case does not
    // matter, and the message repeats the name as typed.
    userLevel.UserLevels = {QStringLiteral("Sales")};
    struct Case
    {
        const char *name;
        QString text;
        QString message; // empty: accepted
    } cases[] = {
        {"blank", " ", QStringLiteral("Name is blank.")},
        {"comma", QStringLiteral("a,b"),
         QStringLiteral("Please use alphanumeric characters only.")},
        {"taken", QStringLiteral("sales"), QStringLiteral("User level \"sales\" already exists.")},
        {"administrator", QStringLiteral("ADMINISTRATOR"),
         QStringLiteral("User level \"ADMINISTRATOR\" already exists.")},
        {"new", QStringLiteral("Staff"), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the texts compared below come from this case alone.
        MessageService::clearTest();
        userLevel.load(c.text, Settings::PermitList | Settings::PermitImport, true);
        // The dialog is reused, so its result is reset; otherwise an earlier Accepted could pass
        // for the outcome of this case.
        userLevel.setResult(QDialog::Rejected);
        userLevel.accept();
        EXPECT_EQ(userLevel.result() == QDialog::Accepted, c.message.isEmpty());
        EXPECT_EQ(MessageService::shownTexts(),
                  c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
    // The dialog shows no Import box: its mask holds only the seven bits.
    EXPECT_EQ(userLevel.permit(), int(Settings::PermitList));
}

// The user ID check: the user table left unprotected is asked about, a parent field needs the
// user ID field and the same kind of type; the type warning silenced lets it pass.
TEST_F(SecurityTabTest, CheckUserIDFields)
{
    project()->SetSecurityTable(QStringLiteral("users"));
    project()->SetLoginNameField(QStringLiteral("login"));
    project()->SetPasswordField(QStringLiteral("pwd"));
    // A warning silenced earlier would make the type check below pass without a message.
    ShowAgain::resetFlags();
    form->runAdvancedSecurity([&](TfrmAdvSecu &dialog) {
        const QString unprotected = QStringLiteral(
            "You have enabled User ID Security but the user table (users) does not have User ID "
            "field selected\nand therefore it is not protected by User ID Security. Do you want "
            "to continue?");
        dialog.setUserIDField(QStringLiteral("login"));
        MessageService::clearTest();
        // The answer is queued before the check, which asks its question while it runs. No fails
        // the check and leaves the users row selected; Yes, further down, lets it pass with the
        // row still empty.
        MessageService::testQueue().push({mrNo});
        EXPECT_FALSE(dialog.CheckUserIDFields());
        EXPECT_EQ(MessageService::shownTexts(), QStringList{unprotected});
        EXPECT_EQ(dialog.UserIDGrid->currentItem()->text(0), QStringLiteral("users"));
        MessageService::clearTest();
        MessageService::testQueue().push({mrYes});
        EXPECT_TRUE(dialog.CheckUserIDFields());
        // Checked further below with the user table's row filled.
        dialog.UserIDGrid->findItems(QStringLiteral("users"), Qt::MatchExactly)
            .first()
            ->setText(1, QStringLiteral("login"));
        // login and pwd were both built with type 202 and lvl with type 3, which gives the
        // matching and the mismatched pair. The last case has a parent field without a user ID
        // field, which fails before types matter.
        struct Case
        {
            const char *name;
            QString userId, parent, message; // message empty: passes
        } cases[] = {
            {"no parent", QStringLiteral("login"), QString(), QString()},
            {"both strings", QStringLiteral("login"), QStringLiteral("pwd"), QString()},
            {"string and number", QStringLiteral("login"), QStringLiteral("lvl"),
             QStringLiteral("Data types of User ID field and Parent User ID field not matching. "
                            "Please make sure they are both string or both numeric.")},
            {"parent without user ID", QString(), QStringLiteral("pwd"),
             QStringLiteral("You have enabled Parent User ID field but the User ID field is "
                            "disabled.")},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            dialog.setUserIDField(c.userId);
            dialog.setParentUserIDField(c.parent);
            MessageService::clearTest();
            EXPECT_EQ(dialog.CheckUserIDFields(), c.message.isEmpty());
            EXPECT_EQ(MessageService::shownTexts(),
                      c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        }
        // Flag 26 belongs to the type warning. With it off, the same string and number pair that
        // failed above passes without asking.
        ShowAgain::setFlag(26, false);
        dialog.setUserIDField(QStringLiteral("login"));
        dialog.setParentUserIDField(QStringLiteral("lvl"));
        MessageService::clearTest();
        EXPECT_TRUE(dialog.CheckUserIDFields()) << "the type warning is silenced";
        return false;
    });
    // The flags are reset again so that the silenced warning does not carry over to later tests.
    ShowAgain::resetFlags();
}

// The parameter is the number of plain tables, so the same test runs on projects of different
// sizes.
class AdvancedSecurityTest : public SecurityTabTest, public ::testing::WithParamInterface<int>
{
protected:
    // SetUp reads this when it builds the project, so the tables exist before the test body
    // starts.
    int objectCount() const override { return GetParam(); }
    void prepareSecurity()
    {
        project()->SetSecurityTable(QStringLiteral("users"));
        project()->SetLoginNameField(QStringLiteral("login"));
        project()->SetPasswordField(QStringLiteral("pwd"));
        project()->Database()->SetUserLevelField(QStringLiteral("lvl"));
        project()->Database()->SetUserLevels(QStringLiteral("0,\"Default\",8;1,\"Sales\",111"));
        for (int i = 0; i < objectCount(); ++i) {
            // Sales gets 111 + 128 = 239 on each plain table, so it has the Import bit there but
            // not in the default list. The users table gets no permissions here.
            object(QStringLiteral("t%1").arg(i))
                ->SetPermissions(QStringLiteral("0,\"Default\",8;1,\"Sales\",%1").arg(111 | 128));
            object(QStringLiteral("t%1").arg(i))->SetAnonymousPermission(40);
        }
    }
};

// OK writes the masks, the Anonymous toggles and the level field's lookup; Cancel nothing.
TEST_P(AdvancedSecurityTest, LoadEditWrite)
{
    prepareSecurity();
    const bool accepted = form->runAdvancedSecurity([&](TfrmAdvSecu &dialog) {
        // The fixed levels Anonymous and Administrator are not part of this list, though they take
        // the first rows that selectLevel counts.
        EXPECT_EQ(dialog.treeLevels(), (QStringList{"Default", "Sales"}));
        dialog.selectLevel(0);
        // One row more than the plain tables, for users. With a parameter of 0 it is the only row,
        // and the loop skips it because its Anonymous mask was not set.
        EXPECT_EQ(dialog.TableGrid->topLevelItemCount(), objectCount() + 1);
        for (int row = 0; row < dialog.TableGrid->topLevelItemCount(); ++row) {
            QTreeWidgetItem *cells = dialog.TableGrid->topLevelItem(row);
            if (cells->text(0) == QLatin1String("users"))
                continue;
            // Check marks, not the rights' bit numbers (40 is List and View).
            EXPECT_EQ(cells->checkState(1), Qt::Unchecked);
            // Column 4 is ticked because 40 contains its bit, while column 1, Add, starts empty.
            EXPECT_EQ(cells->checkState(4), Qt::Checked);
            EXPECT_EQ(cells->text(4), QString());
            dialog.clickCell(row, 1); // Add for Anonymous: 40 gives 41
            EXPECT_EQ(cells->checkState(1), Qt::Checked);
        }
        dialog.selectLevel(3); // Sales
        // The name stays and the mask drops from 111 to 8. This calls the level command directly,
        // without the User Level dialog.
        dialog.levels().editLevel(QStringLiteral("Sales"), QStringLiteral("Sales"), 8);
        EXPECT_EQ(dialog.closeFailure(), std::nullopt);
        // True acts as OK, so the changes are written back to the project before the call returns.
        return true;
    });
    ASSERT_TRUE(accepted);
    for (int i = 0; i < objectCount(); ++i) {
        const KTVTablePtr table = object(QStringLiteral("t%1").arg(i));
        EXPECT_EQ(table->AnonymousPermission(), 41);
        // Editing kept the Import bit the dialog does not show.
        EXPECT_EQ(table->Permissions(), QStringLiteral("0,\"Default\",8;1,\"Sales\",136"));
    }
    // The field chosen as the user level field becomes a selection list whose values are the level
    // names.
    const KTVFieldPtr level = object(QStringLiteral("users"))->Fields()->ItemByName("lvl");
    EXPECT_EQ(level->LookupKind(), QStringLiteral("Values"));
    EXPECT_EQ(level->EditTag(), QStringLiteral("SELECT"));
    EXPECT_EQ(level->UserValues(), Settings::staticLevelLookup({"Default", "Sales"}));

    // Cancel after changes writes nothing.
    const QString before = object(QStringLiteral("users"))->Permissions();
    EXPECT_FALSE(form->runAdvancedSecurity([](TfrmAdvSecu &dialog) {
        dialog.levels().addLevel(QStringLiteral("Ghost"), 1);
        return false;
    }));
    // Sales shows 8 here and not 136, because the default list never had the Import bit. The level
    // Ghost, added before Cancel, is absent.
    EXPECT_EQ(project()->Database()->UserLevels(), QStringLiteral("0,\"Default\",8;1,\"Sales\",8"));
    EXPECT_EQ(object(QStringLiteral("users"))->Permissions(), before);
}

// Covers no plain tables, one and several. The suffix gives names such as objects5, since
// GoogleTest accepts only letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(Objects, AdvancedSecurityTest, ::testing::Values(0, 1, 5),
                         [](const auto &info) { return "objects" + std::to_string(info.param); });

} // namespace
