#pragma once

#include "fields/AutoFillRules.h"

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QTreeWidget;

// "Select Fields to Auto-Fill": pairs the current object's fields (targets) with fields of the
// lookup table (sources). The caller fills the rows and the source list, then reads the rows.
class TfrmAutoFill : public QDialog
{
    Q_OBJECT

public:
    enum Column { colTarget, colSource };

    explicit TfrmAutoFill(QWidget *parent = nullptr);

    // True when the dialog was closed with OK.
    bool Execute();

    void setSources(const QStringList &sources);
    QStringList sources() const { return m_sources; }
    void setRows(const QList<Fields::TAutoFillRow> &rows);
    QList<Fields::TAutoFillRow> rows() const;
    // The source of a row, as the user picks it in the drop-down.
    void setSource(int row, const QString &source);

    QTreeWidget *tlAutoFill = nullptr;
    QDialogButtonBox *DlgButtons = nullptr;

private:
    QStringList m_sources;
};
