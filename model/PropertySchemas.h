#pragma once

#include "model/KTVProject.h"
#include "model/KTVDatabase.h"
#include "model/KTVTables.h"
#include "model/KTVCharts.h"
#include "model/KTVFields.h"
#include "model/PropertyTable.h"

// The property tables of the project, the main database, objects, fields and charts, built from the
// lists of model/KTV*.h. The enums give each property its index in its table.

#define MODEL_PROPERTY_ENUM_ENTRY(Type, Name) Name,

namespace Model {

namespace ProjectProperty {
enum : int { KTV_PROJECT_PROPERTIES(MODEL_PROPERTY_ENUM_ENTRY) Count };
}
namespace DatabaseProperty {
enum : int { KTV_DATABASE_PROPERTIES(MODEL_PROPERTY_ENUM_ENTRY) Count };
}
namespace TableProperty {
enum : int {
    KTV_TABLE_PROPERTIES(MODEL_PROPERTY_ENUM_ENTRY)
        KTV_TABLE_NAMED_OPTIONS(MODEL_PROPERTY_ENUM_ENTRY) Count
};
}
namespace FieldProperty {
enum : int { KTV_FIELD_PROPERTIES(MODEL_PROPERTY_ENUM_ENTRY) Count };
}
namespace ChartProperty {
enum : int { KTV_CHART_PROPERTIES(MODEL_PROPERTY_ENUM_ENTRY) Count };
}

namespace Schemas {
const PropertyTable &project();
const PropertyTable &database();
const PropertyTable &table();
const PropertyTable &field();
const PropertyTable &chart();
} // namespace Schemas

} // namespace Model
