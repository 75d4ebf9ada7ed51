# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package that `make deb` writes with CPack: the install rules' files under /usr,
# the libraries it links found by dpkg-shlibdeps, and what it loads at run time named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindlow)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Brindlow developers <maintainers@brindlow.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "household budget that shares income out over categories")
set(CPACK_PACKAGE_DESCRIPTION
    "Brindlow keeps up to a hundred budget categories, each with a balance, a\n"
    "budget and a budget period from weekly to annual. Deposits are shared out\n"
    "over the categories in proportion to their budgets, or by hand, and\n"
    "expenses are taken out by hand. The budget is kept in one plain-text\n"
    "file in the user's data folder.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded, not linked: the platform plugins that reach the display, the SVG engine that draws
# the window icon, and the fonts the windows are laid out in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, fonts-liberation")
set(CPACK_STRIP_FILES ON)
# The package's folders as Debian has them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
