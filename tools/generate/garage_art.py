#!/usr/bin/env python3
"""Writes the art of the garage (content/art/garage/) and of the machine selection
(content/art/selectmachine/): a warm workshop with rows of parking bays and a friendly padlock;
a stage with a spotlight, machine button plates, their glow and dark cover, and the start button.
House style: content/art/STYLE.md (100 px per unit, ink outlines, top-left light, no text).

Run: python3 tools/generate/garage_art.py   (the output is committed)
"""

from content_root import ART  # noqa: E402

INK = "#2e2a47"


def svg(w, h, comment, defs, body, pivot=None):
    p = f' data-pivot="{pivot}"' if pivot else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}"{p}>\n'
            f'  <!-- {comment} -->\n  <defs>{defs}</defs>\n{body}\n</svg>\n')


def lin(id_, *stops, vertical=True):
    xy = 'x1="0" y1="0" x2="0" y2="1"' if vertical else 'x1="0" y1="0" x2="1" y2="0"'
    s = "".join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{id_}" {xy}>{s}</linearGradient>'


def rad(id_, *stops, cx=0.4, cy=0.35, r=0.75):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"' + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
                for o, c, a in stops)
    return f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


def workshop():
    """3000x1500: plank wall, pegboard with tools, two round windows, warm floor."""
    defs = (lin("wall", (0, "#f7c98b"), (1, "#d98e4f")) + lin("floor", (0, "#c98b5a"), (1, "#8f5a35")) +
            lin("beam", (0, "#a8673a"), (1, "#7a4524")) + rad("lamp", (0, "#fff6c8", 0.9), (1, "#fff6c8", 0), r=0.5) +
            lin("sky", (0, "#7cc8f4"), (1, "#d8f3ff")) + lin("board", (0, "#e9a866"), (1, "#b8743b")))
    parts = ['  <rect width="3000" height="1500" fill="url(#wall)"/>']
    for x in range(0, 3000, 150):  # planks
        parts.append(f'  <path d="M{x},0 V1160" stroke="#c27b42" stroke-width="6" opacity="0.55"/>')
    for i, x in enumerate((700, 2300)):  # round windows with sky
        parts.append(f'  <circle cx="{x}" cy="330" r="150" fill="{INK}"/><circle cx="{x}" cy="322" r="150" fill="url(#sky)" '
                     f'stroke="{INK}" stroke-width="10"/><path d="M{x - 150},322 H{x + 150} M{x},172 V472" stroke="{INK}" '
                     f'stroke-width="14"/><path d="M{x - 100},230 C{x - 80},205 {x - 50},190 {x - 20},185" stroke="#fff" '
                     f'stroke-width="12" stroke-linecap="round" opacity="0.7" fill="none"/>')
    # pegboard with tools in the middle
    parts.append(f'  <rect x="1180" y="150" width="640" height="330" rx="30" fill="{INK}"/>'
                 f'<rect x="1180" y="140" width="640" height="330" rx="30" fill="url(#board)" stroke="{INK}" stroke-width="8"/>')
    for gx in range(1230, 1800, 60):
        for gy in range(180, 450, 60):
            parts.append(f'  <circle cx="{gx}" cy="{gy}" r="6" fill="#9c5f2c"/>')
    parts.append(f'  <g stroke="{INK}" stroke-width="8" stroke-linejoin="round" stroke-linecap="round">'
                 '<path d="M1290,190 V380" stroke-width="22"/><path d="M1290,190 V380" stroke="#c9d2de" stroke-width="10"/>'
                 '<path d="M1262,180 H1318 L1306,214 H1274 Z" fill="#8592a8"/>'
                 '<rect x="1400" y="200" width="40" height="190" rx="14" fill="#f2584c"/><rect x="1380" '
                 'y="180" width="80" height="50" rx="12" fill="#c9d2de"/>'
                 '<path d="M1540,200 C1580,180 1620,200 1620,240 L1580,250 L1580,400" fill="none" stroke-width="24"/>'
                 '<path d="M1540,200 C1580,180 1620,200 1620,240 L1580,250 L1580,400" fill="none" stroke="#ffd23f" stroke-width="10"/>'
                 '<circle cx="1720" cy="290" r="70" fill="#ffd84a"/><circle cx="1720" cy="290" r="26" fill="#d9731a"/></g>')
    # hanging lamps
    for x in (400, 1500, 2600):
        parts.append(f'  <ellipse cx="{x}" cy="700" rx="420" ry="520" fill="url(#lamp)"/>'
                     f'<path d="M{x},0 V90" stroke="{INK}" stroke-width="8"/><path d="M{x - 70},150 C{x - 70},100 {x + 70},100 '
                     f'{x + 70},150 Z" fill="#3a8fd1" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>'
                     f'<circle cx="{x}" cy="160" r="22" fill="#fff6c8" stroke="{INK}" stroke-width="6"/>')
    # floor and a beam along its edge
    parts.append(f'  <rect y="1160" width="3000" height="340" fill="url(#floor)"/><rect y="1130" width="3000" height="46" '
                 f'fill="url(#beam)" stroke="{INK}" stroke-width="8"/>')
    for x in range(100, 3000, 400):
        parts.append(f'  <path d="M{x},1250 h120" stroke="#b27a4c" stroke-width="10" stroke-linecap="round" opacity="0.6"/>')
    return svg(3000, 1500, "Garage: a warm workshop wall with planks, round windows, a tool board and lamps; 30x15 units.",
               defs, "\n".join(parts))


