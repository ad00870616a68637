# The Debian package, made by CPack from the install rules (cmake/Install.cmake)
# with the prefix /usr: scripts/package builds it. Its dependencies are the
# packages of the shared libraries the program and its libraries link
# (dpkg-shlibdeps), plus the Qt platform plugins without which no window opens.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tonaris)
set(CPACK_PACKAGE_VENDOR quillforge)
set(CPACK_PACKAGE_CONTACT "Tonaris <tonaris@quillforge.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY tonaris)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-wine, fonts-dejavu-core, xdg-utils")
# The long description, below the summary line (CPack adds that line and
# indents the text).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Tonaris katalogizuje domową kolekcję albumów muzycznych. Albumem jest folder
z plikami dźwiękowymi (MP3, WMA, Ogg Vorbis, Musepack, Monkey's Audio, WAV,
TwinVQ, AAC, OptimFROG, FLAC). Program pokazuje bibliotekę jako drzewo
wykonawców i albumów, wyświetla utwory albumu z danymi z tagów i strumienia,
ocenia utwory, prowadzi playlisty i wysyła albumy do zewnętrznego
odtwarzacza.")

include(CPack)
