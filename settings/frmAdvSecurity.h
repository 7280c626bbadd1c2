#pragma once

#include "settings/SecurityChecks.h"
#include "settings/SecurityLevels.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;
class TfrmUserLevel;

// The "Advanced Security" dialog: user ID fields, user levels with their masks on every
// object, dynamic user level tables and the login options. It works on what its caller hands
// in and reads back; the level data and the rules live in settings/SecurityLevels.h.
class TfrmAdvSecu : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAdvSecu(TfrmUserLevel *userLevelDialog, QWidget *parent = nullptr);

    // One object of the grids: its kind code (1 to 9), model kind and report kind.
    struct TObjectInfo
    {
        QString name;
        int kindCode = 1;
        QString kind, reportKind;
        QStringList fields; // first entry empty
    };
    using TFieldList = QList<std::pair<QString, QVariant>>;

    // What the caller sets before Execute (Part of the command in MainFormAdvSecurity.cpp).
    void setDefaultUserLevels(const QString &text);
    QString DefaultUserLevels() const;
    void setObjects(const QList<TObjectInfo> &objects);
    Settings::TSecurityLevels &levels() { return m_levels; }
    // The lists re-ordered after the tree.
    Settings::TSecurityLevels UserLevels();
    void setUserTable(const QString &name, const TFieldList &fields, const TFieldList &levelFields);
    void setUserIdRows(const QList<std::tuple<QString, QString, bool>> &rows);
    QList<std::tuple<QString, QString, bool>> userIdRows() const;
    QString UserIDField() const;
    QString ParentUserIDField() const;
    QString UserLevelField() const;
    void setUserIDField(const QString &name);
    void setParentUserIDField(const QString &name);
    void setUserLevelField(const QString &name);
    bool dynamicLevels() const;
    void setDynamicLevels(bool on);
    QStringList dynamicNames() const;
    void setDynamicNames(const QStringList &names);
    QString row(const QString &name) const;
    void setRow(const QString &name, const QString &value);
    void setRowItems(const QString &name, const QStringList &items);
    QStringList treeLevels() const;
    // The model facts the close checks need, given by the caller.
    std::function<void(Settings::TAdvSecuState &)> completeState;
    // The table commands of the "Dynamic User Levels" tab.
    std::function<void()> onCreateTables, onMigrate;
    // Puts the e-mail field on the registration page (the model's flag and the "Fields" row) when
    // the close checks' question is answered Yes.
    std::function<void()> addEmailFieldToRegistration;
    // Opens a help topic (the main window's help file); the Help button asks "securitysetup.htm".
    std::function<void(const QString &topic)> OpenHelp;

    bool Execute();
    // The user ID check: the user table without its user ID field (asked), then the fields'
    // rules; a failure is shown and focused.
    bool CheckUserIDFields();
    std::optional<Settings::TAdvSecuFailure> closeFailure() const;
    void selectLevel(int position); // 0 Anonymous, 1 Administrator, 2.. the levels
    void fillPermissionGrid();
    // A left click in a permission cell (row 0-based, column 1 to 8).
    void clickCell(int row, int column);
    void addLevel();
    void editLevel();
    void copyLevel();
    void deleteLevel();

    QTreeWidget *tvSecurity = nullptr;
    QStackedWidget *pages = nullptr;
    QComboBox *cbUserIDField = nullptr, *cbParentUserIDField = nullptr, *cbUserLevelField = nullptr;
    QTreeWidget *UserIDGrid = nullptr;
    QTreeWidget *TableGrid = nullptr;
    QTabWidget *pcUserLevels = nullptr;
    QCheckBox *chkDynamicUserLevels = nullptr;
    QList<QComboBox *> dynamicBoxes;
    QPushButton *btnCreateTables = nullptr, *btnMigrate = nullptr;
    QHash<QString, QWidget *> loginRows;
    QToolButton *btnAddLevel = nullptr, *btnDeleteLevel = nullptr, *btnEditLevel = nullptr,
                *btnCopyLevel = nullptr;

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildUserIdPage();
    QWidget *buildLevelsPage();
    QWidget *buildLoginPage();
    void treeChanged();
    void updateLevelButtons();
    void updateMigrateButton();
    QTreeWidgetItem *levelsRoot() const;
    int selectedPosition() const;
    void showFailure(const Settings::TAdvSecuFailure &failure);

    TfrmUserLevel *m_userLevelDialog;
    Settings::TSecurityLevels m_levels;
    QList<TObjectInfo> m_objects;
    QString m_userTable;
    QString m_level;
    bool m_shown = false;
};
