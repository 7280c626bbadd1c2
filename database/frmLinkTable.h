#pragma once

#include "model/KTV.h"
#include "model/KTVDatabase.h"
#include "database/LinkDatabaseRules.h"

#include <QDialog>

#include <functional>
#include <memory>

class QTreeWidgetItem;
class TfrmDatabase;

namespace Ui {
class TfrmLinkTable;
}

// "Add Linked Tables": pick a linked database of the project, see its tables and views, tick
// those to link and name each. Adding, synchronising and removing a linked database change the
// project at once; the ticked rows are added by the caller after Execute (KTV::AddLinkTables).
class TfrmLinkTable : public QDialog
{
public:
    TfrmLinkTable(KTV &root, const QStringList &labels, const QString &mySqlOdbcDriver,
                  QWidget *parent = nullptr);
    ~TfrmLinkTable() override;

    // The selected linked database (or the one just added or synchronised).
    KTVLinkDatabasePtr Db;
    // The synchronise dialog was shown; the caller then rebuilds its object tree.
    bool Synchronized = false;
    // The project file, so that a relative SQLite file is found from its folder.
    QString projectFile;
    // Shows the linked database dialog modally; tests answer it instead.
    std::function<int(TfrmDatabase &)> runDatabaseDialog;

    // Shows the dialog modally; true when it was closed with OK.
    bool Execute();
    // 0-based; -1 when none.
    int selectedDatabase() const;
    // Every row, in row order.
    QList<Database::TLinkRow> rows() const;

    void RefreshDatabaseList();
    void edDatabaseChange();
    void btnAddDbClick();
    void btnRemoveDbClick();
    void btnSyncDbClick();
    // A row's tick changed: a newly ticked row without a name gets the proposed one.
    void tlTablesMouseUp(QTreeWidgetItem *item);
    bool FormCloseQuery(int result);
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStringList listTableNames(const KTVLinkDatabase &database);
    QStringList directNames(const KTVLinkDatabase &database);
    QStringList projectNames() const;
    void fillRows(const QStringList &names, const std::pair<QString, QString> &quotes);

    std::unique_ptr<Ui::TfrmLinkTable> ui;
    KTV &m_root;
    QStringList m_labels;
    QString m_mySqlOdbcDriver;
    bool m_filling = false;
};
