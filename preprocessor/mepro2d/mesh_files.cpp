// Mesh files for the front end: MeshFile.Mes (after the joint node move) and
// PlotMesh.Mes of a mesh-only run, which ends the program with status 2.
#include "common/records/record.h"
#include "preprocessor/common/status.h"
#include "preprocessor/mepro2d/mepro.h"
#include "preprocessor/mepro2d/units.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace prep2d {

// Writes the nodes, then the continuum, beam and truss elements, all under one running element
// number. With iflag 1 control returns to the caller; with another value the run ends here once
// the file is closed, so nothing after such a call may be relied on.
void WMESH(int iflag, Pass& p) {
  const Deck& d = p.d;
  const WorkArrays& w = p.w;
  fio::open(U_MESH, iflag == 1 ? "MeshFile.Mes" : "PlotMesh.Mes", fio::Status::Unknown);
  fio::fwrite(U_MESH, "(A60)", d.title1);
  fio::lwrite(U_MESH, " NUMNP   NCONT   NBEAM   NTRUSS  ");
  fio::fwrite(U_MESH, "(1X,I5,4(3X,I5))", p.numnp, p.ncont, d.nbeam, d.ntruss);
  fio::lwrite(U_MESH, "    NODAL COORDINATES ");
  fio::lwrite(U_MESH, "   NODE  ISX  ISY  IFX  IFY  IRZ  IEX  IEY     XC          YC ");
  for (int n = 1; n <= p.numnp; ++n)
    fio::fwrite(U_MESH, "(1X,I6,7I5,1X,2(E13.6,1X))", n, fio::arr(&idcode(n, 1), 7), w.x[static_cast<std::size_t>(n)],
                w.y[static_cast<std::size_t>(n)]);
  // One format serves all element tables: a continuum row fills it with its number, 13 words and a
  // real, while a beam or truss row supplies just five integers.
  constexpr std::string_view row = "(9(1X,I6),5I5,1X,E11.4)";
  if (p.ncont > 0) {
    fio::lwrite(U_MESH, "   ELEMENT INDEX ");
    fio::fwrite(U_MESH, "('    NEL     I1     I2     I3     I4     M5     M6     M7     M8',' MATC   KS   KF ','INTR INTS   TBJWL')");
    for (int n = 1; n <= p.ncont; ++n) {
      // An element whose mark is below 1 keeps its row, so the table still has ncont rows: element
      // 7 appears as -7 followed by zeros.
      if (w.elmark[static_cast<std::size_t>(n)] >= 1)
        fio::fwrite(U_MESH, row, n, fio::arr(&ielrec(n, 1), 13), 0.0f);
      else
        fio::fwrite(U_MESH, row, -n, std::array<int, 13>{}, 0.0f);
    }
  }
  // With ncont 100 and nbeam 10, beams are elements 101 to 110 and trusses start at 111. A count
  // of 0 writes no headings either.
  auto group = [&](int first, int count, const char* title, const char* head) {
    if (count <= 0) return;
    fio::fwrite(U_MESH, title);
    fio::fwrite(U_MESH, head);
    for (int e = first; e < first + count; ++e) {
      if (w.elmark[static_cast<std::size_t>(e)] >= 1)
        fio::fwrite(U_MESH, row, e, fio::arr(&ielrec(e, 1), 4));
      else
        fio::fwrite(U_MESH, row, -e, 0, 0, 0, 0);
    }
  };
  group(p.ncont + 1, d.nbeam, "('     BEAM ELEMENT INDEX  ')", "('     NEL     I      J     MSEC    NODEK ')");
  group(p.ncont + d.nbeam + 1, d.ntruss, "('     TRUSS ELEMENT INDEX ')", "('     NEL     I      J     MATT    NODEK ')");
  fio::lwrite(U_MESH, "    0");
  fio::lwrite(U_MESH, "    0");
  fio::close(U_MESH);
  if (iflag == 1) return;
  prep::END_PROG(prep::U_STATUS, 2);
  platform::stop(1);
}

}  // namespace prep2d
