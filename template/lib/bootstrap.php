<?php
// The runtime of a generated application. A thin page requires this file and calls
// \Varnisto\run($kind, $object, $pageOptions); everything else is loaded on demand.
//
// Modules (one class per file, namespace Varnisto, loaded by the autoloader below):
//   App.php          config.php, meta/app.php and meta/<object>.php of the running page
//   Db.php           the PDO connection: exceptions, real prepares, one transaction per write
//   Dialect.php      quoting, paging, case-folding search and booleans; Dialects/*.php per database
//   Table.php        the object's SQL: list, count and aggregates, find by key, insert, update, delete
//   Request.php      the typed request reader (missing, array-valued and oversized parameters)
//   Session.php      the session, its form token and flash messages; opened only when needed
//   Headers.php      the security headers every page sends
//   Html.php, SafeHtml.php, View.php   escaping helpers and the view renderer (lib/views/*.php)
//   Form.php         reads a posted form by the write rules and writes its controls
//   Display.php      a database value as the pages show it (booleans, dates)
//   Choices.php      SELECT, RADIO and CHECKBOX over the project's fixed values
//   Upload.php       file inputs: the stored name, the refused types, the IMAGE view
//   PictureFit.php   a GIF, JPEG or PNG fitted into a box with GD (uploads, the fitted IMAGE view)
//   Language.php     the active language, its phrases and the top bar's language choice
//   Locale.php       numbers, amounts and dates as the active language shows and reads them
//   Phrases.php      the fixed texts in English, by phrase id
//   SiteOptions.php  the captions of the active language, site title and footer, no-cache headers
//   Charset.php      the pages in the project's charset, posted input back to UTF-8
//   PageOutput.php   a page's output held in pieces until it has run, then sent
//   StoredFiles.php  the upload size limit; files removed after an edit replaced them or a delete
//   EmailExport.php  a list's records mailed to one typed address
//   Mailer.php       our own small SMTP client (MailError.php)
//   Security.php     logins and rights of a secured application (Pages/LoginPage.php)
//   HttpError.php    a fixed sentence with its HTTP status
//   Events.php       the project's server events, client scripts and templates (EventCancelled.php)
//   Pages/Page.php   what every page kind shares; Pages/FormPage.php what add and edit share
//   Pages/*Page.php  the page kinds: List, View, Add (and copy), Edit, Delete, Index; ErrorPage
//   views/*.php      layout, messages, list, record, view, form, delete, index, error, bare_error
//   js/varnisto.js   every script of the pages (copied to the output's js/)
//
// A file under lib/ that declares a class starts with its namespace line and then the 404 guard
// (PHP allows nothing before a namespace); the views and the generated files start with the guard.
//
// What each page kind reads:
//   list   app, object (fields: list, sortable, quickSearch, aggregate; key, defaultSort, pages,
//          copy, basicSearch), GET page/sort/dir/q; the session only for the delete form's token
//   view   app, object (fields: view; key, pages), GET k_<param>
//   add    app, object (fields: add, editTag, readOnly, nullable, hasDefault, autoIncrement,
//          hasDefaultValue; add, copy, defaultsFile), GET copy/k_<param>, POST token/x_<param>
//   edit   app, object (fields: edit, editTag, readOnly, nullable), GET/POST k_<param>,
//          POST token/x_<param>
//   delete app, object (fields: view or list; key, pages), GET/POST k_<param>, POST token
//   index  app (name, startPage, menu)
declare(strict_types=1);

namespace Varnisto;

// Requested directly, the runtime answers as if it were not there.
if (\realpath((string)($_SERVER['SCRIPT_FILENAME'] ?? '')) === __FILE__) {
    \http_response_code(404);
    exit;
}

\define('VARNISTO_RUNTIME', true);

