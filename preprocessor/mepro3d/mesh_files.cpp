// Mesh files of the front end: MeshFile.Mes (normal run, read back by the
// beam and truss plot requests) and PlotMesh.Mes (mesh-only run, which ends
// here with status 2 and stop code 1).
#include <array>

#include "preprocessor/common/status.h"
#include "preprocessor/mepro3d/deck.h"
#include "preprocessor/mepro3d/units.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

namespace prep3d {

namespace {
constexpr const char* ELEMENT_FMT = "(9(1X,I6),I5,2I3,3I5,1X,E11.4)";
}  // namespace

void WMESH(int iflag, Pass& p) {
  WorkArrays& w = p.w;
  const Deck& d = p.d;
  const int numnp = p.numnp, ncont = p.ncont, nbeam = d.nbeam, ntruss = d.ntruss;
  auto active = [&](int e) { return w.nelknd[static_cast<std::size_t>(e)] > 0; };
  fio::open(U_MESH, iflag != 0 ? "MeshFile.Mes" : "PlotMesh.Mes", fio::Status::Unknown);
  fio::fwrite(U_MESH, "(A60)", d.title1);
  fio::lwrite(U_MESH, " NUMNP   NCONT   NBEAM   NTRUSS  ");
  fio::fwrite(U_MESH, "(1X,I5,4(3X,I5))", numnp, ncont, nbeam, ntruss);
  fio::fwrite(U_MESH,
              "('  NODAL     BOUNDARY CONDITIONS     ','&            COORDINATES             ',/,"
              "'    NODE  ISX  ISY  ISZ  IFX  IFY  IFZ ',' IRX  IRY  IRZ  IEX  IEY  IEZ ',"
              "'     XC            YC            ZC     ')");
  for (int n = 1; n <= numnp; ++n) {
    const auto s = static_cast<std::size_t>(n);
    fio::fwrite(U_MESH, "(1X,I6,12I5,1X,3(E13.6,1X))", n, fio::arr(&nodcod(w, n, 1), 12), w.x[s], w.y[s], w.z[s]);
  }
  if (ncont > 0) {
    fio::fwrite(U_MESH,
                "('               ELEMENT INDEX ',/,'    NEL     I1     I2     I3     I4     I5     I6     I7     I8',"
                "'  MATC KS KF INTR INTS INTT   TBJWL')");
    for (int e = 1; e <= ncont; ++e) {
      std::array<int, 15> v{};
      v[0] = -e;
      if (active(e)) {
        v[0] = e;
        for (int k = 1; k <= 14; ++k) v[static_cast<std::size_t>(k)] = ielcon(w, e, k);
      }
      fio::fwrite(U_MESH, ELEMENT_FMT, v, 0.0f);
    }
  }
  // Beams (I J K MSEC) and trusses (I J MATT NODEK): the element number and
  // the first four words of its row.
  auto members = [&](int first, int count) {
    for (int e = first; e < first + count; ++e) {
      if (active(e))
        fio::fwrite(U_MESH, ELEMENT_FMT, e, fio::arr(&ielcon(w, e, 1), 4));
      else
        fio::fwrite(U_MESH, ELEMENT_FMT, -e, 0, 0, 0, 0);
    }
  };
  if (nbeam > 0) {
    fio::fwrite(U_MESH, "('    BEAM ELEMENT INDEX  ')");
    fio::fwrite(U_MESH, "('    NEL      I      J      K      MSEC  ')");
    members(ncont + 1, nbeam);
  }
  if (ntruss > 0) {
    fio::fwrite(U_MESH, "('    TRUSS ELEMENT INDEX ')");
    fio::fwrite(U_MESH, "('    NEL      I      J     MATT    NODEK ')");
    members(ncont + nbeam + 1, ntruss);
  }
  fio::lwrite(U_MESH, "    0");
  fio::lwrite(U_MESH, "    0");
  fio::close(U_MESH);
  if (iflag != 0) return;
  prep::END_PROG(prep::U_STATUS, 2);
  platform::stop(1);
}

}  // namespace prep3d
