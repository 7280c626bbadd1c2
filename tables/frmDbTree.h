#pragma once

#include "tables/TreeRows.h"

#include <QDialog>
#include <QHash>
#include <QIcon>

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QToolBar;
class QTreeView;
class TTreeRowsFilter;
class TTreeRowsModel;

namespace Ui {
class frmDbTree;
}

// A modal dialog that edits rows as a tree (tables/TreeRows.h): add, delete, edit, the moves,
// the check-box columns and a filter on the check field. It changes only the rows; its caller
// stores them after OK. What the rows mean is given by the field-name properties; the commands
// a caller adds (multi-language, import, delete imported) are callbacks.
class TfrmDbTree : public QDialog
{
    Q_OBJECT

public:
    // The event the dialog posts to itself to refresh its buttons after the current event.
    static constexpr int updateButtonsEvent = 1000 + 102; // QEvent::User + 102

    explicit TfrmDbTree(QWidget *parent = nullptr);
    ~TfrmDbTree() override;

    virtual bool ShowButtons() const;
    virtual void SetShowButtons(bool show);
    virtual int ImageIndex() const { return m_imageIndex; }
    virtual void SetImageIndex(int index);
    virtual QString ParentField() const { return m_fields.parent; }
    virtual void SetParentField(const QString &field);
    virtual QString ListField() const { return m_fields.list; }
    virtual void SetListField(const QString &field);
    virtual QString KeyField() const { return m_fields.key; }
    virtual void SetKeyField(const QString &field);
    virtual QString SeqField() const { return m_fields.seq; }
    virtual void SetSeqField(const QString &field);
    virtual QString LevelField() const { return m_fields.level; }
    virtual void SetLevelField(const QString &field);
    virtual QString BoolField() const { return m_fields.check; }
    virtual void SetBoolField(const QString &field);
    virtual Tables::TTreeRows *DataSource() const { return m_rows; }
    virtual void SetDataSource(Tables::TTreeRows *rows);

    // The other fields at once (check 2 and 3, text, text-editable, icon class, navbar, source).
    void SetFields(const Tables::TTreeFieldNames &fields);
    void SetListFieldCaption(const QString &caption);
    // Captions of the other columns by field name.
    void SetColumnCaption(const QString &field, const QString &caption);
    void SetItemDescription(const QString &description) { m_itemDescription = description; }
    void SetShowCheckBox(bool show);
    void SetShowCancelButton(bool show);
    QString RelatedProject() const { return m_relatedProject; }
    void SetRelatedProject(const QString &path) { m_relatedProject = path; }
    // The images by index (the main window's list); the rows with a source show image 20.
    void SetImages(std::function<QIcon(int)> images);
    void SetTranslate(std::function<void()> handler);
    // Shows "Import" and "Delete Imported Items" with their hints.
    void SetImport(const QString &hint, std::function<void()> import,
                   std::function<void()> deleteImported);

    bool Execute();
    void SaveNodeLevels();
    void UpdateMenuEditorButtons();
    // The rows changed outside the dialog (a reload): the tree is built again.
    void ReloadTree();

    // The focused row of the rows, -1 when none.
    int focusedRow() const;
    void focusRow(int row);
    QAction *action(const QString &objectName) const;
    QTreeView *tree() const;
    TTreeRowsModel *model() const { return m_model; }

    void miAddClick();
    void miAddChildClick();
    void miDeleteClick();
    void miEditClick();
    void miMoveUpClick();
    void miMoveDownClick();
    void miMoveUpLevelClick();
    void miMoveDownLevelClick();
    void miFullExpandClick();
    void miFullCollapseClick();
    void miFilterClick();
    void edSearchCurChange(const QString &typed);
    void miSelectAllClick(int column);
    void miUnselectAllClick(int column);
    void tlMainEditValueChanged(int row, const QString &field, const QVariant &value);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildToolbar();
    void buildColumns();
    void applyMode();
    void applyFilter(bool checkedOnly);
    void postButtonUpdate();
    void afterStructureChange(int focus);
    void commitEdit();
    void showHeaderMenu(const QPoint &at);
    QIcon imageOf(int row) const;

    std::unique_ptr<Ui::frmDbTree> ui;
    QToolBar *m_toolbar = nullptr;
    QLineEdit *edSearch = nullptr;
    TTreeRowsModel *m_model = nullptr;
    TTreeRowsFilter *m_filter = nullptr;
    Tables::TTreeRows *m_rows = nullptr;
    Tables::TTreeFieldNames m_fields;
    QHash<QString, QString> m_captions;
    QHash<QString, QAction *> m_actions;
    std::function<QIcon(int)> m_images;
    std::function<void()> m_translate;
    std::function<void()> m_import;
    std::function<void()> m_deleteImported;
    QString m_itemDescription;
    QString m_relatedProject;
    int m_imageIndex = 0;
    bool m_checkBox = false;
    bool m_showCancel = false;
    bool m_buttonUpdatePosted = false;
};
