/*
 * Describes one field of an object and the collection that holds such fields. A caller gets a
 * KTVFieldPtr from KTVFields by number or by name, then reads the field's fixed facts through
 * getters and its editable settings either as declared properties or by a text key through
 * Property and SetProperty. The settings come from a single macro list, which KTVField expands in
 * its class body. The collection also keeps a current field, remembered by name, which is state
 * shared by all code that holds the same collection object.
 */
#pragma once

// The fields of an object.

#include "model/KTVForward.h"
#include "model/KTVProperty.h"

#include <QString>
#include <QVariant>

// ---- Fields: the editable properties
#define KTV_FIELD_PROPERTIES(X)                                                                    \
    X(QString, Caption)                                                                            \
    X(QString, Title)                                                                              \
    X(bool, IsPrimaryKey)                                                                          \
    X(int, PageNo)                                                                                 \
    X(int, Position)                                                                               \
    X(QString, DefaultValue)                                                                       \
    X(QString, AutoUpdateValue)                                                                    \
    X(bool, ShowOnList)                                                                            \
    X(bool, ShowOnView)                                                                            \
    X(bool, ShowOnEdit)                                                                            \
    X(bool, ShowOnAdd)                                                                             \
    X(bool, Export)                                                                                \
    X(bool, Sortable)                                                                              \
    X(bool, WrapText)                                                                              \
    X(bool, ReadOnly)                                                                              \
    X(bool, MultiUpdate)                                                                           \
    X(bool, QuickSearch)                                                                           \
    X(bool, ExtendedSearch)                                                                        \
    X(bool, AdvancedSearch)                                                                        \
    X(QString, SearchOperator)                                                                     \
    X(QString, SearchOperator2)                                                                    \
    X(QString, SearchDefault)                                                                      \
    X(QString, SearchDefault2)                                                                     \
    X(QString, Aggregate)                                                                          \
    X(QString, ColumnWidth)                                                                        \
    X(QString, EditTag)                                                                            \
    X(QString, ViewTag)                                                                            \
    X(QString, DetailReport)                                                                       \
    X(QString, DrilldownSourceFields)                                                              \
    X(QString, DrilldownTargetFields)                                                              \
    X(bool, DrilldownParameter)                                                                    \
    X(int, InputSize)                                                                              \
    X(qint64, InputMaxLength)                                                                      \
    X(QString, EditCustomAttributes)                                                               \
    X(QString, OptionTemplate)                                                                     \
    X(QString, CustomMessage)                                                                      \
    X(QString, EditTemplate)                                                                       \
    X(QString, ViewTemplate)                                                                       \
    X(bool, CheckPasswordStrength)                                                                 \
    X(bool, GeneratePassword)                                                                      \
    X(bool, UseDropdown)                                                                           \
    X(int, RepeatColumns)                                                                          \
    X(bool, MultipleSelection)                                                                     \
    X(bool, RequiresSearch)                                                                        \
    X(int, TextAreaCols)                                                                           \
    X(int, TextAreaRows)                                                                           \
    X(bool, UseHtmlEditor)                                                                         \
    X(int, DropdownMinWidth)                                                                       \
    X(int, DropdownMaxHeight)                                                                      \
    X(bool, ForceSelection)                                                                        \
    X(QString, HiddenCustomValue)                                                                  \
    X(bool, MultipleUpload)                                                                        \
    X(bool, ResizeImage)                                                                           \
    X(QString, UploadAccept)                                                                       \
    X(QString, UploadCapture)                                                                      \
    X(QString, UploadFolder)                                                                       \
    X(QString, AllowedFileTypes)                                                                   \
    X(QString, FileNameField)                                                                      \
    X(QString, FileTypeField)                                                                      \
    X(QString, FileSizeField)                                                                      \
    X(QString, ImageWidthField)                                                                    \
    X(QString, ImageHeightField)                                                                   \
    X(int, ResizeWidth)                                                                            \
    X(int, ResizeHeight)                                                                           \
    X(int, MaxFileSize)                                                                            \
    X(int, MaxFileCount)                                                                           \
    X(bool, ModalLookup)                                                                           \
    X(int, ModalLookupPageSize)                                                                    \
    X(QString, ViewFormat)                                                                         \
    X(QString, StringFunction)                                                                     \
    X(int, DateFormatId)                                                                           \
    X(int, DecimalDigits)                                                                          \
    X(int, IncludeLeadingDigit)                                                                    \
    X(int, NegativeInParentheses)                                                                  \
    X(int, GroupDigits)                                                                            \
    X(bool, ReplaceCrLf)                                                                           \
    X(bool, ViewBold)                                                                              \
    X(bool, ViewItalic)                                                                            \
    X(bool, ViewResizeImage)                                                                       \
    X(bool, HrefOriginalValue)                                                                     \
    X(int, MemoMaxLength)                                                                          \
    X(int, ImageWidth)                                                                             \
    X(int, ImageHeight)                                                                            \
    X(QString, ViewAlign)                                                                          \
    X(QString, ImageAlt)                                                                           \
    X(QString, ViewCustomAttributes)                                                               \
    X(QString, HrefField)                                                                          \
    X(QString, LinkTarget)                                                                         \
    X(QString, LinkPrefix)                                                                         \
    X(QString, LinkSuffix)                                                                         \
    X(QString, LinkCustomAttributes)                                                               \
    X(QString, TooltipField)                                                                       \
    X(qint64, TooltipWidth)                                                                        \
    X(QString, ValidationType)                                                                     \
    X(bool, Required)                                                                              \
    X(bool, UseDatePicker)                                                                         \
    X(bool, CheckDuplicate)                                                                        \
    X(QString, ServerValidationArgs)                                                               \
    X(QString, ClientValidationArgs)                                                               \
    X(QString, ValidationMessage)                                                                  \
    X(QString, ValidationMin)                                                                      \
    X(QString, ValidationMax)                                                                      \
    X(QString, LookupKind)                                                                         \
    X(QString, LinkTable)                                                                          \
    X(QString, LinkField)                                                                          \
    X(QString, DisplayField1)                                                                      \
    X(QString, DisplayField2)                                                                      \
    X(QString, DisplayField3)                                                                      \
    X(QString, DisplayField4)                                                                      \
    X(QString, FilterField1)                                                                       \
    X(QString, FilterField2)                                                                       \
    X(QString, FilterField3)                                                                       \
    X(QString, FilterField4)                                                                       \
    X(QString, ParentTable1)                                                                       \
    X(QString, ParentTable2)                                                                       \
    X(QString, ParentTable3)                                                                       \
    X(QString, ParentTable4)                                                                       \
    X(QString, ParentField1)                                                                       \
    X(QString, ParentField2)                                                                       \
    X(QString, ParentField3)                                                                       \
    X(QString, ParentField4)                                                                       \
    X(QString, LookupOrderBy)                                                                      \
    X(QString, LookupOrderType)                                                                    \
    X(QString, LookupFilter)                                                                       \
    X(bool, LookupDistinct)                                                                        \
    X(bool, AutoFill)                                                                              \
    X(bool, AllowAdd)                                                                              \
    X(bool, LookupAllowSortSearch)                                                                 \
    X(bool, LookupTextSearch)                                                                      \
    X(bool, InAddOptionDialog)                                                                     \
    X(bool, ChildLookup)                                                                           \
    X(QString, AutoFillSourceFields)                                                               \
    X(QString, AutoFillTargetFields)                                                               \
    X(QString, UserValues)                                                                         \
    X(bool, OnRegisterPage)                                                                        \
    X(int, GroupLevel)                                                                             \
    X(bool, ShowGroupSummary)                                                                      \
    X(int, SortPosition)                                                                           \
    X(QString, SortOrder)                                                                          \
    X(bool, SummarySum)                                                                            \
    X(bool, SummaryAvg)                                                                            \
    X(bool, SummaryMin)                                                                            \
    X(bool, SummaryMax)                                                                            \
    X(bool, SummaryCount)                                                                          \
    X(bool, SummarySkipNull)                                                                       \
    X(QString, GroupByInterval)                                                                    \
    X(int, GroupByIntervalValue)                                                                   \
    X(int, CrosstabRowPosition)                                                                    \
    X(int, CrosstabColumn)                                                                         \
    X(int, CrosstabValueLines)                                                                     \
    X(QString, CrosstabInterval)                                                                   \
    X(QString, CrosstabSummaryType)                                                                \
    X(bool, CrosstabYearFilter)                                                                    \
    X(bool, DelimiterSeparatedValues)                                                              \
    X(QString, RelativePeriods)                                                                    \
    X(QString, DateInterval)                                                                       \
    X(QString, DefaultYear)                                                                        \
    X(QString, DefaultQuarter)                                                                     \
    X(QString, DefaultMonth)                                                                       \
    X(QString, DefaultDay)

