#pragma once

// The only way the program reaches the project object model. The model lives in model/ and
// implements these interfaces; model/README.md describes it, its project file and its history.
// Collections are 1-based and give null outside 1..Count(). A failed call throws KTVError;
// operations that report through LastError() say so in their comment ("LE").
//
// The typed properties of the project, the main database, the objects and the fields are
// listed once, in the X-macro lists below: every entry is a getter `Name()` and a setter
// `SetName(value)`. The model builds its property tables (name, type, default) from the same
// lists, so the project file, settings by name and copying of settings stay generic.

#include "model/KTVError.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <memory>

class KTV;
class KTVProject;
class KTVDatabase;
class KTVTables;
class KTVTable;
class KTVFields;
class KTVField;
class KTVHistoryEntry;
class KTVOtherFile;
class KTVOtherFiles;
class KTVRelationship;

using KTVPtr = std::shared_ptr<KTV>;
using KTVProjectPtr = std::shared_ptr<KTVProject>;
using KTVDatabasePtr = std::shared_ptr<KTVDatabase>;
using KTVTablesPtr = std::shared_ptr<KTVTables>;
using KTVTablePtr = std::shared_ptr<KTVTable>;
using KTVFieldsPtr = std::shared_ptr<KTVFields>;
using KTVFieldPtr = std::shared_ptr<KTVField>;
using KTVHistoryEntryPtr = std::shared_ptr<KTVHistoryEntry>;
using KTVOtherFilePtr = std::shared_ptr<KTVOtherFile>;
using KTVOtherFilesPtr = std::shared_ptr<KTVOtherFiles>;
using KTVRelationshipPtr = std::shared_ptr<KTVRelationship>;

// The console's line channel: one text line at a time, on the main thread.
using KTVLineSink = std::function<void(const QString &)>;

// Setters take texts by reference and everything else by value.
template<typename T>
struct KTVInParam
{
    using type = T;
};
template<>
struct KTVInParam<QString>
{
    using type = const QString &;
};
template<typename T>
using KTVIn = typename KTVInParam<T>::type;

#define KTV_DECLARE_PROPERTY(Type, Name)                                                           \
    virtual Type Name() const = 0;                                                                 \
    virtual void Set##Name(KTVIn<Type> value) = 0;

// ---- Project properties (persisted unless the model marks them run-time)
#define KTV_PROJECT_PROPERTIES(X)                                                                  \
    X(bool, AutoSync)                                                                              \
    X(bool, DynamicLoad)                                                                           \
    X(QString, RelatedProject)                                                                     \
    X(bool, ChartMenuItems)                                                                        \
    X(QString, TemplateFile)                                                                       \
    X(QString, ProjectFolder)                                                                      \
    X(QString, DestinationFolder)                                                                  \
    X(QString, OutputNameMode)                                                                     \
    X(QString, OutputNameAffix)                                                                    \
    X(bool, LowercaseOutputNames)                                                                  \
    X(QString, StartPage)                                                                          \
    X(QString, TestingUrl)                                                                         \
    X(bool, BrowseAfterGeneration)                                                                 \
    X(bool, UseComposer)                                                                           \
    X(bool, ComposerUpdate)                                                                        \
    X(QString, ComposerPackages)                                                                   \
    X(QString, GlobalScripts)                                                                      \
    X(QString, GlobalStylesheets)                                                                  \
    X(QString, OtherFilesSelection)                                                                \
    X(bool, UseCache)                                                                              \
    X(QString, UploadFolder)                                                                       \
    X(QString, AllowedFileTypes)                                                                   \
    X(bool, DeleteUploadedFile)                                                                    \
    X(QString, AuditTrailFolder)                                                                   \
    X(bool, AuditTrailLogInOut)                                                                    \
    X(bool, AuditTrailToDb)                                                                        \
    X(QString, AuditTrailTable)                                                                    \
    X(bool, ClientSideValidation)                                                                  \
    X(bool, ServerSideValidation)                                                                  \
    X(int, RecordsPerPage)                                                                         \
    X(QString, PageSizes)                                                                          \
    X(QString, GroupPageSizes)                                                                     \
    X(int, GroupsPerPage)                                                                          \
    X(int, PagerStyle)                                                                             \
    X(int, RecordsPerRow)                                                                          \
    X(int, SortType)                                                                               \
    X(bool, PagingAtTop)                                                                           \
    X(bool, PagingAtBottom)                                                                        \
    X(bool, ViewPaging)                                                                            \
    X(bool, EditPaging)                                                                            \
    X(bool, MultipleDelete)                                                                        \
    X(bool, LinksOnLeft)                                                                           \
    X(bool, ButtonsAsLinks)                                                                        \
    X(bool, LinkButtonDropdown)                                                                    \
    X(bool, PagerButtonDropdown)                                                                   \
    X(QString, MultiPageType)                                                                      \
    X(QString, ExportType)                                                                         \
    X(bool, ExportPrint)                                                                           \
    X(bool, ExportHtml)                                                                            \
    X(bool, ExportWord)                                                                            \
    X(bool, ExportExcel)                                                                           \
    X(bool, ExportXml)                                                                             \
    X(bool, ExportCsv)                                                                             \
    X(bool, ExportEmail)                                                                           \
    X(bool, ExportPdf)                                                                             \
    X(bool, ExportButtonDropdown)                                                                  \
    X(bool, ListExport)                                                                            \
    X(bool, ViewExport)                                                                            \
    X(bool, InlineDelete)                                                                          \
    X(QString, SenderEmail)                                                                        \
    X(QString, RecipientEmail)                                                                     \
    X(QString, SmtpServer)                                                                         \
    X(QString, SmtpUserName)                                                                       \
    X(QString, SmtpPassword)                                                                       \
    X(qint64, SmtpPort)                                                                            \
    X(QString, SmtpSecure)                                                                         \
    X(QString, HtmlTitle)                                                                          \
    X(QString, FooterText)                                                                         \
    X(QString, Charset)                                                                            \
    X(int, CodePage)                                                                               \
    X(QString, FontName)                                                                           \
    X(QString, FontSize)                                                                           \
    X(QString, HeaderLogo)                                                                         \
    X(QString, BrandHref)                                                                          \
    X(QString, SiteIcon)                                                                           \
    X(QString, UserStyleSheetFile)                                                                 \
    X(QString, UserStyles)                                                                         \
    X(QString, Theme)                                                                              \
    X(QString, SecurityMode)                                                                       \
    X(QString, AdminLoginName)                                                                     \
    X(QString, AdminPassword)                                                                      \
    X(QString, SecurityTable)                                                                      \
    X(QString, LoginNameField)                                                                     \
    X(QString, PasswordField)                                                                      \
    X(QString, LoginOptions)                                                                       \
    X(bool, TrackLoginRetry)                                                                       \
    X(bool, NoConcurrentLogin)                                                                     \
    X(bool, LoginPageCaptcha)                                                                      \
    X(bool, ModalLogin)                                                                            \
    X(bool, HashedPassword)                                                                        \
    X(bool, CaseSensitivePassword)                                                                 \
    X(bool, PasswordExpiry)                                                                        \
    X(int, MaxLoginRetry)                                                                          \
    X(int, LoginRetryWindow)                                                                       \
    X(int, ConcurrentSessionCount)                                                                 \
    X(int, ConcurrentUserTimeout)                                                                  \
    X(int, PasswordExpiryDays)                                                                     \
    X(bool, RegPage)                                                                               \
    X(bool, RegPageConfirm)                                                                        \
    X(bool, RegPageSendMail)                                                                       \
    X(bool, RegPageActivation)                                                                     \
    X(bool, LoginAfterRegister)                                                                    \
    X(bool, RegPageCaptcha)                                                                        \
    X(bool, ModalRegister)                                                                         \
    X(bool, ChgPwdPage)                                                                            \
    X(bool, ChgPwdPageSendMail)                                                                    \
    X(bool, ChgPwdCaptcha)                                                                         \
    X(bool, ModalChangePassword)                                                                   \
    X(bool, PwdRecoveryPage)                                                                       \
    X(bool, PwdRecoveryCaptcha)                                                                    \
    X(bool, ModalForgotPassword)                                                                   \
    X(QString, UserEmailField)                                                                     \
    X(QString, UserActivatedField)                                                                 \
    X(bool, ResetConcurrentUser)                                                                   \
    X(bool, ResetLoginRetry)                                                                       \
    X(bool, SetPasswordExpired)                                                                    \
    X(bool, ResendRegisterEmail)                                                                   \
    X(bool, RegisterMultiPage)                                                                     \
    X(QString, ReturnOnRegister)                                                                   \
    X(bool, MultiLanguage)                                                                         \
    X(QString, Languages)                                                                          \
    X(QString, DefaultLanguage)

