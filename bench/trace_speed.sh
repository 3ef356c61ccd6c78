#!/bin/sh
# The whole trace command on a drawing of 1000 paths (lines, curves and circles spread over the
# picture), to SVG, for each mirror: the wall-clock seconds of the process.
# Usage: bench/trace_speed.sh [path/to/lustrowidy-cli]
set -eu
cli=${1:-build/bin/lustrowidy-cli}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
awk 'BEGIN {
  srand(7);
  print "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"300\" viewBox=\"0 0 400 300\">";
  print "<g fill=\"none\" stroke=\"black\">";
  for (k = 0; k < 1000; k++) {
    x = 10 + 380 * rand(); y = 10 + 280 * rand(); s = 5 + 30 * rand();
    if (k % 3 == 0) printf "<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n", x, y, x + s, y + s / 2;
    else if (k % 3 == 1) printf "<path d=\"M%.2f %.2f C%.2f %.2f %.2f %.2f %.2f %.2f\"/>\n", x, y, x + s, y - s, x + s, y + s, x + 2 * s, y;
    else printf "<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\"/>\n", x, y, s / 3;
  }
  print "</g></svg>";
}' > "$folder/drawing.svg"
for mirror in sphere cylinder cone-a cone-v; do
  start=$(date +%s.%N)
  "$cli" trace --mirror "$mirror" "$folder/drawing.svg" "$folder/out.svg" > "$folder/summary" 2>/dev/null
  end=$(date +%s.%N)
  printf '%-9s %6.3f s  %s\n' "$mirror" "$(echo "$end - $start" | bc)" "$(cut -d: -f2 "$folder/summary")"
done
