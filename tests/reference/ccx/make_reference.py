#!/usr/bin/env python3
"""Writes the solid-element reference cases: each case's mesh, supports and
nodal loads go to a CalculiX input deck, ccx solves it, and CASE.ref holds the
mesh (elements in the solver's node-slot order), the supports, the loads and
the displacements ccx printed.

    tests/reference/ccx/make_reference.py [--ccx PATH] [--out DIR]

Needs ccx (the CalculiX solver) on the PATH or given with --ccx; the .ref
files are checked in, so the tests that read them do not need ccx.
"""
import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile

E, NU = 30000.0, 0.3

# Corner offsets (i, j, k) of a brick cell in the two numberings: the
# solver's slots 1-8 (natural coordinates (1,1,1), (-1,1,1), (-1,-1,1),
# (1,-1,1), then the same at t = -1) and the CalculiX corners 1-8.
SLOT_CORNERS = [(1, 1, 1), (0, 1, 1), (0, 0, 1), (1, 0, 1), (1, 1, 0), (0, 1, 0), (0, 0, 0), (1, 0, 0)]
CCX_CORNERS = [(0, 0, 0), (1, 0, 0), (1, 1, 0), (0, 1, 0), (0, 0, 1), (1, 0, 1), (1, 1, 1), (0, 1, 1)]
# Mid-side nodes: the two corners (indices into the numbering's own corner
# list) each mid-side position joins, slots 9-20 and CalculiX nodes 9-20.
SLOT_EDGES = [(1, 2), (2, 3), (3, 4), (4, 1), (5, 6), (6, 7), (7, 8), (8, 5), (1, 5), (2, 6), (3, 7), (4, 8)]
CCX_EDGES = SLOT_EDGES


def perturbation(i, j, k, amp):
    """A fixed, irregular offset of a lattice point (no random state)."""
    return (amp * math.sin(1.7 * i + 2.3 * j + 0.7 * k),
            amp * math.sin(0.9 * i - 1.3 * j + 2.9 * k + 0.5),
            amp * math.sin(2.1 * i + 0.4 * j - 1.1 * k + 1.0))


class Case:
    def __init__(self, name, ccx_type, nx, ny, nz, size, amp, quadratic, orders, nextra, note):
        self.name, self.ccx_type, self.note = name, ccx_type, note
        self.orders, self.nextra = orders, nextra
        lx, ly, lz = size
        # Corner lattice; x = 0 is the clamped face, x = lx the loaded one.
        self.nodes = {}  # id -> (x, y, z)
        self.corner = {}
        nid = 0
        for k in range(nz + 1):
            for j in range(ny + 1):
                for i in range(nx + 1):
                    x, y, z = lx * i / nx, ly * j / ny, lz * k / nz
                    if 0 < i:
                        dx, dy, dz = perturbation(i, j, k, amp)
                        # Keep the clamped and the loaded face plane.
                        x += dx if i < nx else 0.0
                        y += dy
                        z += dz
                    nid += 1
                    self.nodes[nid] = (x, y, z)
                    self.corner[(i, j, k)] = nid
        self.elements = []  # (slot-order nodes, ccx-order nodes)
        mid = {}

        def midside(a, b):
            key = (min(a, b), max(a, b))
            if key not in mid:
                nonlocal nid
                nid += 1
                pa, pb = self.nodes[a], self.nodes[b]
                self.nodes[nid] = tuple((pa[d] + pb[d]) / 2 for d in range(3))
                mid[key] = nid
            return mid[key]

        for k in range(nz):
            for j in range(ny):
                for i in range(nx):
                    def at(off):
                        return self.corner[(i + off[0], j + off[1], k + off[2])]
                    slots = [at(o) for o in SLOT_CORNERS]
                    ccx = [at(o) for o in CCX_CORNERS]
                    if quadratic:
                        slots += [midside(slots[a - 1], slots[b - 1]) for a, b in SLOT_EDGES]
                        ccx += [midside(ccx[a - 1], ccx[b - 1]) for a, b in CCX_EDGES]
                    self.elements.append((slots, ccx))
        self.fixed = [n for n, p in self.nodes.items() if abs(p[0]) < 1e-12]
        end = [n for n, p in self.nodes.items() if abs(p[0] - lx) < 1e-12]
        # End shear of total 12 in -z and a twist: every end node carries
        # -12 / count in z and a y force growing with its z.
        self.loads = []
        for n in sorted(end):
            z = self.nodes[n][2]
            self.loads.append((n, 3, -12.0 / len(end)))
            self.loads.append((n, 2, 0.5 * (z - lz / 2) / len(end)))

    def ccx_deck(self):
        out = ["*HEADING", self.name, "*NODE"]
        for n in sorted(self.nodes):
            x, y, z = self.nodes[n]
            out.append(f"{n}, {x:.12g}, {y:.12g}, {z:.12g}")
        out.append(f"*ELEMENT, TYPE={self.ccx_type}, ELSET=EALL")
        for e, (_, ccx) in enumerate(self.elements, 1):
            ids = [str(e)] + [str(n) for n in ccx]
            # At most 16 entries on a line; continue the rest.
            out.append(", ".join(ids[:16]) + ("," if len(ids) > 16 else ""))
            if len(ids) > 16:
                out.append(", ".join(ids[16:]))
        out += ["*NSET, NSET=FIXED"] + [str(n) for n in sorted(self.fixed)]
        out += ["*NSET, NSET=NPRINT"] + [str(n) for n in sorted(self.nodes)]
        out += ["*MATERIAL, NAME=EL", "*ELASTIC", f"{E}, {NU}", "*SOLID SECTION, ELSET=EALL, MATERIAL=EL",
                "*BOUNDARY", "FIXED, 1, 3", "*STEP", "*STATIC", "*CLOAD"]
        out += [f"{n}, {d}, {v:.12g}" for n, d, v in self.loads]
        out += ["*NODE PRINT, NSET=NPRINT", "U", "*END STEP"]
        return "\n".join(out) + "\n"


