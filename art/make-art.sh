#!/bin/sh
# Regenerates the skin pictures (Buttons/) and the built-in pictures and icons
# (src/res/) from the drawings in draw.py. Deterministic: same tools, same bytes.
# Needs python3, rsvg-convert (librsvg2-bin) and ImageMagick's convert.
set -eu

art=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$art")
convert=${CONVERT:-convert}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 "$art/draw.py" "$tmp"

# render SVG WIDTH HEIGHT: rasterise a drawing, stretched to exactly that size.
render() {
    rsvg-convert --width "$2" --height "$3" --output "$tmp/$1.png" "$tmp/$1.svg"
}

# jpeg NAME OUT [progressive]: opaque JPEG, no metadata.
jpeg() {
    interlace=None
    [ "${3:-}" = progressive ] && interlace=JPEG
    "$convert" "$tmp/$1.png" -background '#dcdcdc' -flatten -strip \
        -sampling-factor 2x2 -quality 90 -interlace "$interlace" "$2"
}

# png NAME OUT [adam7]: 8-bit RGBA PNG without date chunks, best compression.
png() {
    interlace=None
    [ "${3:-}" = adam7 ] && interlace=PNG
    "$convert" "$tmp/$1.png" -strip -define png:exclude-chunks=date,time \
        -define png:color-type=6 -define png:bit-depth=8 \
        -define png:compression-level=9 -define png:compression-filter=5 \
        -interlace "$interlace" "$2"
}

mkdir -p "$root/Buttons" "$root/src/res"

# Skins: square, shown stretched to 70x70, 44x44 and 29x28.
for glyph in Play Pause Stop; do
    lower=$(echo "$glyph" | tr 'A-Z' 'a-z')
    for state in up down mmove; do
        render "skin-$lower-$state" 140 140
        jpeg "skin-$lower-$state" "$root/Buttons/$glyph $state.jpg"
    done
done
for state in on off; do
    render "power-$state" 140 140
    png "power-$state" "$root/Buttons/power $state.png"
done

# Built-in pictures of the layout, shown until the first skin is loaded.
rsvg-convert --width 208 --height 197 --output "$tmp/play.png" "$tmp/skin-play-up.svg"
jpeg play "$root/src/res/play.jpg" progressive
rsvg-convert --width 200 --height 200 --output "$tmp/stop.png" "$tmp/skin-stop-up.svg"
jpeg stop "$root/src/res/stop.jpg" progressive
rsvg-convert --width 860 --height 900 --output "$tmp/power.png" "$tmp/power-off.svg"
png power "$root/src/res/power.png" adam7

# Window icon and the executable's icon: one drawing, two sizes.
render icon 128 128
png icon "$root/src/res/icon.png"
rsvg-convert --width 32 --height 32 --output "$tmp/icon-32.png" "$tmp/icon.svg"
png icon-32 "$root/src/res/icon-32.png"