\spl_autoload_register(static function (string $class): void {
    // Every module of lib/ by its class: loaded without a look at the disk, which would cost a
    // system call for each module a page uses. The generator reads this table to check that a
    // template package holds the runtime's files; tests/runtime's ModuleListTest keeps it equal
    // to the files.
    static $core = [
        'Varnisto\\AccountLinks' => 'AccountLinks', 'Varnisto\\AdvancedSearch' => 'AdvancedSearch',
        'Varnisto\\App' => 'App', 'Varnisto\\Audit' => 'Audit', 'Varnisto\\Bytes' => 'Bytes',
        'Varnisto\\Captcha' => 'Captcha', 'Varnisto\\Charset' => 'Charset', 'Varnisto\\Chart' => 'Chart',
        'Varnisto\\ChartOptions' => 'ChartOptions', 'Varnisto\\ChartRenderer' => 'ChartRenderer',
        'Varnisto\\Choices' => 'Choices', 'Varnisto\\Concurrency' => 'Concurrency',
        'Varnisto\\ConfirmStep' => 'ConfirmStep', 'Varnisto\\Connections' => 'Connections',
        'Varnisto\\CrosstabReport' => 'CrosstabReport', 'Varnisto\\CustomSql' => 'CustomSql',
        'Varnisto\\CustomTag' => 'CustomTag', 'Varnisto\\DashboardLayout' => 'DashboardLayout',
        'Varnisto\\Db' => 'Db', 'Varnisto\\Deletion' => 'Deletion', 'Varnisto\\Dialect' => 'Dialect',
        'Varnisto\\Dialects\\MySQL' => 'Dialects/MySQL',
        'Varnisto\\Dialects\\PostgreSQL' => 'Dialects/PostgreSQL',
        'Varnisto\\Dialects\\SQLite' => 'Dialects/SQLite',
        'Varnisto\\Dialects\\SqlServer' => 'Dialects/SqlServer', 'Varnisto\\Display' => 'Display',
        'Varnisto\\DrilldownFilter' => 'DrilldownFilter', 'Varnisto\\DrilldownLinks' => 'DrilldownLinks',
        'Varnisto\\EmailExport' => 'EmailExport', 'Varnisto\\EventCancelled' => 'EventCancelled',
        'Varnisto\\Events' => 'Events', 'Varnisto\\Export' => 'Export', 'Varnisto\\Form' => 'Form',
        'Varnisto\\Format' => 'Format', 'Varnisto\\GlobalAssets' => 'GlobalAssets',
        'Varnisto\\Headers' => 'Headers', 'Varnisto\\Html' => 'Html', 'Varnisto\\HttpError' => 'HttpError',
        'Varnisto\\Import' => 'Import', 'Varnisto\\ImportFailed' => 'ImportFailed',
        'Varnisto\\InlineRows' => 'InlineRows', 'Varnisto\\Language' => 'Language',
        'Varnisto\\Locale' => 'Locale', 'Varnisto\\LoginSessions' => 'LoginSessions',
        'Varnisto\\LoginThrottle' => 'LoginThrottle', 'Varnisto\\Lookup' => 'Lookup',
        'Varnisto\\Lookup\\Endpoint' => 'Lookup/Endpoint', 'Varnisto\\Lookup\\Pages' => 'Lookup/Pages',
        'Varnisto\\Lookup\\Search' => 'Lookup/Search', 'Varnisto\\MailError' => 'MailError',
        'Varnisto\\Mailer' => 'Mailer', 'Varnisto\\MasterDetail' => 'MasterDetail',
        'Varnisto\\MasterDetailGrid' => 'MasterDetailGrid', 'Varnisto\\Menu' => 'Menu',
        'Varnisto\\Notifications' => 'Notifications', 'Varnisto\\Pages\\AccountPage' => 'Pages/AccountPage',
        'Varnisto\\Pages\\ActivatePage' => 'Pages/ActivatePage',
        'Varnisto\\Pages\\AddPage' => 'Pages/AddPage',
        'Varnisto\\Pages\\ChangePasswordPage' => 'Pages/ChangePasswordPage',
        'Varnisto\\Pages\\ChartPage' => 'Pages/ChartPage',
        'Varnisto\\Pages\\CrosstabPage' => 'Pages/CrosstabPage',
        'Varnisto\\Pages\\CustomPage' => 'Pages/CustomPage',
        'Varnisto\\Pages\\DashboardPage' => 'Pages/DashboardPage',
        'Varnisto\\Pages\\DeletePage' => 'Pages/DeletePage', 'Varnisto\\Pages\\EditPage' => 'Pages/EditPage',
        'Varnisto\\Pages\\ErrorPage' => 'Pages/ErrorPage', 'Varnisto\\Pages\\FilePage' => 'Pages/FilePage',
        'Varnisto\\Pages\\FormPage' => 'Pages/FormPage', 'Varnisto\\Pages\\GridPage' => 'Pages/GridPage',
        'Varnisto\\Pages\\ImportPage' => 'Pages/ImportPage',
        'Varnisto\\Pages\\IndexPage' => 'Pages/IndexPage', 'Varnisto\\Pages\\ListPage' => 'Pages/ListPage',
        'Varnisto\\Pages\\LoginPage' => 'Pages/LoginPage', 'Varnisto\\Pages\\Page' => 'Pages/Page',
        'Varnisto\\Pages\\PermissionsPage' => 'Pages/PermissionsPage',
        'Varnisto\\Pages\\RecoverPage' => 'Pages/RecoverPage',
        'Varnisto\\Pages\\RegisterPage' => 'Pages/RegisterPage',
        'Varnisto\\Pages\\SearchPage' => 'Pages/SearchPage',
        'Varnisto\\Pages\\SummaryReportPage' => 'Pages/SummaryReportPage',
        'Varnisto\\Pages\\UpdatePage' => 'Pages/UpdatePage', 'Varnisto\\Pages\\ViewPage' => 'Pages/ViewPage',
        'Varnisto\\PageOutput' => 'PageOutput', 'Varnisto\\Paging' => 'Paging',
        'Varnisto\\PasswordStrength' => 'PasswordStrength',
        'Varnisto\\Phrases' => 'Phrases', 'Varnisto\\PictureFit' => 'PictureFit',
        'Varnisto\\RegistrationDraft' => 'RegistrationDraft', 'Varnisto\\RememberMe' => 'RememberMe',
        'Varnisto\\Request' => 'Request', 'Varnisto\\ReturnPage' => 'ReturnPage',
        'Varnisto\\SafeHtml' => 'SafeHtml', 'Varnisto\\Search' => 'Search',
        'Varnisto\\Security' => 'Security', 'Varnisto\\Session' => 'Session',
        'Varnisto\\SiteOptions' => 'SiteOptions', 'Varnisto\\StoredFiles' => 'StoredFiles',
        'Varnisto\\Submission' => 'Submission', 'Varnisto\\SummaryGroups' => 'SummaryGroups',
        'Varnisto\\SummaryLookups' => 'SummaryLookups', 'Varnisto\\SummaryReport' => 'SummaryReport',
        'Varnisto\\SummarySearch' => 'SummarySearch', 'Varnisto\\SummaryTotals' => 'SummaryTotals',
        'Varnisto\\Table' => 'Table', 'Varnisto\\UpdateConflict' => 'UpdateConflict',
        'Varnisto\\Upload' => 'Upload', 'Varnisto\\UserListActions' => 'UserListActions',
        'Varnisto\\UserTable' => 'UserTable', 'Varnisto\\Validation' => 'Validation',
        'Varnisto\\View' => 'View', 'Varnisto\\WholeText' => 'WholeText',
    ];
    if (isset($core[$class])) {
        require __DIR__ . '/' . $core[$class] . '.php';
        return;
    }
    // A name the table does not know (none of the runtime's own) is looked for on the disk.
    if (\strncmp($class, 'Varnisto\\', 9) !== 0) {
        return;
    }
    $relative = \str_replace('\\', '/', \substr($class, 9));
    if (!\preg_match('~^[A-Za-z0-9_]+(/[A-Za-z0-9_]+)*$~', $relative)) {
        return;
    }
    $file = __DIR__ . '/' . $relative . '.php';
    if (\is_file($file)) {
        require $file;
    }
});