def bay():
    """One parking bay under a machine: 460x110, a slab with yellow lines and a number dot row."""
    defs = lin("slab", (0, "#c9d2de"), (1, "#8592a8"))
    body = (f'  <rect x="10" y="22" width="440" height="80" rx="30" fill="{INK}"/>'
            f'<rect x="10" y="12" width="440" height="80" rx="30" fill="url(#slab)" stroke="{INK}" stroke-width="8"/>'
            '<path d="M40,40 H420" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.6"/>'
            f'<path d="M60,70 h60 M200,70 h60 M340,70 h60" stroke="#ffd23f" stroke-width="14" stroke-linecap="round"/>')
    return svg(460, 110, "Parking bay slab under one garage machine (4.6x1.1 units); its top edge is where wheels stand.",
               defs, body, pivot="0.5 0.9")


def padlock():
    """A friendly padlock, 130x160, pivot at its body's centre."""
    defs = lin("gold", (0, "#fff4a8"), (0.5, "#ffd84a"), (1, "#f7a92a")) + lin("shackle", (0, "#ffffff"), (1, "#8592a8"))
    body = (f'  <g stroke="{INK}" stroke-linejoin="round" stroke-linecap="round">'
            '<path d="M35,78 V52 C35,24 95,24 95,52 V78" fill="none" stroke-width="30"/>'
            '<path d="M35,78 V52 C35,24 95,24 95,52 V78" fill="none" stroke="url(#shackle)" stroke-width="14"/>'
            f'<rect x="12" y="78" width="106" height="76" rx="22" fill="{INK}" stroke-width="0"/>'
            '<rect x="12" y="72" width="106" height="76" rx="22" fill="url(#gold)" stroke-width="8"/>'
            '<ellipse cx="46" cy="102" rx="8" ry="10" fill="#ffffff" stroke-width="4"/><circle cx="48" cy="104" r="5" fill="#2e2a47" stroke="none"/>'
            '<ellipse cx="84" cy="102" rx="8" ry="10" fill="#ffffff" stroke-width="4"/><circle cx="86" cy="104" r="5" fill="#2e2a47" stroke="none"/>'
            '<path d="M52,126 C60,134 72,134 80,126" fill="none" stroke-width="6"/>'
            '<circle cx="34" cy="120" r="8" fill="#ff9fb0" stroke="none" opacity="0.7"/><circle cx="98" '
            'cy="120" r="8" fill="#ff9fb0" stroke="none" opacity="0.7"/>'
            '<path d="M26,90 C28,82 34,80 42,80" fill="none" stroke="#ffffff" stroke-width="6" opacity="0.8"/></g>')
    return svg(130, 160, "Friendly padlock on a locked machine; it hops up and fades when the machine is unlocked.", defs, body)


