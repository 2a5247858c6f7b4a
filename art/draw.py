#!/usr/bin/env python3
"""Writes the player's artwork as SVG files into the folder given as argument.

Every drawing lives in a square 140 x 140 (icon: 128 x 128) view box and is
rendered by make-art.sh at the pixel size each file needs. The pictures are
shown stretched to square controls, so a non-square target is rendered
stretched too (preserveAspectRatio="none"): on screen it looks the same as its
square skin counterpart.

Output: skin-<glyph>-<state>.svg (glyph play|pause|stop, state up|down|mmove),
power-on.svg, power-off.svg, icon.svg.
"""

import math
import os
import sys

GLYPH_INK = "#141414"
BACKGROUND = "#dcdcdc"  # the light grey behind the square skins


def svg(view, body, defs=""):
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {view} {view}" '
        f'width="{view}" height="{view}" preserveAspectRatio="none">\n'
        f"<defs>{defs}</defs>\n{body}</svg>\n"
    )


def blur(name, deviation):
    # Filter region generous enough that soft shadows and glows are not clipped.
    return (
        f'<filter id="{name}" x="-30%" y="-30%" width="160%" height="160%">'
        f'<feGaussianBlur stdDeviation="{deviation}"/></filter>'
    )


def vertical_gradient(name, top, bottom):
    return (
        f'<linearGradient id="{name}" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="{top}"/>'
        f'<stop offset="1" stop-color="{bottom}"/></linearGradient>'
    )


def glyph(kind, dx=0.0, dy=0.0):
    """The black sign of a face, with a faint light edge below it (embossed)."""
    if kind == "play":
        # The stroke in the fill colour rounds the triangle's corners.
        shape = '<path d="M55 43 L55 97 L101 70 Z" stroke="{c}" stroke-width="5" stroke-linejoin="round" fill="{c}"/>'
    elif kind == "pause":
        shape = (
            '<rect x="47" y="44" width="16" height="52" rx="3" fill="{c}"/>'
            '<rect x="77" y="44" width="16" height="52" rx="3" fill="{c}"/>'
        )
    else:
        shape = '<rect x="46" y="46" width="48" height="48" rx="4" fill="{c}"/>'
    return (
        f'<g transform="translate({dx} {dy + 1.5})" opacity="0.55">{shape.format(c="#ffffff")}</g>'
        f'<g transform="translate({dx} {dy})">{shape.format(c=GLYPH_INK)}</g>'
    )


# Per state: frame offset (pressed moves in), face gradient, frame line colour.
SKIN_STATES = {
    "up": dict(shift=0.0, top="#fbfbfb", bottom="#c9c9c9", line="#5a5a5a"),
    "down": dict(shift=2.0, top="#a9a9a9", bottom="#cbcbcb", line="#404040"),
    "mmove": dict(shift=0.0, top="#ffffff", bottom="#dbe7f6", line="#2a6cc0"),
}


def skin(kind, state):
    s = SKIN_STATES[state]
    d = s["shift"]
    frame = f'x="{9 + d}" y="{9 + d}" width="122" height="122" rx="24"'
    defs = (
        blur("soft", 3)
        + blur("glow", 4)
        + blur("inset", 3.5)
        + vertical_gradient("face", s["top"], s["bottom"])
        + f'<clipPath id="inside"><rect {frame}/></clipPath>'
    )
    body = f'<rect width="140" height="140" fill="{BACKGROUND}"/>\n'
    if state != "down":  # a raised button casts a shadow; a pressed one lies flat
        body += '<rect x="11" y="12" width="122" height="122" rx="24" fill="#000" opacity="0.35" filter="url(#soft)"/>\n'
    if state == "mmove":
        body += f'<rect {frame} fill="none" stroke="#3d95ff" stroke-width="7" opacity="0.9" filter="url(#glow)"/>\n'
    body += f'<rect {frame} fill="url(#face)"/>\n'
    if state == "down":
        # Inner shadow along the top and left edges: the face sits below the rim.
        body += (
            '<g clip-path="url(#inside)">'
            f'<rect x="{5 + d}" y="{5 + d}" width="126" height="126" rx="26" fill="none" '
            'stroke="#000" stroke-width="10" opacity="0.5" filter="url(#inset)"/></g>\n'
        )
    else:
        body += (
            f'<rect x="{13 + d}" y="{13 + d}" width="114" height="114" rx="20" fill="none" '
            'stroke="#fff" stroke-width="2.5" opacity="0.9"/>\n'
        )
    body += f'<rect {frame} fill="none" stroke="{s["line"]}" stroke-width="3"/>\n'
    body += glyph(kind, d, d) + "\n"
    return svg(140, body, defs)


