#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QComboBox;
class QToolButton;

namespace Ui {
class frmRptWiz;
}

// The report wizard. Here in its sort-only mode: the caption "Sort", only the "Sort Order"
// page, and OK taken without the report checks. It writes nothing to the model: the caller
// sets the fields and lists, runs Execute and reads SortFields back.
// List form of GroupFields and SortFields: comma text of entries "name=value", the name
// escaped with EscapeListChars; a group value is order code × 256 + summary flag, a sort value
// the order code (1 ascending, 2 descending).
class TfrmRptWiz : public QDialog
{
    Q_OBJECT

public:
    struct TField
    {
        QString name;
        int adoType = 0;
    };
    static constexpr int sortBoxCount = 6;

    explicit TfrmRptWiz(QWidget *parent = nullptr);
    ~TfrmRptWiz() override;

    bool SortOnly() const { return m_sortOnly; }
    void SetSortOnly(bool sortOnly);
    QList<TField> &SelectedFields() { return m_selectedFields; }
    QString GroupFields() const { return m_groupFields; }
    void SetGroupFields(const QString &text) { m_groupFields = text; }
    QString SortFields() const { return m_sortFields; }
    void SetSortFields(const QString &text) { m_sortFields = text; }

    // Shows the dialog modally; after OK the page on display is taken over into the
    // properties and the result is true.
    bool Execute();

    // The Sort Order page, for the dialog's own handlers and for tests.
    void showSortPage();                     // fills the six boxes from the properties
    void leaveSortPage();                    // SortFields from the six boxes
    QComboBox *sortBox(int box) const;       // 1 to 6
    QToolButton *orderButton(int box) const; // 1 to 6
    int orderCode(int box) const;            // 1 ascending, 2 descending
    // The items a box's drop-down offers when it opens: an empty item, then every selected
    // field not chosen in another group or sort box.
    QStringList dropDownItems(int box) const;

    void accept() override;

private:
    QStringList groupNames() const;
    void setOrder(int box, int code);
    void buildSortPage();

    std::unique_ptr<Ui::frmRptWiz> ui;
    QList<QComboBox *> m_sortBoxes;
    QList<QToolButton *> m_orderButtons;
    QList<int> m_orderCodes;
    QList<TField> m_selectedFields;
    QString m_groupFields;
    QString m_sortFields;
    bool m_sortOnly = false;
};
