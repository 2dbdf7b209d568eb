// Generated 3D jobs of unit bricks: the node and brick records of an
// n x n x n block, a block with a shell roof framed by beams and braced by
// trusses, and sand columns on Cam-clay, for the tests that every element
// kind and material set gives the same files on any thread count.
#pragma once

#include <functional>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// The node records of an (n + 1)^3 grid of unit spacing, numbered x
// fastest from 1; code(k) gives the nine boundary codes of layer k.
template <class Code>
void grid_nodes(std::ostream& mes, int n, Code code) {
  const int m = n + 1;
  for (int k = 0; k < m; ++k)
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i)
        mes << 1 + i + m * j + m * m * k << "  " << code(k) << "  " << i << ".0 " << j << ".0 " << k << ".0\n";
}

// The records of the grid's n^3 bricks, numbered from 1, in set 1 or, with
// nonlinear_top, in set 2 for the upper half; returns their count.
inline int bricks(std::ostream& mes, int n, bool nonlinear_top) {
  const int m = n + 1;
  auto node = [&](int i, int j, int k) { return 1 + i + m * j + m * m * k; };
  int e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        mes << ++e << "  " << node(i, j, k) << ' ' << node(i, j + 1, k) << ' ' << node(i + 1, j + 1, k) << ' '
            << node(i + 1, j, k) << ' ' << node(i, j, k + 1) << ' ' << node(i, j + 1, k + 1) << ' '
            << node(i + 1, j + 1, k + 1) << ' ' << node(i + 1, j, k + 1) << "  "
            << (nonlinear_top && 2 * k >= n ? 2 : 1) << " 0 1  2 2 2  0.0\n";
  return e;
}

