#pragma once

#include "app/MainFormPart.h"

// TMainForm's share for the query builder dialog.
class TMainFormQueryBuilder : public TMainFormPart<TMainFormQueryBuilder>
{
public:
    // Gives the query builder dialog the main database's dialect and connection string;
    // returns the database's type.
    TdbType SetupQueryBuilder();

protected:
    TMainFormQueryBuilder() = default;
    ~TMainFormQueryBuilder() = default;
};
