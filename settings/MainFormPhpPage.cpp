/*
 * Builds the PHP settings pages for general, list, export and email options, fills them from the
 * project when the PHP tab is shown, and stores changes as they are made. Plain options go through
 * two tables, m_boolOptions and m_textOptions, which pair a widget with the project's getter and
 * setter and serve loading as well as saving; options that need checking, conversion or a notice
 * have their own handlers. TabASPShow sets widgets with these handlers connected, so loading also
 * passes through them. Where a signal would not come, it calls the handler itself.
 */
#include "app/MainForm.h"

#include "ui/qvMessageBoxDlg.h"
#include "platform/EditableCombo.h"
#include "settings/OptionPageRules.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs a page's show handler each time the page becomes visible, and the folder hints when the
// mouse moves over their edits.
class TPageEvents : public QObject
{
public:
    // The parent owns the filter object, so it lives as long as the form whose widgets it watches.
    TPageEvents(QObject *parent, std::function<void(QObject *, QEvent::Type)> handler)
        : QObject(parent), m_handler(std::move(handler))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The handler runs before the widget gets the event. The base class then returns false, so
        // the event still reaches the widget and showing and mouse handling go on as usual.
        if (event->type() == QEvent::Show || event->type() == QEvent::MouseMove)
            m_handler(watched, event->type());
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(QObject *, QEvent::Type)> m_handler;
};

void showError(const QString &text)
{
    TqvMessageBoxDlg box;
    box.MessageDlg(text, mtError, mbOK, 0);
}

// A number box whose text is no valid value is marked while it is so, with the reason as its
// tool tip; the message box waits until the user leaves the box (leaveNumberBox).
void markNumberBox(QLineEdit *box, const std::optional<QString> &error)
{
    // The property records whether the box is marked; before it is first set it reads as false.
    // Work is done just when the state flips: valid to invalid marks, invalid to still invalid
    // returns here, invalid to valid clears. Because of that early return the tool tip is not
    // renewed between two invalid texts, so a box should have one fixed reason.
    if (box->property("invalidValue").toBool() == error.has_value())
        return;
    box->setProperty("invalidValue", error.has_value());
    // An empty style sheet takes the red border away and gives the box its normal look back.
    box->setStyleSheet(error ? QStringLiteral("QLineEdit { border: 1px solid #d9534f; }")
                             : QString());
    // The tool tip is also where leaveNumberBox finds its message, so it must be set together with
    // the property.
    box->setToolTip(error.value_or(QString()));
}

// Runs on editingFinished, that is on Return or loss of focus, so the user is not interrupted at
// each keystroke. The wrong text stays in the box, while the project keeps the last valid value.
void leaveNumberBox(QLineEdit *box)
{
    if (box->property("invalidValue").toBool())
        showError(box->toolTip());
}

// Looks the page up by object name first, so a page that is already there is used again; the
// caption then goes unused and the tab keeps its own.
QWidget *addPage(QTabWidget *tabs, const char *name, const QString &caption)
{
    if (auto *page = tabs->findChild<QWidget *>(QString::fromLatin1(name)))
        return page;
    auto *page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, caption);
    return page;
}

// Expects a page with a form layout or with none: Qt does not replace a layout that is already
// installed.
QFormLayout *formOf(QWidget *page)
{
    if (auto *form = qobject_cast<QFormLayout *>(page->layout()))
        return form;
    return new QFormLayout(page);
}

// Hands back the pointer with its own widget type, so a widget can be created, named and assigned
// in one expression.
template<class Widget>
Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox *check(QWidget *parent, const char *name, const QString &caption)
{
    return named(new QCheckBox(caption, parent), name);
}

QLineEdit *edit(QWidget *parent, const char *name)
{
    return named(new QLineEdit(parent), name);
}

// Filling an empty combo box selects its first item. In buildPhpPage this happens before the
// signals are connected, so the selection is not stored in the project.
QComboBox *combo(QWidget *parent, const char *name, const QStringList &items, bool editable)
{
    auto *box = named(new QComboBox(parent), name);
    if (editable)
        Platform::makeEditable(*box);
    box->addItems(items);
    return box;
}

// A caption with a smaller note under or beside it, as the page's labels are laid out.
QString withNote(const QString &caption, const QString &note)
{
    // "Groups per page" with "(for reports)" gives "Groups per page (for reports)". The notes are
    // passed as plain text, outside tr, and so stay untranslated.
    return caption + QStringLiteral(" ") + note;
}

} // namespace

