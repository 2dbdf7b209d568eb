#!/usr/bin/env python3
"""Checksums of the files Rgruv2D and Mepro2Di leave on the generated 2D block.

    checksums.py BIN_DIR > CHECKSUMS

Writes the block of bench/run/block-deck-2d (the options of DECK below) into
a temporary user folder, runs the checker and the pre-processor of BIN_DIR
in its job folder under a temporary GRUV_ROOT seeded from data/kvdata
(front-end mode), and prints one line per file of the user and job folders
and per program's console (its standard output, then its standard error
and its exit status): the 64-bit FNV-1a checksum of its bytes in hex,
its size and its name. tests/e2e/plane_block_files_test.cpp computes the
same lines.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

DECK = ["12", "--plastic", "--steps", "2", "--zero-sides", "5,40", "--sides", "30", "--set-tractions"]


def fnv1a(data: bytes) -> str:
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return f"{h:016x}"


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    bin_dir = pathlib.Path(sys.argv[1]).resolve()
    src = pathlib.Path(__file__).resolve().parents[4]
    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        user, root = tmp / "user", tmp / "root"
        subprocess.run([sys.executable, str(src / "bench/run/block-deck-2d"), *DECK[:1], str(user), *DECK[1:]], check=True)
        shutil.copytree(src / "data/kvdata", root / "KV/KVDATA")
        (root / "KV/KVDATA/MANUAL.DAT").write_text("0\n")
        job = user / "job"
        job.mkdir()
        (job / "TFNAME.TMP").write_text("..\\BLOCK.INP\n")
        env = dict(os.environ, GRUV_ROOT=str(root), GRUV_THREADS="1")
        lines = []
        for prog in ("Rgruv2D", "Mepro2Di"):
            r = subprocess.run([str(bin_dir / prog)], cwd=job, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            out = r.stdout + r.stderr + f"(exit status {r.returncode})\n".encode()
            lines.append((f"({prog} console)", out))
        for p in sorted(q for q in user.rglob("*") if q.is_file()):
            lines.append((p.relative_to(user).as_posix(), p.read_bytes()))
        for name, data in sorted(lines):
            print(f"{fnv1a(data)} {len(data):9d} {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