// ---- Main database: connection settings, then security settings
#define KTV_DATABASE_PROPERTIES(X)                                                                 \
    X(QString, DbName)                                                                             \
    X(QString, DbType)                                                                             \
    X(QString, DbUID)                                                                              \
    X(QString, DbPWD)                                                                              \
    X(QString, DbPath)                                                                             \
    X(QString, DbPhyPath)                                                                          \
    X(QString, DbSchema)                                                                           \
    X(QString, PgSchema)                                                                           \
    X(QString, DbConnStr)                                                                          \
    X(QString, DbHost)                                                                             \
    X(QString, DbPort)                                                                             \
    X(QString, DbConnectMethod)                                                                    \
    X(QString, URL)                                                                                \
    X(QString, Encoding)                                                                           \
    X(QString, DbSslCaCert)                                                                        \
    X(QString, DbSslCert)                                                                          \
    X(QString, DbSslCipherList)                                                                    \
    X(QString, DbSslKey)                                                                           \
    X(QString, DbSslMode)                                                                          \
    X(int, MaxUploadSize)                                                                          \
    X(QString, UserLevels)                                                                         \
    X(QString, UserIdField)                                                                        \
    X(QString, ParentUserIdField)                                                                  \
    X(QString, UserLevelField)                                                                     \
    X(bool, DynamicUserLevels)                                                                     \
    X(QString, UserLevelTable)                                                                     \
    X(QString, UserLevelIdField)                                                                   \
    X(QString, UserLevelNameField)                                                                 \
    X(QString, PermissionTable)                                                                    \
    X(QString, PermissionTableNameField)                                                           \
    X(QString, PermissionUserLevelField)                                                           \
    X(QString, PermissionField)                                                                    \
    X(QString, UserProfileField)

