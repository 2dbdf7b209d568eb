#!/usr/bin/env python3
"""Writes the three decks of the thick cylinder under internal pressure that
keep no point records in their result files (card 5.2 value 2 = 1):

- cylinder/: an axisymmetric cylinder wall, 16 quadrilaterals along the
  radius (x the radius, every node held in y: no axial strain);
- ring/: a quarter of the ring in plane strain, four quadrilaterals
  through the wall in each of six sectors of 15 degrees; rollers on x = 0
  and y = 0;
- ring_triangles/: the same with each quadrilateral divided into two
  triangles along its diagonal from the outer to the inner corner;
- sphere_triangles/: a thick sphere in spherical symmetry, the cylinder's
  strip with each quadrilateral divided into two triangles, mid-side nodes
  generated (card 2.1 value 4 = 1): six-node triangles.

Both: inner radius a = 1, outer radius b = 2, E = 1000, nu = 0.3, a
pressure of 10 x t on the inner side (history 1: t), two static steps of
1.0 with the output times 1.0 and 2.0. The NOTE.md beside each says what
the results must be and how they were checked. Run: python3 point_decks.py
"""
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
A, B, E, NU, P = 1.0, 2.0, 1000.0, 0.3, 10.0


def write(folder, name, text):
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    with open(os.path.join(HERE, folder, name), "w") as f:
        f.write(text)


def header(stem):
    return "MESH FILE NAME\n%s.MES\nMAIN FILE NAME\n%s.MAN\nPOST FILE NAME\n%s.POS\n" % (stem, stem, stem)


POST = "0\n0\n"


def signed_area(xy):
    n = len(xy)
    return 0.5 * sum(xy[k][0] * xy[(k + 1) % n][1] - xy[(k + 1) % n][0] * xy[k][1] for k in range(n))


def mesh(title, nodes, elems):
    """nodes: (ISX, ISY, x, y); elems: corner lists (3 or 4, counterclockwise)."""
    out = ["* " + title, title, "   NUMNP   NCONT   NBEAM  NTRUSS",
           "%8d%8d%8d%8d" % (len(nodes), len(elems), 0, 0), "Node records", "N ISX ISY IFX IFY IRZ X Y"]
    for k, (isx, isy, x, y) in enumerate(nodes, 1):
        out.append("%3d %d %d 1 1 1 %.9g %.9g" % (k, isx, isy, x, y))
    out += ["Element records", "NEL N1 .. N8 MATC KS KF INTR INTS TBJWL"]
    for k, c in enumerate(elems, 1):
        assert signed_area([nodes[n - 1][2:] for n in c]) > 0, k
        corners = list(c) + [0] * (4 - len(c))
        out.append("%3d %3d %3d %3d %3d 0 0 0 0 1 0 1 2 2 0.0" % ((k,) + tuple(corners)))
    out += ["0", "0"]
    return "\n".join(out) + "\n"


def main_file(title, istyp_value, tractions, elements, nodes, midside=0):
    """The main file: card 5.2 value 1 (0 axisymmetric, 1 plane strain, 3
    spherical), value 2 = 1 (the centre records only); tractions (element,
    side); card 2.1 value 4 (mid-side nodes)."""
    lines = ["* Card 1.0: input version", "6.6", "* Card 1.1", "1 1", title,
             "A pressure of 10 x t on the inner side, a = 1, b = 2",
             "* Card 2.1: IANAL NLNR KOPT2 KOPT3 (mid-side nodes)", "1 0 0 %d" % midside,
             "* Card 3.1: NSTEP DT NDT ITMAX KCONV TOLER", "2 1.0 0 10 0 1.0E-6",
             "* Card 3.3.1: no stage switch", "0",
             "* Card 4.1: NUMNP, cards 4.2 (PATM 1000 Pa a stress unit), 4.4.1, 4.5.1",
             str(nodes), "0 1000.0", "0 0", "0",
             "* Card 5.1: NCONT; card 5.2: the analysis type, no point records in the result files",
             str(elements), "%d 1" % istyp_value,
             "* Card 5.3.1: one material set, elastic (model 1): E, nu", "1", "Steel", "0.0 10.0 10.0", "0",
             "0 0 2.0 0 1", "1 0 0", "%g %g" % (E, NU),
             "* Cards 5.5.1, 5.6.1, 5.6.3", "0", "0", "0",
             "* Card 5.7.1: the pressure on the inner sides, history 1"]
    lines.append("%d 0" % len(tractions))
    for e, side in tractions:
        lines.append("%d %d 1 0 %g 0 0" % (e, side, P))
    lines += ["* Card 6.1: no beams; card 7.1: no trusses", "0", "0",
              "* Card 8.1: no activity records", "0 0 0 0",
              "* Card 9.1.1 and 9.1.3: no prescribed displacements", "0", "0",
              "* Card group 9.2: a force of 0 on node 1 in x; history 1, the factor t", "1", "1 1 1 0.0", "0 1",
              "2 1 0", "0 100", "0 100",
              "* Cards 9.3.1, 9.4.1, 9.5.1, 9.6.1", "0", "0", "0", "0",
              "* Card group 10: history interval, every element, the inner and outer nodes, output times", "1",
              str(elements)]
    # Sixteen numbers a line: a card holds at most 130 characters.
    numbers = [str(e) for e in range(1, elements + 1)]
    lines += [" ".join(numbers[k:k + 16]) for k in range(0, elements, 16)]
    lines += ["2", "%d %d" % (1, nodes), "2", "1.0 2.0"]
    return "\n".join(lines) + "\n"


