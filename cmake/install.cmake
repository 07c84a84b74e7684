# The plug-in author's kit that `cmake --install` puts under any prefix: the interface headers,
# the framework of each flavour, quarnhost with the libraries it loads, the author's docs and
# examples, a CMake package and a pkg-config file. Nothing installed names this tree or the
# prefix: the package finds itself relative to where it lies.
include(CMakePackageConfigHelpers)

set(QUARN_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/QuarnTools)
set(QUARN_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/quarntools)
set(QUARN_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quarntools)

# Two parts, which the Debian package makes two packages of: the program, and what a module is
# built with.
file(GLOB _quarn_hostapi_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/hostapi/*.h)
file(GLOB _quarn_plx_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/plx/*.h)
install(FILES ${_quarn_hostapi_headers}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quarntools/hostapi COMPONENT development)
install(FILES ${_quarn_plx_headers}
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quarntools/plx COMPONENT development)

set(_quarn_frameworks)
foreach(flavour IN LISTS QUARN_FLAVOURS)
    list(APPEND _quarn_frameworks plx_${flavour}_archive)
endforeach()
install(TARGETS quarn_hostapi ${_quarn_frameworks} EXPORT QuarnToolsTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)

# quarnhost links the host statically; the platform stand-ins it shares with the modules are
# shared libraries of their own, found beside it wherever the prefix lies.
if(NOT WIN32)
    file(RELATIVE_PATH _quarn_bin_to_private ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
         ${CMAKE_INSTALL_PREFIX}/${QUARN_INSTALL_PRIVATE_LIBDIR})
    set_target_properties(quarnhost PROPERTIES INSTALL_RPATH "$ORIGIN/${_quarn_bin_to_private}")
    install(TARGETS quarn_growl quarn_win32
            LIBRARY DESTINATION ${QUARN_INSTALL_PRIVATE_LIBDIR} COMPONENT host NAMELINK_SKIP)
endif()
install(TARGETS quarnhost EXPORT QuarnToolsTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT host)

install(EXPORT QuarnToolsTargets NAMESPACE QuarnTools:: DESTINATION ${QUARN_INSTALL_CMAKEDIR}
        COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuarnToolsConfig.cmake.in
    ${CMAKE_BINARY_DIR}/package/QuarnToolsConfig.cmake
    INSTALL_DESTINATION ${QUARN_INSTALL_CMAKEDIR})
# A module built against 1.x loads the same host records as one built against 1.4: the
# interface keeps its major version, and a newer minor version only adds.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/QuarnToolsConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
        ${CMAKE_BINARY_DIR}/package/QuarnToolsConfig.cmake
        ${CMAKE_BINARY_DIR}/package/QuarnToolsConfigVersion.cmake
        ${CMAKE_CURRENT_LIST_DIR}/QuarnToolsModule.cmake
        ${CMAKE_CURRENT_LIST_DIR}/module.map
        DESTINATION ${QUARN_INSTALL_CMAKEDIR} COMPONENT development)

# For modules in C built without CMake: the interface headers' folder. The prefix is found from
# where the file lies (pkg-config's pcfiledir).
file(RELATIVE_PATH _quarn_pc_to_prefix ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig
     ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" _quarn_pc_to_prefix "${_quarn_pc_to_prefix}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/quarntools-hostapi.pc.in
    ${CMAKE_BINARY_DIR}/package/quarntools-hostapi.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/quarntools-hostapi.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# What an author reads, and the two examples as projects of their own.
install(FILES ${PROJECT_SOURCE_DIR}/docs/writing-a-module.md ${PROJECT_SOURCE_DIR}/docs/host.md
        ${PROJECT_SOURCE_DIR}/docs/formats.md
        DESTINATION ${QUARN_INSTALL_DOCDIR} COMPONENT development)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/module-in-c ${PROJECT_SOURCE_DIR}/examples/module-with-plx
        DESTINATION ${QUARN_INSTALL_DOCDIR}/examples COMPONENT development)
install(FILES ${PROJECT_SOURCE_DIR}/docs/quarnhost.md ${PROJECT_SOURCE_DIR}/docs/validate.md
        DESTINATION ${QUARN_INSTALL_DOCDIR} COMPONENT host)
