// The Edit Tag and View Tag property grids: what an edit of a row stores, the checks when an
// edit ends, the drop-downs filled on focus, the validation rows, the view format rows and the
// Report Settings rows of a field.
#include "app/MainForm.h"

#include "core/Conversions.h"
#include "model/FieldFilters.h"
#include "ui/qvMessageBoxDlg.h"
#include "fields/DataTypes.h"
#include "fields/TagGridRules.h"
#include "fields/TagPanels.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "reports/ReportFieldPredicates.h"
#include "reports/ReportKinds.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QScopeGuard>

namespace {

// Moves values between the two tag property grids and the current field, in both directions. A
// change in a row runs a value-changed handler, which deals with special rows itself and sends the
// rest through the rule functions in Fields to learn the property and value to store. Moving to
// another row first finishes the edit of the row being left, with its checks and hints, and then
// fills the drop-down of the row entered. The loading methods write field values into the grids;
// m_loadingTagGrid marks such a load, so the value-changed handlers ignore it. Most handlers look
// up the current field anew and return without effect when there is none.
const QString kGeneral = QStringLiteral("Settings\\General");

// Both grids show this text with the same message id when their resize row is switched on.
const QString kResizeMessage =
    QStringLiteral("Note that this feature supports GIF, JPEG and PNG images only and requires "
                   "PHP with GD library of image functions.");
constexpr int resizeMessageId = 28;

// Shown by vgViewTagEdited when a custom hidden value is entered for a field that may not take
// one.
QString hiddenValueRefusal()
{
    return QStringLiteral(
        "Note that HIDDEN Edit Tag (<INPUT type=hidden>) is only used in edit pages, normally the "
        "value\nattribute contains the field value. Custom value is used to update the field "
        "with another value,\nbut it cannot be used with Read-only fields, User ID fields and "
        "Detail fields (Foreign key fields).");
}

// Quotes the text as typed: "12a" gives '12a' is not a valid integer value.
QString notIntegerMessage(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value.").arg(text);
}

// The event a choice in "Validate" posts to the main window; its one argument says whether
// the choice was a built-in type.
class TValidationTypeEvent : public QEvent
{
public:
    // Qt leaves the numbers from QEvent::User upwards to applications. This one must stay unique
    // in the program, because the filter below recognises the event by its number alone.
    static constexpr QEvent::Type type = QEvent::Type(QEvent::User + 101);
    explicit TValidationTypeEvent(bool builtIn) : QEvent(type), builtIn(builtIn) {}
    const bool builtIn;
};

// Lets a plain callback receive the event without the main window overriding its own event
// handling. The handler is called without a test for emptiness, so it must be a callable function.
class TValidationTypeFilter : public QObject
{
public:
    TValidationTypeFilter(QObject *parent, std::function<void(bool)> handler)
        : QObject(parent), m_handler(std::move(handler))
    {}

protected:
    // The cast relies on the type number belonging to TValidationTypeEvent and no other class.
    // Returning true ends the event's delivery here; other events go on to the window unchanged.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == TValidationTypeEvent::type) {
            m_handler(static_cast<TValidationTypeEvent *>(event)->builtIn);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(bool)> m_handler;
};

// Keeps the order and any duplicates of the list and drops the second part of each pair, since the
// drop-downs take names only.
QStringList namesOf(const QList<std::pair<QString, QVariant>> &list)
{
    QStringList names;
    for (const auto &[name, type] : list)
        names << name;
    return names;
}

} // namespace

// ---- wiring

void TMainFormFields::connectTagGrids()
{
    TMainForm &form = mainForm();
    TMainForm::connect(vgEditTag, &TPropertyGrid::rowValueChanged, &form,
                       [this](const QString &row, const QString &value) {
                           mainForm().guard([&] { vgEditTagEditValueChanged(row, value); });
                       });
    TMainForm::connect(vgViewTag, &TPropertyGrid::rowValueChanged, &form,
                       [this](const QString &row, const QString &value) {
                           mainForm().guard([&] { vgViewTagEditValueChanged(row, value); });
                       });
    for (TPropertyGrid *grid : {vgEditTag, vgViewTag}) {
        TMainForm::connect(grid, &QTreeWidget::currentItemChanged, &form,
                           [this, grid](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                               // The row being left is finished before the new one is prepared, so
                               // its check or message comes before any list is refilled. There is
                               // no previous item at the first selection, and no current one when
                               // the selection is cleared; a cleared selection still ends the edit
                               // of the old row.
                               mainForm().guard([&] {
                                   if (previous)
                                       vgViewTagEdited(grid, grid->rowNameOf(previous));
                                   if (!current)
                                       return;
                                   if (grid == vgEditTag)
                                       vgEditTagItemChanged(grid->rowNameOf(current));
                                   else
                                       vgViewTagItemChanged(grid->rowNameOf(current));
                               });
                           });
    }
    // The window is both the watched object and the filter's parent, so the filter is deleted
    // together with it.
    form.installEventFilter(new TValidationTypeFilter(&form, [this](bool builtIn) {
        mainForm().guard([&] { ValidationTypeChanged(builtIn); });
    }));
}

