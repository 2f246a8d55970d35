#!/bin/sh
# Installs the Debian packages that a use of the sources needs, when
# missing: `run` those to build and run the program, `test` adds those of
# the tests, `bench` those of the benchmarks, `deb` those that make and
# check the Debian package. As root it runs apt-get; otherwise it prints the
# line to run.
#
#   scripts/install-deps.sh run|test|bench|deb...
# nettle gives the SHA-256 of the files a report names.
RUN="cmake make g++ pkg-config libncurses-dev libsdl2-dev libpng-dev hershey-fonts-data
libboost-dev libcairo2-dev libpango1.0-dev fonts-dejavu-core nettle-dev"
# GoogleTest; expat and nlohmann-json read the SVG and JSON outputs; X11,
# Xvfb and xauth for the window tests; tmux drives the terminal; poppler
# reads the PDF figures and reports; headless Chromium loads and prints the
# HTML reports; man checks the manual page.
TEST="libgtest-dev libexpat1-dev nlohmann-json3-dev libx11-dev xvfb xauth tmux poppler-utils
chromium man-db"
BENCH="libbenchmark-dev"
# CPack's package needs dpkg-shlibdeps for its dependencies.
DEB="dpkg-dev file"

[ $# -eq 0 ] && set -- run
packages=""
for use in "$@"; do
  case "$use" in
    run) packages="$packages $RUN" ;;
    test) packages="$packages $RUN $TEST" ;;
    bench) packages="$packages $RUN $BENCH" ;;
    deb) packages="$packages $RUN $DEB" ;;
    *) echo "install-deps.sh: unknown use '$use' (run, test, bench or deb)" >&2; exit 2 ;;
  esac
done

missing=""
for p in $packages; do
  case " $missing " in *" $p "*) continue ;; esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  echo "Installing:$missing"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing
else
  echo "Missing packages. Run as root:"
  echo "  apt-get update && apt-get install -y$missing"
  exit 1
fi
