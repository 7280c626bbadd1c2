#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <optional>

class QMimeData;
class TBandHeader;
class TBandedGridDelegate;

enum class TBandedEditor { None, Check, Text, TextButton, Combo, Spin };

// One column of a banded grid, in the owner's column table. The table's order is the column's
// item index (the model's column); band and place (1 is leftmost) give where it is shown.
struct TBandedColumn
{
    TBandedColumn() = default;
    TBandedColumn(const QString &name, const QString &band, int place, const QString &caption,
                  TBandedEditor editor = TBandedEditor::None, bool hidden = false)
        : name(name), band(band), place(place), caption(caption), editor(editor), hidden(hidden)
    {}

    QString name;
    QString band;
    int place = 1;
    QString caption;
    TBandedEditor editor = TBandedEditor::None;
    bool hidden = false;
    QStringList items; // Combo: the fixed list
    int minimum = 0;   // Spin
    int maximum = 100;
    bool emptyInactive = false; // Check: the empty text shows an inactive box, not the grey state
};

// A move of sibling rows asked for by a drop: the rows fromRows of parent go before toRow
// (toRow == the parent's row count puts them at the end). The owner moves them.
struct TBandedRowMove
{
    QPersistentModelIndex parent;
    QList<int> fromRows;
    int toRow = 0;
};

// A tree grid whose columns are grouped under bands painted above the column captions. It is a
// view on the owner's model, which holds every cell as text. Check columns show "True",
// "False" and "" (the grey third state) as check boxes and are never toggled by the grid: a
// click reaches the owner through cellMouseUp. The focused cell always shows its editor when
// its column has one and the model lets the cell be edited; an editor opened while the grid has
// the focus (a click) takes the focus, and a key typed on the focused cell goes to its editor.
// An edit is written to the model and posted at once (cellEdited). Typing searches the first
// column. Rows are dragged only among their siblings, and the drop is handed to the owner
// (rowsMoveRequested). Columns and bands cannot be moved, and a header click does not sort.
class TBandedTreeGrid : public QTreeView
{
    Q_OBJECT

public:
    explicit TBandedTreeGrid(QWidget *parent = nullptr);

    // Bands in display order; every column's band must be one of them.
    void setColumns(const QStringList &bands, const QList<TBandedColumn> &columns);
    void setModel(QAbstractItemModel *model) override;

    QStringList bands() const { return m_bands; }
    const QList<TBandedColumn> &columns() const { return m_columns; }
    int columnIndex(const QString &name) const; // item index, -1 for an unknown name
    QString columnName(int index) const;
    TBandedEditor editorOf(int column) const;
    void setColumnShown(const QString &name, bool shown);

    TBandHeader *bandHeader() const { return m_header; }
    // Every shown column fits its caption and texts, and every band its caption.
    void bestFitColumns();

    // Finds the next row (from the focused one, wrapping) whose first cell starts with text,
    // ignoring letter case; focuses and selects it. Returns the row found, or an invalid index.
    QModelIndex searchFirstColumn(const QString &text);
    // Typing: the keys typed within the keyboard interval extend the text sought.
    void keyboardSearch(const QString &search) override;

    // Asked before a drag starts; a drag without a check is always allowed.
    void setDragStartCheck(std::function<bool()> check) { m_dragStartCheck = std::move(check); }
    // The data a drag of rows carries; rows are remembered until the next drag.
    QMimeData *createDragData(const QModelIndexList &rows);
    // The move a drop at a viewport position would ask for; none across parents.
    std::optional<TBandedRowMove> moveForDrop(const QModelIndexList &rows, QPoint position) const;

signals:
    void cellMouseUp(const QModelIndex &index, const QString &columnName);
    void cellEdited(const QModelIndex &index, const QString &text);
    void editorButtonClicked(const QModelIndex &index);
    void rowsMoveRequested(const QModelIndex &parent, const QList<int> &fromRows, int toRow);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void applyColumns();
    void applyVisualOrder();
    void showEditorAt(const QModelIndex &index, bool takeFocus);
    bool hasEditor(const QModelIndex &index) const;
    QWidget *openEditor() const;
    void fitBandCaptions();
    bool isOwnDrag(const QMimeData *data) const;
    QModelIndexList draggedRows() const;
    QModelIndexList rowsInDisplayOrder() const;

    TBandHeader *m_header = nullptr;
    TBandedGridDelegate *m_delegate = nullptr;
    QStringList m_bands;
    QList<TBandedColumn> m_columns;
    QList<QMetaObject::Connection> m_modelConnections;
    QPersistentModelIndex m_editorIndex;
    QList<QPersistentModelIndex> m_draggedRows;
    std::function<bool()> m_dragStartCheck;
    QString m_searchText;
    QElapsedTimer m_searchTimer;
};
