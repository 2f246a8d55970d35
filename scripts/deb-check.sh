#!/bin/sh
# The install as a user meets it, checked on this machine (CI runs it after
# the tests; as root, since apt installs):
#  1. `make install` into a staging directory (DESTDIR): a stripped program,
#     the manual page, the examples, the bash completion, the README;
#  2. `make deb`, then `apt-get install ./cl50_*.deb`;
#  3. the installed program: its version, a fit, a PDF figure and a PDF
#     report of an installed example, its manual page, its bash completion;
#  4. `apt-get remove cl50`, and nothing of the package left.
#
#   scripts/deb-check.sh [BUILD]   (the build folder, default build)
set -eu
build=${1:-build}
cd "$(dirname "$0")/.."

fail() {
  echo "deb-check: $*" >&2
  exit 1
}
step() { echo "deb-check: $*"; }

[ "$(id -u)" = 0 ] || fail "must run as root (apt-get install and remove)"
if dpkg-query -W -f='${Status}' cl50 2>/dev/null | grep -q "install ok installed"; then
  fail "a cl50 package is installed already; remove it first (apt-get remove cl50)"
fi

stage=$(mktemp -d)
scratch=$(mktemp -d)
trap 'rm -rf "$stage" "$scratch"' EXIT

# The files every install puts in place, under its prefix.
FILES="bin/cl50 share/man/man1/cl50.1.gz share/bash-completion/completions/cl50
share/cl50/examples/ESSAI.DAT share/cl50/examples/EXEMPLES.TOX share/doc/cl50/README.md"

step "make install DESTDIR=$stage PREFIX=/usr"
make --no-print-directory install BUILD="$build" PREFIX=/usr DESTDIR="$stage" >"$scratch/install.log" 2>&1 ||
  { cat "$scratch/install.log"; fail "make install failed"; }
for f in $FILES; do
  [ -f "$stage/usr/$f" ] || fail "make install: /usr/$f missing"
done
file "$stage/usr/bin/cl50" | grep -q ", stripped" || fail "make install: the program is not stripped"
step "  stripped program of $(wc -c <"$stage/usr/bin/cl50") bytes, manual page, examples, completion"

step "make deb"
rm -f "$build"/cl50_*.deb
make --no-print-directory deb BUILD="$build" >"$scratch/deb.log" 2>&1 || { cat "$scratch/deb.log"; fail "make deb failed"; }
deb=$(ls "$build"/cl50_*.deb)
[ "$(echo "$deb" | wc -l)" = 1 ] || fail "more than one package: $deb"
depends=$(dpkg-deb --field "$deb" Depends)
for p in libpangocairo-1.0-0 fonts-dejavu-core libncursesw6 libpng16-16 libnettle8; do
  case "$depends" in *"$p"*) ;; *) fail "$deb: Depends lacks $p ($depends)" ;; esac
done
step "  $deb: Depends: $depends"

step "apt-get install ./$deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >"$scratch/apt.log" 2>&1 ||
  { cat "$scratch/apt.log"; fail "apt-get install failed"; }
installed=$(dpkg-query -L cl50)
for f in $FILES; do
  echo "$installed" | grep -qx "/usr/$f" || fail "the package lacks /usr/$f"
done

cl50=/usr/bin/cl50
version=$($cl50 --version)
case "$version" in "cl50 "*) ;; *) fail "cl50 --version: $version" ;; esac
file "$cl50" | grep -q ", stripped" || fail "the installed program is not stripped"
$cl50 fit /usr/share/cl50/examples/ESSAI.DAT | grep -q "50    29.2390    23.0144    37.2371" ||
  fail "cl50 fit of the installed ESSAI.DAT"
(cd "$scratch" && SOURCE_DATE_EPOCH=0 $cl50 plot --style report --y-scale probit --band \
  /usr/share/cl50/examples/EXEMPLES.TOX -o figure.pdf) 2>/dev/null || [ $? = 1 ] ||
  fail "cl50 plot --style report of the installed EXEMPLES.TOX"
head -c 5 "$scratch/figure.pdf" | grep -q "%PDF-" || fail "the figure is no PDF"
if command -v pdftotext >/dev/null; then
  pdftotext "$scratch/figure.pdf" - | grep -q "CL50 = 29,24" || fail "the figure's legend"
fi
(cd "$scratch" && SOURCE_DATE_EPOCH=0 $cl50 report /usr/share/cl50/examples/ESSAI.DAT -o rapport.pdf) ||
  fail "cl50 report of the installed ESSAI.DAT"
if command -v pdftotext >/dev/null; then
  pdftotext "$scratch/rapport.pdf" - | grep -q "1970-01-01T00:00:00Z" || fail "the report's date"
fi
[ "$(man -w cl50)" = /usr/share/man/man1/cl50.1.gz ] || fail "man -w cl50: $(man -w cl50)"
MANPAGER=cat man cl50 2>/dev/null | grep -q "cl50 plot" || fail "man cl50 does not show the page"
completion=$(bash -c '. /usr/share/bash-completion/completions/cl50
  COMP_WORDS=(cl50 plot --style ""); COMP_CWORD=3; _cl50; echo "${COMPREPLY[*]}"; complete -p cl50')
case "$completion" in *"screen"*"report"*"complete -F _cl50 cl50"*) ;;
  *) fail "the installed bash completion: $completion" ;;
esac
step "  $version; fit, PDF figure, PDF report, manual page and completion of the installed package"

step "apt-get remove cl50"
DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq cl50 >"$scratch/remove.log" 2>&1 ||
  { cat "$scratch/remove.log"; fail "apt-get remove failed"; }
if dpkg-query -W -f='${Status}' cl50 2>/dev/null | grep -q "installed"; then
  fail "cl50 is still installed: $(dpkg-query -W -f='${Status}' cl50)"
fi
left=""
for path in $installed; do
  # Folders that other packages share (/usr/bin, /usr/share/man/man1) stay.
  if [ -f "$path" ] || [ -L "$path" ]; then left="$left $path"; fi
done
for folder in /usr/share/cl50 /usr/share/doc/cl50; do
  [ -e "$folder" ] && left="$left $folder"
done
[ -z "$left" ] || fail "left after apt-get remove:$left"
step "ok: installed, used and removed, nothing left"
