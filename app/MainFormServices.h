/*
 * Holds the chart type registry and the validation texts, which FormCreate fills before the model
 * is created, along with the handlers for three of the window's timers.
 */
#pragma once

#include "app/MainFormPart.h"

// TMainForm's share for the services of later subsystems called at start-up.
class TMainFormServices : public TMainFormPart<TMainFormServices>
{
public:
    void RegisterChartType(int code, const QString &name);
    const QList<int> &ChartTypes() const { return m_chartTypes; }
    const QMap<int, QString> &ChartTypeNames() const { return m_chartTypeNames; }
    void FillValidationTypes();
    const QStringList &ValidationTypes() const { return m_validationTypes; }
    void dxBarBtnPropertiesClick();
    void Timer1Timer();
    void Timer4Timer();
    void Timer5Timer();

protected:
    // Keeps the order of registration, while the name map is sorted by code.
    QList<int> m_chartTypes;
    QMap<int, QString> m_chartTypeNames;
    QStringList m_validationTypes;

    TMainFormServices() = default;
    ~TMainFormServices() = default;
};
