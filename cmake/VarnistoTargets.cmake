# One helper per kind of target, so that a folder's CMakeLists.txt is a name, its
# dependencies and its sources.

set_property(GLOBAL PROPERTY VARNISTO_WIDGET_FREE_TARGETS "")

# varnisto_add_library(<name> [WIDGET_FREE] DEPENDS <targets...> SOURCES <files...>)
# A WIDGET_FREE library may link Qt Core, Gui, Sql, Xml and Network but never Widgets;
# configuring fails when its link closure reaches Qt6::Widgets.
function(varnisto_add_library name)
    cmake_parse_arguments(ARG "WIDGET_FREE" "" "DEPENDS;SOURCES" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
    if(ARG_WIDGET_FREE)
        set_property(GLOBAL APPEND PROPERTY VARNISTO_WIDGET_FREE_TARGETS ${name})
    endif()
endfunction()

# varnisto_add_mainform_sources(<files...>): this folder's share of TMainForm.
function(varnisto_add_mainform_sources)
    target_sources(varnisto_mainform PRIVATE ${ARGN})
endfunction()

# varnisto_add_test(<name> DEPENDS <targets...> SOURCES <files...>)
# Every test runs under the shared main: an offscreen QApplication in a temporary HOME.
function(varnisto_add_test name)
    cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE varnisto_test_main ${ARG_DEPENDS})
    # Tests on the shared PostgreSQL and MariaDB servers (those built with the server
    # environment) create and drop objects that the others' catalogue reads would trip over,
    # so they never run at the same time.
    set(lock "")
    list(FILTER ARG_SOURCES INCLUDE REGEX "ServerEnvironment\\.cpp$")
    if(ARG_SOURCES)
        set(lock RESOURCE_LOCK database-servers)
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${lock}
        DISCOVERY_TIMEOUT 60)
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
