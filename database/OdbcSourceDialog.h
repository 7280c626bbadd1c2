#pragma once

#include "database/OdbcDrivers.h"

#include <QDialog>

class QDialogButtonBox;
class QTreeWidget;

// Builds the start of an ODBC connection string from what unixODBC offers: one of the
// installed drivers ("Driver={…};") or one of the data sources ("DSN=…;"). The rest of the
// string (server, database, user) is typed into the connection-string box afterwards.
class TOdbcSourceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TOdbcSourceDialog(const Database::TOdbcSources &sources, QWidget *parent = nullptr);

    // The string for the chosen driver or data source; empty while nothing is chosen.
    QString connectionString() const;

    QTreeWidget *lvSources = nullptr;
    QDialogButtonBox *buttons = nullptr;

private:
    void updateOk();
};
