#!/bin/bash
# The bash completion of cl50 (scripts/cl50-completion.bash), driven as bash
# drives it: the words of a command line in COMP_WORDS, the completion
# function called, its answers in COMPREPLY. Arguments: the source folder
# and the program (its --help gives the options).
source="$1"
program="$2"
failures=0
# shellcheck source=/dev/null
. "$source/scripts/cl50-completion.bash"

# The answers for the words given, the last one being completed, sorted on
# one line.
answers() {
  COMP_WORDS=("$program" "$@")
  COMP_CWORD=$#
  COMPREPLY=()
  _cl50 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() {
  local wanted=$1
  shift
  local got
  got=$(answers "$@")
  if [[ $got != "$wanted" ]]; then
    echo "cl50 $*<TAB>: expected [$wanted], got [$got]"
    failures=$((failures + 1))
  fi
}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
mkdir essais
touch A.TOX b.csv c.DAT notes.txt x.PNG y.svg z.pdf w.html

expect "plot" pl
expect "report" rep
expect "en fr" report --lang ""
expect "essais w.html z.pdf" report A.TOX -o ""
expect "" report --title ""
expect "compare convert" co
expect "--help --version" --
expect "--style" plot --st
expect "report screen" plot --style ""
expect "report" plot --style r
expect "report" plot --style = r
expect "--format" fit --for
expect "csv csv2 json text" fit --format ""
expect "csv csv2 json text" fit -f ""
expect "average cloglog logit probit tsk" fit --method ""
expect "cloglog logit probit" compare --model ""
expect "fieller profile" fit --limits ""
expect "a4 figure" plot --style report --page ""
expect "linear probit" plot --y-scale ""
expect "A.TOX b.csv c.DAT essais" fit ""
expect "A.TOX b.csv c.DAT essais" convert A.TOX ""
expect "A.TOX" compare --curve A
expect "essais x.PNG y.svg z.pdf" plot A.TOX -o ""
expect "A.TOX b.csv c.DAT essais notes.txt w.html x.PNG y.svg z.pdf" fit -o ""
expect "" fit --level ""

# Every option of every command's --help is offered.
for command in fit compare plot report convert; do
  offered=" $(answers "$command" -) "
  for option in $("$program" "$command" --help | grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' | sed 's/^[ ,]*//'); do
    if [[ $offered != *" $option "* ]]; then
      echo "cl50 $command -<TAB>: $option missing from [$offered]"
      failures=$((failures + 1))
    fi
  done
done
[[ $(answers plot -) == *--dpi* ]] || { echo "plot: --dpi not offered"; failures=$((failures + 1)); }

if [[ $failures -ne 0 ]]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "completion: all cases pass"
