# Header-only libraries from Debian's packages, and GoogleTest built from its shipped source so
# that it gets the same compiler, flags and sanitizers as our code (also in the Windows build).
#
# The Windows build cannot put /usr/include on its path (the C library's headers live there),
# so each library's own folder is linked into a folder of the build tree.
set(_quarn_third_party ${CMAKE_BINARY_DIR}/third_party/include)
file(MAKE_DIRECTORY ${_quarn_third_party})

function(quarn_header_library target header folder)
    find_path(_found ${header} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT _found)
        message(FATAL_ERROR "${header} not found: install the package that provides it (see README)")
    endif()
    if(NOT EXISTS ${_quarn_third_party}/${folder})
        file(CREATE_LINK ${_found}/${folder} ${_quarn_third_party}/${folder} SYMBOLIC)
    endif()
    unset(_found CACHE)
    add_library(${target} INTERFACE)
    target_include_directories(${target} SYSTEM INTERFACE ${_quarn_third_party})
endfunction()

quarn_header_library(quarn_cli11 CLI/CLI.hpp CLI)
quarn_header_library(quarn_json nlohmann/json.hpp nlohmann)

if(QUARN_BUILD_TESTS AND NOT TARGET gtest)
    set(QUARN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest source tree")
    if(NOT EXISTS ${QUARN_GOOGLETEST_SOURCE}/CMakeLists.txt)
        message(FATAL_ERROR "GoogleTest sources not found in ${QUARN_GOOGLETEST_SOURCE} (package googletest)")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    add_subdirectory(${QUARN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