def stage():
    """3000x1500: curtains, a round wooden stage and the spotlight's floor patch."""
    defs = (lin("back", (0, "#5a3f8c"), (1, "#2c2450")) + lin("curtain", (0, "#f2584c"), (1, "#a8283a"), vertical=False) +
            lin("curtainR", (0, "#a8283a"), (1, "#f2584c"), vertical=False) + lin("wood", (0, "#e9a866"), (1, "#b8743b")) +
            lin("floor", (0, "#7a4e8c"), (1, "#4e2f63")))
    p = ['  <rect width="3000" height="1500" fill="url(#back)"/>']
    for i in range(0, 3000, 120):
        p.append(f'  <circle cx="{i + 60}" cy="{80 + (i // 120 % 2) * 30}" r="10" fill="#ffd23f" opacity="0.5"/>')
    for x0, grad in ((0, "curtain"), (2400, "curtainR")):
        p.append(f'  <path d="M{x0},0 H{x0 + 600} C{x0 + 560},500 {x0 + 600},900 {x0 + 600 - (0 if x0 else 0)},1150 H{x0} Z" '
                 f'fill="url(#{grad})" stroke="{INK}" stroke-width="8"/>')
        for k in range(1, 5):
            x = x0 + k * 120
            p.append(f'  <path d="M{x},0 C{x - 20},400 {x + 20},800 {x},1150" stroke="#8a1f30" stroke-width="8" fill="none" opacity="0.6"/>')
    p.append(f'  <rect y="1150" width="3000" height="350" fill="url(#floor)"/>'
             f'<ellipse cx="1300" cy="1180" rx="820" ry="150" fill="{INK}"/>'
             f'<ellipse cx="1300" cy="1166" rx="820" ry="150" fill="url(#wood)" stroke="{INK}" stroke-width="8"/>'
             '<path d="M620,1120 C800,1060 1000,1040 1200,1036" stroke="#ffffff" stroke-width="12" '
             'stroke-linecap="round" opacity="0.6" fill="none"/>')
    for x in range(560, 2060, 140):
        p.append(f'  <path d="M{x},1200 C{x + 30},1260 {x + 50},1280 {x + 60},1300" stroke="#9c5f2c" stroke-width="6" opacity="0.5" fill="none"/>')
    return svg(3000, 1500, "Machine selection: a theatre stage with curtains and a round wooden floor; 30x15 units.", defs, "\n".join(p))


def spotlight():
    defs = lin("beam", (0, "#fff6c8"), (1, "#fff6c8"))
    body = ('  <path d="M330,0 H470 L800,1000 H0 Z" fill="url(#beam)" opacity="0.28"/>'
            '<ellipse cx="400" cy="1000" rx="400" ry="80" fill="#fff6c8" opacity="0.35"/>')
    return svg(800, 1080, "Spotlight beam onto the stage, drawn over the backdrop (soft, no outline).", defs, body, pivot="0.5 0.07")


def plate(name, top, mid, bottom, comment):
    defs = lin("p", (0, top), (0.5, mid), (1, bottom)) + rad("s", (0, "#ffffff", 0.45), (0.6, "#ffffff", 0), cx=0.35, cy=0.2, r=0.8)
    body = (f'  <rect x="8" y="16" width="184" height="180" rx="42" fill="{INK}"/>'
            f'<rect x="8" y="8" width="184" height="180" rx="42" fill="url(#p)" stroke="{INK}" stroke-width="8"/>'
            '<rect x="22" y="22" width="156" height="152" rx="32" fill="url(#s)" stroke="#ffffff" stroke-width="4" opacity="0.8"/>'
            '<path d="M30,70 V56 C30,40 42,28 58,28 H110" fill="none" stroke="#ffffff" stroke-width="8" stroke-linecap="round" opacity="0.6"/>')
    return name, svg(200, 204, comment, defs, body)