// ---- Objects: editable identity, table options, table-specific options, report settings,
// security and generation
#define KTV_TABLE_PROPERTIES(X)                                                                    \
    X(QString, ReportKind)                                                                         \
    X(QString, SourceObject)                                                                       \
    X(QString, CustomViewSQL)                                                                      \
    X(QString, ViewDefinition)                                                                     \
    X(int, TblOrder)                                                                               \
    X(QString, PrimaryKey)                                                                         \
    X(QString, MultiPageLabels)                                                                    \
    X(bool, AddOptionTarget)                                                                       \
    X(bool, TblGen)                                                                                \
    X(QString, TblCaption)                                                                         \
    X(QString, TblFilter)                                                                          \
    X(bool, TblDefault)                                                                            \
    X(bool, TblInlineAdd)                                                                          \
    X(bool, TblInlineCopy)                                                                         \
    X(bool, TblInlineEdit)                                                                         \
    X(bool, TblGridAdd)                                                                            \
    X(bool, TblGridEdit)                                                                           \
    X(bool, TblDetailAdd)                                                                          \
    X(bool, TblDetailEdit)                                                                         \
    X(bool, TblDetailView)                                                                         \
    X(bool, TblShowMultipleDetails)                                                                \
    X(bool, TblDetailShowCount)                                                                    \
    X(bool, TblDisplayRowCount)                                                                    \
    X(bool, TblShowBlankListPage)                                                                  \
    X(bool, TblView)                                                                               \
    X(bool, TblModalView)                                                                          \
    X(bool, TblAdd)                                                                                \
    X(bool, TblCopy)                                                                               \
    X(bool, TblAddCaptcha)                                                                         \
    X(bool, TblAddConfirm)                                                                         \
    X(bool, TblModalAdd)                                                                           \
    X(bool, TblDelete)                                                                             \
    X(bool, TblInlineDelete)                                                                       \
    X(bool, TblEdit)                                                                               \
    X(bool, TblEditCaptcha)                                                                        \
    X(bool, TblEditConfirm)                                                                        \
    X(bool, TblCheckConcurrentUpdate)                                                              \
    X(bool, TblModalEdit)                                                                          \
    X(bool, TblMultiUpdate)                                                                        \
    X(bool, TblMultiUpdateConfirm)                                                                 \
    X(bool, TblModalUpdate)                                                                        \
    X(bool, TblBasicSearch)                                                                        \
    X(bool, TblExtendedBasicSearch)                                                                \
    X(bool, TblSearch)                                                                             \
    X(bool, TblModalSearch)                                                                        \
    X(bool, TblSearchHighlight)                                                                    \
    X(QString, TblBasicSearchDefault)                                                              \
    X(QString, TblSearchType)                                                                      \
    X(int, TblExtSearchFldPerRow)                                                                  \
    X(bool, TblAuditTrail)                                                                         \
    X(bool, TblSendMailOnAdd)                                                                      \
    X(bool, TblSendMailOnEdit)                                                                     \
    X(bool, TblSendMailOnDelete)                                                                   \
    X(QString, OutputFolder)                                                                       \
    X(bool, IncludeFiles)                                                                          \
    X(QString, ReturnOnAdd)                                                                        \
    X(QString, ReturnOnEdit)                                                                       \
    X(QString, ReturnOnGridAdd)                                                                    \
    X(QString, ReturnOnGridEdit)                                                                   \
    X(bool, ShowCompactSummaryFooter)                                                              \
    X(bool, ShowGroupHeaderAsRow)                                                                  \
    X(bool, TableOptionsUseGlobal)                                                                 \
    X(int, PagerStyle)                                                                             \
    X(bool, TopPager)                                                                              \
    X(bool, BottomPager)                                                                           \
    X(bool, ExportPrint)                                                                           \
    X(bool, ExportCSV)                                                                             \
    X(bool, ExportHTML)                                                                            \
    X(bool, ExportExcel)                                                                           \
    X(bool, ExportWord)                                                                            \
    X(bool, ExportXML)                                                                             \
    X(bool, ExportPDF)                                                                             \
    X(bool, ExportEmail)                                                                           \
    X(bool, ExportOptionBtnDropdown)                                                               \
    X(int, RecPerPage)                                                                             \
    X(int, GroupPerPage)                                                                           \
    X(QString, PageSizes)                                                                          \
    X(QString, GroupPageSizes)                                                                     \
    X(bool, LinksOnLeft)                                                                           \
    X(bool, LinkButton)                                                                            \
    X(bool, ListOptionBtnDropdown)                                                                 \
    X(bool, PagerBtnDropdown)                                                                      \
    X(bool, MultiDelete)                                                                           \
    X(int, SortType)                                                                               \
    X(int, MultiColumn)                                                                            \
    X(bool, ListPageExport)                                                                        \
    X(bool, ViewPagePager)                                                                         \
    X(bool, ViewPageExport)                                                                        \
    X(bool, EditPagePager)                                                                         \
    X(QString, ExportType)                                                                         \
    X(bool, ShowReport)                                                                            \
    X(bool, ShowDetailSummary)                                                                     \
    X(bool, ShowSummaryView)                                                                       \
    X(bool, ShowGrandSummary)                                                                      \
    X(bool, ShowPageSummary)                                                                       \
    X(bool, IncludeRowSums)                                                                        \
    X(bool, ShowEmptyRows)                                                                         \
    X(QString, CrosstabValueFields)                                                                \
    X(QString, CrosstabSummaryTypes)                                                               \
    X(QString, DashboardType)                                                                      \
    X(QString, Permissions)                                                                        \
    X(int, AnonymousPermission)                                                                    \
    X(QString, UserIdField)                                                                        \
    X(int, AllowViewAll)                                                                           \
    X(bool, OnPermissionPage)                                                                      \
    X(QString, GenerateAlso)                                                                       \
    X(QString, OutputSelection)

// Object options reached by name only (KTVTable::Property / SetProperty), no typed accessor.
#define KTV_TABLE_NAMED_OPTIONS(X)                                                                 \
    X(bool, TblImport)                                                                             \
    X(QString, TblMultiPageType)                                                                   \
    X(bool, TblMultiPageAdd)                                                                       \
    X(bool, TblMultiPageEdit)                                                                      \
    X(bool, TblMultiPageView)                                                                      \
    X(bool, TblMultiPageSearch)                                                                    \
    X(int, TblExportPageBreakCount)                                                                \
    X(bool, TblGenReport)

// ---- Charts: every property of a chart
#define KTV_CHART_PROPERTIES(X)                                                                    \
    X(QString, Caption)                                                                            \
    X(int, ChartType)                                                                              \
    X(bool, Show)                                                                                  \
    X(int, Order)                                                                                  \
    X(int, SortType)                                                                               \
    X(QString, SortSequence)                                                                       \
    X(int, Position)                                                                               \
    X(int, Width)                                                                                  \
    X(int, Height)                                                                                 \
    X(int, Alpha)                                                                                  \
    X(QString, Palette)                                                                            \
    X(QString, BackgroundColor)                                                                    \
    X(QString, XField)                                                                             \
    X(QString, XCaption)                                                                           \
    X(QString, NameField)                                                                          \
    X(QString, YFields)                                                                            \
    X(QString, YCaptions)                                                                          \
    X(QString, SummaryFunction)                                                                    \
    X(QString, YAxes)                                                                              \
    X(QString, RenderAs)                                                                           \
    X(int, SeriesType)                                                                             \
    X(QString, SeriesField)                                                                        \
    X(QString, SeriesFieldOrder)                                                                   \
    X(QString, DetailReport)                                                                       \
    X(QString, DrilldownSourceFields)                                                              \
    X(QString, DrilldownTargetFields)                                                              \
    X(QString, OutputSelection)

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

class KTVField
{
public:
    virtual ~KTVField() = default;

    // Read-only facts, set by the model from the database or the source object.
    virtual QString Name() const = 0;
    virtual int AdoType() const = 0;
    virtual int Attributes() const = 0;
    virtual int Size() const = 0;
    virtual QString NativeType() const = 0;
    virtual int NativeTypeCode() const = 0;
    virtual QString FldTypeName() const = 0;
    virtual bool Supported() const = 0;
    virtual bool NotNull() const = 0;
    virtual bool NotUpdatable() const = 0;
    virtual QString Expression() const = 0;
    virtual QString CustomFieldSql() const = 0;
    virtual QString FldVar() const = 0;

    // By name: canonical names and their aliases ("FldCaption" ...), ignoring letter case.
    // An unknown key gives a null variant; SetProperty with an unknown key throws.
    virtual QVariant Property(const QString &key) const = 0;
    virtual bool SetProperty(const QString &key, const QVariant &value) = 0;