// A brick block with a shell roof framed by beams, and a truss along the
// space diagonal of every brick: n x n x n unit bricks on a fixed base (the
// lower half linear elastic, the upper half the engineering model), a shell
// on every top face, beams along the top grid lines (every fifth with a
// released end, every fifth with a modulus time function), trusses of two
// materials (one prestressed), a load history on the top corner, element
// and node histories listed and four print times. The beams and trusses
// share nodes with the solids and shells, so their additions meet those of
// the other kinds in the same global words. Dynamic: the implicit dynamic
// run (the mass terms of every kind). Stop: two beams without stiffness
// and with a released end stop the run in its first pass.
enum class Frame { Static, Dynamic, Stop };
// The counts of its elements, numbered solids, shells, beams, trusses.
struct FrameCounts {
  int bricks, shells, beams, trusses;
  int first_beam() const { return bricks + shells + 1; }
};
// The job's files FRAME.INP (the header), .MES, .MAN and .POS, handed to
// write(name, text).
inline FrameCounts frame_block(int n, Frame kind, const std::function<void(const std::string&, const std::string&)>& write) {
  const int m = n + 1, numnp = m * m * m + 1, kn = numnp;  // kn: the beams' orientation node
  auto node = [&](int i, int j, int k) { return 1 + i + m * j + m * m * k; };
  std::vector<std::pair<int, int>> beams, trusses;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) beams.emplace_back(node(i, j, n), node(i + 1, j, n));
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) beams.emplace_back(node(i, j, n), node(i, j + 1, n));
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) trusses.emplace_back(node(i, j, k), node(i + 1, j + 1, k + 1));
  const FrameCounts c{n * n * n, n * n, static_cast<int>(beams.size()), static_cast<int>(trusses.size())};
  const int ncont = c.bricks + c.shells;
  std::ostringstream mes;
  mes << "brick block with a shell roof, beams and trusses\n   NUMNP   NCONT   NBEAM  NTRUSS\n  " << numnp << "  "
      << ncont << "  " << c.beams << "  " << c.trusses
      << "\nNode records: NODE ISX ISY ISZ IFX IFY IFZ IRX IRY IRZ X Y Z\n-----\n";
  // Rotations free on the roof only.
  grid_nodes(mes, n, [n](int k) {
    return k == 0 ? "1 1 1  1 1 1  1 1 1" : k == n ? "0 0 0  1 1 1  0 0 0" : "0 0 0  1 1 1  1 1 1";
  });
  mes << kn << "  1 1 1  1 1 1  1 1 1  " << 0.37 * n << ' ' << 0.41 * n << ' ' << 2 * n << ".0\n";
  mes << "Continuum elements: NEL I1 .. I8 MATC KS KF INTR INTS INTT TBJWL\n-----\n";
  int e = bricks(mes, n, true);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      mes << ++e << "  " << node(i + 1, j + 1, n) << ' ' << node(i, j + 1, n) << ' ' << node(i, j, n) << ' '
          << node(i + 1, j, n) << " 0 0 0 0  3 15 1  2 2 2  0.0\n";
  mes << "Beam elements: NEL I J K MSEC\n-----\n";
  for (std::size_t b = 0; b < beams.size(); ++b) {
    const bool stop = kind == Frame::Stop && (b == 7 || b == 30);
    const int sec = stop ? 4 : b % 5 == 1 ? 2 : b % 5 == 3 ? 3 : 1;
    mes << ++e << "  " << beams[b].first << ' ' << beams[b].second << ' ' << kn << ' ' << sec << '\n';
  }
  mes << "Truss elements: NEL I J MATT NODEK NELPI NELPJ\n-----\n";
  for (std::size_t t = 0; t < trusses.size(); ++t)
    mes << ++e << "  " << trusses[t].first << ' ' << trusses[t].second << ' ' << 1 + t % 2 << " 0 0 0\n";
  write("FRAME.MES", mes.str());
  const int numel = e;
  const bool dynamic = kind == Frame::Dynamic;
  const float dt = dynamic ? 0.01f : 0.5f;
  const int nb = c.first_beam(), nt = nb + c.beams;
  const std::vector<int> elements = {1,      5,      c.bricks / 2, c.bricks, c.bricks + 1, c.bricks + c.shells / 2, ncont,
                                     nb,     nb + 3, nb + c.beams / 2, nt - 1, nt, nt + 7, numel};
  std::vector<int> nodes;
  for (int k = 1; k < numnp && nodes.size() < 300; k += 2) nodes.push_back(k);
  auto list = [](std::ostringstream& o, const std::vector<int>& v) {
    o << v.size() << '\n';
    for (std::size_t k = 0; k < v.size(); ++k) o << v[k] << (k % 10 == 9 || k + 1 == v.size() ? '\n' : ' ');
  };
  std::ostringstream man;
  man << "* frame block\n6.6\n0 0 0 0\nBRICK BLOCK WITH A SHELL ROOF, BEAMS AND TRUSSES\n"
      << "EVERY ELEMENT KIND ON THE THREADS\n"
      << (dynamic ? 3 : 1) << " 0 0 0\n4 " << dt << '\n'
      << (dynamic ? "1.0 0.25 0.5 0.0 0.0\n" : "") << "0\n"
      << numnp << "\n1.0 0.0\n0 0\n0\n" << ncont << "\n1 1\n3\n"
      << "1 0\nLOWER LAYER ELASTIC\n0.4 0.0 9.81\n0\n0.0 0.0 0.0 0.0 0.0\n1 0.01 10\n30000.0 0.25\n"
      << "2 0\nUPPER LAYER ENGINEERING MODEL\n0.45 0.0 9.81\n0\n0.0 0.0 0.0 0.0 0.0\n2 0.01 10\n20000.0 0.3\n100.0\n"
      << "3 0\nROOF SHELL\n0.0 20 10 0.0 0.0 0.0\n0\n0.0 0.0 1.0 0.0 0\n13 0.01 10\n"
      << "30000.0 0.25 0.2 1.0 1.0 0 0 0 0 0\n"
      << "0\n0\n0\n0\n"
      // Beams: plain, released at end I, with modulus time function 1, and
      // (stop) released without stiffness.
      << c.beams << "\n0\n4\n"
      << "1 0 0 0 1.0 1.0 0\n0.01 0.0 2.0 200000.0 76923.08 0.0002 0.0001 0.0001\n"
      << "2 1 0 0 1.0 1.0 0\n0.01 0.0 2.0 200000.0 76923.08 0.0002 0.0001 0.0001\n"
      << "3 0 1 0 1.0 1.0 0\n0.02 0.0 2.0 100000.0 38461.54 0.0004 0.0002 0.0002\n"
      << "4 1 0 0 1.0 1.0 0\n0.01 0.0 2.0 0.0 0.0 0.0002 0.0001 0.0001\n"
      << c.trusses << "\n0\n2\n1 0 0\n0.001 0.0 2.0 200000.0 0.0 0.0\n2 0 0\n0.002 0.0 2.0 100000.0 1.0 0.0\n"
      << "0\n0\n0\n"
      // The corner load and history 1, which starts at a half.
      << "1\n" << node(n, n, n) << " 3 1 -10.0\n0 1\n3 2 0.0\n0.0 1.0 2.0\n0.5 1.0 1.0\n0\n0\n0\n0\n1\n";
  list(man, elements);
  list(man, nodes);
  man << "4\n" << dt << ' ' << 2 * dt << ' ' << 3 * dt << ' ' << 4 * dt << '\n';
  write("FRAME.MAN", man.str());
  write("FRAME.INP", "MESH FILE NAME\nFRAME.MES\nMAIN FILE NAME\nFRAME.MAN\nPOST FILE NAME\nFRAME.POS\n");
  write("FRAME.POS", "0\n0\n");
  return c;
}

