#pragma once

#include <QString>

class QWidget;

// The drill-down settings of a report field: the detail report it opens and the pairs of
// source and target fields ("||"-joined) that pass the values. The dialog that edits them
// comes with the drill-down feature; until then Execute says so and changes nothing.
class TfrmDrillDown
{
public:
    explicit TfrmDrillDown(QWidget *owner) : m_owner(owner) {}

    QString DetailReport;
    QString SourceFields;
    QString TargetFields;

    // True when the user confirmed new settings.
    bool Execute();

private:
    QWidget *m_owner;
};