    KTV_FIELD_PROPERTIES(KTV_DECLARE_PROPERTY)
};

class KTVFields
{
public:
    virtual ~KTVFields() = default;

    virtual int Count() const = 0;
    virtual KTVFieldPtr Item(int i) const = 0;
    virtual KTVFieldPtr ItemByName(const QString &name) const = 0;
    virtual bool Contains(const QString &name) const = 0;
    virtual QString CurrentName() const = 0;
    virtual void SetCurrent(const QString &name) = 0;
};

// One output page of an object, or one of the project's other files.
class KTVOtherFile
{
public:
    virtual ~KTVOtherFile() = default;

    virtual QString Id() const = 0;
    virtual QString FileName() const = 0;
    virtual QString FullPath() const = 0;
    virtual QString Remark() const = 0;
    virtual bool Output() const = 0;
    virtual void SetOutput(bool output) = 0;
    virtual bool HasNoHeaderFooter() const = 0;
    virtual bool NoHeaderFooter() const = 0;
    virtual void SetNoHeaderFooter(bool noHeaderFooter) = 0;
};

class KTVOtherFiles
{
public:
    virtual ~KTVOtherFiles() = default;

    virtual int Count() const = 0;
    virtual KTVOtherFilePtr Item(int i) const = 0;
    virtual KTVOtherFilePtr ItemById(const QString &id) const = 0;
};

// The six-part key of custom code and tag templates; see KTVProject::HasCustomCode.
struct KTVCodeKey
{
    QString scriptType;
    QString scriptCodeType;
    QString scriptName;
    QString scriptId;
    QString tableName;
    QString itemName;

    bool operator==(const KTVCodeKey &) const = default;
};

// One entry of the project's custom code: its text, kept exactly as edited.
class KTVCustomCode
{
public:
    virtual ~KTVCustomCode() = default;

    virtual QString Code() const = 0;
    virtual void SetCode(const QString &code) = 0;
};
using KTVCustomCodePtr = std::shared_ptr<KTVCustomCode>;

// One extension of the project, and the project's extensions by name.
class KTVExtension
{
public:
    virtual ~KTVExtension() = default;

    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
};
using KTVExtensionPtr = std::shared_ptr<KTVExtension>;

class KTVExtensions
{
public:
    virtual ~KTVExtensions() = default;

    virtual bool Contains(const QString &name) const = 0;
    // By name ignoring letter case; null when the project holds no such extension.
    virtual KTVExtensionPtr Item(const QString &name) const = 0;
};
using KTVExtensionsPtr = std::shared_ptr<KTVExtensions>;

// One chart of an object, and the object's charts in chart order.
class KTVChart
{
public:
    virtual ~KTVChart() = default;

    // Renames go through KTVCharts::Rename.
    virtual QString Name() const = 0;
    // By name ignoring letter case: every chart property name, and the phrase tags
    // "ChartCaption" (Caption), "ChartXAxisName" (XCaption), "ChartYAxisName" and
    // "ChartPYAxisName" (the first part of YCaptions), "ChartSYAxisName" (its second part).
    // An unknown key gives a null variant.
    virtual QVariant Property(const QString &key) const = 0;
    // The chart's output page (id "rptchart"), as the last UpdateOutputPages found it.
    virtual KTVOtherFilesPtr OutputPages() const = 0;

    KTV_CHART_PROPERTIES(KTV_DECLARE_PROPERTY)
};
using KTVChartPtr = std::shared_ptr<KTVChart>;

class KTVCharts
{
public:
    virtual ~KTVCharts() = default;

    virtual int Count() const = 0;
    virtual KTVChartPtr Item(int i) const = 0;
    // The chart (exact name first, then ignoring case), or null. A chart found becomes the
    // current chart.
    virtual KTVChartPtr ItemByName(const QString &name) = 0;
    virtual QString CurrentName() const = 0;
    virtual bool Contains(const QString &name) const = 0;
    // Removes the chart and what is keyed by it (custom code, phrases, dashboard items, chart
    // menu items, extension chart settings); false when there is no such chart.
    virtual bool Delete(const QString &objectName, const QString &chartName) = 0;
    // False (nothing changed) when the new name exists (exact comparison, so a change of case
    // only is allowed). Moves what is keyed by the chart to the new name.
    virtual bool Rename(const QString &objectName, const QString &oldName,
                        const QString &newName) = 0;
};
using KTVChartsPtr = std::shared_ptr<KTVCharts>;

// One item of a dashboard report, as AddDashboardItem stored it.
class KTVDashboardItem
{
public:
    virtual ~KTVDashboardItem() = default;

    virtual QString ObjectName() const = 0;
    // Empty for a table item.
    virtual QString ChartName() const = 0;
    // Pixels; 0 = not given.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // "Item1" ...
    virtual QString Key() const = 0;
    // "Chart" or "Table".
    virtual QString Kind() const = 0;
};
using KTVDashboardItemPtr = std::shared_ptr<KTVDashboardItem>;

class KTVTable
{
public:
    virtual ~KTVTable() = default;

    virtual QString TblName() const = 0;
    // "TABLE", "VIEW", "CUSTOMVIEW", "REPORT", "LINKTABLE".
    virtual QString TblType() const = 0;
    virtual QString ErrorText() const = 0;
    virtual bool Loaded() const = 0;
    virtual KTVFieldsPtr Fields() const = 0;
    // Never null.
    virtual KTVChartsPtr Charts() const = 0;
    virtual QString LinkDbID() const = 0;
    virtual QString TblSchema() const = 0;
    virtual QString TblVar() const = 0;
    // Generate dialog state; run-time, never saved.
    virtual bool GenerateExpanded() const = 0;
    virtual void SetGenerateExpanded(bool expanded) = 0;
    // The pages the generator writes for the object, as the last UpdateOutputPages found them.
    virtual KTVOtherFilesPtr OutputPages() const = 0;

    // By name: every option name, the by-name-only options, the report keys ("TblShowReport" ...)
    // and "TblPageCaption" + n. An unknown key gives a null variant; SetProperty throws for it.
    virtual QVariant Property(const QString &key) const = 0;
    virtual void SetProperty(const QString &key, const QVariant &value) = 0;