// The root is tested as well as the project because some handlers go on to ask the root for its
// database count. Handlers that touch the project call this first.
bool TMainFormPhpPage::projectOpen() const
{
    const TMainForm &form = mainForm();
    return form.m_root && form.m_project;
}

void TMainFormPhpPage::buildPhpPage()
{
    TMainForm &form = mainForm();
    // ChkBxNoCache serves as the mark that the pages are built; a second pass would double
    // widgets, table entries and connections.
    if (ChkBxNoCache)
        return;
    using P = KTVProject;
    QWidget *general = form.TabASPGeneralOptions;
    ChkBxNoCache = check(general, "ChkBxNoCache", TMainForm::tr("No cache"));
    // The check box goes above whatever the page already holds, in a box layout or else as the
    // first form row.
    if (auto *box = qobject_cast<QBoxLayout *>(general->layout()))
        box->insertWidget(0, ChkBxNoCache);
    else
        formOf(general)->insertRow(0, ChkBxNoCache);

    // Uses a tab widget of this name if the page has one; otherwise it is created and placed last
    // on the page.
    auto *tabs = general->findChild<QTabWidget *>(QStringLiteral("pcGeneralOptions"));
    if (!tabs) {
        tabs = named(new QTabWidget(general), "pcGeneralOptions");
        if (auto *box = qobject_cast<QBoxLayout *>(general->layout()))
            box->addWidget(tabs);
        else
            formOf(general)->addRow(tabs);
    }
    QWidget *upload = addPage(tabs, "TabFileUpload", TMainForm::tr("File Upload"));
    QFormLayout *uploadForm = formOf(upload);
    edMaxFileSize = edit(upload, "edMaxFileSize");
    edAllowedFileType = edit(upload, "edAllowedFileType");
    chkDeleteUploadedFile =
        check(upload, "chkDeleteUploadedFile", TMainForm::tr("Delete file on update/delete"));
    uploadForm->addRow(TMainForm::tr("Max file size (bytes)"), edMaxFileSize);
    uploadForm->addRow(withNote(TMainForm::tr("Allowed file types"), "(e.g. gif,jpg,png)"),
                       edAllowedFileType);
    uploadForm->addRow(chkDeleteUploadedFile);

    QWidget *audit = addPage(tabs, "TabAuditTrail", TMainForm::tr("Audit Trail"));
    QFormLayout *auditForm = formOf(audit);
    edAuditTrailFolder = edit(audit, "edAuditTrailFolder");
    chkLogInOutAuditTrail =
        check(audit, "chkLogInOutAuditTrail", TMainForm::tr("Track login/logout activities"));
    chkAuditTrailToDb = check(audit, "chkAuditTrailToDb", TMainForm::tr("Use database table"));
    // Starts empty: the table names depend on the project, so the list is filled when the page is
    // shown.
    cbAuditTrailTable = combo(audit, "cbAuditTrailTable", {}, false);
    btnCreateAuditTrailTable =
        named(new QPushButton(TMainForm::tr("Create &Table"), audit), "btnCreateAuditTrailTable");
    auditForm->addRow(TMainForm::tr("Log file folder"), edAuditTrailFolder);
    auditForm->addRow(chkLogInOutAuditTrail);
    auto *tableRow = new QHBoxLayout;
    tableRow->addWidget(cbAuditTrailTable, 1);
    // Must come before the next line, which adds btnAuditTrailFields to the row: that button is
    // not created in this function.
    buildAuditTrailCommands(audit);
    tableRow->addWidget(btnAuditTrailFields);
    tableRow->addWidget(btnCreateAuditTrailTable);
    // The check box takes the label's place in the form row, so the table controls it switches
    // stand right beside it.
    auditForm->addRow(chkAuditTrailToDb, tableRow);

    QWidget *validation = addPage(tabs, "TabValidation", TMainForm::tr("Validation"));
    QFormLayout *validationForm = formOf(validation);
    chkClientSideValidate =
        check(validation, "chkClientSideValidate", TMainForm::tr("Client-side (JavaScript)"));
    chkServerSideValidate =
        check(validation, "chkServerSideValidate", TMainForm::tr("Server-side"));
    validationForm->addRow(chkClientSideValidate);
    validationForm->addRow(chkServerSideValidate);

    // ---- Page Options (Global)
    QWidget *list = form.pcOptions->findChild<QWidget *>(QStringLiteral("TabASPListOptions"));
    auto *listLayout = new QHBoxLayout(list);
    auto *left = new QFormLayout;
    auto *right = new QVBoxLayout;
    listLayout->addLayout(left, 1);
    listLayout->addLayout(right, 1);
    edRecPerPageGlobal = named(new QSpinBox(list), "edRecPerPageGlobal");
    // A spin box goes from 0 to 99 by default. Without the wider range a stored 100 would load as
    // 99, and the valueChanged handler would write that 99 into the project.
    edRecPerPageGlobal->setRange(0, 1000000);
    edPageSizesGlobal = edit(list, "edPageSizesGlobal");
    edGroupsPerPage = named(new QSpinBox(list), "edGroupsPerPage");
    edGroupsPerPage->setRange(0, 1000000);
    edGroupPageSizes = edit(list, "edGroupPageSizes");
    cbPagerStyleGlobal = combo(list, "cbPagerStyleGlobal", Settings::pagerStyleItems(), false);
    // Editable, unlike the other lists here, so that a number outside the list can be typed;
    // recordsPerRowValue turns the text into the stored value.
    edRecPerRowGlobal = combo(list, "edRecPerRowGlobal", Settings::recordsPerRowItems(), true);
    cbSortTypeGlobal = combo(list, "cbSortTypeGlobal", Settings::sortTypeItems(), false);
    cbMultiPageType = combo(list, "cbMultiPageType", Settings::multiPageTypeItems(), false);
    left->addRow(TMainForm::tr("Records per page"), edRecPerPageGlobal);
    left->addRow(withNote(TMainForm::tr("Page sizes (records)"),
                          "(comma separated values, e.g. 10,20,50,ALL)"),
                 edPageSizesGlobal);
    left->addRow(withNote(TMainForm::tr("Groups per page"), "(for reports)"), edGroupsPerPage);
    left->addRow(withNote(TMainForm::tr("Page sizes (groups)"),
                          "(for reports, comma separated values, e.g. 1,2,5)"),
                 edGroupPageSizes);
    left->addRow(TMainForm::tr("Paging section style"), cbPagerStyleGlobal);
    left->addRow(withNote(TMainForm::tr("Multi-Column"), "(records per row)"), edRecPerRowGlobal);
    left->addRow(TMainForm::tr("Sort type"), cbSortTypeGlobal);
    left->addRow(TMainForm::tr("Multi-Page type"), cbMultiPageType);

    // Creates the check box, adds it to the layout and enters it in m_boolOptions. The signal is
    // not connected here but in the loop over that table further down, so calls placed after that
    // loop would give a box that loads but does not save.
    const auto addBool = [this](QWidget *parent, QLayout *layout, const char *name,
                                const QString &caption, bool (P::*get)() const,
                                void (P::*set)(bool)) {
        QCheckBox *box = check(parent, name, caption);
        layout->addWidget(box);
        m_boolOptions.append({box, get, set});
        return box;
    };
    // These four boxes stand in form rows on other tabs and exist already, so they are entered in
    // the table by hand. The no-cache, database table and PDF boxes stay out of it, since their
    // handlers do more than pass the value on.
    m_boolOptions.append(
        {chkDeleteUploadedFile, &P::DeleteUploadedFile, &P::SetDeleteUploadedFile});
    m_boolOptions.append(
        {chkLogInOutAuditTrail, &P::AuditTrailLogInOut, &P::SetAuditTrailLogInOut});
    m_boolOptions.append(
        {chkClientSideValidate, &P::ClientSideValidation, &P::SetClientSideValidation});
    m_boolOptions.append(
        {chkServerSideValidate, &P::ServerSideValidation, &P::SetServerSideValidation});
    addBool(list, right, "chkPageLinkAtTopGlobal", TMainForm::tr("Paging section at top"),
            &P::PagingAtTop, &P::SetPagingAtTop);
    addBool(list, right, "chkPageLinkAtBottomGlobal", TMainForm::tr("Paging section at bottom"),
            &P::PagingAtBottom, &P::SetPagingAtBottom);
    addBool(list, right, "chkViewPaging", TMainForm::tr("Paging section in View page"),
            &P::ViewPaging, &P::SetViewPaging);
    addBool(list, right, "chkEditPaging", TMainForm::tr("Paging section in Edit page"),
            &P::EditPaging, &P::SetEditPaging);
    addBool(list, right, "chkMultipleDelGlobal", TMainForm::tr("Multiple delete"),
            &P::MultipleDelete, &P::SetMultipleDelete);
    addBool(list, right, "chkLinkOnLeftGlobal", TMainForm::tr("Links on left side"),
            &P::LinksOnLeft, &P::SetLinksOnLeft);
    addBool(list, right, "chkLinkButton", TMainForm::tr("Use buttons as links"), &P::ButtonsAsLinks,
            &P::SetButtonsAsLinks);
    addBool(list, right, "chkListOptionBtnDropdown", TMainForm::tr("Use button dropdown for links"),
            &P::LinkButtonDropdown, &P::SetLinkButtonDropdown);
    addBool(list, right, "chkPagerBtnDropdown",
            TMainForm::tr("Use button dropdown in paging section"), &P::PagerButtonDropdown,
            &P::SetPagerButtonDropdown);
    right->addStretch();

    auto *exportGroup = named(new QGroupBox(TMainForm::tr("Export"), list), "gbExport");
    auto *exportLayout = new QVBoxLayout(exportGroup);
    cbExportType = combo(exportGroup, "cbExportType", Settings::exportTypeItems(), false);
    auto *typeRow = new QFormLayout;
    typeRow->addRow(TMainForm::tr("Export type"), cbExportType);
    exportLayout->addLayout(typeRow);
    addBool(exportGroup, exportLayout, "chkExportPrintGlobal", TMainForm::tr("Print"),
            &P::ExportPrint, &P::SetExportPrint);
    addBool(exportGroup, exportLayout, "chkExportHTMLGlobal", TMainForm::tr("HTML"), &P::ExportHtml,
            &P::SetExportHtml);
    addBool(exportGroup, exportLayout, "chkExportWordGlobal", TMainForm::tr("Word"), &P::ExportWord,
            &P::SetExportWord);
    addBool(exportGroup, exportLayout, "chkExportExcelGlobal", TMainForm::tr("Excel"),
            &P::ExportExcel, &P::SetExportExcel);
    addBool(exportGroup, exportLayout, "chkExportXmlGlobal", TMainForm::tr("XML"), &P::ExportXml,
            &P::SetExportXml);
    addBool(exportGroup, exportLayout, "chkExportCsvGlobal", TMainForm::tr("CSV"), &P::ExportCsv,
            &P::SetExportCsv);
    addBool(exportGroup, exportLayout, "chkExportEmailGlobal", TMainForm::tr("Email"),
            &P::ExportEmail, &P::SetExportEmail);
    // Kept out of addBool because switching it on also brings up a notice, which
    // chkExportPdfGlobalClick handles.
    chkExportPdfGlobal = check(exportGroup, "chkExportPdfGlobal", TMainForm::tr("PDF"));
    exportLayout->addWidget(chkExportPdfGlobal);
    addBool(exportGroup, exportLayout, "chkExportBtnDropdown", TMainForm::tr("Use button dropdown"),
            &P::ExportButtonDropdown, &P::SetExportButtonDropdown);
    addBool(exportGroup, exportLayout, "chkListExport", TMainForm::tr("Enable in List/Report page"),
            &P::ListExport, &P::SetListExport);
    addBool(exportGroup, exportLayout, "chkViewExport", TMainForm::tr("Enable in View page"),
            &P::ViewExport, &P::SetViewExport);
    left->addRow(exportGroup);

    // ---- Email Settings
    QWidget *email = form.pcOptions->findChild<QWidget *>(QStringLiteral("TabEmailSettings"));
    auto *emailForm = new QFormLayout(email);
    edFromEmail = edit(email, "edFromEmail");
    edToEmail = edit(email, "edToEmail");
    edSMTPServer = edit(email, "edSMTPServer");
    edSMTPServerPort = edit(email, "edSMTPServerPort");
    edSMTPServerUsername = edit(email, "edSMTPServerUsername");
    edSMTPServerPassword = edit(email, "edSMTPServerPassword");
    // Shows dots in place of the characters; text() still returns the real password, which is what
    // the option table stores.
    edSMTPServerPassword->setEchoMode(QLineEdit::Password);
    // "TLS" is added at start-up (arrangePhpSettingsPage).
    cbSMTPSecure = combo(email, "cbSMTPSecure", {QStringLiteral("SSL")}, false);
    emailForm->addRow(TMainForm::tr("Sender (email address)"), edFromEmail);
    emailForm->addRow(TMainForm::tr("Recipient (email address)"), edToEmail);
    emailForm->addRow(withNote(TMainForm::tr("SMTP server"), "(Default = \"localhost\")"),
                      edSMTPServer);
    emailForm->addRow(withNote(TMainForm::tr("SMTP server port"), "(Default = 25)"),
                      edSMTPServerPort);
    emailForm->addRow(TMainForm::tr("SMTP server username"), edSMTPServerUsername);
    emailForm->addRow(TMainForm::tr("SMTP server password"), edSMTPServerPassword);
    emailForm->addRow(TMainForm::tr("Security"), cbSMTPSecure);

    // Assigned in one go, so the edits on both the upload and email pages have to exist by now.
    // The SMTP port is missing on purpose: it is a number that must be checked before it is
    // stored.
    m_textOptions = {{edAllowedFileType, &P::AllowedFileTypes, &P::SetAllowedFileTypes},
                     {edFromEmail, &P::SenderEmail, &P::SetSenderEmail},
                     {edToEmail, &P::RecipientEmail, &P::SetRecipientEmail},
                     {edSMTPServer, &P::SmtpServer, &P::SetSmtpServer},
                     {edSMTPServerUsername, &P::SmtpUserName, &P::SetSmtpUserName},
                     {edSMTPServerPassword, &P::SmtpPassword, &P::SetSmtpPassword}};

    // ---- handlers: every change writes at once, also a change made while the page loads.
    const auto run = [&form](auto body) { return [&form, body] { form.guard(body); }; };
    TMainForm::connect(ChkBxNoCache, &QCheckBox::toggled, &form,
                       run([this] { ChkBxNoCacheClick(); }));
    // One connection for each table entry. The entry is captured by value, so the lambda does not
    // depend on the list's storage, and as_const keeps the loop from detaching the shared list.
    for (const TBoolOption &option : std::as_const(m_boolOptions)) {
        TMainForm::connect(option.box, &QCheckBox::toggled, &form, [this, &form, option](bool on) {
            form.guard([this, option, on] {
                if (projectOpen())
                    (mainForm().m_project.get()->*option.set)(on);
            });
        });
    }
    // As above for text, through textChanged, which reports typed text and text set by TabASPShow
    // alike.
    for (const TTextOption &option : std::as_const(m_textOptions)) {
        TMainForm::connect(option.edit, &QLineEdit::textChanged, &form,
                           [this, &form, option](const QString &text) {
                               form.guard([this, option, text] {
                                   if (projectOpen())
                                       (mainForm().m_project.get()->*option.set)(text);
                               });
                           });
    }
    // textEdited is sent for typing but not for setText. TabASPShow therefore calls this handler
    // itself after filling the box, and does the same for the audit trail folder.
    TMainForm::connect(edMaxFileSize, &QLineEdit::textEdited, &form,
                       run([this] { edMaxFileSizeChange(); }));
    TMainForm::connect(edAuditTrailFolder, &QLineEdit::textEdited, &form,
                       run([this] { edAuditTrailFolderChange(); }));
    // While the user types, the project gets the cleaned path and the box keeps the raw text;
    // leaving the box brings the two together.
    TMainForm::connect(edAuditTrailFolder, &QLineEdit::editingFinished, &form,
                       run([this] { edAuditTrailFolderExit(); }));
    TMainForm::connect(chkAuditTrailToDb, &QCheckBox::toggled, &form,
                       run([this] { chkAuditTrailToDbClick(); }));
    TMainForm::connect(cbAuditTrailTable, &QComboBox::currentTextChanged, &form,
                       [this, &form](const QString &text) {
                           form.guard([this, text] {
                               if (projectOpen())
                                   mainForm().m_project->SetAuditTrailTable(text);
                           });
                       });
    TMainForm::connect(edRecPerPageGlobal, &QSpinBox::valueChanged, &form, [this, &form](int v) {
        form.guard([this, v] {
            if (projectOpen())
                mainForm().m_project->SetRecordsPerPage(v);
        });
    });
    TMainForm::connect(edGroupsPerPage, &QSpinBox::valueChanged, &form, [this, &form](int v) {
        form.guard([this, v] {
            if (projectOpen())
                mainForm().m_project->SetGroupsPerPage(v);
        });
    });
    TMainForm::connect(edPageSizesGlobal, &QLineEdit::textChanged, &form,
                       run([this] { edPageSizesGlobalChange(); }));
    TMainForm::connect(edGroupPageSizes, &QLineEdit::textChanged, &form,
                       run([this] { edGroupPageSizesChange(); }));
    TMainForm::connect(
        cbPagerStyleGlobal, &QComboBox::currentIndexChanged, &form,
        [&form](int index) { form.guard([&form, index] { form.cbPagerStyleChange(index); }); });
    TMainForm::connect(edRecPerRowGlobal, &QComboBox::currentTextChanged, &form,
                       run([this] { edRecPerRowGlobalChange(); }));
    // Index -1 means that no item is selected. It is no sort type, so it is not stored.
    TMainForm::connect(cbSortTypeGlobal, &QComboBox::currentIndexChanged, &form,
                       [this, &form](int index) {
                           form.guard([this, index] {
                               if (projectOpen() && index >= 0)
                                   mainForm().m_project->SetSortType(index);
                           });
                       });
    TMainForm::connect(cbMultiPageType, &QComboBox::currentTextChanged, &form,
                       [&form](const QString &text) {
                           form.guard([&form, text] { form.cbMultiPageTypeChange(text); });
                       });
    TMainForm::connect(cbExportType, &QComboBox::currentIndexChanged, &form,
                       run([this] { cbExportTypeChange(); }));
    TMainForm::connect(chkExportPdfGlobal, &QCheckBox::toggled, &form,
                       run([this] { chkExportPdfGlobalClick(); }));
    TMainForm::connect(edSMTPServerPort, &QLineEdit::textChanged, &form,
                       run([this] { edSMTPServerPortChange(); }));
    // Pairs with markNumberBox: the change handlers only mark the box, and the message follows
    // when the user leaves it.
    for (QLineEdit *box : {edMaxFileSize, edSMTPServerPort})
        TMainForm::connect(box, &QLineEdit::editingFinished, &form,
                           run([box] { leaveNumberBox(box); }));
    TMainForm::connect(cbSMTPSecure, &QComboBox::currentIndexChanged, &form,
                       run([this] { cbSMTPSecureChange(); }));

    // One filter object serves three widgets; the watched pointer and the event type together
    // decide which handler runs. Other combinations, such as a folder edit being shown, fall
    // through without effect.
    auto *events = new TPageEvents(&form, [this, &form](QObject *watched, QEvent::Type type) {
        form.guard([this, watched, type] {
            TMainForm &f = mainForm();
            if (type == QEvent::Show && watched == f.TabASP)
                TabASPShow();
            else if (type == QEvent::MouseMove && watched == f.edUploadPath)
                edUploadPathMouseMove();
            else if (type == QEvent::MouseMove && watched == edAuditTrailFolder)
                edAuditTrailFolderMouseMove();
        });
    });
    form.TabASP->installEventFilter(events);
    TMainForm::connect(form.action(QStringLiteral("dxBarBtnCaptionEditor")), &QAction::triggered,
                       &form, run([this] { dxBarBtnCaptionEditorClick(); }));
    // The upload edit may be missing, hence the null test. Without mouse tracking a widget gets
    // move events only while a button is held down, and the hints would not appear on plain
    // hovering.
    for (QLineEdit *folder : {form.edUploadPath, edAuditTrailFolder}) {
        if (folder) {
            folder->setMouseTracking(true);
            folder->installEventFilter(events);
        }
    }
}

