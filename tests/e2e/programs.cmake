# The end-to-end test programs in C++: the program's own road from a connected project to
# the served pages, with the functions and the browser tooling of CMakeLists.txt.

# The shared end-to-end steps and the database servers' environment, compiled once for every
# end-to-end program.
add_library(varnisto_e2e_steps OBJECT
    ${CMAKE_CURRENT_SOURCE_DIR}/E2eGeneration.cpp ${CMAKE_CURRENT_SOURCE_DIR}/E2eGeneration.h
    ${CMAKE_CURRENT_SOURCE_DIR}/SharedStyleCache.cpp ${CMAKE_CURRENT_SOURCE_DIR}/SharedStyleCache.h
    ${CMAKE_CURRENT_SOURCE_DIR}/E2eProjectTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/E2eProjectTest.h
    ${PROJECT_SOURCE_DIR}/tests/database/ServerEnvironment.cpp
    ${PROJECT_SOURCE_DIR}/tests/database/ServerEnvironment.h)
target_link_libraries(varnisto_e2e_steps PRIVATE varnisto_test_main varnisto_mainform
    varnisto_model Qt6::Network)
target_compile_definitions(varnisto_e2e_steps PRIVATE VARNISTO_BASE_FOLDER="${PROJECT_BINARY_DIR}")

# The program of an end-to-end test: the shared end-to-end steps, the template built first.
function(_varnisto_add_e2e_program name sources definitions)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE varnisto_e2e_steps varnisto_test_main
        varnisto_mainform varnisto_model Qt6::Network)
    target_compile_definitions(${name} PRIVATE VARNISTO_BASE_FOLDER="${PROJECT_BINARY_DIR}"
        ${definitions})
    add_dependencies(${name} varnisto_template)
endfunction()

# Each case of an end-to-end program runs on databases of its own; FILTER leaves some out.
function(_varnisto_discover_e2e_cases name filter)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${VARNISTO_OWN_DATABASES})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
        TEST_FILTER "${filter}"
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# varnisto_add_e2e_test(<name> SOURCES <files...> [DEFINITIONS <definitions...>]): a test of the
# program's own road from a connected project to the served pages, with the shared end-to-end
# steps and the database servers' environment; the template is built first. Its program may
# stand in another folder of tests/, one level below it as this folder is (the shared steps
# name the build folder relative to their programs).
function(varnisto_add_e2e_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEFINITIONS" ${ARGN})
    _varnisto_add_e2e_program(${name} "${ARG_SOURCES}" "${ARG_DEFINITIONS}")
    _varnisto_discover_e2e_cases(${name} "*")
endfunction()

# varnisto_add_e2e_program(<name> SOURCES <files...> [DEFINITIONS <definitions...>]): like
# varnisto_add_e2e_test, but its browser cases (<...>Browser.*) are left to the browser
# registration: without the browser tooling they would only skip.
function(varnisto_add_e2e_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEFINITIONS" ${ARGN})
    _varnisto_add_e2e_program(${name} "${ARG_SOURCES}" "${ARG_DEFINITIONS}")
    _varnisto_discover_e2e_cases(${name} "-*Browser.*")
endfunction()

# varnisto_add_e2e_site_test(<name> SOURCES <files...> [DEFINITIONS <definitions...>]
#     DATABASES <database...>): an end-to-end program whose cases share one generated site per
# database. Its setup case <name>Site.Generate/<database> generates the site once per test run
# before the database's other cases (the fixture <name>.<database>); on a server its cleanup case
# <name>SiteCleanup drops the site's database after them. The cases run on that database, not on
# databases of their own; the browser cases (<...>Browser) are left to the browser registration.
function(varnisto_add_e2e_site_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEFINITIONS;DATABASES" ${ARGN})
    _varnisto_add_e2e_program(${name} "${ARG_SOURCES}" "${ARG_DEFINITIONS}")
    foreach(database ${ARG_DATABASES})
        set(fixture ${name}.${database})
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            TEST_FILTER "*Site.Generate/${database}"
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" FIXTURES_SETUP ${fixture}
                TIMEOUT 150)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            TEST_FILTER "*/${database}-*Site.*:*SiteCleanup.*:*Browser.*"
            PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" FIXTURES_REQUIRED ${fixture}
                TIMEOUT 90)
        if(NOT database STREQUAL "SQLite")
            gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                TEST_FILTER "*SiteCleanup.*/${database}"
                PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" FIXTURES_CLEANUP ${fixture}
                    TIMEOUT 60)
        endif()
    endforeach()
endfunction()

# A browser case of such a program: on the SQLite site, after its setup case.
function(varnisto_add_e2e_site_browser_case name test filter)
    varnisto_add_e2e_browser_case(${name} ${test} ${filter})
    if(TEST ${name})
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${test}.SQLite TIMEOUT 180)
    endif()
endfunction()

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
varnisto_add_e2e_site_test(MenuE2E SOURCES MenuE2E.cpp
    DEFINITIONS VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}"
    DATABASES SQLite PostgreSQL MariaDB)
varnisto_add_e2e_site_browser_case(e2e.MenuBrowser MenuE2E Databases/MenuBrowser.*/SQLite)

# The project's code from the events editor to the served pages (and, with chromium, the
# client script run in it).
varnisto_add_e2e_site_test(EventsE2E SOURCES EventsE2E.cpp
    DEFINITIONS VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}"
    DATABASES SQLite PostgreSQL)