// Two kinds of data meet here. The getters written out below have no setter beside them, while the
// settings in KTV_FIELD_PROPERTIES are meant to be edited, and some pairs sit close together:
// NotNull is a fixed fact but Required is a setting, and NotUpdatable is a fact but ReadOnly is a
// setting. Changing the setting does not go through the getter's side, so code that needs both
// answers has to read both.
class KTVField
{
public:
    // Virtual so that deleting an implementation through a KTVField pointer runs the
    // implementation's own destructor. Without it such a delete would be undefined behaviour.
    virtual ~KTVField() = default;

    // Read-only facts, set by the model from the database or the source object.
    virtual QString Name() const = 0;
    // A bare int, as is NativeTypeCode, so the compiler accepts either where the other is meant.
    // Keep the two apart and compare each only with codes of its own kind.
    virtual int AdoType() const = 0;
    // Returned as one int with no enum type to guard it, so a comparison with an unrelated code,
    // such as AdoType, compiles without complaint.
    virtual int Attributes() const = 0;
    // This is an int, while the InputMaxLength setting is a qint64. Copying a size into that
    // setting always fits, but the other way can lose the value: 3000000000 is valid in a qint64
    // and exceeds the int maximum of 2147483647.
    virtual int Size() const = 0;
    // The type as text, where NativeTypeCode gives a number. A text match depends on exact
    // spelling and letter case unless the caller compares with Qt::CaseInsensitive.
    virtual QString NativeType() const = 0;
    virtual int NativeTypeCode() const = 0;
    // A second type text beside NativeType. The two are separate getters, so a test written
    // against one should not be moved to the other unchecked.
    virtual QString FldTypeName() const = 0;
    // A field can be present in the collection and still answer false here, so Contains and a
    // non-null pointer do not replace this test.
    virtual bool Supported() const = 0;
    // Phrased as a negative, so true is the restrictive answer, and a test for a field that may be
    // null reads !NotNull().
    virtual bool NotNull() const = 0;
    // Also negative: true means no update. A field is a candidate for writing when this is false,
    // which is the opposite sense to Supported, so take care when joining the two in one
    // condition, as in Supported() && !NotUpdatable().
    virtual bool NotUpdatable() const = 0;
    virtual QString Expression() const = 0;
    // Kept apart from Expression, so reading one does not give the other. Both are plain text, and
    // isEmpty() tests for a missing value without telling a null QString from an empty one.
    virtual QString CustomFieldSql() const = 0;
    // A text of its own beside Name. Lookups in KTVFields take a name, so keep Name for those.
    virtual QString FldVar() const = 0;