// ---- loading

void TMainFormPhpPage::TabASPShow()
{
    TMainForm &form = mainForm();
    if (!projectOpen())
        return;
    const KTVProjectPtr project = form.m_project;
    // The meaning is turned round: a project that uses the cache shows the "No cache" box
    // unchecked. ChkBxNoCacheClick turns it back when storing.
    ChkBxNoCache->setChecked(!project->UseCache());
    form.LoadLanguageOptions();
    if (form.edUploadPath) {
        form.edUploadPath->setText(project->UploadFolder());
        // Called directly so that it also runs when setText found the same text in the box and
        // sent no signal.
        form.edUploadPathChange();
    }
    // The upload limit belongs to the database and not to the project, so with no database the box
    // is left alone.
    if (form.m_root->DatabaseCount() > 0) {
        QString size = QStringLiteral("2000000");
        try {
            size = QString::number(project->Database()->MaxUploadSize());
        } catch (const std::exception &) {
            // A database that cannot say keeps the usual limit.
        }
        edMaxFileSize->setText(size);
        // setText sends no textEdited, so the check is run by hand. It also clears a mark left by
        // an invalid text from before.
        edMaxFileSizeChange();
    }
    edAllowedFileType->setText(project->AllowedFileTypes());
    chkDeleteUploadedFile->setChecked(project->DeleteUploadedFile());
    edAuditTrailFolder->setText(project->AuditTrailFolder());
    // Needed for the same reason as above: it stores the path in its cleaned form although the
    // user has typed nothing.
    edAuditTrailFolderChange();
    chkLogInOutAuditTrail->setChecked(project->AuditTrailLogInOut());
    // Nothing later in this method selects a table, so the content and selection of the list rest
    // on this call.
    cbAuditTrailTableDropDown();
    chkAuditTrailToDb->setChecked(project->AuditTrailToDb());
    chkClientSideValidate->setChecked(project->ClientSideValidation());
    chkServerSideValidate->setChecked(project->ServerSideValidation());

    edRecPerPageGlobal->setValue(project->RecordsPerPage());
    edPageSizesGlobal->setText(project->PageSizes());
    edGroupsPerPage->setValue(project->GroupsPerPage());
    edGroupPageSizes->setText(project->GroupPageSizes());
    // Pager styles count from 1 and list entries from 0: style 1 selects entry 0, and a stored 0
    // gives -1, which leaves the list without a selection.
    cbPagerStyleGlobal->setCurrentIndex(project->PagerStyle() - 1);
    edRecPerRowGlobal->setCurrentText(QString::number(project->RecordsPerRow()));
    cbSortTypeGlobal->setCurrentIndex(project->SortType());
    // Four of these boxes were already set above. Setting a check box to the state it has sends no
    // toggled signal, so the repetition does nothing.
    for (const TBoolOption &option : std::as_const(m_boolOptions))
        option.box->setChecked((project.get()->*option.get)());
    cbMultiPageType->setCurrentIndex(Settings::multiPageTypeIndex(project->MultiPageType()));
    cbExportType->setCurrentIndex(Settings::exportTypeIndex(project->ExportType()));
    // Checking the box runs chkExportPdfGlobalClick, which would show its notice although the user
    // has changed nothing. The flag holds the notice back, while the value is still stored. The
    // inner block limits the flag to this one call, and the scope guard clears it on every way
    // out.
    m_loadingPdf = true;
    {
        const auto attach = qScopeGuard([this] { m_loadingPdf = false; });
        chkExportPdfGlobal->setChecked(project->ExportPdf());
    }

    // Loads the text options from the same table that saves them, so a new plain text option needs
    // just a table entry and its edit.
    for (const TTextOption &option : std::as_const(m_textOptions))
        option.edit->setText((project.get()->*option.get)());
    // A changed text goes through edSMTPServerPortChange, so a loaded port is checked and marked
    // like a typed one.
    edSMTPServerPort->setText(QString::number(project->SmtpPort()));
    cbSMTPSecure->setCurrentIndex(Settings::smtpSecureIndex(project->SmtpSecure()));
    // Runs once more by hand because toggled is sent only on a change. On a new page with the
    // option off, the box goes from unchecked to unchecked, and the table list and its buttons
    // would wrongly stay enabled.
    chkAuditTrailToDbClick();
}

