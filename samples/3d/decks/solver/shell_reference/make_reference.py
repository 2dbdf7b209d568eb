#!/usr/bin/env python3
"""Regenerates reference.txt: an independent finite-element program
(CalculiX ccx, Debian package calculix-ccx, element S4) on the plate and roof
of shell_plate/ and shell_roof/, the same quarters, supports and loads, on
the decks' meshes and on finer ones. Needs ccx on the PATH; the tests read
only the stored reference.txt.

    python3 make_reference.py
"""
import math
import os
import re
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def nset(lines, name, nodes):
    lines.append("*NSET, NSET=%s" % name)
    for a in range(0, len(nodes), 8):
        lines.append(", ".join(map(str, nodes[a:a + 8])))


def quad_mesh(lines, n, coord):
    nid = lambda i, j: j * (n + 1) + i + 1
    lines.append("*NODE, NSET=NALL")
    for j in range(n + 1):
        for i in range(n + 1):
            lines.append("%d, %.12g, %.12g, %.12g" % ((nid(i, j),) + coord(i, j)))
    lines.append("*ELEMENT, TYPE=S4, ELSET=EALL")
    k = 0
    for j in range(n):
        for i in range(n):
            k += 1
            lines.append("%d, %d, %d, %d, %d" % (k, nid(i, j), nid(i + 1, j), nid(i + 1, j + 1), nid(i, j + 1)))
    return nid


def plate(n):
    # Quarter 0..5 x 0..5 of the simply supported plate a = 10, E 1.092e7,
    # nu 0.3, t 0.1 (D = 1000), q = 1; hard simple support, symmetry lines.
    L = []
    nid = quad_mesh(L, n, lambda i, j: (5.0 * i / n, 5.0 * j / n, 0.0))
    nset(L, "X0", [nid(0, j) for j in range(n + 1)])
    nset(L, "Y0", [nid(i, 0) for i in range(n + 1)])
    nset(L, "XS", [nid(n, j) for j in range(n + 1)])
    nset(L, "YS", [nid(i, n) for i in range(n + 1)])
    L += ["*MATERIAL, NAME=M", "*ELASTIC", "1.092E7, 0.3", "*SHELL SECTION, ELSET=EALL, MATERIAL=M", "0.1",
          "*BOUNDARY", "NALL, 1, 2", "X0, 3, 4", "Y0, 3", "Y0, 5", "XS, 5", "YS, 4",
          "*STEP", "*STATIC", "*DLOAD", "EALL, P, 1.0", "*NODE PRINT, NSET=NALL", "U", "*END STEP"]
    return L, nid(n, n)


def roof(n):
    # Quarter of the roof R 25, length 50, 80 degrees, t 0.25, E 4.32e8,
    # nu 0, weight 90 per area; diaphragm v = w = 0, symmetry at midspan and
    # crown (rotations about the normal left free: ccx expands S4 to solids).
    R, half, phi = 25.0, 25.0, math.radians(40.0)
    L = []
    nid = quad_mesh(L, n, lambda i, j: (half * i / n, R * math.sin(phi * j / n), R * math.cos(phi * j / n)))
    nset(L, "DIA", [nid(0, j) for j in range(n + 1)])
    nset(L, "MID", [nid(n, j) for j in range(n + 1)])
    nset(L, "CROWN", [nid(i, 0) for i in range(n + 1)])
    L += ["*MATERIAL, NAME=M", "*ELASTIC", "4.32E8, 0.0", "*DENSITY", "360.0",
          "*SHELL SECTION, ELSET=EALL, MATERIAL=M", "0.25",
          "*BOUNDARY", "DIA, 2, 3", "MID, 1", "MID, 5", "CROWN, 2", "CROWN, 4",
          "*STEP", "*STATIC", "*DLOAD", "EALL, GRAV, 1.0, 0., 0., -1.", "*NODE PRINT, NSET=NALL", "U", "*END STEP"]
    return L, nid(n, n)


def run(lines, node):
    with tempfile.TemporaryDirectory() as d:
        with open(os.path.join(d, "job.inp"), "w") as f:
            f.write("\n".join(lines) + "\n")
        subprocess.run(["ccx", "job"], cwd=d, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for l in open(os.path.join(d, "job.dat")):
            f = l.split()
            if len(f) == 4 and f[0] == str(node):
                return abs(float(f[3]))
    raise RuntimeError("node %d not printed" % node)


def main():
    out = ["# |w| at the plate centre and at the roof's free-edge midspan by CalculiX ccx",
           "# (S4), quarter models; regenerate with make_reference.py. case n w"]
    for n in (8, 16, 32):
        out.append("plate %d %.6e" % (n, run(*plate(n))))
    for n in (8, 16, 32):
        out.append("roof %d %.6e" % (n, run(*roof(n))))
    with open(os.path.join(HERE, "reference.txt"), "w") as f:
        f.write("\n".join(out) + "\n")
    print("\n".join(out))


if __name__ == "__main__":
    main()