// ---- the Edit Tag grid

void TMainFormFields::markIntegerRow(const QString &row, bool invalid)
{
    if (invalid)
        m_invalidIntegerRows.insert(row);
    else
        m_invalidIntegerRows.remove(row);
    if (QWidget *editor = vgEditTag->editor(row)) {
        editor->setProperty("invalid", invalid);
        editor->setStyleSheet(invalid ? QStringLiteral("background-color: #f8d7da;") : QString());
    }
}

// Rows with side effects or their own storage are handled first, each with a return; what is left
// goes through the general editTagStore rule. A new special row must be placed before that call,
// or it is treated as a plain property.
void TMainFormFields::vgEditTagEditValueChanged(const QString &row, const QString &value)
{
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!field || m_loadingTagGrid)
        return;
    if (row == QLatin1String("vgrLinkTable")) {
        lookupSwitchChanged(*field, TextToBool(value));
        return;
    }
    // The message is a notice, not a question: the setting is stored whatever happens there, and
    // switching the option off shows nothing.
    if (row == QLatin1String("vgrResizeImage")) {
        if (TextToBool(value))
            mainForm().ShowAgainMessage(resizeMessageId, mtWarning, kResizeMessage);
        field->SetResizeImage(TextToBool(value));
        return;
    }
    if (row == QLatin1String("vgrValidate")) {
        validateChosen(*field, value);
        return;
    }
    // The text is interpreted with the facts of the field and report, as the same text may stand
    // for different settings. The interval value is written only when the rule supplies one, so
    // otherwise the field keeps its earlier number.
    if (row == QLatin1String("vgrGroupingInterval")) {
        const Fields::TGroupingStore stored = Fields::groupingStore(groupingFacts(*field), value);
        if (stored.store) {
            field->SetProperty(stored.property, stored.code);
            if (stored.value)
                field->SetGroupByIntervalValue(*stored.value);
        }
        return;
    }
    // Each of these rows is a check box for one named period, and they share a single field
    // setting. That is why the name is added or removed there instead of a property being set.
    for (const auto &[periodRow, name] : Fields::relativePeriodRows()) {
        if (periodRow == row) {
            UpdateRelativePeriods(name, TextToBool(value));
            return;
        }
    }
    if (row == QLatin1String("vgrHiddenValue"))
        return; // checked and stored when the edit ends
    // markIntegerRow is called for valid text too, so correcting a bad entry clears its mark
    // before the row is left and no message appears.
    const Fields::TRowStore stored = Fields::editTagStore(row, value);
    if (Fields::isEditTagIntegerRow(row))
        markIntegerRow(row, stored.invalid);
    if (!stored.store)
        return;
    field->SetProperty(stored.property, stored.value);
    // The date interval helps decide which report rows are visible. It must be stored first,
    // because ShowFieldProperties reads it back from the field.
    if (row == QLatin1String("vgrDateInterval"))
        ShowFieldProperties();
}

// ReShowTab brings the panels in line with the new lookup kind, so the kind is stored before it.
// The selection is then cleared and set again, which leaves the user on the switch row.
void TMainFormFields::lookupSwitchChanged(KTVField &field, bool table)
{
    field.SetLookupKind(table ? QStringLiteral("Table") : QStringLiteral("Values"));
    ReShowTab();
    vgEditTag->setCurrentItem(nullptr);
    for (int i = 0; i < vgEditTag->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = vgEditTag->topLevelItem(i);
        if (vgEditTag->rowNameOf(item) == QLatin1String("vgrLinkTable")) {
            // Clearing the selection above is allowed to signal, but selecting the row again is
            // not, so the focus handlers do not run for a move the user did not make.
            const QSignalBlocker blocker(vgEditTag);
            vgEditTag->setCurrentItem(item);
        }
    }
}

