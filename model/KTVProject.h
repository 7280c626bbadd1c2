/*
 * Describes a project through abstract interfaces, so callers work with settings, custom code,
 * extensions, history, menu items and relationships without knowing how they are stored. Plain
 * settings come from one X-macro list that is expanded inside the project class, while values with
 * their own rules are declared by hand next to it. Collections are reached by position, by name or
 * by key, and the objects handed back carry the setters for their own content. Custom code follows
 * a fixed path: build a six-part key, make sure its entry exists, fetch the entry, then set its
 * text.
 */
#pragma once

// The project: its properties, custom code, extensions, history and relationships.

#include "model/KTVForward.h"
#include "model/KTVProperty.h"

#include <QString>

#include <functional>

// The console's line channel: one text line at a time, on the main thread.
using KTVLineSink = std::function<void(const QString &)>;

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

// The six-part key of custom code and tag templates; see KTVProject::HasCustomCode.
struct KTVCodeKey
{
    // The struct is an aggregate, so a braced list fills the six parts in exactly this order. All
    // of them are QString, which means two swapped values still compile and simply name a
    // different entry. Adding or moving a member shifts the meaning of every positional
    // initialiser.
    QString scriptType;
    QString scriptCodeType;
    QString scriptName;
    QString scriptId;
    QString tableName;
    // A part left unset is an empty string and still counts in the key. A key with tableName
    // "orders" and an empty itemName is therefore a different key from one with "orders" and
    // itemName "id"; empty never acts as a wildcard in the comparison below.
    QString itemName;

    // Compares the six strings member by member, and QString equality respects letter case, so
    // scriptName "Footer" and "footer" give two different keys. Defaulting it needs C++20 and
    // takes in any member added later. It supplies equality but no ordering or hash, so using the
    // key in a QMap or QHash would need those as well.
    bool operator==(const KTVCodeKey &) const = default;
};

// One entry of the project's custom code: its text, kept exactly as edited.
class KTVCustomCode
{
public:
    // Virtual, as in the other interfaces here, so that destroying an implementation through a
    // pointer to the interface runs the implementation's own destructor.
    virtual ~KTVCustomCode() = default;

    virtual QString Code() const = 0;
    // Setting an empty text does not remove the entry: an entry may exist with no text, which is
    // the state AddCustomCode creates. To make HasCustomCode false for the key again, call
    // KTVProject::RemoveCustomCode.
    virtual void SetCode(const QString &code) = 0;
};

// One extension of the project, and the project's extensions by name.
class KTVExtension
{
public:
    virtual ~KTVExtension() = default;

    virtual bool Enabled() const = 0;
    // Switches the extension on or off without taking it out of the project, so
    // KTVExtensions::Item still finds it after it has been disabled.
    virtual void SetEnabled(bool enabled) = 0;
};

// Offers lookup by name and no count or position, so a caller has to know the names it asks about
// and cannot list the extensions through this interface.
class KTVExtensions
{
public:
    virtual ~KTVExtensions() = default;

    // Tells presence, not state: a disabled extension is still one the project holds. Code that
    // depends on the extension being active must also ask Enabled().
    virtual bool Contains(const QString &name) const = 0;
    // By name ignoring letter case; null when the project holds no such extension.
    virtual KTVExtensionPtr Item(const QString &name) const = 0;
};

// One saved version of a project file.
class KTVHistoryEntry
{
public:
    virtual ~KTVHistoryEntry() = default;

    // The four values are read-only texts, DateTime included, so sorting entries by it compares
    // characters rather than points in time. An entry's position belongs to the last
    // KTV::GetHistory call; after another call the same position can stand for a different
    // version.
    virtual QString Message() const = 0;
    virtual QString DateTime() const = 0;
    virtual QString Version() const = 0;
    virtual QString VersionId() const = 0;
};

// Gathers the project's parts behind one interface. Operations that can be refused return bool,
// and plain setters return nothing, so a caller that needs to know whether a value was taken has
// to read it back. Several parts are found by text or number keys rather than by pointers:
// relationships by their two object names, menu items by id, custom code by KTVCodeKey. A renamed
// object therefore has to be followed up wherever its old name serves as a key.
class KTVProject
{
public:
    virtual ~KTVProject() = default;