    // A dashboard report's items in order, 1-based.
    virtual int DashboardItemCount() const = 0;
    virtual KTVDashboardItemPtr DashboardItem(int i) const = 0;
    // Appends an item: key "Item1", "Item2", ...; kind "Chart" or "Table"; 0 = no size.
    virtual void AddDashboardItem(const QString &key, const QString &kind,
                                  const QString &objectName, const QString &chartName, int width,
                                  int height) = 0;
    // Removes item i (1-based); nothing happens outside 1..DashboardItemCount().
    virtual void RemoveDashboardItem(int i) = 0;

    KTV_TABLE_PROPERTIES(KTV_DECLARE_PROPERTY)
};

class KTVTables
{
public:
    virtual ~KTVTables() = default;

    // Objects in TblOrder (ties in database order).
    virtual int Count() const = 0;
    virtual KTVTablePtr Item(int i) const = 0;
    virtual KTVTablePtr ItemByName(const QString &name) const = 0;
    virtual QString CurrentName() const = 0;
    virtual void SetCurrent(const QString &name) = 0;
    virtual bool Delete(const QString &name) = 0;
    // False (nothing changed) when another object already has the new name.
    virtual bool Rename(const QString &oldName, const QString &newName) = 0;
};

class KTVDatabase
{
public:
    virtual ~KTVDatabase() = default;

    virtual KTVTablesPtr Tables() const = 0;
    virtual int ObjectCount() const = 0;
    virtual KTVTablePtr ObjectByIndex(int i) const = 0;
    virtual KTVTablePtr TableByName(const QString &name) const = 0;
    virtual bool IsTableLoaded(const QString &name) const = 0;
    virtual QString SyncCheckText() const = 0;
    virtual QString DbProvider() const = 0;
    virtual QString ServerVersion() const = 0;
    virtual QString QuoteStart() const = 0;
    virtual QString QuoteEnd() const = 0;

    KTV_DATABASE_PROPERTIES(KTV_DECLARE_PROPERTY)
};

// One saved version of a project file.
class KTVHistoryEntry
{
public:
    virtual ~KTVHistoryEntry() = default;

    virtual QString Message() const = 0;
    virtual QString DateTime() const = 0;
    virtual QString Version() const = 0;
    virtual QString VersionId() const = 0;
};

// A master/detail relationship, identified by (master object name, detail object name).
class KTVRelationship
{
public:
    virtual ~KTVRelationship() = default;

    // Exact object names. The setters serve renames only.
    virtual QString MasterTable() const = 0;
    virtual void SetMasterTable(const QString &name) = 0;
    virtual QString DetailTable() const = 0;
    virtual void SetDetailTable(const QString &name) = 0;
    virtual int Seq() const = 0;
    virtual void SetSeq(int seq) = 0;
    virtual bool Integrity() const = 0;
    virtual void SetIntegrity(bool on) = 0;
    virtual bool CascadeUpdate() const = 0;
    virtual void SetCascadeUpdate(bool on) = 0;
    virtual bool CascadeDelete() const = 0;
    virtual void SetCascadeDelete(bool on) = 0;
    virtual int FieldPairCount() const = 0;
    // Pair i, 1-based; empty outside.
    virtual QString MasterField(int i) const = 0;
    virtual QString DetailField(int i) const = 0;
    virtual bool AddFieldPair(const QString &masterField, const QString &detailField) = 0;
};

// One item of the generated application's menu. Text has a setter; everything else changes
// through KTVProject::AddMenuItem and UpdateMenuItem.
class KTVMenuItem
{
public:
    virtual ~KTVMenuItem() = default;

    virtual int Id() const = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString &text) = 0;
    // -1 at the top level.
    virtual int ParentId() const = 0;
    // For an object item (CustomUrl false, Source empty) the object's name.
    virtual QString Url() const = 0;
    virtual bool CustomUrl() const = 0;
    virtual int Level() const = 0;
    virtual bool Show() const = 0;
    virtual int DisplayOrder() const = 0;
    virtual QString ExtUrl() const = 0;
    // The source id of an imported item; empty otherwise.
    virtual QString Source() const = 0;
    // The anonymous user's mask; bit 8: may use the item.
    virtual int Anonymous() const = 0;
    virtual QString Security() const = 0;
    virtual bool Group() const = 0;
    virtual QString IconClass() const = 0;
    virtual bool Navbar() const = 0;
    // "Chart" for chart items, else empty.
    virtual QString Type() const = 0;
};
using KTVMenuItemPtr = std::shared_ptr<KTVMenuItem>;

// Every menu item of the project, chart items included, 1-based.
class KTVMenus
{
public:
    virtual ~KTVMenus() = default;

    virtual int Count() const = 0;
    virtual KTVMenuItemPtr Item(int i) const = 0;
    // False when no item has that key.
    virtual bool Delete(int id) = 0;
    // Deletes the items whose Source is that id; false when there was none.
    virtual bool DeleteImported(const QString &sourceId) = 0;
};
using KTVMenusPtr = std::shared_ptr<KTVMenus>;

// The phrases of all languages. A phrase is addressed by a language id (a language file's
// "id") and a place; getters give the empty text when there is none, and setting the empty
// text removes the phrase. Has... is true when some language has a phrase with that tag;
// Reset... removes every phrase with that tag in all languages.
class KTVLanguage
{
public:
    virtual ~KTVLanguage() = default;

    virtual QString SitePhrase(const QString &langId, const QString &tag) const = 0;
    virtual void SetSitePhrase(const QString &langId, const QString &tag, const QString &text) = 0;
    virtual QString MenuPhrase(const QString &langId, int menuItemId, const QString &tag) const = 0;
    virtual void SetMenuPhrase(const QString &langId, int menuItemId, const QString &tag,
                               const QString &text) = 0;
    virtual QString TablePhrase(const QString &langId, const QString &table,
                                const QString &tag) const = 0;
    virtual void SetTablePhrase(const QString &langId, const QString &table, const QString &tag,
                                const QString &text) = 0;
    virtual QString ChartPhrase(const QString &langId, const QString &table, const QString &chart,
                                const QString &tag) const = 0;
    virtual void SetChartPhrase(const QString &langId, const QString &table, const QString &chart,
                                const QString &tag, const QString &text) = 0;
    virtual QString FieldPhrase(const QString &langId, const QString &table, const QString &field,
                                const QString &tag) const = 0;
    virtual void SetFieldPhrase(const QString &langId, const QString &table, const QString &field,
                                const QString &tag, const QString &text) = 0;
    virtual bool HasSitePhrases(const QString &tag) const = 0;
    virtual bool HasMenuPhrases(const QString &tag) const = 0;
    virtual bool HasTablePhrases(const QString &tag) const = 0;
    virtual bool HasChartPhrases(const QString &tag) const = 0;
    virtual bool HasFieldPhrases(const QString &tag) const = 0;
    virtual void ResetSitePhrases(const QString &tag) = 0;
    virtual void ResetMenuPhrases(const QString &tag) = 0;
    virtual void ResetTablePhrases(const QString &tag) = 0;
    virtual void ResetChartPhrases(const QString &tag) = 0;
    virtual void ResetFieldPhrases(const QString &tag) = 0;
};
using KTVLanguagePtr = std::shared_ptr<KTVLanguage>;