// Serves both grids, despite its name, and runs when a row loses the focus. In the View Tag grid
// just the custom attributes row needs work; the rest of the method concerns the Edit Tag grid.
void TMainFormFields::vgViewTagEdited(TPropertyGrid *grid, const QString &row)
{
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!field || !grid || row.isEmpty())
        return;
    const QString text = grid->value(row);
    if (grid == vgViewTag) {
        if (row == QLatin1String("vgrViewCustomAttributes"))
            ShowExpressionHint(text, 36);
        return;
    }
    // The mark is dropped along with the message, so leaving the row again without a new edit does
    // not repeat it. The editor's tint is not touched here.
    if (m_invalidIntegerRows.contains(row)) {
        // One box when the edit ends still invalid; the row keeps the typed text.
        m_invalidIntegerRows.remove(row);
        TqvMessageBoxDlg box;
        box.MessageDlg(notIntegerMessage(text), mtError, mbOK, 0);
        return;
    }
    if (row == QLatin1String("vgrHiddenValue")) {
        const KTVTablePtr table = mainForm().GetCurrentTable();
        if (!table)
            return;
        // The custom value is stored here, at the end of the edit, because acceptance depends on
        // the field: it must be writable and must not be the table's user ID field. Otherwise the
        // text is refused and the row emptied.
        if (!field->ReadOnly() && field->Name() != table->UserIdField()) {
            field->SetHiddenCustomValue(text);
            ShowExpressionHint(text, 11);
        } else {
            TqvMessageBoxDlg box;
            box.MessageDlg(hiddenValueRefusal(), mtError, mbOK, 0);
            // Keeps the emptying of the row from being reported as another edit.
            const QSignalBlocker blocker(vgEditTag);
            vgEditTag->setValue(row, QString());
        }
        return;
    }
    static const QHash<QString, int> hints{{QStringLiteral("vgrUploadFolder"), 34},
                                           {QStringLiteral("vgrEditCustomAttributes"), 35},
                                           {QStringLiteral("vgrServerValidateArgs"), 38},
                                           {QStringLiteral("vgrClientValidateArgs"), 39}};
    // The table above is asked first and reportHintId supplies the number for rows missing from
    // it. Leaving vgrUploadFolder gives 34 and shows that hint; a result of zero shows none.
    if (const int hint = hints.value(row, Fields::reportHintId(row)))
        ShowExpressionHint(text, hint);
}

// Lists are filled when the row gets the focus, so they show the table's fields as they are at
// that moment. File name and type offer string fields only, while size, width and height use the
// separate GetFld3 selection.
void TMainFormFields::vgEditTagItemChanged(const QString &row)
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const QString tableName = table ? table->TblName() : QString();
    QList<std::pair<QString, QVariant>> list;
    if (row == QLatin1String("vgrFileNameFld") || row == QLatin1String("vgrFileTypeFld")) {
        mainForm().GetFld(tableName, list, [](const KTVFieldPtr &field, const KTVFieldPtr &) {
            return IsStringType(field->AdoType());
        });
        vgEditTag->setItems(row, namesOf(list));
    } else if (row == QLatin1String("vgrFileSizeFld") || row == QLatin1String("vgrFileWidthFld") ||
               row == QLatin1String("vgrFileHeightFld")) {
        mainForm().GetFld3(tableName, list, true);
        vgEditTag->setItems(row, namesOf(list));
    } else if (row == QLatin1String("vgrValidate")) {
        mainForm().LoadValidationList();
    }
}

// ---- the View Tag grid

void TMainFormFields::vgViewTagEditValueChanged(const QString &row, const QString &value)
{
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!field || m_loadingTagGrid)
        return;
    // The view format also affects the other grid, since ShowDateTimePicker takes it into account.
    // It is therefore stored before the pop-up calendar row is updated, and that row appears only
    // while the validation row is visible as well.
    if (row == QLatin1String("vgrFormat")) {
        field->SetViewFormat(value);
        ShowViewTagFormatRows(value);
        vgEditTag->setRowVisible(QStringLiteral("vgrPopupCalendar"),
                                 ShowDateTimePicker(field) &&
                                     vgEditTag->isRowVisible(QStringLiteral("vgrValidation")));
        return;
    }
    // The row shows a format's name but the field keeps its numeric id, so the name is translated
    // back before storing.
    if (row == QLatin1String("vgrDTNamedFormat")) {
        field->SetDateFormatId(GetDateFormatId(value));
        return;
    }
    if (row == QLatin1String("vgrViewResizeImage")) {
        if (TextToBool(value))
            mainForm().ShowAgainMessage(resizeMessageId, mtWarning, kResizeMessage);
        field->SetViewResizeImage(TextToBool(value));
        return;
    }
    const Fields::TRowStore stored = Fields::viewTagStore(row, value);
    if (stored.store)
        field->SetProperty(stored.property, stored.value);
}

