#pragma once

#include "model/KTVForward.h"
#include "settings/LanguageFiles.h"
#include "settings/SettingDefinition.h"
#include "settings/SheetChecks.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSslConfiguration>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QDomNodeList;
class QMenu;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QTimer;
class TPropertyGrid;

// The generic settings sheet: a property grid whose rows come from a settings definition
// (root "qv-setting"), from language files, from field nodes or from a JSON object. The
// creator sets the caption, Help and the project file, loads it, shows it with Execute and
// reads the rows afterwards. A sheet with an owner has a search bar; in package mode
// (AllowAdd) the bar searches the package registry. OK runs the caption's close check.
class TfrmSetting : public QDialog
{
    Q_OBJECT

public:
    // root gives the start values of "Project" and "Locale" rows; it may be null.
    explicit TfrmSetting(QWidget *parent = nullptr, KTVPtr root = {});

    // fileNameOrXml is a file path, or the definition itself when it begins with "<?xml".
    // Throws std::runtime_error naming the file or the XML error when it cannot be read.
    void LoadFromFile(const QString &fileNameOrXml, bool useCheckbox);
    // One check row "_<i>" per language file of `folder` (a file that cannot be read is
    // skipped), ticked when the entry is Selected.
    void LoadFromFiles(const QList<TLangProp> &files, const QString &folder);
    // One row per field node (attributes "desc" and "id"); the value is the project setting.
    // With field names, each row is a drop-down restricted to them (the first entry empty).
    void LoadFromNodes(const QDomNodeList &nodes, const QStringList &fieldNames = {});
    // One unnamed text row per pair of a JSON object, in the object's order; rows are kept.
    void LoadFromJson(const QString &json);
    // True when the sheet was closed with OK.
    bool Execute();
    // The caption column as wide as its longest caption (at least its first width), the sheet
    // widened to leave the values their room, within the screen.
    void fitCaptionColumn();
    void accept() override;

    void SetAllowAdd(bool allow);
    bool AllowAdd() const { return m_allowAdd; }

    // The editor rows (not the category rows), in the grid's order.
    QStringList editorRowNames() const;
    QString rowValue(const QString &name) const;
    int rowTag(const QString &name) const;
    int rowImage(const QString &name) const;
    Settings::TSheetEditor rowEditor(const QString &name) const;
    QString rowCategory(const QString &name) const;
    // The rows as the close check reads them.
    QList<Settings::TSheetRowState> rowStates() const;
    // Runs the search (what the search timer does), for the owner and for tests.
    void runSearch();
    int gridTag() const { return m_gridTag; }

    QString Help;
    QString ProjectFile;                 // names TeamEncryptionKey's stored value
    Settings::TSheetCheckContext Checks; // what the caption's close check needs
    // The registry's certificates are checked against this (the system's authorities).
    QSslConfiguration RegistryTls = QSslConfiguration::defaultConfiguration();
    int Tag = 0;
    TPropertyGrid *vgSetting = nullptr;
    QDialogButtonBox *DlgButtons = nullptr;
    QComboBox *edSearch = nullptr; // null without an owner
    QPushButton *Button = nullptr;
    QTimer *Timer1 = nullptr;
    // The grid's row menu; it holds the commands its creator puts in it and opens on a right
    // click once it has one.
    QMenu *SettingsPopupMenu = nullptr;

signals:
    // The Help button; the creator opens the topic in Help.
    void helpRequested(const QString &topic);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildSearchBar();
    void clearAll();
    void addSheetRow(const Settings::TSheetRow &row);
    void setImage(const QString &name, int image);
    void imageClicked(const QString &name);
    void valueEdited(const QString &name, const QString &value);
    void ButtonClick();
    void vgSettingContextPopup(const QPoint &position);
    void Timer1Timer();
    void requestRegistry(const QUrl &url, bool search);
    void registryReplied(QNetworkReply *reply, bool search);
    QString registryAddress() const;

    KTVPtr m_root;
    bool m_allowAdd = false;
    int m_gridTag = 0;
    int m_unnamed = 0;
    QHash<QString, Settings::TSheetRow> m_rows;
    QString m_focusedPackageRow;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_request;
};

// The sheet a command keeps open for the close checks and the row popup; null otherwise.
extern TfrmSetting *frmSetting;