// The values of KTVProject::AddMenuItem and UpdateMenuItem, in their fixed order.
struct KTVMenuItemValues
{
    int id = 0;
    QString text;
    int parentId = -1;
    bool group = false;
    QString source;
    QString extUrl;
    int anonymous = 0;
    QString security;
    QString url;
    bool customUrl = false;
    int level = 0;
    bool show = true;
    int displayOrder = 0;
    QString iconClass;
    bool navbar = false;
};

// A linked database: a further database whose tables the project uses as linked tables.
// Changes go through KTV::UpdateLinkDatabase.
class KTVLinkDatabase
{
public:
    virtual ~KTVLinkDatabase() = default;

    // Assigned by the model; stable.
    virtual QString DbID() const = 0;
    // A safe identifier, unique in the project: the connection's name in generated code.
    virtual QString DbVar() const = 0;
    virtual QString DbName() const = 0;
    // "MySQL", "PostgreSQL", "Microsoft SQL Server", "Oracle", "SQLITE", or a stored "ACCESS",
    // "ODBC" or "CONNECTIONSTRING".
    virtual QString DbType() const = 0;
    virtual QString DbPath() const = 0;
    virtual QString DbPhyPath() const = 0;
    virtual QString DbConnectMethod() const = 0;
    virtual QString URL() const = 0;
    virtual QString DbHost() const = 0;
    virtual QString DbPort() const = 0;
    virtual QString DbUID() const = 0;
    virtual QString DbPWD() const = 0;
    virtual QString DbConnStr() const = 0;
    virtual QString DbProvider() const = 0;
    virtual QString DbSchema() const = 0;
    virtual QString DbSslCaCert() const = 0;
    virtual QString DbSslCert() const = 0;
    virtual QString DbSslCipherList() const = 0;
    virtual QString DbSslKey() const = 0;
    virtual QString DbSslMode() const = 0;
};
using KTVLinkDatabasePtr = std::shared_ptr<KTVLinkDatabase>;

// The project's linked databases in a stable order (the order they were added), 1-based.
class KTVDatabases
{
public:
    virtual ~KTVDatabases() = default;

    virtual int Count() const = 0;
    virtual KTVLinkDatabasePtr Item(int i) const = 0;
    // By identifier, or null.
    virtual KTVLinkDatabasePtr ItemByID(const QString &dbId) const = 0;
};
using KTVDatabasesPtr = std::shared_ptr<KTVDatabases>;

class KTVProject
{
public:
    virtual ~KTVProject() = default;

    // The text of the project's last failed LE operation; empty after a successful one.
    virtual QString LastError() const = 0;
    virtual QString OpenWarning() const = 0;
    virtual QString ProjectName() const = 0;
    virtual void SetProjectName(const QString &name) = 0;
    // A GUID in braces, upper-case, 38 characters.
    virtual QString ProjectID() const = 0;
    virtual void SetProjectID(const QString &id) = 0;
    // The main database; null exactly when KTV::DatabaseCount() is 0.
    virtual KTVDatabasePtr Database() const = 0;
    // The linked databases; never null.
    virtual KTVDatabasesPtr LinkDatabases() const = 0;
    // Entry i of the last KTV::GetHistory; null outside 1..n.
    virtual KTVHistoryEntryPtr HistoryEntry(int i) const = 0;
    virtual QString SyncReportFile() const = 0;
    // Generate dialog state; run-time, never saved.
    virtual bool OtherFilesExpanded() const = 0;
    virtual void SetOtherFilesExpanded(bool expanded) = 0;
    // The files other than object pages ("@css", "@bootstrapcss", "@adminltecss", ...).
    virtual KTVOtherFilesPtr OtherFiles() const = 0;
    // The project's extensions; "extension X is enabled" is Item(X) not null and Enabled().
    virtual KTVExtensionsPtr Extensions() const = 0;
    // The phrases of all languages.
    virtual KTVLanguagePtr Language() const = 0;
    // Where CreateGenerationScript sends its lines; an empty sink means none. Run-time.
    virtual void SetConsoleWindow(KTVLineSink sink) = 0;

    // The items the menu editor edits: every item, chart items only while ChartMenuItems is on.
    virtual int MenuItemCount() const = 0;
    virtual KTVMenuItemPtr MenuItem(int i) const = 0;
    virtual bool MenuItemExists(int id) const = 0;
    // False when the key is taken (add) or unknown (update); nothing changes then.
    virtual bool AddMenuItem(const KTVMenuItemValues &values) = 0;
    virtual bool UpdateMenuItem(const KTVMenuItemValues &values) = 0;
    // The custom-code store: one entry per key (compared exactly). GetCustomCode is called only
    // for a key that exists (else it throws); AddCustomCode creates an empty entry and is true
    // when the entry exists afterwards; RemoveCustomCode is true when one was removed.
    virtual bool HasCustomCode(const KTVCodeKey &key) const = 0;
    virtual KTVCustomCodePtr GetCustomCode(const KTVCodeKey &key) const = 0;
    virtual bool AddCustomCode(const KTVCodeKey &key) = 0;
    virtual bool RemoveCustomCode(const KTVCodeKey &key) = 0;

    // Relationships in Seq order, ties in the order they were added; 1-based.
    virtual int RelationshipCount() const = 0;
    virtual KTVRelationshipPtr Relationship(int i) const = 0;
    // Names compare exactly; null when there is none.
    virtual KTVRelationshipPtr RelationshipByTables(const QString &master,
                                                    const QString &detail) const = 0;
    // Creates one without pairs and with a new Seq; false when the pair exists or an object is
    // missing.
    virtual bool AddRelationship(const QString &master, const QString &detail) = 0;
    virtual bool DeleteRelationship(const QString &master, const QString &detail) = 0;
    // Called once before the editor rewrites the current object's relationships.
    virtual void RelationshipsChanging() = 0;

