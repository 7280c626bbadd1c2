/*
 * Translates between an object's kind text, its numeric code and the category it is shown under,
 * and picks image numbers from them. Kind and category texts are compared exactly, case included.
 * Reports are the exception to a plain mapping: their code and image depend on more than the kind
 * text, so the Reports functions supply them. The category functions share the positions of the
 * categories() list, which ties them to its order.
 */
#include "objects/ObjectKinds.h"

#include "reports/ReportKinds.h"

namespace Objects {

namespace {
const QString kTable = QStringLiteral("TABLE");
const QString kView = QStringLiteral("VIEW");
const QString kCustomView = QStringLiteral("CUSTOMVIEW");
const QString kReport = QStringLiteral("REPORT");
const QString kLinkTable = QStringLiteral("LINKTABLE");
} // namespace

const QList<TCategory> &categories()
{
    // The functions below address these entries by position, for example 3 for Reports and 5 for
    // Linked Tables, so moving or inserting an entry means changing them too.
    static const QList<TCategory> list = {
        {QStringLiteral("Tables"), 34},        {QStringLiteral("Views"), 35},
        {QStringLiteral("Custom Views"), 70},  {QStringLiteral("Reports"), 68},
        {QStringLiteral("Custom Files"), 119}, {QStringLiteral("Linked Tables"), 121},
    };
    return list;
}

int objectKindCode(const QString &tblType, const QString &reportKind)
{
    if (tblType == kTable)
        return okTable;
    if (tblType == kView)
        return okView;
    if (tblType == kCustomView)
        return okCustomView;
    if (tblType == kLinkTable)
        return okLinkTable;
    if (tblType == kReport)
        return Reports::GetReportType(tblType, reportKind);
    return okUnknown;
}

int objectKindCode(const KTVTable &object)
{
    return objectKindCode(object.TblType(), object.ReportKind());
}

int kindTextCode(const QString &tblType)
{
    // Answered first, because objectKindCode() would pass an empty report kind on to
    // GetReportType().
    if (tblType == kReport)
        return okReport;
    return objectKindCode(tblType, QString());
}

QString categoryOfKind(int code, const QString &tblType)
{
    // The code decides first and the kind text only counts for the codes left over: 7 or 0 with
    // "REPORT" gives "Reports", 0 with another text gives an empty string.
    switch (code) {
    case okTable:
        return categories().at(0).text;
    case okView:
        return categories().at(1).text;
    case okCustomView:
        return categories().at(2).text;
    case okCustomFile:
        return categories().at(4).text;
    case okLinkTable:
        return categories().at(5).text;
    default:
        break;
    }
    // Every report that is no custom file, also one of an unknown report kind.
    return tblType == kReport ? categories().at(3).text : QString();
}

// "Custom Files" never comes out of here, since no kind text stands for it.
QString categoryOfKindText(const QString &tblType)
{
    if (tblType == kTable)
        return categories().at(0).text;
    if (tblType == kView)
        return categories().at(1).text;
    if (tblType == kCustomView)
        return categories().at(2).text;
    if (tblType == kReport)
        return categories().at(3).text;
    if (tblType == kLinkTable)
        return categories().at(5).text;
    return {};
}

QString kindTextOfCategory(const QString &category)
{
    // Runs parallel to categories(). The empty text at position 4 keeps "LINKTABLE" at 5 and makes
    // "Custom Files" give the same empty result as an unknown category.
    static const QStringList kinds = {kTable, kView, kCustomView, kReport, QString(), kLinkTable};
    for (int i = 0; i < categories().size(); ++i) {
        if (categories().at(i).text == category)
            return kinds.at(i);
    }
    return {};
}

int objectImage(const KTVTable &object)
{
    const QString type = object.TblType();
    if (type == kTable)
        return 20;
    if (type == kView)
        return 27;
    if (type == kCustomView)
        return object.ErrorText().isEmpty() ? 71 : 79;
    if (type == kLinkTable)
        return 122;
    if (type == kReport)
        return Reports::GetReportImageIndex(object);
    return 0;
}

int statusImage(int code, const KTVTable &object)
{
    // The object is used only for the report codes; the other images follow from the code alone.
    switch (code) {
    case okTable:
        return 20;
    case okView:
        return 27;
    case okCustomView:
        return 71;
    case okCustomFile:
        return 120;
    case okLinkTable:
        return 122;
    case okReport:
    case okSummaryReport:
    case okCrosstabReport:
    case okDashboardReport:
        return Reports::GetReportImageIndex(object);
    default:
        return -1;
    }
}

bool settingIsTrue(const QVariant &value)
{
    // A missing value becomes an empty text, which is no number and so false. " true " and "0.5"
    // are true, "0.0" and "yes" are false.
    const QString text = value.toString().trimmed();
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    const double number = text.toDouble(&isNumber);
    return isNumber && number != 0;
}

} // namespace Objects
