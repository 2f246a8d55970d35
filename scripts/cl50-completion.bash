# Bash completion of cl50: its commands, their options (read from the
# command's own --help, so that they are always the program's), the values
# of options that take a word, and the files each command reads or writes,
# by suffix in any case (.TOX, .DAT, .csv; .png, .svg, .pdf for plot -o;
# .pdf, .html for report -o).
# Installed as share/bash-completion/completions/cl50.

# Options of a command, as its --help lists them.
_cl50_options() {
  "$1" "$2" --help 2>/dev/null |
    grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' | sed 's/^[ ,]*//' | sort -u
}

# COMPREPLY := the directories and the files with one of the suffixes (any
# case) that start with $1; no suffix given: every file.
_cl50_files() {
  local cur=$1 name lower suffix
  shift
  local IFS=$'\n'
  COMPREPLY=()
  for name in $(compgen -f -- "$cur"); do
    if [[ -d $name ]]; then
      COMPREPLY+=("$name")
      continue
    fi
    [[ $# -eq 0 ]] && { COMPREPLY+=("$name"); continue; }
    lower=${name,,}
    for suffix in "$@"; do
      if [[ $lower == *".$suffix" ]]; then
        COMPREPLY+=("$name")
        break
      fi
    done
  done
  compopt -o filenames 2>/dev/null
}

_cl50() {
  local program=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]} command=${COMP_WORDS[1]}
  local IFS=$'\n'
  COMPREPLY=()
  if [[ $COMP_CWORD -eq 1 ]]; then
    COMPREPLY=($(compgen -W $'fit\ncompare\nplot\nreport\nconvert\n--help\n--version' -- "$cur"))
    return
  fi
  # --option=value completes the value as the next word would: bash gives
  # the "=" as a word of its own (COMP_WORDBREAKS), or else within the word.
  if [[ $prev == = && $COMP_CWORD -ge 3 ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == --*=* ]]; then
    prev=${cur%%=*}
    cur=${cur#*=}
  fi
  local values=""
  case $prev in
    -f | --format) values=$'text\ncsv\ncsv2\njson' ;;
    -m | --model) values=$'probit\nlogit\ncloglog' ;;
    --method) values=$'probit\nlogit\ncloglog\naverage\ntsk' ;;
    --limits) values=$'fieller\nprofile' ;;
    --trim) values=auto ;;
    --y-scale) values=$'linear\nprobit' ;;
    --style) values=$'screen\nreport' ;;
    --page) values=$'figure\na4' ;;
    --lang) values=$'fr\nen' ;;
    -o | --output)
      case $command in
        plot) _cl50_files "$cur" png svg pdf ;;
        report) _cl50_files "$cur" pdf html htm ;;
        *) _cl50_files "$cur" ;;
      esac
      return ;;
    -c | --curve)
      [[ $command == compare ]] && _cl50_files "$cur" tox dat csv
      return ;;
    -s | --size | --dpi | -l | --lc | -L | --level | -C | --control | -H | --heterogeneity | \
      -d | --digits | --title | --author)
      return ;;
  esac
  if [[ -n $values ]]; then
    COMPREPLY=($(compgen -W "$values" -- "$cur"))
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_cl50_options "$program" "$command")" -- "$cur"))
    return
  fi
  case $command in
    fit | compare | plot | report | convert) _cl50_files "$cur" tox dat csv ;;
  esac
}

complete -F _cl50 cl50