void TMainFormFields::vgViewTagItemChanged(const QString &row)
{
    // The function list is read from the program settings at each focus, so a changed setting
    // shows up the next time the row is entered.
    if (row == QLatin1String("vgrStringFunc")) {
        vgViewTag->setItems(row, Fields::stringFunctions(TSettingsStore::program().readString(
                                     kGeneral, QStringLiteral("StringFunctions"), QString())));
    } else if (row == QLatin1String("vgrDTNamedFormat")) {
        vgViewTag->setItems(row, Fields::dateFormatNames(mainForm().DateFormats()));
    } else if (row == QLatin1String("vgrHrefFld") || row == QLatin1String("vgrTooltipFld")) {
        const KTVTablePtr table = mainForm().GetCurrentTable();
        if (!table)
            return;
        QList<std::pair<QString, QVariant>> list;
        mainForm().GetFld(table->TblName(), list, nullptr);
        vgViewTag->setItems(row, namesOf(list));
    }
}

// Callable both from a load and from the user's own change of the format. The scope guard ends the
// grid update on every way out, including an exception.
void TMainFormFields::ShowViewTagFormatRows(const QString &format)
{
    vgViewTag->beginUpdate();
    const auto unlock = qScopeGuard([this] { vgViewTag->endUpdate(); });
    {
        // Without the blocker, writing the format row could come back through
        // vgViewTagEditValueChanged, which calls this method again.
        const QSignalBlocker blocker(vgViewTag);
        vgViewTag->setValue(QStringLiteral("vgrFormat"), format);
    }
    // Walks through all the format rows, not just those to show, so rows left from the previous
    // format are hidden.
    const QStringList shown = Fields::viewFormatRows(format);
    for (const QString &row : Fields::viewFormatRowNames())
        vgViewTag->setRowVisible(row, shown.contains(row));
}

int TMainFormFields::GetDateFormatId(const QString &name) const
{
    return Fields::GetDateFormatId(mainForm().DateFormats(), name);
}

// The View Tag page's format rows and the rows that follow the field's type.
void TMainFormFields::loadViewFormatRows(const KTVField &field)
{
    // A format missing from the known list is displayed as None; the field itself keeps what it
    // had.
    const QString format =
        Fields::viewFormats().contains(field.ViewFormat()) ? field.ViewFormat() : "None";
    ShowViewTagFormatRows(format);
    vgViewTag->setRowVisible(QStringLiteral("vgrMemoReplaceCrLf"),
                             Fields::showsReplaceCrLf(field.AdoType(), field.EditTag()));
    vgViewTag->setRowVisible(QStringLiteral("vgrMemoMaxLength"),
                             Fields::showsMemoMaxLength(field.AdoType()));
    const QMap<int, QString> &formats = mainForm().DateFormats();
    vgViewTag->setItems(QStringLiteral("vgrDTNamedFormat"), Fields::dateFormatNames(formats));
    // A key outside the table shows an empty name.
    vgViewTag->setValue(QStringLiteral("vgrDTNamedFormat"), formats.value(field.DateFormatId()));
    for (const QString &row : Fields::viewFormatRowNames()) {
        if (!Fields::isThreeStateRow(row))
            continue;
        // The last branch takes in whatever three-state row is not named here, so a new one needs
        // its own case or it would show GroupDigits. A property that does not convert to a number
        // counts as 0.
        const QString property = row == QLatin1String("vgrLeadDigit")  ? "IncludeLeadingDigit"
                                 : row == QLatin1String("vgrUseParen") ? "NegativeInParentheses"
                                                                       : "GroupDigits";
        vgViewTag->setValue(row, Fields::threeStateText(field.Property(property).toInt()));
    }
}

// ---- validation

