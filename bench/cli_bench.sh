#!/bin/sh
# Times the command line as a script uses it, by hand (not part of make test):
#   1. one whole process `cl50 fit` of one .DAT file (target: under 3 ms);
#   2. 1,000 .TOX files of 50 curves each, 50,000 curves, full analysis, on
#      one core, side by side with `cat` reading the same files: CSV out
#      (target: within 5 times cat), the default text out (target: within
#      1.5 times CSV), each the best of three runs; and the peak memory of
#      CSV out against 100 files (it must stay flat: one file at a time);
#   3. when Rscript is there, the same curves with R (glm probit and
#      MASS::dose.p for CL10, CL50, CL90), and the ratio.
# Usage: bench/cli_bench.sh [BUILD_DIR]   (default build)
# CL50_BENCH_R_FILES=N times R on the first N files only (default all) and
# compares per curve.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
case $build in /*) ;; *) build="$here/$build" ;; esac
cl50="$build/cl50"
[ -x "$cl50" ] || { echo "No $cl50: run make build first." >&2; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/cl50_bench_XXXXXX")
trap 'rm -rf "$work"' EXIT
files=1000
curves=50
one_core=""
command -v taskset >/dev/null && one_core="taskset -c 0"

now() { date +%s%N; }
milliseconds() { echo "$1 $2" | awk '{ printf "%.3f", ($2 - $1) / 1e6 }'; }

echo "Generating $files files of $curves curves (8 concentrations, 20 animals each)..."
mkdir "$work/csv" "$work/tox"
# Probit curves of random position and spread, deaths drawn at random.
awk -v files="$files" -v curves="$curves" -v dir="$work/csv" 'BEGIN {
  srand(1935)
  for (f = 1; f <= files; f++) {
    out = sprintf("%s/f%04d.csv", dir, f)
    print "curve,unit,concentration,total,killed" > out
    for (c = 1; c <= curves; c++) {
      mu = rand() * 2; s = 0.1 + rand() * 0.4
      for (i = 0; i < 8; i++) {
        x = mu - 1 + i * 0.28; z = (x - mu) / s
        p = 1 / (1 + exp(-1.702 * z)); k = 0
        for (j = 0; j < 20; j++) if (rand() < p) k++
        printf "C%d,mg/l,%.5g,20,%d\n", c, 10 ^ x, k > out
      }
    }
    close(out)
  }
}'
for csv in "$work"/csv/*.csv; do
  name=$(basename "$csv" .csv)
  "$cl50" convert "$csv" "$work/tox/$name.TOX"
done

echo
echo "1. One process, one .DAT file (examples/ESSAI.DAT), 200 runs:"
runs=200
start=$(now)
i=0
while [ $i -lt $runs ]; do
  "$cl50" fit "$here/examples/ESSAI.DAT" >/dev/null
  i=$((i + 1))
done
end=$(now)
echo "   $(echo "$start $end $runs" | awk '{ printf "%.2f", ($2 - $1) / 1e6 / $3 }') ms per process"

# The best of three runs of a command, in milliseconds; its output file, if
# any, is removed before each run, so that every run writes a new file.
best_of_three() {
  output=$1
  shift
  best=""
  for run in 1 2 3; do
    [ -n "$output" ] && rm -f "$output"
    start=$(now)
    "$@" || true
    end=$(now)
    ms=$(milliseconds "$start" "$end")
    best=$(echo "$ms ${best:-$ms}" | awk '{ print ($1 < $2) ? $1 : $2 }')
  done
  echo "$best"
}
ratio() { echo "$1 $2" | awk '{ printf "%.1f", $1 / $2 }'; }

echo
echo "2. $files .TOX files, $((files * curves)) curves, full analysis, one core, best of 3:"
cat_ms=$(best_of_three "" sh -c "cat \"\$@\" > /dev/null" cat "$work"/tox/*.TOX)
cl50_ms=$(best_of_three "$work/cl50.csv" $one_core "$cl50" fit --format csv -o "$work/cl50.csv" \
            "$work"/tox/*.TOX)
text_ms=$(best_of_three "$work/cl50.txt" $one_core "$cl50" fit -o "$work/cl50.txt" "$work"/tox/*.TOX)
echo "   cat of the files: $cat_ms ms ($(cat "$work"/tox/*.TOX | wc -c) bytes)"
echo "   CSV out:          $cl50_ms ms, $(ratio "$cl50_ms" "$cat_ms") times cat (target 5;" \
     "$(($(wc -l < "$work/cl50.csv") - 1)) rows, $(wc -c < "$work/cl50.csv") bytes)"
echo "   text out:         $text_ms ms, $(ratio "$text_ms" "$cl50_ms") times CSV (target 1.5;" \
     "$(wc -c < "$work/cl50.txt") bytes)"
if [ -x /usr/bin/time ]; then
  small=$(/usr/bin/time -f %M "$cl50" fit --format csv -o "$work/small.csv" \
            $(ls "$work"/tox/*.TOX | head -100) 2>&1 >/dev/null | tail -1)
  large=$(/usr/bin/time -f %M "$cl50" fit --format csv -o "$work/large.csv" \
            "$work"/tox/*.TOX 2>&1 >/dev/null | tail -1)
  echo "   peak memory: $small KB for 100 files, $large KB for $files files"
fi

if ! command -v Rscript >/dev/null || ! Rscript -e 'library(MASS)' >/dev/null 2>&1; then
  echo
  echo "3. R (Rscript with MASS) is not installed: no comparison."
  exit 0
fi
r_files=${CL50_BENCH_R_FILES:-$files}
echo
echo "3. R 'glm' probit and MASS::dose.p on the same curves ($r_files files):"
ls "$work"/csv/*.csv | head -n "$r_files" > "$work/r_files.txt"
cat > "$work/fit.R" <<'RSCRIPT'
suppressMessages(library(MASS))
options(warn = -1)  # separated curves warn of fitted probabilities of 0 or 1
args <- commandArgs(trailingOnly = TRUE)
rows <- list()
for (file in readLines(args[1])) {
  d <- read.csv(file)
  for (curve in unique(d$curve)) {
    s <- d[d$curve == curve, ]
    fit <- glm(cbind(killed, total - killed) ~ log10(concentration),
               family = binomial(link = "probit"), data = s)
    lc <- dose.p(fit, p = c(0.1, 0.5, 0.9))
    rows[[length(rows) + 1]] <- data.frame(file = file, curve = curve, x = c(10, 50, 90),
                                           log_lcx = as.vector(lc),
                                           log_lcx_se = as.vector(attr(lc, "SE")))
  }
}
write.csv(do.call(rbind, rows), args[2], row.names = FALSE)
RSCRIPT
start=$(now)
$one_core Rscript "$work/fit.R" "$work/r_files.txt" "$work/r.csv"
end=$(now)
r_ms=$(milliseconds "$start" "$end")
echo "   $r_ms ms"
echo "$cl50_ms $files $r_ms $r_files" | awk '{
  printf "   per curve: cl50 %.1f us, R %.1f us: cl50 is %.0f times faster\n",
    $1 * 1000 / ($2 * 50), $3 * 1000 / ($4 * 50), ($3 / $4) / ($1 / $2) }'
