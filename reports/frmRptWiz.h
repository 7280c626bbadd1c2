#pragma once

#include "model/KTVForward.h"
#include "objects/ObjectKindList.h"
#include "reports/ReportDialogSupport.h"
#include "reports/ReportListEntries.h"
#include "reports/ReportWizardRules.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QListWidget;
class QShowEvent;
class QToolButton;
class QTreeWidget;

namespace Ui {
class frmRptWiz;
}

// The summary report wizard, caption "Report": pages "General", "Grouping Levels", "Sort
// Order" and "Summary Values". It writes nothing to the model: the caller sets the properties,
// runs Execute and reads them back. In sort-only mode (caption "Sort") it shows only the
// "Sort Order" page and takes OK without the report checks.
// List form of GroupFields, SortFields and SummaryFields: comma text of entries "name=value",
// the name escaped with EscapeListChars (see reports/ReportListText.h); the typed accessors
// (groupEntries() ...) give the same lists unescaped.
class TfrmRptWiz : public QDialog
{
    Q_OBJECT

public:
    using TField = Reports::FieldEntry;
    static constexpr int sortBoxCount = Reports::maxSortFields;
    static constexpr int groupBoxCount = Reports::maxGroupLevels;

    explicit TfrmRptWiz(QWidget *parent = nullptr);
    explicit TfrmRptWiz(TReportWizardServices services, QWidget *parent = nullptr);
    ~TfrmRptWiz() override;

    // ---- public properties, set before Execute and read after it
    QString ReportName() const { return m_state.reportName; }
    void SetReportName(const QString &name);
    QString TableName() const { return m_state.tableName; }
    void SetTableName(const QString &name);
    // Names of the database's objects with their kind codes (the loaded-object list).
    TObjectKindList &TableList() { return m_tableList; }
    void SetTableList(const TObjectKindList &list) { m_tableList = list; }
    // Field names with their ADO type codes.
    QList<TField> &AvailableFields() { return m_state.available; }
    void SetAvailableFields(const QList<TField> &fields) { m_state.available = fields; }
    QList<TField> &SelectedFields() { return m_state.selected; }
    void SetSelectedFields(const QList<TField> &fields) { m_state.selected = fields; }
    // Comma text; setting one replaces the whole list.
    QString GroupFields() const;
    void SetGroupFields(const QString &text);
    QString SortFields() const;
    void SetSortFields(const QString &text);
    QString SummaryFields() const;
    void SetSummaryFields(const QString &text);
    // The same three lists as typed entries.
    QList<Reports::GroupEntry> groupEntries() const { return m_state.groups; }
    void setGroupEntries(const QList<Reports::GroupEntry> &entries) { m_state.groups = entries; }
    QList<Reports::SortEntry> sortEntries() const { return m_state.sorts; }
    void setSortEntries(const QList<Reports::SortEntry> &entries) { m_state.sorts = entries; }
    QList<Reports::SummaryEntry> summaryEntries() const { return m_state.summaries; }
    void setSummaryEntries(const QList<Reports::SummaryEntry> &entries)
    {
        m_state.summaries = entries;
    }
    bool ShowDetailSummary() const { return m_state.showDetailSummary; }
    void SetShowDetailSummary(bool on) { m_state.showDetailSummary = on; }
    bool ShowGrandSummary() const { return m_state.showGrandSummary; }
    void SetShowGrandSummary(bool on) { m_state.showGrandSummary = on; }
    bool ShowPageSummary() const { return m_state.showPageSummary; }
    void SetShowPageSummary(bool on) { m_state.showPageSummary = on; }
    bool ShowSummaryView() const { return m_state.showSummaryView; }
    void SetShowSummaryView(bool on) { m_state.showSummaryView = on; }
    bool SortOnly() const { return m_sortOnly; }
    void SetSortOnly(bool sortOnly);
    // The edit command fixes the source: the table box is disabled.
    void SetTableBoxEnabled(bool enabled);

