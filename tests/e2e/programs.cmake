# The end-to-end test programs in C++: the program's own road from a connected project to
# the served pages, with the functions and the browser tooling of CMakeLists.txt.

# A server project connected through the HTTP tunnel, generated and synchronised.
varnisto_add_e2e_test(TunnelGenerationE2E
    SOURCES
        TunnelGenerationE2E.cpp
        ${PROJECT_SOURCE_DIR}/tests/database/ScriptServer.cpp
        ${PROJECT_SOURCE_DIR}/tests/database/ScriptServer.h
    DEFINITIONS VARNISTO_SERVER_FOLDER="${PROJECT_SOURCE_DIR}/base/server")

# The same road on the database servers, from the connected project to the served pages.
varnisto_add_e2e_test(ServerGenerationE2E SOURCES ServerGenerationE2E.cpp)

# The menu from the menu editor to the served pages (and, with chromium, opened in it).
varnisto_add_e2e_test(MenuE2E SOURCES MenuE2E.cpp
    DEFINITIONS VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}")
varnisto_add_e2e_browser_case(e2e.MenuBrowser MenuE2E
    Databases/MenuE2E.EveryPageShowsTheEditedMenu/SQLite)

# The project's code from the events editor to the served pages (and, with chromium, the
# client script run in it).
varnisto_add_e2e_test(EventsE2E SOURCES EventsE2E.cpp
    DEFINITIONS VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}")
varnisto_add_e2e_browser_case(e2e.EventsBrowser EventsE2E
    Databases/EventsE2E.EditorCodeRunsInTheGeneratedApplication/SQLite)

# ---- database views: made, altered and converted in the program, generated and served
varnisto_add_e2e_test(ViewsE2E SOURCES ViewsE2E.cpp)

# ---- linked tables: the demo with a second database's orders as orders2
varnisto_add_e2e_test(LinkedTablesE2E SOURCES LinkedTablesE2E.cpp
    DEFINITIONS VARNISTO_DEMO_FOLDER="${PROJECT_SOURCE_DIR}/base/demo")

# ---- custom views, custom fields and custom files, generated and served (and, with chromium,
# ---- the custom view's list and the custom file's page opened in it)
varnisto_add_e2e_test(CustomObjectsE2E SOURCES CustomObjectsE2E.cpp
    DEFINITIONS VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}")
varnisto_add_e2e_browser_case(e2e.CustomObjectsBrowser CustomObjectsE2E
    Databases/CustomObjectsE2E.CustomViewsFieldsAndFilesAreServed/SQLite)

# ---- security: the logins and every level's rights, generated and served
varnisto_add_e2e_test(SecurityE2E SOURCES SecurityE2E.cpp
        ${PROJECT_SOURCE_DIR}/tests/database/ScriptServer.cpp
        ${PROJECT_SOURCE_DIR}/tests/database/ScriptServer.h
    DEFINITIONS VARNISTO_SMTP_SINK="${PROJECT_SOURCE_DIR}/tests/settings/mail/smtp_sink.py"
        VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}"
        VARNISTO_SERVER_FOLDER="${PROJECT_SOURCE_DIR}/base/server")
varnisto_add_e2e_browser_case(e2e.SecurityBrowser SecurityE2E
    Databases/SecurityE2E.LoginPagesInTheBrowser/SQLite)
varnisto_add_e2e_browser_case(e2e.SecurityConfirmBrowser SecurityE2E
    Databases/SecurityE2E.RegistrationIsConfirmedBeforeItIsWritten/SQLite)
varnisto_add_e2e_browser_case(e2e.SecurityMenuBrowser SecurityE2E
    Databases/SecurityE2E.MenuShowsWhatEachLevelMayList/SQLite)

# ---- summary reports: added through the model, generated and served (and, with chromium, both
# ---- layouts opened in it)
varnisto_add_e2e_test(SummaryReportE2E SOURCES SummaryReportE2E.cpp
    DEFINITIONS VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}")
varnisto_add_e2e_browser_case(e2e.SummaryReportBrowser SummaryReportE2E
    Databases/SummaryReportE2E.GroupsAndSummariesEqualTheDatabasesOwn/SQLite)

# ---- crosstab and dashboard reports with drill-down: set up through the model, generated and
# ---- served (and, with chromium, the year choice and the dashboard boxes checked in it)
varnisto_add_e2e_test(CrosstabReportE2E SOURCES CrosstabReportE2E.cpp
    DEFINITIONS VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}")
varnisto_add_e2e_browser_case(e2e.CrosstabReportBrowser CrosstabReportE2E
    Databases/CrosstabReportE2E.CellsSumsYearsLinksAndDashboards/SQLite)

# ---- charts: the generator's chart module alone; then set through the model, generated and
# ---- served (and, with chromium, drawn in it)
varnisto_add_e2e_script(e2e.ChartGenerator ChartGeneratorE2E.js)
varnisto_add_e2e_test(ChartE2E SOURCES ChartE2E.cpp
    DEFINITIONS VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}")
varnisto_add_e2e_browser_case(e2e.ChartBrowser ChartE2E
    Databases/ChartE2E.PagesEmbedTheDatabasesOwnGroups/SQLite)

# ---- the chart extension's settings as Chart.js options, generated and served on SQLite (and,
# ---- with chromium, read back from the drawn charts)
varnisto_add_e2e_test(ChartOptionsE2E SOURCES ChartOptionsE2E.cpp
    DEFINITIONS VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}")
varnisto_add_e2e_browser_case(e2e.ChartOptionsBrowser ChartOptionsE2E
    Databases/ChartOptionsE2E.SettingsBecomeChartJsOptions/SQLite)
# ---- the generator's chart options writer on the template's mapping table
varnisto_add_e2e_script(e2e.ChartOptionsWriter ChartOptionsWriterE2E.js)

# ---- the attack suite: the secured demo on the three databases, every endpoint per level,
# ---- uploads, the user table's passwords, demoted users, the login throttle, CSV cells and
# ---- the connection scripts' key, quoting and timeout
varnisto_add_e2e_test(SecuritySuiteE2E SOURCES SecuritySuiteE2E.cpp
        SecuritySuiteFixture.cpp SecuritySuiteFixture.h
    DEFINITIONS VARNISTO_SERVER_FOLDER="${PROJECT_SOURCE_DIR}/base/server")
