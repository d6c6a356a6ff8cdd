"""Box faces shared by the logo stack and the loading scene (three skins: crate, toy block, metal)."""
INK = "#2e2a47"
DEFS = '''
    <linearGradient id="wood" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f2b870"/><stop offset="1" stop-color="#c9803f"/></linearGradient>
    <linearGradient id="block" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ff8a7a"/><stop offset="1" stop-color="#e2483d"/></linearGradient>
    <linearGradient id="block2" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#8fd3ff"/><stop offset="1" stop-color="#3a8fd1"/></linearGradient>
    <linearGradient id="metal" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#ffffff"/><stop offset="0.45" stop-color="#c9d2de"/><stop offset="1" stop-color="#8592a8"/></linearGradient>
'''
def box(kind, x, y, s=96, dots=0):
    """A box with its top-left at (x, y), side s."""
    r = s * 0.16
    out = [f'<g transform="translate({x} {y})">']
    out.append(f'<rect x="0" y="4" width="{s}" height="{s}" rx="{r}" fill="{INK}"/>')
    if kind == "wood":
        out.append(f'<rect width="{s}" height="{s}" rx="{r}" fill="url(#wood)" stroke="{INK}" stroke-width="7"/>')
        m = s * 0.14
        out.append(f'<rect x="{m}" y="{m}" width="{s-2*m}" height="{s-2*m}" rx="{r*0.5}" fill="none" '
                   'stroke="#9c5f2c" stroke-width="5"/>')
        out.append(f'<path d="M{m+4},{s-m-4} L{s-m-4},{m+4}" stroke="#9c5f2c" stroke-width="7" stroke-linecap="round"/>')
        for cx, cy in ((m*0.5, m*0.5), (s-m*0.5, m*0.5), (m*0.5, s-m*0.5), (s-m*0.5, s-m*0.5)):
            out.append(f'<circle cx="{cx}" cy="{cy}" r="3.5" fill="#6b3f1d"/>')
        out.append(f'<path d="M{m},{m*0.55} H{s*0.6}" stroke="#ffe0b0" stroke-width="4" '
                   'stroke-linecap="round" opacity="0.8"/>')
    elif kind in ("block", "block2"):
        out.append(f'<rect width="{s}" height="{s}" rx="{r}" fill="url(#{kind})" stroke="{INK}" stroke-width="7"/>')
        m = s * 0.13
        out.append(f'<rect x="{m}" y="{m}" width="{s-2*m}" height="{s-2*m}" rx="{r*0.7}" '
                   'fill="#ffffff" opacity="0.22"/>')
        out.append(f'<path d="M{m},{s*0.42} C{m},{m*1.5} {m*1.5},{m} {s*0.42},{m}" fill="none" stroke="#ffffff" '
                   'stroke-width="7" stroke-linecap="round" opacity="0.8"/>')
    else:
        out.append(f'<rect width="{s}" height="{s}" rx="{r}" fill="url(#metal)" stroke="{INK}" stroke-width="7"/>')
        out.append(f'<path d="M{s*0.12},{s*0.62} L{s*0.62},{s*0.12} M{s*0.3},{s*0.88} L{s*0.88},{s*0.3}" '
                   'stroke="#ffffff" stroke-width="9" stroke-linecap="round" opacity="0.75"/>')
        for cx, cy in ((s*0.16, s*0.16), (s*0.84, s*0.16), (s*0.16, s*0.84), (s*0.84, s*0.84)):
            out.append(f'<circle cx="{cx}" cy="{cy}" r="5" fill="#8592a8" stroke="{INK}" stroke-width="2.5"/>')
    if dots:
        spots = {1: [(0.5, 0.5)], 2: [(0.32, 0.32), (0.68, 0.68)], 3: [(0.28, 0.28), (0.5, 0.5), (0.72, 0.72)]}[dots]
        for fx, fy in spots:
            out.append(f'<circle cx="{fx*s}" cy="{fy*s}" r="{s*0.09}" fill="#ffffff" stroke="{INK}" stroke-width="4"/>')
    out.append('</g>')
    return "\n  ".join(out)
