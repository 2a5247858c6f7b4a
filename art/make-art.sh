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

# render DRAWING NAME WIDTH HEIGHT: rasterise DRAWING.svg into NAME.png,
# stretched to exactly that size (the drawings do not keep their aspect).
render() {
    rsvg-convert --width "$3" --height "$4" --output "$tmp/$2.png" "$tmp/$1.svg"
}

# jpeg NAME OUT [progressive]: opaque JPEG, no metadata.
jpeg() {
    interlace=None
    [ "${3:-}" = progressive ] && interlace=JPEG
    "$convert" "$tmp/$1.png" -background '#dcdcdc' -flatten -strip \
        -type TrueColor -sampling-factor 2x2 -quality 90 -interlace "$interlace" "$2"
}

# png NAME OUT [adam7|palette]: PNG with alpha, no date chunks. By default and
# with adam7 it is 8-bit RGBA; palette quantises to 256 colours (alpha kept in
# the palette), which keeps the small skins at a few KiB with no visible loss.
png() {
    case "${3:-}" in
    palette)
        "$convert" "$tmp/$1.png" -strip -define png:exclude-chunks=date,time \
            -dither None -colors 256 -define png:compression-level=9 "$2"
        ;;
    *)
        interlace=None
        [ "${3:-}" = adam7 ] && interlace=PNG
        "$convert" "$tmp/$1.png" -strip -define png:exclude-chunks=date,time \
            -define png:color-type=6 -define png:bit-depth=8 \
            -define png:compression-level=9 -interlace "$interlace" "$2"
        ;;
    esac
}

mkdir -p "$root/Buttons" "$root/src/res"

# Skins: square, shown stretched to 70x70, 44x44 and 29x28.
for glyph in Play Pause Stop; do
    lower=$(echo "$glyph" | tr '[:upper:]' '[:lower:]')
    for state in up down mmove; do
        render "skin-$lower-$state" "skin-$lower-$state" 140 140
        jpeg "skin-$lower-$state" "$root/Buttons/$glyph $state.jpg"
    done
done
for state in on off; do
    render "power-$state" "power-$state" 140 140
    png "power-$state" "$root/Buttons/power $state.png" palette
done

# Built-in pictures of the layout, shown until the first skin is loaded: stored at twice the
# size of the larger control that draws them (Image2 70x70, Image3 44x44, Image1 50x50), so they
# are crisp at 1x and 2x scale and cost little to decode at start-up.
render skin-play-up play 140 140
jpeg play "$root/src/res/play.jpg" progressive
render skin-stop-up stop 88 88
jpeg stop "$root/src/res/stop.jpg" progressive
render power-off power 100 100
png power "$root/src/res/power.png" adam7

# Window icon and the executable's icon: one drawing, two sizes.
render icon icon 128 128
png icon "$root/src/res/icon.png"
render icon icon-32 32 32
png icon-32 "$root/src/res/icon-32.png"
