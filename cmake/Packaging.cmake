# The Debian package, built by scripts/package.sh (cpack -G DEB) from the
# install rules. Its dependencies are computed from the linked libraries,
# with the fonts added.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelagrix)
set(CPACK_PACKAGE_VENDOR "Halvorn")
set(CPACK_PACKAGE_CONTACT "${PELAGRIX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control program for the Pelagrix echosounder and altimeter")
set(CPACK_PACKAGE_DESCRIPTION
"Pelagrix connects to the Pelagrix echosounder and precision altimeter over a
serial line (and optionally to a GPS receiver), sets its acoustic parameters,
shows a live colour echogram with altitude, temperature and attitude
readouts, records everything into time-stamped data logs and plays them
back.

The package also holds pelagrix-sim, a simulated instrument on
pseudo-terminals for trying the program without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window draws its labels in Arial (served by Liberation Sans, of the
# same metrics) and Liberation Sans Narrow; with another font the labels are
# cut, so the fonts are a dependency, kept by --no-install-recommends too.
# The libraries' dependencies are appended to this list.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
