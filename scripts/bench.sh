#!/usr/bin/env bash
# Measures the speed targets of the transform pass, gap filling and the whole batch process on
# the 4000 x 3000 benchmark scene, then those of the print studio (an A4 print against
# ImageMagick's polar distortion, an A0 print's cost per megapixel and its memory, the live
# studio's panes), and prints each target against its figure (medians of RUNS); then each
# picture format's reading and writing of a 4000 x 3000 photograph against ImageMagick converting
# the same file (aim: at most half its time; not part of the exit status).
# The print section times lustrowidy-cli print from a 4000 x 3000 photo-like JPEG, whole process,
# to PNG and TIFF against ImageMagick's polar distortion (EWA) to a file of the same format and
# size, and a 48-megapixel picture against the 12-megapixel one.
# Usage: scripts/bench.sh [RUNS] [all|classic|studio|formats|print]   (defaults 5 and all). Take
# final figures on a quiet machine.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
part=${2:-all}

scripts/install-deps.sh bench
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target transform_bench studio_bench studio_window_bench lustrowidy-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert=/usr/bin/convert  # Debian's ImageMagick, not whatever else is on the path
[ -x "$convert" ] || { echo "bench: $convert (imagemagick) is missing" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing" >&2; exit 1; }

echo "== Machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC')"

# The benchmark scene's source: noise, detail everywhere.
"$convert" -seed 1 -size 4000x3000 xc: +noise Random -type TrueColor BMP3:"$work/in.bmp"

calc() { awk "BEGIN {print ($1)}"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
seconds() { local start end; start=$(date +%s.%N); "$@" >/dev/null 2>&1; end=$(date +%s.%N); calc "$end - $start"; }
# The median row of a Google Benchmark: its rate in megapixels per second, or its time in ms.
rate() { awk -v name="$1_median" '$1 == name {for (i = 1; i <= NF; ++i) if ($i ~ /^items_per_second=/) {
  v = substr($i, 18); u = substr(v, length(v) - 2); n = v + 0;
  if (u == "k/s") n /= 1000; else if (u == "G/s") n *= 1000; else if (u != "M/s") n /= 1e6; print n}}' "$2"; }
millis() { awk -v name="$1_median" '$1 == name {print $2}' "$2"; }

failed=0
row() {  # name, figure, comparison (ge|le), target, unit
  local ok
  if [ "$3" = ge ]; then ok=$(calc "($2 >= $4) ? 1 : 0"); else ok=$(calc "($2 <= $4) ? 1 : 0"); fi
  [ "$ok" = 1 ] && verdict=met || { verdict=MISSED; failed=1; }
  local sign; [ "$3" = ge ] && sign=">=" || sign="<="
  printf "%-44s %10.2f %-6s target %s %-8s %s\n" "$1" "$2" "$5" "$sign" "$4" "$verdict"
}

classic() {
  local scene=(--camera "0, 4, -4, 0, 0, 0, 1500" --plane "0, 0, 0, 0, -1, 0, 150"
               --sphere "0, 0, 0, 2" --cylinder "0, 0, 0, 2" --cone "0, 4, 0, 1")
  local lustrowidy=(build/bin/lustrowidy-cli "${scene[@]}" open-a1 "$work/in.bmp" forward fill save-b2 "$work/out.bmp")
  local imagemagick=("$convert" "$work/in.bmp" -flip -virtual-pixel White -filter point -interpolate Nearest
                     -distort Polar "1500,375,2000,1500,-135,135" -type TrueColor "BMP3:$work/convert.bmp")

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
  local ours theirs replacing rss_mb
  ours=$(median <"$work/ours")
  theirs=$(median <"$work/theirs")
  replacing=$(median <"$work/replacing")
  rss_mb=$(calc "$(median <"$work/rss") / 1024")

  echo "== Google Benchmark, $runs repetitions"
  local bench="$work/bench.txt"
  build/bin/transform_bench --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.5 >"$bench" 2>/dev/null

  echo
  echo "== Targets (medians of $runs)"
  local names=("2:sphere" "4:cylinder" "1:cone V" "3:cone A") entry radio name
  for entry in "${names[@]}"; do
    radio=${entry%%:*}; name=${entry#*:}
    row "Forward pass, $name" "$(rate "BM_Forward/radio:$radio/real_time" "$bench")" ge 100 Mpx/s
  done
  for entry in "${names[@]}"; do
    radio=${entry%%:*}; name=${entry#*:}
    row "Check view, $name" "$(rate "BM_CheckView/radio:$radio/real_time" "$bench")" ge 100 Mpx/s
  done
  for entry in "${names[@]}"; do
    radio=${entry%%:*}; name=${entry#*:}
    row "Gap filling of the forward B1, $name" "$(rate "BM_Fill/radio:$radio/real_time" "$bench")" ge 100 Mpx/s
  done
  row "Gap filling of an all-white B1" "$(millis BM_FillAllWhite/real_time "$bench")" le 250 ms
  printf "%-44s %10.3f s      ImageMagick %.3f s\n" "Whole process (open, forward, fill, save)" "$ours" "$theirs"
  row "  lustrowidy-cli / convert" "$(calc "$ours / $theirs")" le 0.15 ratio
  printf "%-44s %10.3f s      (%.2f x ImageMagick; no target)\n" "  the same, replacing its output" \
    "$replacing" "$(calc "$replacing / $theirs")"
  row "Peak resident size of lustrowidy-cli" "$rss_mb" le 200 MB
}

# The print's size in pixels, from lustrowidy-cli print's summary line.
print_size() { sed -n 's/.* \([0-9]*\) x \([0-9]*\) pixels;.*/\1 \2/p'; }

studio() {
  echo
  echo "== Print studio, $runs runs each, alternating (medians)"
  # The noise picture in the format prints are written in: PNG where the picture writers have
  # it, else BMP (the table says which).
  local ext=bmp
  if build/bin/lustrowidy-cli print --help | grep -q '\.png'; then ext=png; fi
  "$convert" "$work/in.bmp" -depth 8 -type TrueColor "$work/in.$ext"
  local mirror width height ours theirs a4_cylinder=0
  for mirror in sphere cylinder cone-a cone-v; do
    : >"$work/studio.ours" ; : >"$work/studio.theirs"
    read -r width height < <(build/bin/lustrowidy-cli print --mirror "$mirror" "$work/in.$ext" \
                               "$work/print.$ext" | print_size)
    for ((k = 0; k < runs; ++k)); do
      rm -f "$work/print.$ext" "$work/polar.png"
      seconds build/bin/lustrowidy-cli print --mirror "$mirror" "$work/in.$ext" "$work/print.$ext" \
        >>"$work/studio.ours"
      # ImageMagick's polar distortion with its default (EWA) resampling, to a PNG of the
      # print's size.
      seconds "$convert" "$work/in.$ext" -set option:distort:viewport "${width}x${height}+0+0" \
        -virtual-pixel White \
        -distort Polar "$((height / 2)),$((height / 8)),$((width / 2)),$((height / 2)),-135,135" \
        -depth 8 -type TrueColor "PNG24:$work/polar.png" >>"$work/studio.theirs"
    done
    ours=$(median <"$work/studio.ours")
    theirs=$(median <"$work/studio.theirs")
    printf "%-44s %10.3f s      ImageMagick %.3f s\n" "A4 300 dpi $mirror, whole process (.$ext)" \
      "$ours" "$theirs"
    row "  lustrowidy-cli print / convert" "$(calc "$ours / $theirs")" le 0.3 ratio
    if [ "$mirror" = cylinder ]; then a4_cylinder=$(calc "$ours / ($width * $height / 1e6)"); fi
  done

  # A0 at 600 dpi: the A4 cylinder scene four times as large, so that the anamorphosis covers
  # the sheet alike; TIFF where the picture writers have it.
  local big=bmp
  if build/bin/lustrowidy-cli print --help | grep -q '\.tif'; then big=tif; fi
  local a0=(build/bin/lustrowidy-cli print --paper A0 --dpi 600 --diameter 200 --height 400
            --eye-distance 1600 --eye-height 1200 "$work/in.$ext" "$work/a0.$big")
  read -r width height < <("${a0[@]}" | print_size)
  rm -f "$work/a0.$big"
  /usr/bin/time -f "%e %M" -o "$work/a0.time" "${a0[@]}" >/dev/null
  rm -f "$work/a0.$big"
  local a0_seconds a0_kb
  read -r a0_seconds a0_kb <"$work/a0.time"
  printf "%-44s %10.3f s      (%s x %s pixels, .%s)\n" "A0 600 dpi cylinder x 4, whole process" \
    "$a0_seconds" "$width" "$height" "$big"
  row "  time per megapixel / A4's" "$(calc "$a0_seconds / ($width * $height / 1e6) / $a4_cylinder")" le 1.5 ratio
  row "  peak resident size" "$(calc "$a0_kb / 1024")" le 1024 MB

  build/bin/studio_bench --benchmark_filter=BM_StudioPanes --benchmark_repetitions="$((runs > 1 ? runs : 2))" \
    --benchmark_report_aggregates_only=true >"$work/studio_bench.txt" 2>/dev/null
  local kind
  for kind in 0:sphere 1:cylinder 2:cone-a 3:cone-v; do
    printf "%-44s %10.1f ms     (both 800 x 600 after a one-value change; aim 50 ms)\n" \
      "Live studio panes, ${kind#*:}" \
      "$(millis "BM_StudioPanes/mirror:${kind%%:*}/real_time" "$work/studio_bench.txt")"
  done
  # The same in the studio window, offscreen: the eye's height typed until both panes are painted.
  QT_QPA_PLATFORM=offscreen build/bin/studio_window_bench --benchmark_repetitions="$((runs > 1 ? runs : 2))" \
    --benchmark_report_aggregates_only=true >"$work/studio_window_bench.txt" 2>/dev/null
  for kind in 0:sphere 1:cylinder 2:cone-a 3:cone-v; do
    printf "%-44s %10.1f ms     (window of its default size; aim 50 ms)\n" \
      "Studio window, one change painted, ${kind#*:}" \
      "$(millis "BM_StudioWindowChange/mirror:${kind%%:*}/process_time/real_time" "$work/studio_window_bench.txt")"
  done
}

# Picture formats: whole processes converting the same files, lustrowidy-cli through B2
# (open-b2 FILE save-b2 FILE) and ImageMagick's convert with the same settings (PNG's default,
# JPEG quality 95 without chroma subsampling, TIFF Deflate, lossless WebP). Seconds of CPU
# (user and system, both processes' threads) are the figure, wall-clock time beside them.
formats() {
  local ext direction ours theirs ours_cpu theirs_cpu ours_wall theirs_wall ratio aim
  echo
  echo "== Picture formats, $runs runs each, alternating (load average $(cut -d' ' -f1-3 /proc/loadavg))"
  "$convert" -seed 1 -size 4000x3000 plasma:fractal -type TrueColor BMP3:"$work/photo.bmp"
  cpu() {  # command...: "cpu-seconds wall-seconds"
    /usr/bin/time -f "%U %S %e" -o "$work/time.one" "$@" >/dev/null 2>&1
    awk '{print $1 + $2, $3}' "$work/time.one"
  }
  declare -A convert_options=([png]="" [jpg]="-quality 95 -sampling-factor 1x1" [tif]="-compress zip"
                              [webp]="-define webp:lossless=true")
  printf "%-22s %12s %12s %8s\n" "" "ours cpu s" "convert s" "ratio"
  for ext in png jpg tif webp; do
    build/bin/lustrowidy-cli open-b2 "$work/photo.bmp" save-b2 "$work/photo.$ext"
    for direction in write read; do
      if [ "$direction" = write ]; then
        ours=(build/bin/lustrowidy-cli open-b2 "$work/photo.bmp" save-b2 "$work/out.$ext")
        # shellcheck disable=SC2206
        theirs=("$convert" "$work/photo.bmp" ${convert_options[$ext]} "$work/convert.$ext")
      else
        ours=(build/bin/lustrowidy-cli open-b2 "$work/photo.$ext" save-b2 "$work/read.bmp")
        theirs=("$convert" "$work/photo.$ext" "BMP3:$work/convert-read.bmp")
      fi
      : >"$work/ours" ; : >"$work/theirs"
      for ((k = 0; k < runs; ++k)); do
        cpu "${ours[@]}" >>"$work/ours"
        cpu "${theirs[@]}" >>"$work/theirs"
      done
      ours_cpu=$(cut -d' ' -f1 "$work/ours" | median); theirs_cpu=$(cut -d' ' -f1 "$work/theirs" | median)
      ours_wall=$(cut -d' ' -f2 "$work/ours" | median); theirs_wall=$(cut -d' ' -f2 "$work/theirs" | median)
      ratio=$(calc "$ours_cpu / $theirs_cpu")
      aim=$(calc "($ratio <= 0.5) ? 1 : 0")
      printf "%-22s %12.3f %12.3f %8.2f  aim <= 0.5 %s   (wall %.3f s / %.3f s)\n" \
        "${ext^^} $direction" "$ours_cpu" "$theirs_cpu" "$ratio" "$([ "$aim" = 1 ] && echo met || echo missed)" \
        "$ours_wall" "$theirs_wall"
    done
  done
}

# Prints from a photograph: lustrowidy-cli print from a photo-like JPEG (plasma, quality 92), the
# whole process, to PNG and to TIFF, against ImageMagick's polar distortion with its default
# (EWA) resampling from the same JPEG to a file of the print's size and format; then the same
# print from an 8000 x 6000 picture against the 4000 x 3000 one. Medians of RUNS, alternating.
print_section() {
  echo
  echo "== Prints from a JPEG photograph, $runs runs each, alternating (medians; load average $(cut -d' ' -f1-3 /proc/loadavg))"
  echo "   (wall-clock seconds, the targets' figure; processor seconds of all threads beside them,"
  echo "   which a busy machine disturbs less)"
  "$convert" -seed 1 -size 4000x3000 plasma:fractal -quality 92 "$work/photo12.jpg"
  "$convert" -seed 1 -size 8000x6000 plasma:fractal -quality 92 "$work/photo48.jpg"
  # command...: appends "wall-seconds cpu-seconds" to the file named first.
  timed() {
    local into=$1; shift
    /usr/bin/time -f "%e %U %S" -o "$work/time.one" "$@" >/dev/null 2>&1
    awk '{print $1, $2 + $3}' "$work/time.one" >>"$into"
  }
  local mirror ext width height ours theirs ours_cpu theirs_cpu
  declare -A im_format=([png]="PNG24:" [tif]="TIFF:")
  declare -A im_options=([png]="" [tif]="-compress zip")
  for ext in png tif; do
    for mirror in sphere cylinder cone-a cone-v; do
      : >"$work/print.ours" ; : >"$work/print.theirs"
      read -r width height < <(build/bin/lustrowidy-cli print --mirror "$mirror" "$work/photo12.jpg" \
                                 "$work/print.$ext" | print_size)
      for ((k = 0; k < runs; ++k)); do
        rm -f "$work/print.$ext" "$work/polar.$ext"
        timed "$work/print.ours" build/bin/lustrowidy-cli print --mirror "$mirror" "$work/photo12.jpg" \
          "$work/print.$ext"
        # shellcheck disable=SC2086
        timed "$work/print.theirs" "$convert" "$work/photo12.jpg" \
          -set option:distort:viewport "${width}x${height}+0+0" -virtual-pixel White \
          -distort Polar "$((height / 2)),$((height / 8)),$((width / 2)),$((height / 2)),-135,135" \
          -depth 8 -type TrueColor ${im_options[$ext]} "${im_format[$ext]}$work/polar.$ext"
      done
      ours=$(cut -d' ' -f1 "$work/print.ours" | median); ours_cpu=$(cut -d' ' -f2 "$work/print.ours" | median)
      theirs=$(cut -d' ' -f1 "$work/print.theirs" | median); theirs_cpu=$(cut -d' ' -f2 "$work/print.theirs" | median)
      printf "%-44s %10.3f s      ImageMagick %.3f s   (processor %.2f s / %.2f s = %.3f)\n" \
        "A4 300 dpi $mirror, JPEG to .$ext" "$ours" "$theirs" "$ours_cpu" "$theirs_cpu" \
        "$(calc "$ours_cpu / $theirs_cpu")"
      row "  lustrowidy-cli print / convert" "$(calc "$ours / $theirs")" le 0.1 ratio
    done
  done
  : >"$work/print.12" ; : >"$work/print.48"
  for ((k = 0; k < runs; ++k)); do
    rm -f "$work/print.png"
    timed "$work/print.12" build/bin/lustrowidy-cli print "$work/photo12.jpg" "$work/print.png"
    rm -f "$work/print.png"
    timed "$work/print.48" build/bin/lustrowidy-cli print "$work/photo48.jpg" "$work/print.png"
  done
  local t12 t48 c12 c48
  t12=$(cut -d' ' -f1 "$work/print.12" | median); c12=$(cut -d' ' -f2 "$work/print.12" | median)
  t48=$(cut -d' ' -f1 "$work/print.48" | median); c48=$(cut -d' ' -f2 "$work/print.48" | median)
  printf "%-44s %10.3f s      12 megapixels %.3f s   (processor %.2f s / %.2f s = %.2f)\n" \
    "A4 300 dpi cylinder from 48 megapixels (.png)" "$t48" "$t12" "$c48" "$c12" "$(calc "$c48 / $c12")"
  row "  48 / 12 megapixels" "$(calc "$t48 / $t12")" le 1.5 ratio
  echo "Stage times of one print (lustrowidy-cli print --verbose, cylinder, .png):"
  build/bin/lustrowidy-cli print --verbose "$work/photo12.jpg" "$work/print.png" 2>&1 >/dev/null | sed 's/^/  /'
}

case "$part" in
  all) classic; studio; formats; print_section ;;
  print) print_section ;;
  classic) classic ;;
  studio) studio ;;
  formats) formats ;;
  *) echo "usage: $0 [RUNS] [all|classic|studio|formats|print]" >&2; exit 2 ;;
esac
exit $failed