// ---- handlers

void TMainFormPhpPage::ChkBxNoCacheClick()
{
    if (projectOpen())
        mainForm().m_project->SetUseCache(!ChkBxNoCache->isChecked());
}

void TMainFormPhpPage::edMaxFileSizeChange()
{
    TMainForm &form = mainForm();
    // With no database there is nowhere to store the limit, so the text is neither checked nor
    // marked.
    if (!projectOpen() || form.m_root->DatabaseCount() == 0)
        return;
    // An empty optional means that the text is no valid size. The box is then marked and the
    // database keeps its last valid limit; a valid size clears the mark and is stored.
    const std::optional<int> size = Settings::maxFileSizeValue(edMaxFileSize->text());
    markNumberBox(edMaxFileSize,
                  size ? std::nullopt : std::optional<QString>(Settings::maxFileSizeError()));
    if (size)
        form.m_project->Database()->SetMaxUploadSize(*size);
}

void TMainFormPhpPage::edAuditTrailFolderChange()
{
    // The text is trimmed and cleaned with "/" as the separator for the project alone. Rewriting
    // the box at each keystroke would move the cursor while the user types.
    if (projectOpen())
        mainForm().m_project->SetAuditTrailFolder(
            TMainForm::CleanPath(edAuditTrailFolder->text().trimmed(), QStringLiteral("/")));
}

