# The module files of this tree: the framework once per flavour, and each module made by the
# same function an author's project gets from the installed package (QuarnToolsModule.cmake).

# What the installed package's file sets, for the function and for the examples built here.
set(QuarnTools_SANITIZERS ${QUARN_SANITIZE})
include(${CMAKE_CURRENT_LIST_DIR}/QuarnToolsModule.cmake)

# The interface headers, included by their own names (a module in C) and, for the framework,
# as hostapi/NAME.
add_library(quarn_hostapi INTERFACE)
target_include_directories(quarn_hostapi INTERFACE
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/hostapi>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/quarntools/hostapi>)
set_target_properties(quarn_hostapi PROPERTIES EXPORT_NAME hostapi)
add_library(QuarnTools::hostapi ALIAS quarn_hostapi)

# The framework, once per flavour: the flavour decides machine code, version text, start-up.
# The tree's modules take its objects; the archive of the same objects is what the package
# installs.
function(quarn_add_framework flavour)
    string(TOUPPER ${flavour} _upper)
    add_library(plx_${flavour} OBJECT ${QUARN_PLX_SOURCES})
    target_include_directories(plx_${flavour} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_definitions(plx_${flavour} PUBLIC QUARN_FLAVOUR_${_upper}=1)
    if(QUARN_BUILD_DATE)
        target_compile_definitions(plx_${flavour} PRIVATE QUARN_BUILD_DATE="${QUARN_BUILD_DATE}")
    endif()
    quarn_module_code_options(plx_${flavour})
    quarn_warnings(plx_${flavour})
    add_library(QuarnTools::plx_${flavour} ALIAS plx_${flavour})

    add_library(plx_${flavour}_archive STATIC $<TARGET_OBJECTS:plx_${flavour}>)
    set_target_properties(plx_${flavour}_archive PROPERTIES
        OUTPUT_NAME quarntools-plx-${flavour}
        EXPORT_NAME plx_${flavour}
        LINKER_LANGUAGE CXX
        INTERFACE_POSITION_INDEPENDENT_CODE ON)
    target_include_directories(plx_${flavour}_archive INTERFACE
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/quarntools>)
    target_compile_definitions(plx_${flavour}_archive INTERFACE QUARN_FLAVOUR_${_upper}=1)
    target_compile_features(plx_${flavour}_archive INTERFACE cxx_std_20)
    target_link_libraries(plx_${flavour}_archive INTERFACE quarn_hostapi)
    # Objects built with sanitizers need them in the module too: a module linked against this
    # build's framework gets the same.
    if(QUARN_SANITIZE)
        list(JOIN QUARN_SANITIZE "," _sanitizers)
        target_compile_options(plx_${flavour}_archive INTERFACE -fsanitize=${_sanitizers})
        target_link_options(plx_${flavour}_archive INTERFACE -fsanitize=${_sanitizers})
    endif()
endfunction()

function(quarn_module_code_options target)
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT WIN32)
        # Unique symbols would pin the module in memory after the host unloads it.
        target_compile_options(${target} PRIVATE -fno-gnu-unique)
    endif()
endfunction()

# A module file of this tree from the framework of its flavour and the given server units, in
# <build>/modules/. EXPORT_MAP names another linker map for a module that exports more (the
# test module).
function(quarn_add_module_file target flavour output_name)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "EXPORT_MAP" "")
    set(_map)
    if(arg_EXPORT_MAP)
        set(_map EXPORT_MAP ${arg_EXPORT_MAP})
    endif()
    quarntools_add_module(${target} FLAVOUR ${flavour} OUTPUT_NAME ${output_name} ${_map}
        ${arg_UNPARSED_ARGUMENTS})
    quarn_warnings(${target})
    set_target_properties(${target} PROPERTIES
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/modules
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/modules)
endfunction()

function(quarn_add_module flavour)
    if(WIN32)
        set(_name QuarnTools)
    else()
        set(_name QuarnTools-${flavour})
    endif()
    set(_servers ${QUARN_SERVER_SOURCES_${flavour}})
    if(WIN32)
        # The mingw-w64 runtime runs static constructors in reverse link order.
        list(REVERSE _servers)
    endif()
    quarn_add_module_file(QuarnTools-${flavour} ${flavour} ${_name} ${_servers})
    # The platform libraries of the flavour: the real ones, or our stand-ins (platform/).
    target_link_libraries(QuarnTools-${flavour} PRIVATE ${QUARN_PLATFORM_LIBRARIES_${flavour}})
endfunction()
