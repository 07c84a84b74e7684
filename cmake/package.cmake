# `cpack` in a build tree makes the kit's Debian packages from what cmake/install.cmake installs:
# quarnhost, the program, and quarntools-dev, what a module is built with. Each declares the
# Debian packages it needs, so apt-get installs them with it and removes it cleanly.
set(CPACK_PACKAGE_NAME quarntools)
set(CPACK_PACKAGE_VENDOR "QuarnTools")
set(CPACK_PACKAGE_CONTACT "QuarnTools <maintainers@quarntools.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.quarntools.example/")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL host development)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The programs' dependencies, read from what they link by dpkg-shlibdeps; the host's platform
# stand-ins are the package's own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_LIBDIR}/quarntools)

set(CPACK_DEBIAN_HOST_PACKAGE_NAME quarnhost)
set(CPACK_DEBIAN_HOST_PACKAGE_SECTION graphics)
# quarnhost validate --memcheck runs the checks under it.
set(CPACK_DEBIAN_HOST_PACKAGE_SUGGESTS valgrind)
# The first line of a description is the package's synopsis; the lines after it are its text.
set(CPACK_DEBIAN_HOST_DESCRIPTION "QuarnTools reference host for LightWave 3D plug-in modules
quarnhost loads any module of the host's plug-in interface, lists, describes and
evaluates its servers, draws their panels, renders scenes with them and validates them.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME quarntools-dev)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "QuarnTools kit for writing LightWave 3D plug-in modules
The host plug-in interface's C headers, the plx framework for each flavour, a CMake
package (find_package(QuarnTools)) with quarntools_add_module(), a pkg-config file, and
two example modules.")
# The package's CMake file names quarnhost, and the docs validate with it: the two go together
# in one version.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "quarnhost (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_RECOMMENDS "cmake (>= 3.25), g++, pkgconf")

include(CPack)