    // The text of the project's last failed LE operation; empty after a successful one.
    virtual QString LastError() const = 0;
    virtual QString OpenWarning() const = 0;
    virtual QString ProjectName() const = 0;
    // Declared by hand and absent from KTV_PROJECT_PROPERTIES, so whatever is built from that list
    // does not cover the name. Adding it to the list as well would declare the same members twice
    // and fail to compile.
    virtual void SetProjectName(const QString &name) = 0;
    // A GUID in braces, upper-case, 38 characters.
    virtual QString ProjectID() const = 0;
    // Expects the form the getter promises: 32 hexadecimal digits, 4 hyphens and 2 braces make the
    // 38 characters. QUuid::toString() gives that length with braces but in lower case, so its
    // result has to be upper-cased first.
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
    // Kept out of KTV_PROJECT_PROPERTIES, so the property tables built from that list have no
    // entry for this dialog state. Moving it into the list would make it a project property,
    // persisted unless the model marks it run-time.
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
    // The position counts within the filtered sequence of MenuItemCount, not within KTVMenus. With
    // the items A, chart B and C and ChartMenuItems off, the count is 2 and C is the second item
    // here, but the third in KTVMenus. Switching ChartMenuItems changes both count and positions,
    // so read them again afterwards.
    virtual KTVMenuItemPtr MenuItem(int i) const = 0;
    // Takes the item's key, as returned by KTVMenuItem::Id(), and not a position for MenuItem.
    virtual bool MenuItemExists(int id) const = 0;
    // False when the key is taken (add) or unknown (update); nothing changes then.
    virtual bool AddMenuItem(const KTVMenuItemValues &values) = 0;
    // The item is chosen by values.id. The struct cannot mark a member as not given: one with just
    // id and text filled in still carries parentId -1, show true and displayOrder 0. Copy the
    // existing item's values into it first, then alter what should change. KTVMenuItem::Type has
    // no counterpart in the struct, so it cannot be passed here.
    virtual bool UpdateMenuItem(const KTVMenuItemValues &values) = 0;
    // The custom-code store: one entry per key (compared exactly). GetCustomCode is called only
    // for a key that exists (else it throws); AddCustomCode creates an empty entry and is true
    // when the entry exists afterwards; RemoveCustomCode is true when one was removed.
    virtual bool HasCustomCode(const KTVCodeKey &key) const = 0;
    // Ask HasCustomCode first, or call AddCustomCode and check its result, because a missing key
    // ends in an exception and not in a null pointer. The text is then read and written through
    // the returned entry.
    virtual KTVCustomCodePtr GetCustomCode(const KTVCodeKey &key) const = 0;
    // True does not prove that the entry is new, since it is also the answer when the key was
    // there before. Where that matters, call HasCustomCode beforehand. The call takes no text;
    // that is set through GetCustomCode and SetCode.
    virtual bool AddCustomCode(const KTVCodeKey &key) = 0;
    // False simply means there was nothing to remove, so a caller that just wants the key gone can
    // ignore the result.
    virtual bool RemoveCustomCode(const KTVCodeKey &key) = 0;

    // Relationships in Seq order, ties in the order they were added; 1-based.
    virtual int RelationshipCount() const = 0;
    // Positions follow Seq, so SetSeq, adding and deleting can all shift them. After deleting the
    // first of three, the former second is number 1, and a loop counting upwards would skip it;
    // count downwards or work with names instead.
    virtual KTVRelationshipPtr Relationship(int i) const = 0;
    // Names compare exactly; null when there is none.
    virtual KTVRelationshipPtr RelationshipByTables(const QString &master,
                                                    const QString &detail) const = 0;
    // Creates one without pairs and with a new Seq; false when the pair exists or an object is
    // missing.
    virtual bool AddRelationship(const QString &master, const QString &detail) = 0;
    // The order of the two names matters, because a relationship is identified by master first and
    // detail second. The pair (orders, customers) is not the pair (customers, orders).
    virtual bool DeleteRelationship(const QString &master, const QString &detail) = 0;
    // Called once before the editor rewrites the current object's relationships.
    virtual void RelationshipsChanging() = 0;

    // Expands each entry to a pure virtual getter and setter. X(qint64, SmtpPort) gives SmtpPort()
    // and SetSmtpPort(qint64), while X(QString, Theme) gives Theme() and SetTheme(const QString
    // &), since KTVIn passes texts by reference. A new entry adds two members that every concrete
    // implementation must define, or it stays abstract and cannot be created. Renaming an entry
    // also renames its key wherever settings are handled by name.
    KTV_PROJECT_PROPERTIES(KTV_DECLARE_PROPERTY)
};