// Shows the path as it was stored. This cannot set off edAuditTrailFolderChange again, because
// setText sends no textEdited.
void TMainFormPhpPage::edAuditTrailFolderExit()
{
    if (projectOpen())
        edAuditTrailFolder->setText(mainForm().m_project->AuditTrailFolder());
}

void TMainFormPhpPage::chkAuditTrailToDbClick()
{
    // The controls follow the check box even without a project; only the storing needs one.
    const bool on = chkAuditTrailToDb->isChecked();
    cbAuditTrailTable->setEnabled(on);
    btnAuditTrailFields->setEnabled(on);
    btnCreateAuditTrailTable->setEnabled(on);
    if (projectOpen())
        mainForm().m_project->SetAuditTrailToDb(on);
}

void TMainFormPhpPage::edPageSizesGlobalChange()
{
    // The project gets the converted list while the box keeps the text as typed, so the two may
    // differ during editing. The group sizes below use the same conversion.
    if (projectOpen())
        mainForm().m_project->SetPageSizes(Settings::pageSizesValue(edPageSizesGlobal->text()));
}

void TMainFormPhpPage::edGroupPageSizesChange()
{
    if (projectOpen())
        mainForm().m_project->SetGroupPageSizes(Settings::pageSizesValue(edGroupPageSizes->text()));
}

