#pragma once

// "Extensions": the extensions of the base folder, at most one enabled per type, and the
// enabled extension's settings at project, table and field level. With the caption "Custom View
// Tag" or "Custom Edit Tag" the same dialog picks a custom tag for the current field; the
// tag's settings come in and go out as the settings text (Settings).
#include "model/KTV.h"
#include "generation/ExtensionDescriptor.h"

#include <QDialog>
#include <QHash>
#include <QVariant>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TBandedTreeGrid;
class TCodeEditor;
class TPropertyGrid;
class TSettingsStore;

// What the dialog reads from its caller: the model (the root may be null in tests of the list
// alone), the base folder, the settings store, and the main window's current object and its
// loaded test.
struct TExtensionContext
{
    KTV *root = nullptr;
    QString baseFolder;
    TSettingsStore *store = nullptr;
    std::function<KTVTablePtr()> currentTable;
    std::function<bool(const QString &)> isLoaded;
};

class TfrmExtension : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmExtension(const TExtensionContext &context, QWidget *parent = nullptr);
    ~TfrmExtension() override;

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption) { m_caption = caption; }
    // In: the settings text to preselect. Out: the settings text built from the dialog.
    QString Settings() const { return GetSettings(); }
    void SetSettings(const QString &settings) { m_settingsIn = settings; }
    // The Code of the focused row (a custom-tag caller takes it as the field's template).
    QString FocusedCode() const;

    // Shows the dialog modally; true when OK closed it.
    bool Execute();
    void HideCancel();
    void LoadExtensions();
    QString GetSettings() const;
    void ApplyColToAll();
    void ApplyRowToAll();

    // The list rows as loaded, for the handlers and tests.
    struct TRow
    {
        QString Name, Version, Type, Author, Description, File, XmlFile, ID, Script, Stylesheet,
            Code;
        std::optional<bool> Enabled;
    };
    const QList<TRow> &rows() const { return m_rows; }
    int focusedRow() const;
    void focusRow(int row);
    // The Enabled check box of a row, as a click sets it (tvExtEditValueChanged).
    void setRowEnabled(int row, bool enabled);
    // Enters the "Advanced" page as a click on its tab does; false when it was refused.
    bool showAdvanced();
    // Writes the three grids back to the model (also done on close, whatever the button).
    void writeBack();

    QTabWidget *pcExt = nullptr;
    QWidget *tsGeneral = nullptr;
    QWidget *tsAdvanced = nullptr;
    QTreeWidget *tvExt = nullptr;
    QTabWidget *pcGeneral = nullptr;
    QWidget *tsNotes = nullptr;
    QWidget *tsCode = nullptr;
    QWidget *tsScripts = nullptr;
    QWidget *tsStylesheets = nullptr;
    QPlainTextEdit *mmNotes = nullptr;
    TCodeEditor *smCode = nullptr;
    QPlainTextEdit *mmScript = nullptr;
    QPlainTextEdit *mmStylesheet = nullptr;
    QTabWidget *pcAdvanced = nullptr;
    QWidget *tsProject = nullptr;
    QWidget *tsTables = nullptr;
    QWidget *tsFields = nullptr;
    TPropertyGrid *vgProject = nullptr;
    TBandedTreeGrid *grdTables = nullptr;
    TBandedTreeGrid *grdFields = nullptr;
    QStandardItemModel *tblTables = nullptr;
    QStandardItemModel *tblFields = nullptr;
    QMenu *pmGrid = nullptr;
    QAction *miApplyColToAll = nullptr;
    QAction *miApplyRowToAll = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnHelp = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    bool extensionsMode() const;
    bool projectOpen() const;
    QString folder() const;
    QString storeSection(const QString &type) const;
    void buildControls();
    void UpdateTitle();
    void tvExtFocusedRecordChanged();
    void tvExtEditValueChanged(int row, bool enabled);
    bool pcExtChange();
    void buildProjectPage();
    void buildObjectGrid(TBandedTreeGrid *grid, QStandardItemModel *model,
                         const QList<TXMLAttributeType> &attributes, bool fields);
    void fillObjectRows(QStandardItemModel *model, const QList<TXMLAttributeType> &attributes,
                        bool fields);
    QList<QStandardItem *> settingRow(const QString &table, int kind, const QString &field,
                                      const QList<TXMLAttributeType> &attributes,
                                      const std::function<QVariant(const QString &)> &stored);
    void writeProject();
    void writeObjects(QStandardItemModel *model, const QList<TXMLAttributeType> &attributes,
                      bool fields);
    void gridCellMouseUp(TBandedTreeGrid *grid, const QModelIndex &index);
    TBandedTreeGrid *activeGrid() const;
    const QList<TXMLAttributeType> *gridAttributes(const TBandedTreeGrid *grid) const;
    void updateApplyCommands();

    TExtensionContext m_context;
    QString m_caption = QStringLiteral("Extensions");
    QString m_settingsIn;
    QList<TRow> m_rows;
    int FNewID = -1;
    bool m_loading = false;
    // The descriptor the settings pages were built from, and its row.
    std::optional<TXMLQvextensionType> m_descriptor;
    int m_builtRow = -1;
    QHash<QString, QVariant> m_projectValues;
    QWidget *m_lastAdvancedPage = nullptr;
};