// A job of sand columns on Cam-clay, its files SAND.INP (the header),
// .MES, .MAN and .POS handed to write(name, text): n x n x n unit bricks
// (2 x 2 x 2 points) on a fixed base, rollers on the sides, under gravity
// from geostatic initial stresses, then a load on the quarter of the top
// next to the corner at the origin.
// Elements are numbered by columns (z fastest): the base brick of each
// column is modified Cam-clay (set 1), the bricks above it a sand set of
// the column's own (sets 2 to n * n + 1, Dr 0.55 to 0.725, every later
// constant its default, so ZMAX and ADO come from the first point set
// up). Each sand set thus has its bricks at every depth (vertical
// stresses from 81 down to 9) right after one another, where threads
// would take them together. Card 5.3.2.3.1 gives the grain density and
// unit-weight factors 1 that gravity needs.
inline void sand_block(int n, const std::function<void(const std::string&, const std::string&)>& write) {
  const int m = n + 1, numnp = m * m * m, nel = n * n * n, nsand = n * n;
  auto node = [m](int i, int j, int k) { return 1 + i + m * j + m * m * k; };
  std::ostringstream mes;
  mes << "sand columns on Cam-clay\n   NUMNP   NCONT   NBEAM  NTRUSS\n  " << numnp << "  " << nel << "  0  0\n"
      << "Node records: NODE ISX ISY ISZ IFX IFY IFZ IRX IRY IRZ X Y Z\n-----\n";
  for (int k = 0; k < m; ++k)
    for (int j = 0; j < m; ++j)
      for (int i = 0; i < m; ++i)
        mes << node(i, j, k) << "  " << (k == 0 || i == 0 || i == n) << ' ' << (k == 0 || j == 0 || j == n) << ' '
            << (k == 0) << "  1 1 1  1 1 1  " << i << ".0 " << j << ".0 " << k << ".0\n";
  mes << "Continuum elements: NEL I1 .. I8 MATC KS KF INTR INTS INTT TBJWL\n-----\n";
  std::ostringstream ini;  // cards 5.6.2: SXX SYY SZZ, tension positive
  ini << std::fixed << std::setprecision(4);
  int e = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      for (int k = 0; k < n; ++k) {
        const int set = k == 0 ? 1 : 2 + j * n + i;
        mes << ++e << "  " << node(i, j, k) << ' ' << node(i, j + 1, k) << ' ' << node(i + 1, j + 1, k) << ' '
            << node(i + 1, j, k) << ' ' << node(i, j, k + 1) << ' ' << node(i, j + 1, k + 1) << ' '
            << node(i + 1, j + 1, k + 1) << ' ' << node(i + 1, j, k + 1) << "  " << set << " 0 1  2 2 2  0.0\n";
        const double szz = -18.0 * (n - k - 0.5), k0 = 0.45 + 0.02 * ((i + 2 * j + 3 * k) % 5);
        ini << k0 * szz << ' ' << k0 * szz << ' ' << szz << '\n';
      }
  write("SAND.MES", mes.str());
  std::ostringstream man;
  man << "* sand columns on Cam-clay\n6.6\n0 0 1 0\nSAND COLUMNS ON CAM-CLAY\nINITIAL STATES VARY WITH DEPTH\n"
      << "1 1 0 0\n10 0.1\n0\n" << numnp << "\n1.0 0.0\n0 0\n0\n" << nel << "\n1 1\n" << 1 + nsand << '\n'
      // Modified Cam-clay (model 9): pc0 200, e0 1, nu 0.3, Cc 0.4605,
      // Cs 0.0921, M 1.2; no cut-off, no creep.
      << "1 0\nCLAY BASE\n0.0 16.0 9.81\n0\n0.0 0.0 1.0 0.0 1.0\n9 0.01 10\n"
      << "200.0 1.0 0.3 0.4605 0.0921 1.2 0.0\n0\n0\n";
  man << std::fixed << std::setprecision(3);
  // The sand model (model 21): Dr, G0 500, hpo 0.4, Patm 100 (negative:
  // the 3D form), the defaults switch 1.
  for (int s = 0; s < nsand; ++s)
    man << 2 + s << " 0\nSAND COLUMN " << s + 1 << "\n0.0 18.0 9.81\n0\n0.0 0.0 1.0 0.0 1.0\n21 0.01 10\n"
        << 0.55 + 0.005 * s << " 500 0.4 -100 1 0 0\n";
  man << "0\n1\n" << ini.str() << "0\n0\n0\n0\n0\n"
      // Gravity in one ramp cycle; no specified displacements.
      << "1\n1 0.0 0.0 -1.0\n0\n";
  const int h = m / 2 + 1;
  man << h * h << '\n';
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < h; ++i) man << node(i, j, n) << " 3 1 -150.0\n";
  man << "0 1\n3 2 0.0\n0.0 0.1 1.0\n0.0 0.0 1.0\n0\n0\n0\n0\n1\n"
      << "2\n1 " << nel << "\n2\n" << node(n, n, n) << ' ' << node(0, 0, n) << "\n2\n0.5 1.0\n";
  write("SAND.MAN", man.str());
  write("SAND.INP", "MESH FILE NAME\nSAND.MES\nMAIN FILE NAME\nSAND.MAN\nPOST FILE NAME\nSAND.POS\n");
  write("SAND.POS", "0\n0\n");
}

}  // namespace e2e