varnisto_add_e2e_site_browser_case(e2e.EventsBrowser EventsE2E Databases/EventsBrowser.*/SQLite)

# ---- database views: made, altered and converted in the program, generated and served
varnisto_add_e2e_test(ViewsE2E SOURCES ViewsE2E.cpp)

# ---- linked tables: the demo with a second database's orders as orders2
varnisto_add_e2e_test(LinkedTablesE2E SOURCES LinkedTablesE2E.cpp
    DEFINITIONS VARNISTO_DEMO_FOLDER="${PROJECT_SOURCE_DIR}/base/demo")

# ---- custom views, custom fields and custom files, generated and served (and, with chromium,
# ---- the custom view's list and the custom file's page opened in it)
varnisto_add_e2e_site_test(CustomObjectsE2E SOURCES CustomObjectsE2E.cpp
    DEFINITIONS VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}"
    DATABASES SQLite PostgreSQL MariaDB)
varnisto_add_e2e_site_browser_case(e2e.CustomObjectsBrowser CustomObjectsE2E
    Databases/CustomObjectsBrowser.*/SQLite)

# ---- security: the logins and every level's rights, generated and served
varnisto_add_e2e_program(SecurityE2E SOURCES SecurityE2E.cpp
        ${PROJECT_SOURCE_DIR}/tests/database/ScriptServer.cpp
        ${PROJECT_SOURCE_DIR}/tests/database/ScriptServer.h
    DEFINITIONS VARNISTO_SMTP_SINK="${PROJECT_SOURCE_DIR}/tests/settings/mail/smtp_sink.py"
        VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}"
        VARNISTO_SERVER_FOLDER="${PROJECT_SOURCE_DIR}/base/server")
varnisto_add_e2e_browser_case(e2e.SecurityBrowser SecurityE2E
    Databases/SecurityBrowser.LoginPagesInTheBrowser/SQLite)
varnisto_add_e2e_browser_case(e2e.SecurityConfirmBrowser SecurityE2E
    Databases/SecurityBrowser.RegistrationIsConfirmedInTheBrowser/SQLite)
varnisto_add_e2e_browser_case(e2e.SecurityMenuBrowser SecurityE2E
    Databases/SecurityBrowser.MenuOfALevelInTheBrowser/SQLite)

# ---- summary reports: added through the model, generated and served (and, with chromium, both
# ---- layouts opened in it)
varnisto_add_e2e_site_test(SummaryReportE2E SOURCES SummaryReportE2E.cpp
    DEFINITIONS VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}"
    DATABASES SQLite PostgreSQL MariaDB)
varnisto_add_e2e_site_browser_case(e2e.SummaryReportBrowser SummaryReportE2E
    Databases/SummaryReportBrowser.*/SQLite)

# ---- crosstab and dashboard reports with drill-down: set up through the model, generated and
# ---- served (and, with chromium, the year choice and the dashboard boxes checked in it)
varnisto_add_e2e_site_test(CrosstabReportE2E SOURCES CrosstabReportE2E.cpp
    DEFINITIONS VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}"
    DATABASES SQLite PostgreSQL MariaDB)
varnisto_add_e2e_site_browser_case(e2e.CrosstabReportBrowser CrosstabReportE2E
    Databases/CrosstabReportBrowser.*/SQLite)

# ---- charts: the generator's chart module alone; then set through the model, generated and
# ---- served (and, with chromium, drawn in it)
varnisto_add_e2e_script(e2e.ChartGenerator ChartGeneratorE2E.js)
varnisto_add_e2e_site_test(ChartE2E SOURCES ChartE2E.cpp
    DEFINITIONS VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}"
    DATABASES SQLite PostgreSQL MariaDB)
varnisto_add_e2e_site_browser_case(e2e.ChartBrowser.Charts ChartE2E
    Databases/ChartBrowser.ChartPagesDrawTheirCharts/SQLite)
varnisto_add_e2e_site_browser_case(e2e.ChartBrowser.Pages ChartE2E
    Databases/ChartBrowser.CodeDrillDownSortReportAndDashboard/SQLite)

# ---- the chart extension's settings as Chart.js options, generated and served on SQLite (and,
# ---- with chromium, read back from the drawn charts)
varnisto_add_e2e_site_test(ChartOptionsE2E SOURCES ChartOptionsE2E.cpp
    DEFINITIONS VARNISTO_E2E_FOLDER="${CMAKE_CURRENT_SOURCE_DIR}" DATABASES SQLite)
varnisto_add_e2e_site_browser_case(e2e.ChartOptionsBrowser ChartOptionsE2E
    Databases/ChartOptionsBrowser.*/SQLite)
# ---- the generator's chart options writer on the template's mapping table
varnisto_add_e2e_script(e2e.ChartOptionsWriter ChartOptionsWriterE2E.js)

# ---- the attack suite: the secured demo on the three databases, every endpoint per level,
# ---- uploads, the user table's passwords, demoted users, the login throttle, CSV cells and
# ---- the connection scripts' key, quoting and timeout
varnisto_add_e2e_test(SecuritySuiteE2E SOURCES SecuritySuiteE2E.cpp
        SecuritySuiteFixture.cpp SecuritySuiteFixture.h
    DEFINITIONS VARNISTO_SERVER_FOLDER="${PROJECT_SOURCE_DIR}/base/server")