void TMainFormFields::LoadValidationList()
{
    if (!vgEditTag)
        return;
    const QString custom = TSettingsStore::program().readString(
        kGeneral, QStringLiteral("CustomValidationFunctions"), QString());
    vgEditTag->setItems(QStringLiteral("vgrValidate"),
                        Fields::validationList(mainForm().ValidationTypes(), custom));
}

// Sets the visibility of each validation row from the edit tag, the field's validation type and
// data type, and whether a date picker suits it. Values are not touched; TabValidateShow fills
// them.
void TMainFormFields::AddValidationNode(const QString &tag)
{
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!field || !vgEditTag)
        return;
    const QStringList rows =
        Fields::validationRows(mainForm().ValidationTypes(), tag, field->ValidationType(),
                               ShowDateTimePicker(field), field->AdoType());
    for (const QString &row : Fields::validationRowNames())
        vgEditTag->setRowVisible(row, rows.contains(row));
}

// Does nothing until a project with at least one database is loaded. The drop-down is filled
// before its value is set, so the stored type's display name can be found among the items.
void TMainFormFields::TabValidateShow()
{
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!field || !vgEditTag || !mainForm().ROOT() || mainForm().ROOT()->DatabaseCount() <= 0)
        return;
    mainForm().LoadValidationList();
    vgEditTag->setValue(
        QStringLiteral("vgrValidate"),
        Fields::validationDisplayName(mainForm().ValidationTypes(), field->ValidationType()));
    for (const QString &row : Fields::validationRowNames()) {
        // Called with an empty value merely to learn which property lies behind the row; nothing
        // is stored. This keeps the row-to-property mapping in one place for loading and saving.
        // Rows without a property are skipped.
        const Fields::TRowStore stored = Fields::editTagStore(row, QString());
        if (stored.property.isEmpty())
            continue;
        const QVariant value = field->Property(stored.property);
        vgEditTag->setValue(row, value.typeId() == QMetaType::Bool ? BoolToText(value.toBool())
                                                                   : value.toString());
    }
}

// The chosen text may differ from what the field stores, so it is first resolved into the stored
// type and whether it is built in.
void TMainFormFields::validateChosen(KTVField &field, const QString &chosen)
{
    const Fields::TValidationChoice choice =
        Fields::validationChoice(mainForm().ValidationTypes(), chosen);
    field.SetValidationType(choice.stored);
    // The rows follow the stored choice at once, as the posted event would make them.
    ValidationTypeChanged(choice.builtIn);
}

// Reached directly from validateChosen and through the posted event. It works from the text now in
// the Validate row, so that row must already hold the new choice. Only the five rows listed below
// change; the other validation rows are left to AddValidationNode.
void TMainFormFields::ValidationTypeChanged(bool builtIn)
{
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!vgEditTag)
        return;
    vgEditTag->beginUpdate();
    const auto unlock = qScopeGuard([this] { vgEditTag->endUpdate(); });
    const QStringList shown = Fields::rowsAfterValidationChoice(
        vgEditTag->value(QStringLiteral("vgrValidate")), builtIn, ShowDateTimePicker(field));
    for (const char *row :
         {"vgrMin", "vgrMax", "vgrServerValidateArgs", "vgrClientValidateArgs", "vgrPopupCalendar"})
        vgEditTag->setRowVisible(QString::fromLatin1(row), shown.contains(QLatin1String(row)));
}

// A null argument means the current field, so callers can pass on a lookup that found nothing. The
// answer is false when there is no current field either.
bool TMainFormFields::ShowDateTimePicker(KTVFieldPtr field) const
{
    if (!field)
        field = mainForm().GetCurrentField();
    if (!field)
        return false;
    return Fields::ShowDateTimePicker(field->ValidationType(), field->AdoType(),
                                      field->ViewFormat());
}

// ---- report settings

Fields::TGroupingFacts TMainFormFields::groupingFacts(const KTVField &field) const
{
    // Used both to build the grouping list and to interpret the choice made from it. The two must
    // agree, or a listed text would be stored as something else.
    Fields::TGroupingFacts facts;
    facts.fieldClass = Fields::fieldClassOf(field.AdoType());
    const KTVTablePtr table = mainForm().GetCurrentTable();
    // Without a current table the report counts as not being a crosstab.
    facts.crosstab = table && Reports::IsCrosstabReport(*table);
    facts.crosstabColumn = field.CrosstabColumn() == 1;
    return facts;
}

