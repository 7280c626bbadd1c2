#pragma once

#include "database/CreateTableStatements.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// "Create Table": shows the tables and fields of the statements a caller names with their
// default names from "src/sql.xml", lets the user change the names, and after OK gives the
// finished SQL for the project's database. One dialog serves one Execute.
class TfrmCreateTable : public QDialog
{
public:
    // What GetSQL needs of the project's database.
    struct TTarget
    {
        QString baseFolder; // the program's base folder
        TdbType type = dbOther;
        std::pair<QString, QString> quotes; // QuoteStart, QuoteEnd
        QString schema;                     // DbSchema
    };

    // The posted message that moves the editor to the next row after Tab or Enter.
    static constexpr int WMNameEditedType = 1224; // QEvent::User + 200

    TfrmCreateTable(QWidget *owner, TTarget target);

    // Appends Id and returns its 0-based position, the index of its table row while every
    // added statement is in the file.
    int AddStatement(const QString &Id);
    // Loads the file, fills the grid, shows the dialog; true after OK.
    bool Execute();
    // The file loaded and the grid filled, as Execute does before it shows the dialog; an
    // error box and false when the file is missing, unreadable or lacks a required part.
    bool loadStatements();

    // The SQL of table row Index (0-based), from InputSQL when not empty; empty for an index
    // that is no table row.
    QString GetSQL(int Index, const QString &InputSQL = {}) const;
    QString GetName(int Index) const;
    QString GetName(int Index, const QString &Id) const;
    // The rows after OK: each statement's table and fields with their chosen names.
    QList<Database::TCreateTableStatement> statements() const;

    // FormCloseQuery for OK: false, after the warning and with the first bad name focused,
    // while a chosen name is empty or holds a blank.
    bool FormCloseQuery();
    // Moves the focus and the editor to the row after the focused one (display order).
    void WMNameEdited();

    QTreeWidget *names() const { return tlNames; }

    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void FormShow();
    void ChangeCase();
    void tlNamesNodeChanged(QTreeWidgetItem *current);
    void postNameEdited();
    QList<QTreeWidgetItem *> rowsInOrder() const;
    void focusRow(QTreeWidgetItem *row);

    TTarget m_target;
    QStringList Statements;
    QString XmlFile;
    QList<Database::TCreateTableStatement> m_statements;
    QList<Database::TDataType> m_dataTypes;
    QLabel *lbInfo = nullptr;
    QTreeWidget *tlNames = nullptr;
    bool m_loaded = false;
};