def glow():
    defs = rad("g", (0, "#fff3a0", 0.95), (0.55, "#ffd23f", 0.6), (1, "#ffb92e", 0), cx=0.5, cy=0.5, r=0.5)
    return svg(280, 280, "Glow behind the chosen machine button (tinted yellow, soft, no outline).", defs,
               '  <circle cx="140" cy="140" r="140" fill="url(#g)"/>')


def dark():
    defs = ""
    body = (f'  <rect x="8" y="8" width="184" height="180" rx="42" fill="{INK}" opacity="0.55"/>'
            f'<g transform="translate(132 112) scale(0.45)" stroke="{INK}" stroke-linejoin="round" stroke-linecap="round">'
            '<path d="M35,78 V52 C35,24 95,24 95,52 V78" fill="none" stroke-width="30"/>'
            '<path d="M35,78 V52 C35,24 95,24 95,52 V78" fill="none" stroke="#e3eaf3" stroke-width="14"/>'
            '<rect x="12" y="72" width="106" height="76" rx="22" fill="#ffd84a" stroke-width="8"/>'
            '<circle cx="65" cy="104" r="12" fill="#2e2a47" stroke="none"/><path d="M65,104 V128" stroke-width="10"/></g>')
    return svg(200, 204, "Dark cover over a locked machine button, with a small padlock in its corner.", defs, body)


def start_button():
    defs = (rad("f", (0, "#b6f59a", None), (0.55, "#55c654", None), (1, "#2f9b43", None), cx=0.42, cy=0.34, r=0.75) +
            lin("a", (0, "#ffffff"), (1, "#eef4ff")))
    body = (f'  <circle cx="130" cy="138" r="118" fill="{INK}"/>'
            f'<circle cx="130" cy="130" r="118" fill="url(#f)" stroke="{INK}" stroke-width="8"/>'
            '<circle cx="130" cy="130" r="100" fill="none" stroke="#ffffff" stroke-width="5" opacity="0.55"/>'
            '<path d="M50,100 C60,70 84,48 116,42" fill="none" stroke="#ffffff" stroke-width="13" stroke-linecap="round" opacity="0.8"/>'
            f'<path d="M104,84 L184,130 L104,176 Z" fill="{INK}" transform="translate(0 6)" stroke="{INK}" '
            'stroke-width="14" stroke-linejoin="round"/>'
            f'<path d="M104,84 L184,130 L104,176 Z" fill="url(#a)" stroke="{INK}" stroke-width="8" stroke-linejoin="round"/>')
    return svg(260, 260, "Start button of the machine selection: a big green disc with a play arrow (go!).", defs, body)


def ring():
    return svg(300, 300, "Burst ring that grows behind the start button when a battle starts (soft, no outline).", "",
               '  <circle cx="150" cy="150" r="135" fill="none" stroke="#fff3a0" stroke-width="18" opacity="0.8"/>'
               '<circle cx="150" cy="150" r="112" fill="none" stroke="#ffd23f" stroke-width="8" opacity="0.6"/>')


def main():
    out = {"garage/background": workshop(), "garage/bay": bay(), "garage/padlock": padlock(),
           "selectmachine/background": stage(), "selectmachine/spotlight": spotlight(),
           "selectmachine/glow": glow(), "selectmachine/plate_dark": dark(),
           "selectmachine/button_start": start_button(), "selectmachine/start_ring": ring()}
    for name, text in (plate("selectmachine/plate", "#fffdf3", "#fbefd0", "#f3dfb0", "Machine button plate (2x2 units)."),
                       plate("selectmachine/plate_chosen", "#fff4a8", "#ffd84a", "#ffb92e",
                             "Plate of the chosen machine button: button yellow.")):
        out[name] = text
    for name, text in out.items():
        path = ART / f"{name}.svg"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
