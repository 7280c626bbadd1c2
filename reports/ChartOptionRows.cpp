/*
 * Turns setting descriptions into flat grid rows and converts setting values between their stored
 * form and the text a row shows. chartOptionRows walks the attributes once, and editorRow fills
 * each row through the small chartOption functions. The editor kind chosen there later selects the
 * conversion, in chartOptionShownValue on reading and in chartOptionWrittenValue on writing, so
 * both must be given the same kind for a row. No grid state is kept here; the caller holds the
 * size that chartOptionsGridStep compares.
 */
#include "reports/ChartOptionRows.h"

#include "core/ColorText.h"

#include <QRegularExpression>
#include <QSet>

namespace Reports {

namespace {

const QString categoryPrefix = QStringLiteral("Category");

int tagOf(TChartOptionEditor editor)
{
    switch (editor) {
    case TChartOptionEditor::Colour:
        return 1;
    case TChartOptionEditor::Integer:
    case TChartOptionEditor::Double:
        return 3;
    default:
        return 0;
    }
}

TChartOptionRow editorRow(const TXMLAttributeType &attribute, const QString &category)
{
    TChartOptionRow row;
    row.name = chartOptionRowName(attribute.Name);
    row.caption = chartOptionCaption(attribute.Name, attribute.Category);
    row.category = category;
    // The editor is settled first, because the options, the limits and the tag below all depend on
    // it. An Option that is present but empty gives a list with one empty entry.
    row.editor = chartOptionEditor(attribute);
    if (row.editor == TChartOptionEditor::List)
        row.options = attribute.Option.value_or(QString()).split(QLatin1Char(','));
    if (row.editor == TChartOptionEditor::Integer || row.editor == TChartOptionEditor::Double) {
        row.minimum = attribute.Min;
        row.maximum = attribute.Max;
    }
    row.tag = tagOf(row.editor);
    return row;
}

// "#rrggbb", "#rgb" or "rrggbb", in either case.
bool isColourCode(const QString &text)
{
    static const QRegularExpression code(
        QStringLiteral("^(#[0-9a-fA-F]{6}|#[0-9a-fA-F]{3}|[0-9a-fA-F]{6})$"));
    return code.match(text).hasMatch();
}

QString storedText(const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return {};
    return stored.toString();
}

// Gives "1", "0" or an empty text, so a value that is neither true nor false, such as "yes", shows
// as unset rather than as false. Text is trimmed and compared without case: " True " becomes "1".
QString checkText(const QVariant &stored)
{
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    const QString text = storedText(stored).trimmed();
    if (text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("1");
    if (text == QLatin1String("0") ||
        text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("0");
    return {};
}

} // namespace

QString chartOptionRowName(const QString &settingName)
{
    return QString(settingName).replace(QLatin1Char('.'), QLatin1Char('_'));
}

QString chartOptionSettingName(const QString &rowName)
{
    return QString(rowName).replace(QLatin1Char('_'), QLatin1Char('.'));
}

QString chartOptionCaption(const QString &settingName, const QString &category)
{
    const qsizetype firstDot = settingName.indexOf(QLatin1Char('.'));
    if (firstDot < 0)
        return {};
    // "chart.legend.display" leaves "legend.display" here. The category "Legend" then shortens it
    // to "display", while the category "Title" keeps "legend.display".
    const QString rest = settingName.mid(firstDot + 1);
    const qsizetype secondDot = rest.indexOf(QLatin1Char('.'));
    if (!category.isEmpty() && secondDot >= 0 && rest.startsWith(category, Qt::CaseInsensitive))
        return rest.mid(secondDot + 1);
    return rest;
}

TChartOptionEditor chartOptionEditor(const TXMLAttributeType &attribute)
{
    // A choice list wins over the declared type: a BOOLEAN attribute with an Option is edited as a
    // list, not as a check row.
    if (attribute.Option.has_value())
        return TChartOptionEditor::List;
    const QString type = attribute.Type.trimmed().toUpper();
    if (type == QLatin1String("BOOLEAN"))
        return TChartOptionEditor::Check;
    if (type == QLatin1String("INTEGER"))
        return TChartOptionEditor::Integer;
    if (type == QLatin1String("DOUBLE") || type == QLatin1String("FLOAT"))
        return TChartOptionEditor::Double;
    if (type == QLatin1String("COLOR"))
        return TChartOptionEditor::Colour;
    if (type == QLatin1String("FONT"))
        return TChartOptionEditor::Font;
    return TChartOptionEditor::Text;
}

QList<TChartOptionRow> chartOptionRows(const QList<TXMLAttributeType> &attributes)
{
    QList<TChartOptionRow> rows;
    // Maps a caption to the name of its category row, so attributes of one category that do not
    // stand together still share that row.
    QHash<QString, QString> categoryRowByCaption;
    QSet<QString> names;
    for (qsizetype index = 0; index < attributes.size(); ++index) {
        const TXMLAttributeType &attribute = attributes.at(index);
        const QString caption =
            attribute.Category.isEmpty() ? QStringLiteral("General") : attribute.Category;
        QString category = categoryRowByCaption.value(caption);
        if (category.isEmpty()) {
            // With attributes 0 and 1 in "Legend" and 2 in "Title", the category rows are
            // "Category0" and "Category2". The name also goes into names, so no setting can take
            // it afterwards.
            category = categoryPrefix + QString::number(index);
            categoryRowByCaption.insert(caption, category);
            TChartOptionRow row;
            row.isCategory = true;
            row.name = category;
            row.caption = caption;
            rows << row;
            names.insert(category);
        }
        TChartOptionRow row = editorRow(attribute, category);
        // The first setting wins: "a.b" and "a_b" both give the row name "a_b", and only the
        // earlier one gets a row.
        if (names.contains(row.name))
            continue;
        names.insert(row.name);
        rows << row;
    }
    return rows;
}

TChartOptionsGridStep chartOptionsGridStep(bool descriptorExists, qint64 descriptorSize,
                                           qint64 builtSize)
{
    if (!descriptorExists)
        return TChartOptionsGridStep::Disable;
    return descriptorSize == builtSize ? TChartOptionsGridStep::Keep
                                       : TChartOptionsGridStep::Rebuild;
}

QString chartOptionShownValue(TChartOptionEditor editor, const QVariant &stored)
{
    if (editor == TChartOptionEditor::Check)
        return checkText(stored);
    const QString text = storedText(stored);
    // The test uses the trimmed text, but a text that is no colour code is returned as stored,
    // spaces included. "FF8800" gets its sign and comes out as "#ff8800"; "abc" without a sign
    // does not match.
    if (editor == TChartOptionEditor::Colour && isColourCode(text.trimmed())) {
        const QString trimmed = text.trimmed();
        const QString withSign =
            trimmed.startsWith(QLatin1Char('#')) ? trimmed : QLatin1Char('#') + trimmed;
        return ColorToHtml(HtmlToColor(withSign)).toLower();
    }
    return text;
}

QVariant chartOptionWrittenValue(TChartOptionEditor editor, const QString &value)
{
    if (value.isEmpty())
        return QString();
    switch (editor) {
    case TChartOptionEditor::Colour: {
        QColor colour;
        if (TryTextToColor(value.trimmed(), colour))
            return ColorToHex(colour).toLower();
        return value;
    }
    case TChartOptionEditor::Integer: {
        bool ok = false;
        // "12" is written as the number 12, while "12px" fails the conversion and is written as
        // the text it is.
        const qlonglong number = value.toLongLong(&ok);
        return ok ? QVariant(number) : QVariant(value);
    }
    case TChartOptionEditor::Double: {
        bool ok = false;
        // The conversion uses the C locale whatever the user's settings: "0.5" becomes a number,
        // "0,5" stays a text.
        const double number = value.toDouble(&ok);
        return ok ? QVariant(number) : QVariant(value);
    }
    default:
        return value;
    }
}

} // namespace Reports