def strip(n=16, h=0.1):
    """Nodes 2i + 1 (y = 0) and 2i + 2 (y = h) at radius i, held in y."""
    nodes = []
    for i in range(n + 1):
        x = A + (B - A) * i / n
        nodes.append((0, 1, x, 0.0))
        nodes.append((0, 1, x, h))
    return nodes


def cylinder():
    n = 16
    nodes = strip(n)
    # Corners N1..N4 at (outer, top), (inner, top), (inner, bottom), (outer,
    # bottom).
    elems = [(2 * i + 4, 2 * i + 2, 2 * i + 1, 2 * i + 3) for i in range(n)]
    # The inner node list: the first and the last node are 1 and 34.
    write("cylinder", "CYL.INP", header("CYL"))
    write("cylinder", "CYL.MES", mesh("A thick cylinder wall of 16 axisymmetric quadrilaterals", nodes, elems))
    write("cylinder", "CYL.MAN", main_file("Thick cylinder under internal pressure", 0, [(1, 2)], n, len(nodes)))
    write("cylinder", "CYL.POS", POST)


def sphere_triangles():
    n = 16
    nodes = strip(n)
    # Each cell (outer top, inner top, inner bottom, outer bottom) divided
    # along its diagonal: the triangle with the inner side first (side 2
    # runs from corner 3 to corner 2, the inner side of element 1).
    elems = []
    for i in range(n):
        n1, n2, n3, n4 = 2 * i + 4, 2 * i + 2, 2 * i + 1, 2 * i + 3
        elems += [(n1, n2, n3), (n1, n3, n4)]
    write("sphere_triangles", "SPH.INP", header("SPH"))
    write("sphere_triangles", "SPH.MES", mesh("A thick sphere wall of 32 triangles", nodes, elems))
    write("sphere_triangles", "SPH.MAN", main_file("Thick sphere under internal pressure", 3, [(1, 2)],
                                                    len(elems), len(nodes), midside=1))
    write("sphere_triangles", "SPH.POS", POST)


def ring(folder, stem, triangles):
    nr, nt = 4, 6
    nodes = []
    for j in range(nt + 1):
        t = math.radians(90.0 * j / nt)
        for i in range(nr + 1):
            r = A + (B - A) * i / nr
            x, y = (0.0, r) if j == nt else (r * math.cos(t), r * math.sin(t))
            # Rollers: y held on y = 0, x held on x = 0.
            nodes.append((1 if j == nt else 0, 1 if j == 0 else 0, x, y))

    def node(i, j):
        return j * (nr + 1) + i + 1

    # Corners N1..N4 at (outer, next angle), (inner, next angle), (inner,
    # angle), (outer, angle); side 2 runs from corner 3 to corner 2, the
    # inner side of an element of the first ring (and of the triangle 1 2 3
    # of a divided quadrilateral).
    elems, tractions = [], []
    for j in range(nt):
        for i in range(nr):
            n1, n2, n3, n4 = node(i + 1, j + 1), node(i, j + 1), node(i, j), node(i + 1, j)
            elems.append((n1, n2, n3) if triangles else (n1, n2, n3, n4))
            if i == 0:
                tractions.append((len(elems), 2))
            if triangles:
                elems.append((n1, n3, n4))
    kind = "triangles" if triangles else "quadrilaterals"
    write(folder, stem + ".INP", header(stem))
    write(folder, stem + ".MES", mesh("A quarter ring of %s in plane strain" % kind, nodes, elems))
    write(folder, stem + ".MAN", main_file("Quarter ring of %s under internal pressure" % kind, 1, tractions,
                                           len(elems), len(nodes)))
    write(folder, stem + ".POS", POST)


if __name__ == "__main__":
    cylinder()
    ring("ring", "RING", False)
    ring("ring_triangles", "RING", True)
    sphere_triangles()
