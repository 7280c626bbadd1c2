#pragma once

#include "app/MainFormPart.h"

// TMainForm's share for the database views: reading a view's definition.
class TMainFormViews : public TMainFormPart<TMainFormViews>
{
public:
    // With "SHOW": the definition of view `name` read from the database into `sql` (kept as
    // passed when the database has no such view); false after the error was shown.
    bool DoView(const QString &action, QString &name, QString &sql);
    QString QuotedName(const QString &name);
    QString UnquotedName(const QString &name);

protected:
    KTVDatabasePtr viewDatabase() const;
    std::pair<QString, QString> viewQuotes();

    TMainFormViews() = default;
    ~TMainFormViews() = default;
};
