# The Debian package, made by CPack's DEB generator from the same install
# rules as `cmake --install` (scripts/package runs it on a Release build):
# imagoreel_<version>_amd64.deb with the program folder in /usr/lib/imagoreel,
# the launchers in /usr/bin, the desktop entry, the icons, the AppStream
# metadata, the copyright file and the change log. The libraries it needs
# are found by dpkg-shlibdeps from the binaries; ffmpeg is run as a program,
# so it is named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME imagoreel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR ${IMAGOREEL_COMPANY_NAME})
set(CPACK_PACKAGE_CONTACT ${IMAGOREEL_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # imagoreel_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${IMAGOREEL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS ffmpeg)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "turns an ordered list of still images into a video
Imagoreel collects still images (PNG, JPEG, GIF, BMP, TIFF), puts them in
order and makes one video of them: MP4, WEBM, MKV, FLV, MOV, AVI, MPEG, WMV
or an animated GIF, with a duration per image, an optional audio track, the
frame size and the encoder of one's choice. The command-line front end
imagoreel-cli does the same for scripts.")
# Debian wants stripped binaries and directories that everyone may enter.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack installs without building first: what the package holds is built
# beforehand (scripts/package builds the installed targets only, the package
# test depends on them), so packaging never builds every test of a tree.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
