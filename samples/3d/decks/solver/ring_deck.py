#!/usr/bin/env python3
"""Writes the deck ring/ under this folder: a quarter of a thick ring of
inner radius a = 1 and outer radius b = 2 in plane strain, one layer of
8-node bricks (four through the wall in each of six sectors of 15 degrees,
0.25 thick, every node held in z), rollers on y = 0 and x = 0, an internal
pressure of 10 x t as the consistent nodal forces of its inner faces, two
static steps of 1.0 and card 5.2 value 2 = 1. The NOTE.md beside it says
what the results must be and how they were checked.
Run: python3 ring_deck.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
A, B, H, E, NU, P = 1.0, 2.0, 0.25, 1000.0, 0.3, 10.0
NR, NT = 4, 6


def write(name, text):
    os.makedirs(os.path.join(HERE, "ring"), exist_ok=True)
    with open(os.path.join(HERE, "ring", name), "w") as f:
        f.write(text)


def node(i, j, k):
    """Node number of radius i, angle j, layer k (z = k H)."""
    return k * (NR + 1) * (NT + 1) + j * (NR + 1) + i + 1


def coordinates(i, j):
    r = A + (B - A) * i / NR
    if j == NT:
        return 0.0, r
    t = math.radians(90.0 * j / NT)
    return r * math.cos(t), r * math.sin(t)


def mesh():
    out = ["Quarter ring of 8-node bricks in plane strain", "   NUMNP   NCONT   NBEAM  NTRUSS",
           "%8d%8d%8d%8d" % (2 * (NR + 1) * (NT + 1), NR * NT, 0, 0),
           "Node records: NODE ISX ISY ISZ IFX IFY IFZ IRX IRY IRZ X Y Z", "-" * 71]
    for k in range(2):
        for j in range(NT + 1):
            for i in range(NR + 1):
                x, y = coordinates(i, j)
                isx, isy = (1 if j == NT else 0), (1 if j == 0 else 0)
                out.append("%5d  %d %d 1  1 1 1  1 1 1  %.9g %.9g %.9g" % (node(i, j, k), isx, isy, x, y, k * H))
    out += ["Continuum elements: NEL I1 .. I8 MATC KS KF INTR INTS INTT TBJWL", "-" * 65]
    e = 0
    for j in range(NT):
        for i in range(NR):
            e += 1
            face = [(i, j), (i, j + 1), (i + 1, j + 1), (i + 1, j)]
            corners = [node(a, b, 0) for a, b in face] + [node(a, b, 1) for a, b in face]
            out.append("%5d " % e + " ".join("%4d" % c for c in corners) + "  1 0 1  2 2 2  0.0")
    return "\n".join(out) + "\n"


def forces():
    """The consistent nodal forces of p = 10 on the inner faces (a quarter
    of p L H on each corner of a face, along the face's outward radial);
    none on a held direction."""
    f = {}
    for j in range(NT):
        t0, t1 = math.radians(90.0 * j / NT), math.radians(90.0 * (j + 1) / NT)
        tm = 0.5 * (t0 + t1)
        L = 2 * A * math.sin(0.5 * (t1 - t0))
        q = P * L * H / 4
        for jj in (j, j + 1):
            for k in range(2):
                n = node(0, jj, k)
                fx, fy = f.get(n, (0.0, 0.0))
                f[n] = (fx + q * math.cos(tm), fy + q * math.sin(tm))
    cards = []
    for n in sorted(f):
        j = (n - 1) % ((NR + 1) * (NT + 1)) // (NR + 1)
        fx, fy = f[n]
        if j != NT:
            cards.append("%d 1 1 %.9g" % (n, fx))
        if j != 0:
            cards.append("%d 2 1 %.9g" % (n, fy))
    return cards


def main_file():
    f = forces()
    elements = NR * NT
    numbers = [str(e) for e in range(1, elements + 1)]
    lines = ["* Quarter ring job: 24 bricks in plane strain under an internal pressure",
             "* Card 1.0: input version", "6.6", "* Card 1.1: run switches", "0 0 0 0", "* Titles",
             "QUARTER RING UNDER INTERNAL PRESSURE", "PLANE STRAIN, CENTRE RECORDS",
             "* Card 2.1: NTCSF and three switches", "1 0 0 0",
             "* Card 3.1: NSTEP, DT, no time-step table, ITMAX 10, ICONV 0, TOLER 1e-6", "2 1.0 0 10 0 1.0E-6",
             "* Card 3.3.1: no stage switch", "0", "* Card 4.1: NUMNP", str(2 * (NR + 1) * (NT + 1)),
             "* Card 4.2: coordinate factor, second value", "1.0 0.0", "* Card 4.4.1: no boundary-code records",
             "0 0", "* Card 4.5.1", "0", "* Card 5.1: NCONT", str(elements),
             "* Card 5.2: value 2 = 1, the centre records alone in the result files", "1 1",
             "* Card 5.3.1: one material set", "1", "* Set 1: linear elastic (model 1), E = 1000, nu = 0.3", "1 0",
             "RING ELASTIC", "* Card 5.3.2.2: porosity 0, unit weight 0", "0.0 0.0 10.0 0.0 0.0 1.0",
             "* Card 5.3.2.3: ITYPE 0, then card 5.3.2.3.1", "0", "0.0 0.0 1.0 0.0 0.0", "1 0.01 10",
             "%g %g" % (E, NU), "* Cards 5.5.1, 5.6.1, 5.6.3, 5.7.1", "0", "0", "0", "0", "* Card 6.1: no beams",
             "0", "* Card 7.1: no trusses", "0", "* Card 8.1: no activity cards", "0",
             "* Cards 9.1.1 and 9.1.3: no specified displacements", "0", "0",
             "* Card 9.2.1: the inner faces' nodal forces, history 1", str(len(f))] + f + [
             "* Card 9.2.3.1: table histories, one history", "0 1",
             "* Card 9.2.3.2: two points, times with every history: the factor t", "2 2 0.0", "0.0 100.0",
             "0.0 100.0", "* Cards 9.3.1, 9.4.1, 9.5.1, 9.6.1", "0", "0", "0", "0", "* Card 10.1", "1",
             "* Card 10.2.1: element output list: every element", str(elements)]
    lines += [" ".join(numbers[k:k + 16]) for k in range(0, elements, 16)]
    lines += ["* Card 10.3.1: node output list: the inner and outer nodes on y = 0", "2",
              "%d %d" % (node(0, 0, 0), node(NR, 0, 0)), "* Card 10.4.1: output times", "2", "1.0 2.0"]
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    write("RING.INP", "* Header file of the quarter ring job\nMESH FILE NAME\nRING.MES\nMAIN FILE NAME\nRING.MAN\n"
          "POST FILE NAME\nRING.POS\n")
    write("RING.MES", mesh())
    write("RING.MAN", main_file())
    write("RING.POS", "* Post file: no PLOT-2D and no PLOT-XY request\n* Card 11.1\n0\n* Card 12.1\n0\n")
