# shellcheck shell=bash
# Sourced by the command-line tool's test scripts: a picture file written with the shell alone.
# make_bmp WIDTH HEIGHT FILL FILE writes a 24-bit BMP: the 54-byte header, then HEIGHT rows of
# WIDTH * 3 bytes (WIDTH a multiple of 4, so that the rows need no padding), bottom row first.
# FILL is "noise" (random bytes, which no picture format compresses) or one byte for every
# sample, written as tr writes it ('\200' is a middle grey).

# A number as 4 bytes, least significant first.
le32() {
  # shellcheck disable=SC2059  # the format is built here from numbers
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) \
    $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"
}

make_bmp() {
  local width=$1 height=$2 fill=$3 file=$4
  if [ $((width % 4)) != 0 ]; then
    echo "make_bmp: the width must be a multiple of 4" >&2
    return 1
  fi
  local data=$((width * height * 3))
  {
    printf 'BM'; le32 $((54 + data)); le32 0; le32 54
    le32 40; le32 "$width"; le32 "$height"; printf '\x01\x00\x18\x00'; le32 0; le32 $data
    le32 0; le32 0; le32 0; le32 0
    if [ "$fill" = noise ]; then
      head -c "$data" /dev/urandom
    else
      head -c "$data" /dev/zero | tr '\0' "$fill"
    fi
  } >"$file"
}
