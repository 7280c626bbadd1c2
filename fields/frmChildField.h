#pragma once

#include "fields/ChildFieldRules.h"

#include <QDialog>
#include <QStringList>
#include <QTableWidget>

#include <functional>

class QDialogButtonBox;
class QMenu;

// The records-as-columns grid of the child lookup fields dialog: one column per record, one row
// per record field, each cell edited with a fixed drop-down of its row's list.
class TChildFieldGrid : public QTableWidget
{
    Q_OBJECT

public:
    enum Row {
        rowField,
        rowEditTag,
        rowLookupTable,
        rowLinkField,
        rowDisplay1,
        rowDisplay2,
        rowDisplay3,
        rowDisplay4,
        rowFilterField,
        rowCount
    };

    explicit TChildFieldGrid(QWidget *parent = nullptr);

    void setRecords(const QList<Fields::TChildRecord> &records);
    QList<Fields::TChildRecord> records() const;
    Fields::TChildRecord record(int column) const;
    void setRecord(int column, const Fields::TChildRecord &record);

    // The drop-down list of a row (the link-field rows share one list).
    QStringList items(int row) const { return m_items.value(row); }
    void setItems(int row, const QStringList &items) { m_items[row] = items; }
    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);

private:
    QHash<int, QStringList> m_items;
};

// "Child Fields (Parent Field - %s)": the fields of the current object that take the parent's
// value as a cascade filter, with their edit tag and lookup settings.
class TfrmChildField : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmChildField(QWidget *parent = nullptr);

    // True when the dialog was closed with OK.
    bool Execute();

    // The fields a lookup table offers for linking; the caller's GetLnkFld.
    std::function<QStringList(const QString &table)> linkFields;

    void LoadLookupTableFields();
    // Clears every field of the current record.
    void RemoveCurrentField();
    // Clears every field of every record, then goes to the first.
    void btnClearClick();

    TChildFieldGrid *vgChildField = nullptr;
    QDialogButtonBox *DlgButtons = nullptr;
    QMenu *ChildFieldPopupMenu = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};
