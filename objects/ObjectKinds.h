#pragma once

#include "model/KTVTables.h"

#include <QList>
#include <QString>
#include <QVariant>

// The kind codes of database objects, the tree's categories and the images that follow from
// an object's kind text and report kind.
namespace Objects {

enum TObjectKind : int {
    okUnknown = 0,
    okTable = 1,
    okView = 2,
    okCustomView = 3,
    okReport = 4,
    okCustomFile = 5,
    okLinkTable = 6,
    okSummaryReport = 7,
    okCrosstabReport = 8,
    okDashboardReport = 9,
};

struct TCategory
{
    QString text;
    int image;
};

// The six categories under the database root, in their tree order.
const QList<TCategory> &categories();

// The code the object tree records: reports by their report kind (0 for another report kind),
// never 4; 0 for an unknown kind text.
int objectKindCode(const QString &tblType, const QString &reportKind);
int objectKindCode(const KTVTable &object);
// Where only the kind text is known: "REPORT" gives 4.
int kindTextCode(const QString &tblType);

// The category an object of this code is shown under; empty for an object without a node.
QString categoryOfKind(int code, const QString &tblType);
// The category that FindObjectNode and UpdateTreeViewOrder use for a kind text ("REPORT" is
// always "Reports"); empty for another kind.
QString categoryOfKindText(const QString &tblType);
// The kind text of a category text, exactly as the categories are written; empty otherwise.
QString kindTextOfCategory(const QString &category);

// The tree and grid image of an object, with the error variants.
int objectImage(const KTVTable &object);
// The status bar's object image for a code; -1 when the code gives none. Custom views show
// 71 even with an error.
int statusImage(int code, const KTVTable &object);

constexpr int databaseImage = 4;
constexpr int fieldImage = 8;
constexpr int keyFieldImage = 38;
constexpr int stateGenerated = 1;
constexpr int stateNotGenerated = 2;
constexpr int stateGeneratedHot = 4;
constexpr int stateNotGeneratedHot = 5;

// A setting text read as a Boolean: "True"/"False" in any case, or a number with 0 false;
// anything else (missing included) is false.
bool settingIsTrue(const QVariant &value);

} // namespace Objects
