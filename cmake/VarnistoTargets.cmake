# One helper per kind of target, so that a folder's CMakeLists.txt is a name, its
# dependencies and its sources.

set_property(GLOBAL PROPERTY VARNISTO_WIDGET_FREE_TARGETS "")

# Runs a test command on databases of its own on the shared servers (tests on the servers).
set(VARNISTO_OWN_DATABASES ${PROJECT_SOURCE_DIR}/tests/main/own-databases.sh)
set_property(GLOBAL PROPERTY VARNISTO_LIBRARY_TARGETS "")

# varnisto_add_library(<name> [WIDGET_FREE] DEPENDS <targets...> SOURCES <files...>)
# A WIDGET_FREE library may link Qt Core, Gui, Sql, Xml and Network but never Widgets;
# configuring fails when its link closure reaches Qt6::Widgets.
function(varnisto_add_library name)
    cmake_parse_arguments(ARG "WIDGET_FREE" "" "DEPENDS;SOURCES" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    set_property(GLOBAL APPEND PROPERTY VARNISTO_LIBRARY_TARGETS ${name})
    if(ARG_WIDGET_FREE)
        set_property(GLOBAL APPEND PROPERTY VARNISTO_WIDGET_FREE_TARGETS ${name})
    endif()
endfunction()

# varnisto_add_loaded_library(<name> DEPENDS <targets...> SOURCES <files...>)
# A library the program loads at run time and never links, made beside the program.
function(varnisto_add_loaded_library name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
    add_library(${name} MODULE ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
endfunction()

# varnisto_add_mainform_sources(<files...>): this folder's share of TMainForm.
function(varnisto_add_mainform_sources)
    target_sources(varnisto_mainform PRIVATE ${ARGN})
endfunction()

# varnisto_add_test(<name> [OWN_PROGRAM] DEPENDS <targets...> SOURCES <files...>)
# Every test runs under the shared main: an offscreen QApplication in a temporary HOME.
# The tests of a folder are linked into one program, tests_<folder> (tests_<folder>_servers for
# those built with the server environment), made once the folder's file has been read: each
# test is an object library of that name, compiled with its own definitions and dependencies,
# and its cases are listed by name as before. A test run under another name uses its folder's
# program ($<TARGET_FILE:tests_<folder>> --gtest_filter=...). OWN_PROGRAM keeps a test a
# program of its own, as the end-to-end tests (built with the shared end-to-end steps) are.
function(varnisto_add_test name)
    cmake_parse_arguments(ARG "OWN_PROGRAM" "" "DEPENDS;SOURCES" ${ARGN})
    set(end_to_end ${ARG_SOURCES})
    list(FILTER end_to_end INCLUDE REGEX "tests/e2e/E2eProjectTest\\.cpp$")
    if(ARG_OWN_PROGRAM OR end_to_end)
        add_executable(${name} ${ARG_SOURCES})
        target_link_libraries(${name} PRIVATE varnisto_test_main ${ARG_DEPENDS})
        _varnisto_discover_test_cases(${name} "${ARG_SOURCES}")
        return()
    endif()
    add_library(${name} OBJECT ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE varnisto_test_main ${ARG_DEPENDS})
    _varnisto_folder_program("${ARG_SOURCES}" program)
    get_property(tests DIRECTORY PROPERTY VARNISTO_TESTS_OF_${program})
    if(NOT tests)
        cmake_language(EVAL CODE "cmake_language(DEFER CALL _varnisto_add_folder_program ${program})")
    endif()
    set_property(DIRECTORY APPEND PROPERTY VARNISTO_TESTS_OF_${program} ${name})
endfunction()

# Tests on the shared PostgreSQL and MariaDB servers (those built with the server environment)
# each run on databases of their own, so that they run side by side.
function(_varnisto_runs_on_servers sources out_var)
    list(FILTER sources INCLUDE REGEX "ServerEnvironment\\.cpp$")
    if(sources)
        set(${out_var} ON PARENT_SCOPE)
    else()
        set(${out_var} OFF PARENT_SCOPE)
    endif()
endfunction()

function(_varnisto_folder_program sources out_var)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" folder "${folder}")
    set(program tests_${folder})
    _varnisto_runs_on_servers("${sources}" on_servers)
    if(on_servers)
        string(APPEND program _servers)
    endif()
    set(${out_var} ${program} PARENT_SCOPE)
endfunction()

function(_varnisto_discover_test_cases program sources)
    _varnisto_runs_on_servers("${sources}" on_servers)
    if(on_servers)
        set_target_properties(${program} PROPERTIES CROSSCOMPILING_EMULATOR ${VARNISTO_OWN_DATABASES})
    endif()
    gtest_discover_tests(${program}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        DISCOVERY_TIMEOUT 60)
endfunction()

# A source that several tests of a program list (the server environment, a stand-in) is
# compiled once, with the first of them.
function(_varnisto_compile_shared_sources_once tests)
    set(seen "")
    foreach(test ${tests})
        get_target_property(sources ${test} SOURCES)
        set(kept "")
        foreach(source ${sources})
            get_filename_component(path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
            if(NOT path IN_LIST seen)
                list(APPEND kept ${source})
                list(APPEND seen ${path})
            endif()
        endforeach()
        set_property(TARGET ${test} PROPERTY SOURCES ${kept})
    endforeach()
endfunction()

# The fixtures the tests share (tests/main/MainWindowFixture.h, DemoWindowFixture.h) read the
# test's VARNISTO_BASE_FOLDER and VARNISTO_DEMO_FOLDER in functions defined in the header, of
# which a program keeps one copy: tests that define them otherwise are linked into a program
# of their own kind, <program>_2, <program>_3 and so on.
function(_varnisto_fixture_definitions test out_var)
    get_target_property(definitions ${test} COMPILE_DEFINITIONS)
    set(key "")
    foreach(definition ${definitions})
        if(definition MATCHES "^VARNISTO_(BASE|DEMO)_FOLDER=")
            list(APPEND key "${definition}")
        endif()
    endforeach()
    if(key)
        list(SORT key)
        string(MD5 key "${key}")
    endif()
    set(${out_var} ${key} PARENT_SCOPE)
endfunction()

function(_varnisto_add_folder_program program)
    get_property(tests DIRECTORY PROPERTY VARNISTO_TESTS_OF_${program})
    # A test that defines neither runs none of those fixtures: it joins the first kind.
    set(kinds "")
    set(free "")
    foreach(test ${tests})
        _varnisto_fixture_definitions(${test} kind)
        if(NOT kind)
            list(APPEND free ${test})
            continue()
        endif()
        if(NOT kind IN_LIST kinds)
            list(APPEND kinds ${kind})
        endif()
        list(APPEND tests_of_${kind} ${test})
    endforeach()
    if(NOT kinds)
        set(kinds free)
    endif()
    list(GET kinds 0 first)
    list(APPEND tests_of_${first} ${free})
    set(name ${program})
    set(number 1)
    foreach(kind ${kinds})
        _varnisto_link_test_program(${name} "${tests_of_${kind}}")
        math(EXPR number "${number} + 1")
        set(name ${program}_${number})
    endforeach()
endfunction()

# The program links each test's objects and, directly, what each test links: the objects of an
# object library it links (the main form's) reach only a target that links that library itself.
function(_varnisto_link_test_program program tests)
    _varnisto_compile_shared_sources_once("${tests}")
    add_executable(${program})
    # Its own sources are none: nothing to scan for Qt's generators.
    set_target_properties(${program} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    set(all_sources "")
    foreach(test ${tests})
        get_target_property(libraries ${test} LINK_LIBRARIES)
        target_link_libraries(${program} PRIVATE ${test} ${libraries})
        get_target_property(sources ${test} SOURCES)
        list(APPEND all_sources ${sources})
    endforeach()
    _varnisto_discover_test_cases(${program} "${all_sources}")
endfunction()

# varnisto_add_bench(<name> DEPENDS <targets...> SOURCES <files...>): never registered as a test.
function(varnisto_add_bench name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
endfunction()

function(_varnisto_link_closure target out_var)
    set(seen "")
    set(queue ${target})
    while(queue)
        list(POP_FRONT queue current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(TARGET ${current})
            get_target_property(aliased ${current} ALIASED_TARGET)
            if(aliased)
                list(APPEND queue ${aliased})
            endif()
            get_target_property(libs ${current} INTERFACE_LINK_LIBRARIES)
            if(libs)
                list(APPEND queue ${libs})
            endif()
            get_target_property(type ${current} TYPE)
            if(NOT type STREQUAL "INTERFACE_LIBRARY")
                get_target_property(private_libs ${current} LINK_LIBRARIES)
                if(private_libs)
                    list(APPEND queue ${private_libs})
                endif()
            endif()
        endif()
    endwhile()
    set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

# ---- the source and build folders a test or bench reads are named in its definitions relative
# ---- to the folder of its program (tests/main/BuildTreePath.h makes them absolute again): an
# ---- absolute folder there would make each of the target's objects differ from one clone of the
# ---- sources to the next, and ccache would reuse none of them.
function(_varnisto_targets_below directory out_var)
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory ${subdirectories})
        _varnisto_targets_below(${subdirectory} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out_var} ${targets} PARENT_SCOPE)
endfunction()

function(_varnisto_in_tree path out_var)
    set(${out_var} OFF PARENT_SCOPE)
    foreach(tree ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
        if(path STREQUAL tree OR path MATCHES "^${tree}/")
            set(${out_var} ON PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

function(varnisto_name_folders_from_programs)
    _varnisto_targets_below(${PROJECT_SOURCE_DIR}/tests tests)
    _varnisto_targets_below(${PROJECT_SOURCE_DIR}/bench benches)
    foreach(target ${tests} ${benches})
        get_target_property(definitions ${target} COMPILE_DEFINITIONS)
        if(NOT definitions)
            continue()
        endif()
        get_target_property(program_folder ${target} BINARY_DIR)
        set(named "")
        foreach(definition ${definitions})
            if(definition MATCHES "^(VARNISTO_[A-Z0-9_]+)=\"(/[^\"$]*)\"$")
                set(name ${CMAKE_MATCH_1})
                set(path ${CMAKE_MATCH_2})
                _varnisto_in_tree("${path}" in_tree)
                if(in_tree)
                    file(RELATIVE_PATH relative ${program_folder} ${path})
                    # It names a parent folder with a closing slash; the path keeps its own.
                    string(REGEX REPLACE "/$" "" relative "${relative}")
                    if(path MATCHES "/$")
                        string(APPEND relative "/")
                    endif()
                    set(definition "${name}=\"${relative}\"")
                endif()
            endif()
            list(APPEND named "${definition}")
        endforeach()
        set_property(TARGET ${target} PROPERTY COMPILE_DEFINITIONS "${named}")
    endforeach()
endfunction()

function(varnisto_check_widget_free_targets)
    get_property(targets GLOBAL PROPERTY VARNISTO_WIDGET_FREE_TARGETS)
    foreach(target ${targets})
        _varnisto_link_closure(${target} closure)
        foreach(item ${closure})
            if(item MATCHES "Qt6?::Widgets" OR item MATCHES "^Qt6::Widgets")
                message(FATAL_ERROR "${target} must stay free of widgets, but its links reach ${item}")
            endif()
        endforeach()
    endforeach()
endfunction()

# ---- precompiled headers: one per kind of library (widget-free, with widgets), each built once
# ---- by a host library of that kind and reused by the others. The test programs take none:
# ---- their time goes to the program's own headers, and mapping a header of that size into
# ---- every one of their compilers took twice their time without it.
# GCC takes a precompiled header only where every macro defined when it was built is defined
# alike, so a host links Qt Core alone (the macros every target has) and sees the other modules'
# headers through their include folders only.
function(_varnisto_add_pch_host name header)
    cmake_parse_arguments(ARG "" "" "MODULES" ${ARGN})
    add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/host.cpp)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    foreach(module ${ARG_MODULES})
        target_include_directories(${name} SYSTEM PRIVATE
            $<TARGET_PROPERTY:${module},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    target_link_libraries(${name} PRIVATE Qt6::Core)
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
    if(VARNISTO_CCACHE)
        _varnisto_add_pch_checksum(${name})
    endif()
endfunction()

# The checksum file ccache takes for the host's precompiled header (cmake/PchChecksum.cmake),
# made once the host is built: the header preprocessed with the host's own flags.
function(_varnisto_add_pch_checksum name)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir)
    string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
    separate_arguments(flags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
    # The compiler's own folder given as -I would break the standard library's #include_next.
    set(includes "$<FILTER:$<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>,EXCLUDE,^/usr/include/?$>")
    set(definitions $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_CXX_COMPILER} ${flags} ${CMAKE_CXX${CMAKE_CXX_STANDARD}_STANDARD_COMPILE_OPTION}
            -fPIC "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},;-D>>"
            "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>" -E -P -dD
            -include ${folder}/cmake_pch.hxx -x c++ /dev/null -o ${folder}/cmake_pch.hxx.preprocessed
        COMMAND ${CMAKE_COMMAND} -DPREPROCESSED=${folder}/cmake_pch.hxx.preprocessed
            "-DIDENTITY=${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}"
            -DOUT=${folder}/cmake_pch.hxx.gch.sum -P ${PROJECT_SOURCE_DIR}/cmake/PchChecksum.cmake
        COMMAND_EXPAND_LISTS VERBATIM)
endfunction()

function(_varnisto_reaches_widgets target out_var)
    _varnisto_link_closure(${target} closure)
    set(found OFF)
    foreach(item ${closure})
        if(item MATCHES "^Qt6?::Widgets$")
            set(found ON)
        endif()
    endforeach()
    set(${out_var} ${found} PARENT_SCOPE)
endfunction()

function(varnisto_use_precompiled_headers)
    set(qt Qt6::Gui Qt6::Sql Qt6::Xml Qt6::Network)
    _varnisto_add_pch_host(varnisto_pch_core core.h MODULES ${qt})
    _varnisto_add_pch_host(varnisto_pch_widgets widgets.h MODULES ${qt} Qt6::Widgets)
    get_property(libraries GLOBAL PROPERTY VARNISTO_LIBRARY_TARGETS)
    foreach(target ${libraries} varnisto_mainform)
        _varnisto_reaches_widgets(${target} widgets)
        if(widgets)
            set(host varnisto_pch_widgets)
        else()
            set(host varnisto_pch_core)
        endif()
        target_precompile_headers(${target} REUSE_FROM ${host})
        # Its objects are compiled only once the host wrote the header's checksum file: one
        # read before would hash the checksum of the header's earlier build.
        add_dependencies(${target} ${host})
    endforeach()
endfunction()
