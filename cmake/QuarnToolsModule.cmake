# How a module file of the host's plug-in interface is made: one definition for this tree's own
# modules and for every project that finds the installed QuarnTools package.
#
#   quarntools_add_module(<target> [FLAVOUR windows|mac] [OUTPUT_NAME <name>]
#                         [EXPORT_MAP <file>] <source>...)
#
# makes <target> a loadable library named <name> (the target's name by default) with the
# platform's module suffix (.so; .p on Windows), position-independent, whose only export is the
# descriptor _mod_descrip. FLAVOUR builds it on plx of that flavour, with the flavour's
# definitions; without it the module has the interface headers alone (a module in C).
# EXPORT_MAP names another linker map for a module that exports more.

set(_quarntools_module_dir ${CMAKE_CURRENT_LIST_DIR})

function(quarntools_add_module target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "FLAVOUR;OUTPUT_NAME;EXPORT_MAP" "")
    if(arg_KEYWORDS_MISSING_VALUES)
        message(FATAL_ERROR "quarntools_add_module(${target}): ${arg_KEYWORDS_MISSING_VALUES} "
            "without a value")
    endif()
    if(NOT arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "quarntools_add_module(${target}): no sources")
    endif()
    if(NOT arg_EXPORT_MAP)
        set(arg_EXPORT_MAP ${_quarntools_module_dir}/module.map)
    endif()
    add_library(${target} MODULE ${arg_UNPARSED_ARGUMENTS})

    if(arg_FLAVOUR)
        set(_framework QuarnTools::plx_${arg_FLAVOUR})
        if(NOT TARGET ${_framework})
            message(FATAL_ERROR "quarntools_add_module(${target}): no framework of the flavour "
                "'${arg_FLAVOUR}' here; this build has: ${QuarnTools_FLAVOURS}")
        endif()
        get_target_property(_type ${_framework} TYPE)
        if(_type STREQUAL "STATIC_LIBRARY")
            # Every object of the framework, as a module built beside it gets: nothing in a
            # module's own code refers to the descriptor, yet the descriptor is the module.
            target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${_framework}>")
        else()
            target_link_libraries(${target} PRIVATE ${_framework})
        endif()
    else()
        target_link_libraries(${target} PRIVATE QuarnTools::hostapi)
    endif()

    set_target_properties(${target} PROPERTIES
        PREFIX ""
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    if(arg_OUTPUT_NAME)
        set_target_properties(${target} PROPERTIES OUTPUT_NAME ${arg_OUTPUT_NAME})
    endif()

    if(WIN32)
        # The C runtime linked in; the descriptor's dllexport leaves it the DLL's only export.
        set_target_properties(${target} PROPERTIES SUFFIX ".p")
        target_link_options(${target} PRIVATE -static -Wl,--exclude-all-symbols)
    else()
        # Unique symbols would pin the module in memory after the host unloads it.
        target_compile_options(${target} PRIVATE $<$<COMPILE_LANG_AND_ID:CXX,GNU>:-fno-gnu-unique>)
        target_link_options(${target} PRIVATE -Wl,--version-script=${arg_EXPORT_MAP})
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${arg_EXPORT_MAP})
        # clang leaves the sanitizer runtimes of a shared library to the program that loads it.
        if(QuarnTools_SANITIZERS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
            return()
        endif()
        target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
endfunction()