void TMainFormPhpPage::edRecPerRowGlobalChange()
{
    // Works on the text and not on the index, since the box is editable and the typed number may
    // be in no list entry.
    if (projectOpen())
        mainForm().m_project->SetRecordsPerRow(
            Settings::recordsPerRowValue(edRecPerRowGlobal->currentText()));
}

void TMainFormPhpPage::cbExportTypeChange()
{
    if (!projectOpen())
        return;
    const int index = cbExportType->currentIndex();
    // The stored value is derived from the list position, and loading goes the other way through
    // exportTypeIndex, so the order of the items and both functions have to agree.
    mainForm().m_project->SetExportType(Settings::exportTypeValue(index));
    if (index == Settings::selectedRecordsIndex())
        mainForm().ShowAgainMessage(Settings::selectedRecordsMessageId(), mtWarning,
                                    Settings::selectedRecordsNotice());
}

void TMainFormPhpPage::chkExportPdfGlobalClick()
{
    if (!projectOpen())
        return;
    const bool on = chkExportPdfGlobal->isChecked();
    // Shown when the box is switched on outside loading, not when it is switched off. No answer is
    // read from the notice, so the setting is stored below in either case.
    if (on && !m_loadingPdf)
        mainForm().ShowAgainMessage(Settings::pdfMessageId(), mtWarning, Settings::pdfNotice());
    mainForm().m_project->SetExportPdf(on);
}