    KTV_PROJECT_PROPERTIES(KTV_DECLARE_PROPERTY)
};

// The values of a connection, in their fixed order: KTV::Connect and the linked databases.
struct KTVConnectValues
{
    QString dbName;
    QString dbType;
    QString dbPath;
    QString dbPhyPath;
    bool dbUseServerMappath = false;
    QString dbConnStr;
    QString dbSchema;
    QString dbHost;
    QString dbPort;
    QString dbUID;
    QString dbPWD;
    QString dbSID;
    QString dbConnectMethod;
    QString URL;
    QString Encoding;
    QString dbSslCaCert;
    QString dbSslCert;
    QString dbSslCipherList;
    QString dbSslKey;
    QString dbSslMode;
};

// The inputs of KTV::GetServerDatabases, in their fixed order; the reserved ones stay empty.
struct KTVServerQuery
{
    QString provider;
    QString server;
    QString port;
    QString user;
    QString password;
    QString reserved1;
    QString reserved2;
    QString url;
    QString reserved3;
    QString sslCaCert;
    QString sslCert;
    QString sslCipherList;
    QString sslKey;
    QString sslMode;
};

class KTV
{
public:
    virtual ~KTV() = default;

    // Never null: a default project exists. Fetch it again after NewProject, OpenProject and
    // ClearProject, which replace the object.
    virtual KTVProjectPtr Project() const = 0;
    virtual bool ProjectOpen() const = 0;
    virtual bool Modified() const = 0;
    virtual int DatabaseCount() const = 0;
    virtual void SetAppHandle(quintptr handle) = 0;
    // The root's LE text: RevertProject.
    virtual QString LastError() const = 0;

    // A project setting by name: a null variant for a name never stored, else its text.
    // Booleans are stored as "True"/"False". Writing needs an open project.
    virtual QVariant Setting(const QString &name) const = 0;
    virtual void SetSetting(const QString &name, const QVariant &value) = 0;
    // The project's locale settings as JSON text: stored ones, else the base folder's
    // "locales" file of that id. Saving needs an open project (false otherwise).
    virtual QString LocaleJson(const QString &localeId) = 0;
    virtual bool SaveLocaleJson(const QString &localeId, const QString &json) = 0;

    virtual void NewProject(const QString &name) = 0;
    // LE (project). True when the file was read; a failure leaves an empty project.
    virtual bool OpenProject(const QString &path, bool sync) = 0;
    // LE (project). True when the file was written; a failure leaves the old file as it was.
    virtual bool SaveProject(const QString &path) = 0;
    virtual void ClearProject() = 0;
    virtual void SaveDefault() = 0;
    // LE (project): imports the reports of a report-project file into the open project.
    virtual bool ImportProject(const QString &path) = 0;
    // Saved versions of that file, newest first, at most maxCount; fills
    // KTVProject::HistoryEntry(1..n).
    virtual int GetHistory(const QString &projectFile, int maxCount) = 0;
    // LE (root): puts that version in place of the file after saving the file as a version.
    virtual bool RevertProject(const QString &projectFile, const QString &versionId) = 0;
    // Empty when the file's folder is no Git work tree; else the branch, followed by " ↓" when
    // it is behind its remote and " ↑" when it is ahead. The remote is fetched first (time
    // limit); a failed fetch gives the status of the last one.
    virtual QString GitBranch(const QString &projectFile) = 0;
    // LE (project): pull, push, or pull then push the Git work tree of the file's folder with
    // the settings "GitRemoteUrl", "GitUserName" and "GitPassword". True on success.
    virtual bool GitPull(const QString &projectFile) = 0;
    virtual bool GitPush(const QString &projectFile) = 0;
    virtual bool GitSync(const QString &projectFile) = 0;
    virtual void NotifyActivated() = 0;
    // Removes the main database and its object settings; DatabaseCount becomes 0.
    virtual void CloseDatabase() = 0;
    // LE (project): reads the database into a new main database that replaces the old one
    // only on success; a failure leaves the old one and all its settings as they were.
    virtual void Connect(const KTVConnectValues &values) = 0;
    // LE (project): under dynamic loading, reads an object's fields, or releases them (their
    // settings stay).
    virtual void LoadTable(const QString &name) = 0;
    virtual void UnloadTable(const QString &name) = 0;
    // Refreshes a report's fields from its source object; ErrorText is not empty afterwards
    // when the source is missing or invalid.
    virtual void SynchronizeReport(const QString &name) = 0;
    // LE (project): the server's database names, one per line.
    virtual QString GetServerDatabases(const KTVServerQuery &query) = 0;
    // LE (project): above 0 the database differs from the project, 0 it does not, -1 the
    // comparison failed and left a report (SyncReportFile).
    virtual int CompareDatabase() = 0;
    // LE (project): re-reads the main database; objects and fields that still exist keep
    // their settings, what the database lost is dropped, new objects start as a new read.
    // Writes a report (SyncReportFile). A failure changes nothing.
    virtual void SynchronizeDatabase(bool checkLinkDb) = 0;
    // 1 or more: the object differs from the database.
    virtual int CompareTable(const QString &name) = 0;
    // Re-reads one table or view of the main database; throws KTVError on failure.
    virtual void SynchronizeTable(const QString &name) = 0;
    // Re-reads one linked table from its linked database. When its source cannot be read the
    // table keeps its fields and gets an ErrorText; throws KTVError for an unknown name.
    virtual void SynchronizeLinkTable(const QString &name) = 0;
    // LE (project): adds a linked database (its connection is not tried here); gives its DbID,
    // empty when nothing was added.
    virtual QString AddLinkDatabase(const KTVConnectValues &values) = 0;
    // LE (project): replaces that linked database's connection values.
    virtual bool UpdateLinkDatabase(const QString &dbId, const KTVConnectValues &values) = 0;
    // LE (project): removes it; refused while a linked table uses it.
    virtual bool RemoveLinkDatabase(const QString &dbId) = 0;
    // Adds a "LINKTABLE" object named linkedName that reads tableName of that linked database.
    // Throws KTVError when the name is taken, the database is unknown or the table cannot be
    // read.
    virtual void AddLinkTables(const QString &dbId, const QString &tableName,
                               const QString &linkedName) = 0;
    // The object list's fingerprint as the last synchronisation found it.
    virtual QString SyncCheckText() const = 0;
    // Removes that relationship of the open project: KTVProject::DeleteRelationship.
    virtual bool RemoveRelationship(const QString &master, const QString &detail) = 0;
    // Turns the custom view into a "VIEW" object named viewName (the program created the view
    // first), keeping its settings: renamed through KTVTables::Rename, its fields read from the
    // view. False (nothing changed, LastError set) when it is no custom view, the name is
    // another object's, or the view cannot be read.
    virtual bool ConvertCustomView(const QString &customView, const QString &viewName) = 0;
    // LE (project): adds a "CUSTOMVIEW" object with that SELECT; its fields are the columns
    // the statement gives, learnt by running it as a derived table that returns no rows on a
    // read-only connection. With `copySettings`, a field named as a field of a source table
    // (an object the statement names after FROM or JOIN) takes that field's settings. A
    // failure (name taken, SQL refused by the database) adds nothing.
    virtual void AddCustomView(const QString &name, const QString &sql, bool copySettings) = 0;
    // LE (project): adds the "VIEW" object for a view the program has just created in the
    // database, read like any view; `name` is spelled as the database has it. `sql` names the
    // source tables for `copySettings`.
    virtual void AddDatabaseView(const QString &name, const QString &sql, bool copySettings) = 0;
    // Re-runs the custom view's SQL to learn its columns; the fields that stay keep their
    // settings and key marks, custom fields stay. A failure leaves the database's message in
    // the object's ErrorText. Throws KTVError for a name that is no custom view.
    virtual void SynchronizeCustomView(const QString &name) = 0;
    // LE (project): adds a custom field with that SQL expression ("''" when empty), after
    // running the expression on its object; a refused expression adds nothing.
    virtual bool AddCustomField(const QString &object, const QString &field,
                                const QString &sql) = 0;
    // LE (project): replaces a custom field's expression, tried on its object first.
    virtual bool UpdateCustomField(const QString &object, const QString &field,
                                   const QString &sql) = 0;
    // Removes a custom field; false for a field that is not custom or not there.
    virtual bool RemoveCustomField(const QString &object, const QString &field) = 0;
    // Adds a "REPORT" object with one field per field of the source (empty for a custom file
    // or a dashboard). False, adding nothing, when the name is taken. Callers set ReportKind.
    virtual bool AddReport(const QString &name, const QString &sourceObject) = 0;
    // LE (project): adds a chart to the object: Show on, type 1001, Caption its name, Position
    // 1, last in chart order. False when the object is missing or the name is taken (exact).
    virtual bool AddChart(const QString &chartName, const QString &objectName) = 0;
    // LE (project): copies a chart of the object, with what is keyed by it, under a new name.
    virtual bool CopyChart(const QString &sourceChart, const QString &newName,
                           const QString &objectName) = 0;

