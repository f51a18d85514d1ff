# A Debian package of the program: `cpack -G DEB` in the build folder makes
# tempolar_<version>_<arch>.deb. The libraries it links come as dependencies from dpkg-shlibdeps;
# the Qt plugins it loads at run time, the dialog font and Wayland support are named here.
set(CPACK_PACKAGE_NAME tempolar)
set(CPACK_PACKAGE_VENDOR "Varnok")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Varnok <varnok@varnok.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tempo, pitch, delay and sample-size calculator for musicians")
# The extended description; CPack puts the summary above it as the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tempolar is a small calculator for people who make music with samplers,
sequencers and effect units. One window holds eight calculators: the pitch
change in cents (and in semitones plus cents) that takes a sample from one
tempo to another, the time-stretch ratio between two tempos, the length of a
bar and the tempo of a bar in any time signature, straight, triplet and dotted
delay times, the data size of a recording, an LFO
frequency matched to a tempo, and the tempo of a sample from its length in
bytes, its format and the number of bars it spans.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Varnok <varnok@varnok.example>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.varnok.example/")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libsndfile1 is loaded when the first sound file is read, not linked, so shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland, fonts-liberation2, libsndfile1")
# F1 opens the help page with the desktop's handler for web pages, xdg-open where no desktop says
# otherwise.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
