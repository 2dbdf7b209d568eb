/*
 * Turns the values read for one truss into its packed record of integer and real words. The
 * distance between the ends and the initial stress first give the unstressed length, because the
 * buckling strain and the bond area are built on it. The yield and buckling limits come next, and
 * then the real words are stored. Input that would cause a division by zero on the way goes to
 * input_error. The stored yield limits are positive in compression and negative in tension.
 */
#include "solver/core/input/truss_record.h"

#include <cmath>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/core/input/reader.h"
#include "solver/core/runctl/element_record.h"
#include "solver/core/structural/elastica.h"

namespace solver::input {

namespace tw = runctl::elrec::truss;
using runctl::elrec::set_real_word;

void fill_truss_record(const TrussInput& in, const TrussGeometry& g, const float yfr[3], std::int32_t* rec) {
  const std::string who = " GV3DIP.DAT: TRUSS " + std::to_string(in.nel);
  const float A = in.a2[0], E = in.a2[3], strsi = in.a2[4];
  const float dx = g.xj[0] - g.xi[0], dy = g.xj[1] - g.xi[1], dz = g.xj[2] - g.xi[2];
  const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (!(dist > 0)) input_error(who + " HAS ZERO LENGTH");
  const float q = E != 0 ? strsi / E : 0.0f;
  if (q + 1.0f == 0.0f) input_error(who + ": THE INITIAL STRESS EQUALS -E");
  // The node distance is taken as the stressed length, so L is the length before STRSI acted: dist
  // = 10.01 with q = 0.001 gives L = 10.
  const float L = dist / (q + 1.0f);

  // The tw constants count words from 1, hence the -1 when indexing directly; set_real_word is
  // given the constant itself.
  rec[tw::NEL - 1] = in.nel;
  rec[tw::I - 1] = in.ni;
  rec[tw::J - 1] = in.nj;
  rec[tw::NELPI - 1] = in.parent[0];
  rec[tw::NELPJ - 1] = in.parent[1];
  rec[tw::IEMB - 1] = (in.parent[0] >= 1 || in.parent[1] >= 1) ? 1 : 0;
  rec[tw::MS - 1] = in.ms;
  rec[tw::ME - 1] = in.me;
  for (int k = 0; k < 20; ++k) {
    set_real_word(rec, tw::SFI + k, g.sf[0][k]);
    set_real_word(rec, tw::SFJ + k, g.sf[1][k]);
    rec[tw::NODPI - 1 + k] = in.parent[0] >= 1 ? in.pnodes[0][k] : 0;
    rec[tw::NODPJ - 1 + k] = in.parent[1] >= 1 ? in.pnodes[1][k] : 0;
  }
  const float a31 = in.a3[0], a32 = in.a3[1], a34 = in.a3[3], a35 = in.a3[4];
  const bool law = in.me != 0 && E != 0 && (a31 != 0 || a32 != 0);
  // Magnitudes of 1e30 act as "no limit" and stay in the record when the law is off.
  float sigyc = 1.0e30f, epsyc = 1.0e30f, sigyt = -1.0e30f, epsyt = -1.0e30f;
  float epscr = 1.0e30f, sigpb = 1.0e30f, epspb = 1.0e30f;
  if (law) {
    sigyc = a31, epsyc = a31 / E;
    sigyt = -a32, epsyt = -a32 / E;
    if (a31 != 0 && a34 != 0) {
      if (A == 0) input_error(who + " HAS ZERO AREA WITH BUCKLING WORDS");
      // Euler strain pi^2 I / (A L^2), with a34 as I: I = 1e-5, A = 0.01 and L = 2 give about
      // 0.00247.
      epscr = 9.869605f * E * a34 / (L * L) / A / E;
      if (a35 != 0) structural::LPOST(E, a31, a34, a35, A, L, sigpb, epspb);
    }
  }
  set_real_word(rec, tw::E, E);
  set_real_word(rec, tw::SIGYC, sigyc);
  set_real_word(rec, tw::EPSYC, epsyc);
  set_real_word(rec, tw::SIGYT, sigyt);
  set_real_word(rec, tw::EPSYT, epsyt);
  set_real_word(rec, tw::EPSCR, epscr);
  set_real_word(rec, tw::EPSILONF, -in.a3[2]);
  set_real_word(rec, tw::SIGPB, sigpb);
  set_real_word(rec, tw::EPSPB, epspb);
  set_real_word(rec, tw::EPSI0, q);
  set_real_word(rec, tw::STRSI, strsi);
  set_real_word(rec, tw::AI, a34);
  set_real_word(rec, tw::TLEN, L);
  set_real_word(rec, tw::A, A);
  set_real_word(rec, tw::YMAX, a35);
  set_real_word(rec, tw::WL, in.a2[1]);
  set_real_word(rec, tw::RHO, in.a2[2]);
  for (int k = 0; k < 5; ++k) set_real_word(rec, tw::KSLIP + k, in.a4[k]);
  set_real_word(rec, tw::ABOND, in.a4[5] * 3.14156f * L);
  rec[tw::NLAW - 1] = law ? 1 : 0;
  for (int k = 0; k < 3; ++k) set_real_word(rec, tw::YFR + k, yfr[k]);
}

}  // namespace solver::input