CASES = [
    Case("cantilever_c3d8", "C3D8", 8, 2, 2, (8.0, 1.0, 2.0), 0.12, False, 2, 8,
         "8-node bricks without incompatible modes, distorted; orders 2"),
    Case("cantilever_c3d8i", "C3D8I", 8, 1, 2, (8.0, 1.0, 2.0), 0.0, False, 2, 10,
         "8-node rectangular bricks with incompatible modes; orders 2"),
    Case("cantilever_c3d20", "C3D20", 4, 1, 1, (8.0, 1.0, 2.0), 0.12, True, 3, 8,
         "20-node bricks with straight edges, distorted corners; orders 3"),
]


def displacements(dat):
    u = {}
    with open(dat) as f:
        lines = f.read().splitlines()
    start = next(i for i, l in enumerate(lines) if "displacements" in l)
    for l in lines[start + 1:]:
        p = l.split()
        if len(p) == 4:
            u[int(p[0])] = tuple(float(v) for v in p[1:])
    return u


def write_ref(case, u, path, version):
    out = [f"# {case.name}: {case.note}",
           f"# displacements by CalculiX ({version}) element type {case.ccx_type};",
           "# written by tests/reference/ccx/make_reference.py",
           f"material {E!r} {NU!r}",
           f"orders {case.orders} nextra {case.nextra}",
           f"nodes {len(case.nodes)}"]
    out += [f"{n} {x!r} {y!r} {z!r}" for n, (x, y, z) in sorted(case.nodes.items())]
    nnode = len(case.elements[0][0])
    out.append(f"elements {len(case.elements)} {nnode}")
    out += [" ".join(str(n) for n in slots) for slots, _ in case.elements]
    out.append(f"fixed {len(case.fixed)}")
    out += [str(n) for n in sorted(case.fixed)]
    out.append(f"loads {len(case.loads)}")
    out += [f"{n} {d} {v!r}" for n, d, v in case.loads]
    out.append(f"displacements {len(u)}")
    out += [f"{n} {a:.6e} {b:.6e} {c:.6e}" for n, (a, b, c) in sorted(u.items())]
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--ccx", default=shutil.which("ccx"))
    ap.add_argument("--out", default=os.path.dirname(os.path.abspath(__file__)))
    a = ap.parse_args()
    if not a.ccx:
        sys.exit("make_reference.py: ccx not found (install CalculiX or give --ccx)")
    v = subprocess.run([a.ccx, "-v"], capture_output=True, text=True).stdout
    version = next((l.strip().replace("This is ", "") for l in v.splitlines() if "Version" in l), "version unknown")
    for case in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            with open(os.path.join(tmp, "case.inp"), "w") as f:
                f.write(case.ccx_deck())
            r = subprocess.run([a.ccx, "-i", "case"], cwd=tmp, capture_output=True, text=True)
            if r.returncode != 0 or not os.path.exists(os.path.join(tmp, "case.dat")):
                sys.exit(f"ccx failed on {case.name}:\n{r.stdout}\n{r.stderr}")
            u = displacements(os.path.join(tmp, "case.dat"))
        if len(u) != len(case.nodes):
            sys.exit(f"{case.name}: ccx printed {len(u)} of {len(case.nodes)} nodes")
        write_ref(case, u, os.path.join(a.out, case.name + ".ref"), version)
        print(f"{case.name}: {len(case.nodes)} nodes, {len(case.elements)} elements")


if __name__ == "__main__":
    main()