    // By name: canonical names and their aliases ("FldCaption" ...), ignoring letter case.
    // An unknown key gives a null variant; SetProperty with an unknown key throws.
    virtual QVariant Property(const QString &key) const = 0;
    // Reading and writing treat a wrong key differently. A misspelt key passes quietly through
    // Property, and its null variant then converts to 0, false or an empty text, which looks like
    // a real value unless the caller checks the variant first. The same key throws here, so the
    // bool result is not how an unknown key is reported. Since letter case is ignored,
    // "FldCaption" and "fldcaption" reach the same property. In a loop over several keys, a throw
    // leaves the earlier settings already handed over.
    virtual bool SetProperty(const QString &key, const QVariant &value) = 0;

    // Expands the list once for each pair, so X(bool, Required) becomes KTV_DECLARE_PROPERTY(bool,
    // Required). A type containing a comma, such as QMap<int, int>, would split into extra macro
    // arguments and needs an alias first. Numbered families are separate properties, not arrays:
    // DisplayField, FilterField, ParentTable and ParentField run from 1 to 4, so a loop builds
    // keys such as "ParentField" plus 3. SearchOperator and SearchDefault instead leave the first
    // unnumbered and go on to 2. ValidationMin and ValidationMax are text, where "10" sorts before
    // "9", so convert them before comparing numbers.
    KTV_FIELD_PROPERTIES(KTV_DECLARE_PROPERTY)
};

// The getters are const, yet they hand out pointers to non-const fields, so a caller holding a
// const KTVFields can still change a field's settings through SetProperty. Const here protects the
// collection's own interface, such as the current name, and not the fields inside it.
class KTVFields
{
public:
    // Needed for the same reason as in KTVField: an implementation may be destroyed through a
    // pointer to this class.
    virtual ~KTVFields() = default;

    // Read it together with Item when walking the fields, and read it again after anything that
    // may add or remove fields, since an earlier count is only a copied number.
    virtual int Count() const = 0;
    // Gives shared ownership, so the field object lives on while the caller keeps the pointer,
    // even if the collection itself is released first.
    virtual KTVFieldPtr Item(int i) const = 0;
    // Prefer this to a stored number when a field must be found again later, as a position says
    // nothing about which field it belongs to.
    virtual KTVFieldPtr ItemByName(const QString &name) const = 0;
    // Answers with a bool and hands out no pointer, which suits a check made before ItemByName or
    // SetCurrent.
    virtual bool Contains(const QString &name) const = 0;
    // Gives a name rather than a field, so the field itself takes a second step:
    // ItemByName(CurrentName()).
    virtual QString CurrentName() const = 0;
    // Replaces the single current name for every holder of this collection object. Code that moves
    // it for a short while should keep CurrentName() first and set it back afterwards, on error
    // paths too, or later code that relies on the current field will work on the wrong one.
    virtual void SetCurrent(const QString &name) = 0;
};
