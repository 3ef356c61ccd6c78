#!/usr/bin/env bash
# Measures the speed targets of the transform pass, gap filling and the whole batch process on
# the 4000 x 3000 benchmark scene, and prints each target against its figure (medians of 5).
# Usage: scripts/bench.sh [RUNS]   (default 5). Take final figures on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}

scripts/install-deps.sh bench
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target transform_bench lustrowidy-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert=/usr/bin/convert  # Debian's ImageMagick, not whatever else is on the path
[ -x "$convert" ] || { echo "bench: $convert (imagemagick) is missing" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing" >&2; exit 1; }

echo "== Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC')"

# The benchmark scene's source: noise, detail everywhere.
"$convert" -seed 1 -size 4000x3000 xc: +noise Random -type TrueColor BMP3:"$work/in.bmp"

scene=(--camera "0, 4, -4, 0, 0, 0, 1500" --plane "0, 0, 0, 0, -1, 0, 150"
       --sphere "0, 0, 0, 2" --cylinder "0, 0, 0, 2" --cone "0, 4, 0, 1")
lustrowidy=(build/bin/lustrowidy-cli "${scene[@]}" open-a1 "$work/in.bmp" forward fill save-b2 "$work/out.bmp")
imagemagick=("$convert" "$work/in.bmp" -flip -virtual-pixel White -filter point -interpolate Nearest
             -distort Polar "1500,375,2000,1500,-135,135" -type TrueColor "BMP3:$work/convert.bmp")

calc() { awk "BEGIN {print ($1)}"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N); calc "$end - $start"; }

# Each run writes a new file, as a job usually does: both tools' outputs are removed before
# their runs. Replacing a file costs us more (the new content is synced to the disk before it
# replaces the old), so those runs are timed as well and shown for information.
echo "== Whole processes, $runs runs each, alternating"
: >"$work/ours" ; : >"$work/theirs" ; : >"$work/replacing" ; : >"$work/rss"
for ((k = 0; k < runs; ++k)); do
  rm -f "$work/out.bmp" "$work/convert.bmp"
  seconds "${lustrowidy[@]}" >>"$work/ours"
  seconds "${imagemagick[@]}" >>"$work/theirs"
  seconds "${lustrowidy[@]}" >>"$work/replacing"
  rm -f "$work/out.bmp"
  /usr/bin/time -f %M -o "$work/rss.one" "${lustrowidy[@]}" >/dev/null 2>&1
  cat "$work/rss.one" >>"$work/rss"
done
ours=$(median <"$work/ours")
theirs=$(median <"$work/theirs")
replacing=$(median <"$work/replacing")
rss_mb=$(calc "$(median <"$work/rss") / 1024")

echo "== Google Benchmark, $runs repetitions"
build/bin/transform_bench --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.5 >"$work/bench.txt" 2>/dev/null
# The median row of a benchmark: its rate in megapixels per second, or its time in ms.
rate() { awk -v name="$1_median" '$1 == name {for (i = 1; i <= NF; ++i) if ($i ~ /^items_per_second=/) {
  v = substr($i, 18); u = substr(v, length(v) - 2); n = v + 0;
  if (u == "k/s") n /= 1000; else if (u == "G/s") n *= 1000; else if (u != "M/s") n /= 1e6; print n}}' "$work/bench.txt"; }
millis() { awk -v name="$1_median" '$1 == name {print $2}' "$work/bench.txt"; }

failed=0
row() {  # name, figure, comparison (ge|le), target, unit
  local ok
  if [ "$3" = ge ]; then ok=$(calc "($2 >= $4) ? 1 : 0"); else ok=$(calc "($2 <= $4) ? 1 : 0"); fi
  [ "$ok" = 1 ] && verdict=met || { verdict=MISSED; failed=1; }
  local sign; [ "$3" = ge ] && sign=">=" || sign="<="
  printf "%-44s %10.2f %-6s target %s %-8s %s\n" "$1" "$2" "$5" "$sign" "$4" "$verdict"
}

echo
echo "== Targets (medians of $runs)"
names=("2:sphere" "4:cylinder" "1:cone V" "3:cone A")
for entry in "${names[@]}"; do
  radio=${entry%%:*}; name=${entry#*:}
  row "Forward pass, $name" "$(rate "BM_Forward/radio:$radio/real_time")" ge 100 Mpx/s
done
for entry in "${names[@]}"; do
  radio=${entry%%:*}; name=${entry#*:}
  row "Check view, $name" "$(rate "BM_CheckView/radio:$radio/real_time")" ge 100 Mpx/s
done
for entry in "${names[@]}"; do
  radio=${entry%%:*}; name=${entry#*:}
  row "Gap filling of the forward B1, $name" "$(rate "BM_Fill/radio:$radio/real_time")" ge 100 Mpx/s
done
row "Gap filling of an all-white B1" "$(millis BM_FillAllWhite/real_time)" le 250 ms
printf "%-44s %10.3f s      ImageMagick %.3f s\n" "Whole process (open, forward, fill, save)" "$ours" "$theirs"
row "  lustrowidy-cli / convert" "$(calc "$ours / $theirs")" le 0.15 ratio
printf "%-44s %10.3f s      (%.2f x ImageMagick; no target)\n" "  the same, replacing its output" \
  "$replacing" "$(calc "$replacing / $theirs")"
row "Peak resident size of lustrowidy-cli" "$rss_mb" le 200 MB
exit $failed