def power_symbol(cx, cy, r, width, colour, extra=""):
    """The IEC power sign: a ring open at the top, a bar through the gap."""
    gap = math.radians(38)
    x1, y1 = cx - r * math.sin(gap), cy - r * math.cos(gap)
    x2, y2 = cx + r * math.sin(gap), cy - r * math.cos(gap)
    return (
        f'<g fill="none" stroke="{colour}" stroke-width="{width}" stroke-linecap="round" {extra}>'
        f'<path d="M{x1:.2f} {y1:.2f} A{r} {r} 0 1 0 {x2:.2f} {y2:.2f}"/>'
        f'<path d="M{cx} {cy - r * 1.25:.2f} L{cx} {cy - r * 0.15:.2f}"/></g>'
    )


def power_button(lit):
    ring = "#39d24f"  # the light around the cap when lit
    sign = "#2bea4a" if lit else "#555555"
    cap_mid, cap_edge = ("#d6ecd8", "#98a89a") if lit else ("#d2d2d2", "#9d9d9d")
    defs = (
        blur("soft", 2)
        + blur("glow", 3)
        + vertical_gradient("bezel", "#f4f4f4", "#858585")
        + vertical_gradient("groove", "#6e6e6e", "#e8e8e8")
        + '<radialGradient id="cap" cx="0.42" cy="0.32" r="0.75">'
        '<stop offset="0" stop-color="#fafafa"/>'
        f'<stop offset="0.55" stop-color="{cap_mid}"/>'
        f'<stop offset="1" stop-color="{cap_edge}"/></radialGradient>'
        + '<linearGradient id="shine" x1="0" y1="0" x2="0" y2="1">'
        '<stop offset="0" stop-color="#fff" stop-opacity="0.85"/>'
        '<stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient>'
    )
    body = (
        '<circle cx="71" cy="73" r="62" fill="#000" opacity="0.4" filter="url(#soft)"/>\n'
        '<circle cx="70" cy="70" r="63" fill="url(#bezel)" stroke="#4c4c4c" stroke-width="2"/>\n'
        '<circle cx="70" cy="70" r="53" fill="url(#groove)"/>\n'
    )
    if lit:  # the light ring around the cap
        body += (
            f'<circle cx="70" cy="70" r="50" fill="none" stroke="{ring}" stroke-width="6" filter="url(#glow)"/>\n'
            f'<circle cx="70" cy="70" r="50" fill="none" stroke="{ring}" stroke-width="3"/>\n'
        )
    # Few hard edges on purpose: each antialiased circle costs the large
    # built-in copy of this picture some ten kilobytes.
    body += (
        '<circle cx="70" cy="70" r="47" fill="url(#cap)"/>\n'
        '<ellipse cx="70" cy="44" rx="31" ry="17" fill="url(#shine)"/>\n'
    )
    if lit:
        body += power_symbol(70, 74, 21, 12, sign, 'opacity="0.8" filter="url(#glow)"') + "\n"
    else:  # engraved: a light edge under the dark sign
        body += power_symbol(70, 75.5, 21, 8, "#ffffff", 'opacity="0.7"') + "\n"
    body += power_symbol(70, 74, 21, 8, sign) + "\n"
    return svg(140, body, defs)


def icon():
    # Loudspeaker with sound waves on a blue tile, a green power badge below right.
    defs = (
        vertical_gradient("tile", "#4b83cf", "#1c3a6b")
        + vertical_gradient("cone", "#ffffff", "#cfd9e6")
        + vertical_gradient("badge", "#5fe07a", "#1b9a38")
    )
    cx, cy = 58, 58
    waves = "".join(
        f'<path d="M{cx + r * math.cos(a):.2f} {cy - r * math.sin(a):.2f} '
        f'A{r} {r} 0 0 1 {cx + r * math.cos(a):.2f} {cy + r * math.sin(a):.2f}"/>'
        for r, a in ((18, math.radians(42)), (32, math.radians(44)))
    )
    body = (
        '<rect x="4" y="4" width="120" height="120" rx="26" fill="url(#tile)"/>\n'
        '<rect x="5.5" y="5.5" width="117" height="117" rx="24.5" fill="none" stroke="#fff" stroke-opacity="0.25" stroke-width="3"/>\n'
        '<path d="M18 45 H34 L56 25 V91 L34 71 H18 Z" fill="url(#cone)" stroke="#fff" '
        'stroke-width="6" stroke-linejoin="round"/>\n'
        f'<g fill="none" stroke="#cfe6ff" stroke-width="9" stroke-linecap="round">{waves}</g>\n'
        '<circle cx="94" cy="94" r="27" fill="url(#badge)" stroke="#fff" stroke-width="5"/>\n'
        + power_symbol(94, 96, 12, 6, "#ffffff")
        + "\n"
    )
    return svg(128, body, defs)


def main():
    out = sys.argv[1]
    files = {f"skin-{k}-{s}.svg": skin(k, s) for k in ("play", "pause", "stop") for s in SKIN_STATES}
    files["power-on.svg"] = power_button(True)
    files["power-off.svg"] = power_button(False)
    files["icon.svg"] = icon()
    for name, text in files.items():
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
