# The Debian package: cpack -G DEB in a build folder gives quorvel_<version>_<arch>.deb with the
# programs, the sample forecasts, the user guide, the menu entry, the file types, the icons, the
# software centre's description, the manual pages and the shell completion. A package build turns
# QUORVEL_SELF_UPDATE off: the system's package manager brings the updates (./dev package).
set(QUORVEL_MAINTAINER "Quorvel Limited <packages@quorvel.example>" CACHE STRING
    "The package's maintainer, Name <address>")
set(QUORVEL_HOMEPAGE "https://www.quorvel.example/" CACHE STRING
    "The program's web page, named in the package and the software centre's description")
# The release day as a time stamp: the manual pages carry it, not the day of the build.
execute_process(COMMAND date -u -d ${QUORVEL_RELEASE_DATE} +%s
                OUTPUT_VARIABLE QUORVEL_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel Limited")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUORVEL_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cash-flow forecasting for small businesses")
# The lines after the summary; CPack indents them and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quorvel plans a business's cash month by month over several financial
years: income, costs, tax (GST, VAT, HST), the bank account, loans and
investments, for several companies and scenarios with weights. It compares
Expected with Actual figures, prints, draws graphs, exports to a spreadsheet
with live formulas and imports actual figures from accounting packages.

The package holds the desktop program (three editions: Advanced, Standard
and Basic), the command-line tool quorvel-cli, a sample forecast and the
user guide.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUORVEL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Qt loads the SVG drawing of the toolbar and menu pictures as plugins, which the library
# dependencies do not show; the fonts of the product picture; Wayland beside X11.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-wayland")
# Directories as Debian wants them, whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

# The hardening Debian builds its own packages with (dpkg-buildflags), in the optimised builds.
if(NOT QUORVEL_SANITIZE AND NOT QUORVEL_BUILD_FUZZ)
    target_compile_options(quorvel_options INTERFACE -fstack-protector-strong
        $<$<CONFIG:Release,RelWithDebInfo>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
    target_link_options(quorvel_options INTERFACE LINKER:-z,relro LINKER:-z,now)
endif()