    // LE (project): rebuilds every object's output pages and the project's other files from
    // the template package's page manifest and the selections. Returns the number of pages and
    // files (not read).
    virtual int UpdateOutputPages() = 0;
    // LE (project): writes the generation script into a private folder and gives its path;
    // empty on failure, and also (with LastError empty) when an abort was requested while it
    // wrote. Clears AbortRequested first. Model::removeGenerationScript removes the script.
    virtual QString CreateGenerationScript() = 0;
    virtual bool AbortRequested() const = 0;
    virtual void SetAbortRequested(bool requested) = 0;
    // Every menu item of the open project, chart items included.
    virtual KTVMenusPtr Menus() const = 0;
    // LE (root): imports the menu items of a report-project file, each marked with the file's
    // source id (Source); the items imported before from that source are replaced.
    virtual bool ImportMenuItems(const QString &path) = 0;
    // The open project's state as JSON text (its shape: model/README.md); it holds no secret.
    virtual QString ProjectJson() const = 0;

    // Copies the page and option settings, page labels and return pages of one object onto
    // another (not its identity, key list, order, fields, charts, security or TblDefault);
    // `all` is always true. False when either object is missing or both are the same.
    virtual bool CopyTableSettings(const QString &source, const QString &target, bool all) = 0;
    // Copies one field's editable settings onto another (not its name, position or key flag);
    // an empty srcField copies nothing. False when nothing was copied.
    virtual bool CopyFieldSettings(const QString &srcObject, const QString &srcField,
                                   const QString &dstObject, const QString &dstField) = 0;

    // Extension settings at the four levels: a null variant when none is stored; values keep
    // their type (bool, int, double, text); storing a null variant removes the value. The
    // result of a set is true when the project holds the value afterwards (not read).
    virtual QVariant ExtensionProjectSetting(const QString &ext, const QString &name) const = 0;
    virtual bool SetExtensionProjectSetting(const QString &ext, const QString &name,
                                            const QVariant &value) = 0;
    virtual QVariant ExtensionTableSetting(const QString &ext, const QString &table,
                                           const QString &name) const = 0;
    virtual bool SetExtensionTableSetting(const QString &ext, const QString &table,
                                          const QString &name, const QVariant &value) = 0;
    virtual QVariant ExtensionChartSetting(const QString &ext, const QString &table,
                                           const QString &chart, const QString &name) const = 0;
    virtual bool SetExtensionChartSetting(const QString &ext, const QString &table,
                                          const QString &chart, const QString &name,
                                          const QVariant &value) = 0;
    virtual QVariant ExtensionFieldSetting(const QString &ext, const QString &table,
                                           const QString &field, const QString &name) const = 0;
    virtual bool SetExtensionFieldSetting(const QString &ext, const QString &table,
                                          const QString &field, const QString &name,
                                          const QVariant &value) = 0;
    // Adds the extension to the open project, disabled; one already held keeps its state.
    virtual bool AddExtension(const QString &name, const QString &file,
                              const QString &descriptorFile) = 0;
    // The HTML of a field's custom tag; empty when none. An empty text removes it.
    virtual QString TagTemplateSetting(const KTVCodeKey &key) const = 0;
    virtual void SetTagTemplateSetting(const KTVCodeKey &key, const QString &html) = 0;
    // Writes every phrase of every language to that file, or replaces them all by the file's
    // (format: model/README.md). False on failure, with nothing changed.
    virtual bool ExportPhrases(const QString &path) = 0;
    virtual bool ImportPhrases(const QString &path) = 0;
};

namespace CoKTV {
// Creates the model's root with its default project. Called once, at start-up.
KTVPtr Create();
} // namespace CoKTV