/**
 * Runs one page of the application: loads its descriptions, sends the security headers and
 * answers the request. Every failure ends in the error page; none reaches the client raw.
 */
function run(string $kind, string $object, array $pageOptions = []): void
{
    Headers::send(Request::fromGlobals()->isHttps());
    $app = null;
    $output = PageOutput::start();
    try {
        $app = App::load(\dirname(__DIR__), $kind, $object, $pageOptions);
        SiteOptions::begin($app);
        $request = Request::fromGlobals();
        // Only a multi-language application reads the session's choice.
        $chosen = !empty($app->app['multiLanguage']) ? Session::of($request)->language() : null;
        Language::setCurrent(Language::load($app->root, $app->app, $chosen));
        SiteOptions::localize($app, Language::current()->id());
        SiteOptions::sendCacheHeaders($app->app);
        if (Language::handleChoice($app, $request)) {
            $output->send();
            return;
        }
        // A secured application answers its login pages and refuses pages without the right.
        if (Security::handle($app, $request)) {
            $output->send();
            return;
        }
        $events = Events::of($app);
        $events->page('Page_Loading');
        Pages\Page::create($app, $request)->handle();
        $events->page('Page_Unloaded');
        if (\getenv('VARNISTO_BENCH_COUNT') === '1') {
            // Only where the server was started for the list page's benchmark.
            \header('X-Varnisto-Statements: ' . Db::$statements);
        }
        $output->send();
    } catch (\Throwable $error) {
        $output->discard();
        $output = PageOutput::start();
        Pages\ErrorPage::fromThrowable($app, $error)->handle();
        $output->send();
    }
}
