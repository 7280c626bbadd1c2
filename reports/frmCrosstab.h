#pragma once

#include "objects/ObjectKindList.h"
#include "reports/CrosstabRules.h"
#include "reports/frmRptWiz.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QShowEvent;
class QToolButton;

namespace Ui {
class frmCrosstab;
}

// The crosstab report dialog, caption "Crosstab": pages "General", "Row Headings", "Column
// Headings" and "Value". It reads the database's objects and fields and writes nothing to the
// model: the caller sets ReportName and TableName (or a whole input), runs Execute and reads
// input() back. The controls mirror one Reports::CrosstabInput; every change goes through the
// rules of reports/CrosstabRules.h.
class TfrmCrosstab : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCrosstab(TReportWizardServices services, QWidget *parent = nullptr);
    ~TfrmCrosstab() override;

    QString ReportName() const { return m_input.reportName; }
    void SetReportName(const QString &name);
    QString TableName() const { return m_input.tableName; }
    // A different name is stored and, while the table box is enabled, its item is chosen,
    // which loads the source's fields.
    void SetTableName(const QString &name);
    // The loaded-object list: names with their kind codes.
    void SetTableList(const TObjectKindList &list);
    void SetTableBoxEnabled(bool enabled);
    // Reloads the available fields of TableName.
    void GetAvailableFields();

    // Everything the boxes hold; setting it shows it.
    const Reports::CrosstabInput &input() const { return m_input; }
    void setInput(const Reports::CrosstabInput &input);

    // Modal; true when closed with OK.
    bool Execute();

    // ---- the controls, for the dialog's handlers and for tests (rows and lines 1-based)
    QComboBox *edTableName() const;
    QComboBox *cbRow(int row) const;
    QToolButton *btnRowOrder(int row) const;
    QCheckBox *chkRowSummary(int row) const;
    QComboBox *cbCol() const;
    QToolButton *btnColOrder() const;
    QComboBox *cbInterval() const;
    QCheckBox *chkYearSelect() const;
    QComboBox *cbValue(int line) const;
    QComboBox *cbSummaryValue(int line) const;
    QCheckBox *chkIncludeRowSums() const;
    QCheckBox *chkGrandSummary() const;
    QCheckBox *chkPageSummary() const;
    // As the user choosing an item of the table box (0 is the empty item).
    void chooseTableItem(int index);
    // As the user choosing `text` in a row, column or value box; false when it was refused.
    bool chooseField(Reports::CrosstabBox box, const QString &text);
    // Gives an order button its code (1 ascending, 2 descending), caption and image.
    static void SetButton(QToolButton *button, int code);
    void showPage(Reports::CrosstabPage page);

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRows();
    void buildValueLines();
    void buildColumn();
    void connectControls();
    void fillTableBox();
    void showInput();
    void showFieldBox(QComboBox *combo, Reports::CrosstabBox box, const QString &value);
    void updateCaption();
    void flipOrder(QToolButton *button, int &order);
    void emptyBox(QObject *box);
    bool passesOkChecks();
    void showHelp();

    std::unique_ptr<Ui::frmCrosstab> ui;
    TReportWizardServices m_services;
    Reports::CrosstabInput m_input;
    TObjectKindList m_tableList;
    QList<Reports::TableBoxItem> m_tableItems;
    QString m_openedName;
    QList<QComboBox *> m_rowBoxes;
    QList<QToolButton *> m_rowOrderButtons;
    QList<QCheckBox *> m_rowSummaryBoxes;
    QComboBox *m_columnBox = nullptr;
    QToolButton *m_columnOrderButton = nullptr;
    QList<QComboBox *> m_valueBoxes;
    QList<QComboBox *> m_summaryBoxes;
};