// The flag can be narrowed but never turned on. With true, a field in an ordinary report gives
// true, while in a crosstab report it gives true only if IsCrosstabField accepts the field.
bool TMainFormFields::CanShowRelativePeriods(bool flag) const
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (table && field && Reports::IsCrosstabReport(*table))
        return flag && Reports::IsCrosstabField(*table, *field);
    return flag;
}

// Shows the box as off when there is no current field.
void TMainFormFields::SetRelativePeriodRow(const QString &row, const QString &name)
{
    const KTVFieldPtr field = mainForm().GetCurrentField();
    vgEditTag->setValue(
        row, BoolToText(field && Fields::hasRelativePeriod(field->RelativePeriods(), name)));
}

// Reads the whole setting, changes the one named period and writes the result back, so the other
// periods need not be known here.
void TMainFormFields::UpdateRelativePeriods(const QString &name, bool on)
{
    if (const KTVFieldPtr field = mainForm().GetCurrentField())
        field->SetRelativePeriods(
            Fields::UpdateRelativePeriods(field->RelativePeriods(), name, on));
}

// Collects the facts about table and field, lets reportRows decide which rows apply, and then
// fills them. It runs again after a change of the date interval.
void TMainFormFields::ShowFieldProperties()
{
    const KTVTablePtr table = mainForm().GetCurrentTable();
    const KTVFieldPtr field = mainForm().GetCurrentField();
    if (!table || !field || !vgEditTag)
        return;
    Fields::TReportFacts facts;
    // Summary and crosstab reports both count as reports here; the next fact tells the two apart.
    facts.report = Reports::IsSummaryReport(*table) || Reports::IsCrosstabReport(*table);
    facts.crosstab = Reports::IsCrosstabReport(*table);
    facts.editTag = GetSelectedTag(QString::fromLatin1(Fields::editTagBarName));
    facts.groupLevel = field->GroupLevel();
    facts.searchField = field->AdvancedSearch() || field->ExtendedSearch();
    facts.dateField = Fields::fieldClassOf(field->AdoType()) == Fields::TFieldClass::DateTime;
    facts.crosstabField = CanShowRelativePeriods(true);
    facts.dateInterval = field->DateInterval();
    const QStringList rows = Fields::reportRows(facts);
    // The flag makes the change handler ignore the values set below. Otherwise they could be
    // stored back into the field, and setting vgrDateInterval could start this method again. The
    // guard clears the flag on the early return too.
    m_loadingTagGrid = true;
    const auto loaded = qScopeGuard([this] { m_loadingTagGrid = false; });
    // Done before the test for an empty result, so moving to a field with no report rows still
    // hides those of the previous field.
    for (const QString &row : Fields::reportRowNames())
        vgEditTag->setRowVisible(row, rows.contains(row));
    if (rows.isEmpty())
        return;
    const Fields::TGroupingFacts grouping = groupingFacts(*field);
    vgEditTag->setItems(QStringLiteral("vgrGroupingInterval"), Fields::groupingItems(grouping));
    // The row's present text is passed in as the last argument, so it is read before setValue
    // replaces it.
    vgEditTag->setValue(
        QStringLiteral("vgrGroupingInterval"),
        Fields::groupingText(grouping, field->GroupByInterval(), field->GroupByIntervalValue(),
                             field->CrosstabInterval(),
                             vgEditTag->value(QStringLiteral("vgrGroupingInterval"))));
    vgEditTag->setValue(QStringLiteral("vgrDelimiterSeparatedValues"),
                        BoolToText(field->DelimiterSeparatedValues()));
    for (const auto &[row, name] : Fields::relativePeriodRows())
        SetRelativePeriodRow(row, name);
    // The empty first item lets the user choose no interval.
    vgEditTag->setItems(QStringLiteral("vgrDateInterval"),
                        {QString(), QStringLiteral("Year"), QStringLiteral("Quarter"),
                         QStringLiteral("Month"), QStringLiteral("Day")});
    // As in TabValidateShow, editTagStore is asked with an empty value just for the property name,
    // so these rows load from the same property an edit would store to.
    for (const char *row : {"vgrDateInterval", "vgrDefaultYear", "vgrDefaultQuarter",
                            "vgrDefaultMonth", "vgrDefaultDay"}) {
        const QString name = QString::fromLatin1(row);
        vgEditTag->setValue(name,
                            field->Property(Fields::editTagStore(name, {}).property).toString());
    }
}