    // Shows the dialog modally; after OK the page on display is taken over into the
    // properties and the result is true.
    bool Execute();

    // ---- the pages, for the dialog's own handlers and for tests
    enum TPage { pgGeneral, pgGroup, pgSort, pgSummary };
    TPage currentPage() const;
    void showPage(TPage page); // leaves the page on display, then fills and shows `page`

    // General page
    QComboBox *tableBox() const;
    QListWidget *availableList() const;
    QListWidget *selectedList() const;
    void chooseTableItem(int index);  // as the user picking the table box's item
    void moveSelectedRight();         // ">"
    void moveAllRight();              // ">>"
    void moveSelectedLeft();          // "<"
    void moveAllLeft();               // "<<"
    void moveAvailableItem(int step); // Ctrl+Up (-1) and Ctrl+Down (+1) in the left list

    // Grouping Levels and Sort Order pages; boxes 1 to 6
    QComboBox *groupBox(int box) const;
    QToolButton *groupOrderButton(int box) const;
    QCheckBox *groupSummaryBox(int box) const;
    int groupOrderCode(int box) const;
    QComboBox *sortBox(int box) const;
    QToolButton *orderButton(int box) const;
    int orderCode(int box) const;
    // The items a sort box's drop-down offers when it opens: an empty item, then every selected
    // field not chosen in another group or sort box.
    QStringList dropDownItems(int box) const;
    QStringList groupDropDownItems(int box) const;
    void showSortPage();  // fills the six sort boxes from the properties
    void leaveSortPage(); // SortFields from the six boxes

    // Summary Values page
    QTreeWidget *summaryGrid() const;
    // A click on a cell of row `row` (0-based) and column 1 "Sum" to 6 "Skip null/0".
    void clickSummaryCell(int row, int column);

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void buildGeneralPage();
    void buildGroupPage();
    void buildSortPage();
    void buildSummaryPage();
    void connectControls();
    void applySortOnly();

    void fillGeneralPage();
    void leaveGeneralPage();
    void fillGroupPage();
    void leaveGroupPage();
    void fillSummaryPage();
    void leaveSummaryPage();
    void leavePage(TPage page);
    void fillPage(TPage page);
    void onPageChanged(int index);

    QWidget *pageWidget(TPage page) const;
    void activateFirstPage();
    QList<Reports::TableBoxItem> tableBoxItems() const;
    QList<TField> fieldsOf(const QString &objectName) const;
    void updateMoveButtons();
    void moveItems(QListWidget *from, QListWidget *to, bool all);
    void fillFieldList(QListWidget *list, const QList<TField> &fields);
    QList<TField> fieldsOfList(const QListWidget *list) const;
    void updateCaption();
    void updateSummaryViewBox();
    void rebuildSummaryFields();
    void setSummaryCell(int row, int column, int value);
    QStringList boxTexts() const;
    void setButtonOrder(QToolButton *button, int code);
    static int buttonOrder(const QToolButton *button);
    static int orderOf(const QToolButton *button); // ascending for no button
    void showHelp();
    bool passesOkChecks();

    std::unique_ptr<Ui::frmRptWiz> ui;
    TReportWizardServices m_services;
    Reports::WizardState m_state;
    TObjectKindList m_tableList;
    QString m_openedName;
    QList<QComboBox *> m_groupBoxes;
    QList<QToolButton *> m_groupOrderButtons;
    QList<QCheckBox *> m_groupSummaryBoxes;
    QList<QComboBox *> m_sortBoxes;
    QList<QToolButton *> m_orderButtons;
    QList<Reports::SummaryRow> m_summaryRows;
    TPage m_shownPage = pgGeneral;
    bool m_pageShown = false;        // no page is active until the dialog is shown
    bool m_groupBoxesFilled = false; // the group boxes stand for the group list
    bool m_sortOnly = false;
};
