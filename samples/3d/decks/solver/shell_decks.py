#!/usr/bin/env python3
"""Writes the shell decks under this folder: shell_plate, shell_roof,
shell_reinforced and shell_released.

Each deck is a header file, a mesh file, a main file and a post file for
Rgruv3D, Mepro3Di and Gruv3Di; the NOTE.md beside each says what its results
must be and how they were checked. Run: python3 shell_decks.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FREE, FIXED = 0, 1


def write(folder, name, text):
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    with open(os.path.join(HERE, folder, name), "w") as f:
        f.write(text)


def header(stem):
    return ("* Header file of the %s job: the mesh, main and post files\n"
            "MESH FILE NAME\n%s.MES\nMAIN FILE NAME\n%s.MAN\nPOST FILE NAME\n%s.POS\n" % (stem, stem, stem, stem))


POST = "* Post file: no PLOT-2D and no PLOT-XY request\n* Card 11.1\n0\n* Card 12.1\n0\n"


def codes(u, v, w, rx, ry, rz):
    """Node codes ISX ISY ISZ IFX IFY IFZ IRX IRY IRZ (1 held); no pore fluid."""
    return (u, v, w, FIXED, FIXED, FIXED, rx, ry, rz)


def mesh(title, nodes, elems):
    """nodes: (codes, x, y, z); elems: (corners 1-4, set). Four-node elements
    (slots 5-8 empty) are shells of kind 15."""
    out = [title, "   NUMNP   NCONT   NBEAM  NTRUSS",
           "%8d%8d%8d%8d" % (len(nodes), len(elems), 0, 0),
           "Node records: NODE ISX ISY ISZ IFX IFY IFZ IRX IRY IRZ X Y Z",
           "-" * 71]
    for k, (c, x, y, z) in enumerate(nodes, 1):
        out.append("%5d  %d %d %d  %d %d %d  %d %d %d  %.9g %.9g %.9g" % ((k,) + tuple(c) + (x, y, z)))
    out += ["Continuum elements: NEL I1 .. I8 MATC KS KF INTR INTS INTT TBJWL", "-" * 65]
    for k, (e, m) in enumerate(elems, 1):
        out.append("%5d %5d %5d %5d %5d     0     0     0     0  %d 15 1  2 2 2  0.0" % ((k,) + tuple(e) + (m,)))
    return "\n".join(out) + "\n"


def shell_set(number, title, unit_weight, g, E, nu, t, releases=(0, 0, 0, 0), bars=None, weight_factor=0.0):
    """Cards of one model-13 set; bars = (IRBAR, ESBAR, NBAR1, NBAR2, eight layer values)."""
    irbar = 0 if bars is None else bars[0]
    cards = ["* Set %d: shell (model 13)" % number, "%d 0" % number, title,
             "* Card 5.3.2.2: porosity 0, unit weight, g, -, damping factor 0, lumped mass",
             "0.0 %g %g 0.0 0.0 0.0" % (unit_weight, g),
             "* Card 5.3.2.3: ITYPE 0, then card 5.3.2.3.1 (fifth value: unit-weight factor of gravity)", "0",
             "0.0 0.0 1.0 0.0 %g" % weight_factor,
             "* Card 5.3.2.4: model 13", "13 0.01 10",
             "* Card 5.3.2.4.13: E, nu, t, FMEMB, FBEND, releases of sides 1-2, 2-3, 3-4, 4-1, IRBAR",
             "%g %g %g 1.0 1.0 %d %d %d %d %d" % ((E, nu, t) + tuple(releases) + (irbar,))]
    if bars is not None:
        cards += ["* Card 5.3.2.4.13-: ESBAR, NBAR1, NBAR2, distance and area of layers 1a, 1b, 2a, 2b",
                  " ".join("%g" % v for v in bars[1:])]
    return cards


def main_file(comment, titles, nodes, nel, sets, traction=None, gravity=None, forces=None, steps="1 1.0"):
    lines = [comment,
             "* Card 1.0: input version", "6.6",
             "* Card 1.1: run switches", "0 0 0 0",
             "* Titles", titles[0], titles[1],
             "* Card 2.1: NTCSF and three switches", "1 0 0 0",
             "* Card 3.1: solution control", steps,
             "* Card 3.3.1: no stage switch", "0",
             "* Card 4.1: NUMNP", str(nodes),
             "* Card 4.2: coordinate factor, second value", "1.0 0.0",
             "* Card 4.4.1: no boundary-code records", "0 0",
             "* Card 4.5.1", "0",
             "* Card 5.1: NCONT", str(nel),
             "* Card 5.2", "1 1",
             "* Card 5.3.1: material sets", str(len(sets))]
    for s in sets:
        lines += s
    lines += ["* Cards 5.5.1, 5.6.1, 5.6.3", "0", "0", "0"]
    if traction is None:
        lines += ["* Card 5.7.1: no surface loads", "0"]
    else:
        lines += ["* Card 5.7.1: one surface-load record for every element of set 1",
                  "1 1", "* Card 5.7.2.1: set, face, history, type, a0, a1, a2, a3", traction]
    lines += ["* Card 6.1: no beams", "0", "* Card 7.1: no trusses", "0",
              "* Card 8.1: no activity cards", "0"]
    if gravity is None:
        lines += ["* Cards 9.1.1 and 9.1.3: no gravity, no specified displacements", "0", "0"]
    else:
        lines += ["* Cards 9.1.1 and 9.1.2: one ramp cycle, gravity", "1", gravity,
                  "* Card 9.1.3: no specified displacements", "0"]
    if forces is None:
        lines += ["* Card 9.2.1: no concentrated forces", "0"]
    else:
        lines += ["* Card 9.2.1: concentrated forces: node, direction, history, value", str(len(forces))]
        lines += ["%d %d 1 %.9g" % f for f in forces]
        lines += ["* Card 9.2.3.1: table histories, one history", "0 1",
                  "* Card 9.2.3.2: NPTLH = 3, ITLH = 2: from 0 at t = 0 to 1 at t = 1, then held",
                  "3 2 0.0", "0.0 1.0 2.0", "0.0 1.0 1.0"]
    lines += ["* Cards 9.3.1, 9.4.1, 9.5.1, 9.6.1", "0", "0", "0", "0",
              "* Card 10.1", "1",
              "* Card 10.2.1: element output list", "0",
              "* Card 10.3.1: node output list", "0",
              "* Card 10.4.1: output times", "1", "1.0"]
    return "\n".join(lines) + "\n"


def grid(nx, ny, lx, ly, fix, mat=lambda i, j: 1):
    """(nx+1)(ny+1) nodes on [0, lx] x [0, ly] in z = 0, node (i, j) numbered
    j (nx + 1) + i + 1; corners 1-4 of each element anticlockwise from the
    top right, so local x is global x and the normal is +Z."""
    nodes = [(fix(i, j), lx * i / nx, ly * j / ny, 0.0) for j in range(ny + 1) for i in range(nx + 1)]
    nid = lambda i, j: j * (nx + 1) + i + 1
    elems = [((nid(i + 1, j + 1), nid(i, j + 1), nid(i, j), nid(i + 1, j)), mat(i, j))
             for j in range(ny) for i in range(nx)]
    return nodes, elems, nid


def plate():
    # Quarter (0..a/2)^2 of a simply supported square plate of side a = 10 on
    # 8 x 8 elements (the 16 x 16 mesh of the whole plate).
    n = 8
    def fix(i, j):
        w = FIXED if (i == 0 or j == 0) else FREE
        rx = FIXED if (i == 0 or j == n) else FREE   # along the edge x = 0, across the line y = a/2
        ry = FIXED if (j == 0 or i == n) else FREE
        return codes(FIXED, FIXED, w, rx, ry, FIXED)
    nodes, elems, _ = grid(n, n, 5.0, 5.0, fix)
    write("shell_plate", "PLATE.INP", header("PLATE"))
    write("shell_plate", "PLATE.POS", POST)
    write("shell_plate", "PLATE.MES", mesh("Quarter of a simply supported square plate, 8 x 8 shells", nodes, elems))
    sets = [shell_set(1, "PLATE E 1.092E7 NU 0.3 T 0.1", 20.0, 10.0, 1.092e7, 0.3, 0.1)]
    write("shell_plate", "PLATE.MAN", main_file(
        "* Plate job: a quarter of a simply supported square plate (a = 10, D = 1000)\n"
        "* under a uniform pressure q = 1 as a surface load of type 1 on every shell.",
        ["SIMPLY SUPPORTED SQUARE PLATE, QUARTER 8 X 8", "UNIFORM PRESSURE 1.0, STATIC"],
        len(nodes), len(elems), sets, traction="1 5 0 1 0.0 0.0 0.0 -1.0"))


def roof():
    # Cylindrical roof on end diaphragms (R 25, length 50, 80 degrees, t 0.25,
    # E 4.32e8, nu 0) under its weight 90 per area; a quarter on 8 x 8.
    n, R, half, phi = 8, 25.0, 25.0, math.radians(40.0)
    nodes = []
    for j in range(n + 1):          # around, from the crown (j = 0) to the free edge
        for i in range(n + 1):      # along the axis, from the diaphragm (i = 0) to midspan
            th = phi * j / n
            u = FIXED if i == n else FREE                 # midspan symmetry: u, ry, rz
            v = FIXED if (i == 0 or j == 0) else FREE     # diaphragm v = w = 0; crown symmetry v, rx, rz
            w = FIXED if i == 0 else FREE
            rx = FIXED if j == 0 else FREE
            ry = FIXED if i == n else FREE
            rz = FIXED if (i == n or j == 0) else FREE
            nodes.append((codes(u, v, w, rx, ry, rz), half * i / n, R * math.sin(th), R * math.cos(th)))
    nid = lambda i, j: j * (n + 1) + i + 1
    elems = [((nid(i + 1, j + 1), nid(i, j + 1), nid(i, j), nid(i + 1, j)), 1) for j in range(n) for i in range(n)]
    write("shell_roof", "ROOF.INP", header("ROOF"))
    write("shell_roof", "ROOF.POS", POST)
    write("shell_roof", "ROOF.MES", mesh("Quarter of a cylindrical roof on end diaphragms, 8 x 8 shells", nodes, elems))
    # Unit weight 360 on t = 0.25: 90 per area; gravity -1 in Z with the factor 1.
    sets = [shell_set(1, "ROOF E 4.32E8 NU 0 T 0.25", 360.0, 10.0, 4.32e8, 0.0, 0.25, weight_factor=1.0)]
    write("shell_roof", "ROOF.MAN", main_file(
        "* Roof job: a quarter of a cylindrical roof on end diaphragms under its own weight\n"
        "* (one ramp cycle of gravity, then a second step; printed at t = 1.0).",
        ["CYLINDRICAL ROOF ON DIAPHRAGMS, QUARTER 8 X 8", "SELF WEIGHT 90 PER AREA, STATIC"],
        len(nodes), len(elems), sets, gravity="1 0.0 0.0 -1.0", steps="2 0.5"))


def reinforced():
    # A strip 4 x 1 (4 x 1 elements, t 0.2, E 2e4, nu 0) with two layers of
    # bars along x (ESBAR 2e5, two bars a layer, each layer 0.001 per element),
    # pulled at x = 4 by 44 in all.
    nx = 4
    def fix(i, j):
        return codes(FIXED if i == 0 else FREE, FIXED if (i == 0 and j == 0) else FREE, FIXED, FIXED, FIXED, FIXED)
    nodes, elems, nid = grid(nx, 1, 4.0, 1.0, fix)
    write("shell_reinforced", "STRIP.INP", header("STRIP"))
    write("shell_reinforced", "STRIP.POS", POST)
    write("shell_reinforced", "STRIP.MES", mesh("Reinforced strip under end tension, 4 x 1 shells", nodes, elems))
    sets = [shell_set(1, "STRIP E 2E4 NU 0 T 0.2, BARS AS BARS", 20.0, 10.0, 2.0e4, 0.0, 0.2,
                      bars=(1, 2.0e5, 2, 0, 0.05, 0.001, 0.05, 0.001, 0.0, 0.0, 0.0, 0.0))]
    write("shell_reinforced", "STRIP.MAN", main_file(
        "* Reinforced strip job: membrane tension of a shell strip with two bar layers along x.",
        ["REINFORCED SHELL STRIP, 4 X 1", "END TENSION 44, STATIC"],
        len(nodes), len(elems), sets, forces=[(nid(nx, 0), 1, 22.0), (nid(nx, 1), 1, 22.0)]))


def released():
    # A strip 8 x 1 (8 x 1 elements, t 0.1, E 1.2e7, nu 0: EI = 1000) clamped
    # at x = 0, held in w at x = 8, with a hinge at x = 4: the elements of the
    # second span's first column (set 2) release their side 2-3, the side at
    # x = 4. Load 3 downwards at the hinge.
    nx = 8
    def fix(i, j):
        clamp = i == 0
        return codes(FIXED, FIXED, FIXED if (clamp or i == nx) else FREE, FIXED, FIXED if clamp else FREE, FIXED)
    nodes, elems, nid = grid(nx, 1, 8.0, 1.0, fix, mat=lambda i, j: 2 if i == nx // 2 else 1)
    write("shell_released", "HINGE.INP", header("HINGE"))
    write("shell_released", "HINGE.POS", POST)
    write("shell_released", "HINGE.MES", mesh("Strip with a hinge at midspan, 8 x 1 shells", nodes, elems))
    sets = [shell_set(1, "STRIP E 1.2E7 NU 0 T 0.1", 20.0, 10.0, 1.2e7, 0.0, 0.1),
            shell_set(2, "STRIP, SIDE 2-3 RELEASED", 20.0, 10.0, 1.2e7, 0.0, 0.1, releases=(0, 1, 0, 0))]
    write("shell_released", "HINGE.MAN", main_file(
        "* Hinged strip job: a cantilever of length 4 carries a link of length 4 to a support;\n"
        "* the load at the hinge goes to the cantilever alone.",
        ["SHELL STRIP WITH A RELEASED SIDE, 8 X 1", "POINT LOAD 3 AT THE HINGE, STATIC"],
        len(nodes), len(elems), sets, forces=[(nid(nx // 2, 0), 3, -1.5), (nid(nx // 2, 1), 3, -1.5)]))


if __name__ == "__main__":
    plate()
    roof()
    reinforced()
    released()
