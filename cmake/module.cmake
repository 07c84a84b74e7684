# The module file of one flavour. Everything but the descriptor stays hidden, so the file's
# only export is _mod_descrip.

# The framework, once per flavour: the flavour decides machine code, version text, start-up.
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

# A loadable module file from the framework of its flavour and the given server units.
# EXPORT_MAP names another linker map for a module that exports more (the test module).
function(quarn_add_module_file target flavour output_name)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "EXPORT_MAP" "")
    if(NOT arg_EXPORT_MAP)
        set(arg_EXPORT_MAP ${PROJECT_SOURCE_DIR}/cmake/module.map)
    endif()
    add_library(${target} MODULE ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${target} PRIVATE plx_${flavour})
    quarn_module_code_options(${target})
    quarn_warnings(${target})
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${output_name}
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/modules
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/modules)
    if(WIN32)
        target_link_options(${target} PRIVATE -static -Wl,--exclude-all-symbols)
    else()
        target_link_options(${target} PRIVATE -Wl,--version-script=${arg_EXPORT_MAP})
        # clang leaves the sanitizer runtimes of a shared library to the program that loads it.
        if(NOT (QUARN_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
            target_link_options(${target} PRIVATE -Wl,--no-undefined)
        endif()
    endif()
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
    if(WIN32)
        set_target_properties(QuarnTools-${flavour} PROPERTIES SUFFIX ".p")
    endif()
endfunction()