void TMainFormPhpPage::edSMTPServerPortChange()
{
    if (!projectOpen())
        return;
    // Handled like the upload size: text that is no valid port marks the box and leaves the stored
    // port alone, so passing through an invalid text while typing loses nothing.
    const std::optional<qint64> port = Settings::smtpPortValue(edSMTPServerPort->text());
    markNumberBox(edSMTPServerPort,
                  port ? std::nullopt : std::optional<QString>(Settings::smtpPortError()));
    if (port)
        mainForm().m_project->SetSmtpPort(*port);
}

void TMainFormPhpPage::cbSMTPSecureChange()
{
    if (projectOpen())
        mainForm().m_project->SetSmtpSecure(
            cbSMTPSecure->currentIndex() < 0
                ? QString()
                : Settings::smtpSecureValue(cbSMTPSecure->currentText()));
}

// Reached only through the event filter, which is installed on this edit just when it exists, so
// the pointer needs no test here.
void TMainFormPhpPage::edUploadPathMouseMove()
{
    mainForm().ShowHoverHint(mainForm().edUploadPath, Settings::uploadFolderHint());
}

// Runs for each mouse move over the edit, not once on entering it, so it should stay cheap.
void TMainFormPhpPage::edAuditTrailFolderMouseMove()
{
    mainForm().ShowHoverHint(edAuditTrailFolder, Settings::auditTrailFolderHint());
}
