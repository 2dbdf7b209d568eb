// Material record, record check, state load and store, array utilities.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "runtime/fio/fio.h"
#include "solver/core/material/props.h"
#include "solver/core/runctl/fatal.h"
#include "solver/core/sand/sand_model.h"

namespace solver::sand {

using props::word;
namespace sw = props::sand;

// Turns the input words of a sand material into the record the model uses, checks that record, and
// moves point state between SIGIP and the working area. The material path is save, check, then a
// plain block copy into SandWork, so the order of the SandMaterial members is the order of the
// PROPS words. The state path turns the signs of stresses and strains on load and back on store,
// while the block of words 31 to 97 is copied unchanged. The plane versions also map three
// components to solver slots and rebuild the zz terms.
void SAND_SAVEMATERIAL(float* PROPS) {
  // The record overwrites these same words in another order, so the input is copied out first.
  // Running the routine again on its own output would misread it: word 31 holds DR0 on entry and 1
  // on return.
  float u[57];  // input words 31..56 as u[31..56]
  for (int i = 31; i <= 56; ++i) u[i] = word(PROPS, i);
  // The absolute value is used as pressure, but the sign is kept because it chooses between the
  // plane and three-dimensional drivers.
  const float signed_pa = u[34];

  SandMaterial m{};
  m.W31 = 1.0f;
  m.DR0 = u[31];
  m.G0 = u[32];
  m.HPO = u[33];
  m.PA_SAND = std::fabs(u[34]);
  if (m.PA_SAND == 0.0f) m.PA_SAND = 101.3f;
  m.W61 = u[36];
  m.ISCOR = u[37];

  // A non-zero integer part discards words 38 to 56, so the negative-means-default rule below
  // applies to them; 0.9 truncates to 0 and keeps the input.
  if (std::trunc(u[35]) != 0.0f)
    for (int i = 38; i <= 56; ++i) u[i] = -1.0f;

  const float dr = m.DR0;
  // The floor of 0.3 also applies to a given value. By default DR0 = 0.55 gives 0.4, while DR0 =
  // 0.3 gives 0.275 and is raised to 0.3.
  m.H0 = std::max(0.3f, u[38] < 0.0f ? (dr + 0.25f) / 2.0f : u[38]);
  m.EMAX = u[39] < 0.0f ? 0.8f : u[39];
  m.EMIN = u[40] < 0.0f ? 0.5f : u[40];
  m.NB = u[41] < 0.0f ? 0.5f : u[41];
  m.ND = u[42] < 0.0f ? 0.1f : u[42];
  // ADO and ZMAX get no default here and are stored as read, negative values included.
  m.ADO = u[43];
  m.ZMAX = u[44];
  m.CZ = u[45] < 0.0f ? 250.0f : u[45];
  // Here 0 also asks for the default, unlike the words where only a negative value does.
  if (u[46] > 0.0f) {
    m.CE = u[46];
  } else if (dr > 0.75f) {
    m.CE = 0.2f;
  } else if (dr < 0.55f) {
    m.CE = 0.5f;
  } else {
    // Falls linearly between the two constant branches and meets both: 0.5 at 0.55, 0.35 at 0.65,
    // 0.2 at 0.75.
    m.CE = 0.5f - (dr - 0.55f) * 1.5f;
  }
  // The input is an angle in degrees; the default equals 2 sin(33 degrees).
  m.MC = u[47] < 0.0f ? 1.0892781f : 2.0f * std::sin(u[47] * 3.1415927f / 180.0f);
  m.NU = u[48] < 0.0f ? 0.3f : u[48];
  m.CGD = u[49] < 0.0f ? 2.0f : u[49];
  m.CDR = std::min(10.0f, u[50] < 0.0f ? 5.0f + 25.0f * (dr - 0.35f) : u[50]);
  const float d26 = dr - 0.26f;
  // The cubic keeps its sign below DR0 = 0.26, hence the lower bound. DR0 = 0.5 gives 5 + 220 *
  // 0.013824 = 8.04.
  m.CKAF = std::clamp(u[51] < 0.0f ? 5.0f + 220.0f * (d26 * d26 * d26) : u[51], 4.0f, 35.0f);
  m.QCS = u[52] < 0.0f ? 10.0f : u[52];
  m.RCS = u[53] < 0.0f ? 1.5f : u[53];
  m.MYLD = u[54] < 0.0f ? 0.01f : u[54];
  m.FSEDMIN = std::min(0.99f, u[55] < 0.0f ? 0.03f * std::exp(2.6f * dr) : u[55]);
  m.PSED0 = u[56] < 0.0f ? m.PA_SAND / 5.0f : u[56];

  m.W57 = 0.0f;
  // With this switch at 0 the plane moduli skip the sedimentation factor.
  m.SEDSW = 0.0f;
  m.TOLSAND = 1.0e-7f;
  m.W60 = 1.0e-7f;
  // Void ratio at the initial relative density: EMAX 0.8, EMIN 0.5 and DR0 0.5 give 0.65.
  m.E0 = m.EMAX - m.DR0 * (m.EMAX - m.EMIN);

  // The static_assert on SandMaterial guards its size but not its order; reordering members would
  // silently move PROPS words.
  std::memcpy(PROPS + 30, &m, sizeof m);  // words 31..61
  word(PROPS, sw::PA_SIGNED) = signed_pa;
}

// Reports the first rule broken, with word numbers of the finished record rather than of the
// input, so it must run after SAND_SAVEMATERIAL.
std::string sand_record_error(const float* PROPS, int32_t MATNO, int32_t NSTRES, int32_t min_words) {
  const std::string head = fio::iwrite("(' ERROR IN MATERIAL SET ',I5,' (SAND MODEL, CLASS 21)')", MATNO);
  auto bad = [&](int w, const char* name, const char* rule) {
    return head + "\n" + fio::iwrite("(' PROPS WORD ',I3,1X,A,' = ',ES12.5)", w, std::string(name), word(PROPS, w)) +
           "\n" + std::string(rule);
  };
  if (NSTRES < min_words)
    return head + "\n" + fio::iwrite("(' STATE WORDS NSTRES = ',I5)", NSTRES) + "\n" +
           fio::iwrite("(' THE SAND MODEL NEEDS AT LEAST ',I3,' STATE WORDS')", min_words);
  // Written as a negated comparison so that a NaN in either word is rejected too.
  if (!(word(PROPS, sw::EMAX) > word(PROPS, sw::EMIN)))
    return bad(sw::EMAX, "EMAX", " EMAX MUST BE GREATER THAN EMIN (WORD 39)");
  if (!(word(PROPS, sw::G0) > 0.0f)) return bad(sw::G0, "G0", " G0 MUST BE POSITIVE");
  // ZMAX divides the accumulated fabric in the moduli.
  if (word(PROPS, sw::ZMAX) == 0.0f) return bad(sw::ZMAX, "ZMAX", " ZMAX MUST NOT BE 0");
  if (word(PROPS, sw::CDR) == 0.0f) return bad(sw::CDR, "CDR", " CDR MUST NOT BE 0");
  if (word(PROPS, sw::NB) == 0.0f && word(PROPS, sw::ND) == 0.0f && word(PROPS, sw::ADO) < 0.0f)
    return bad(sw::ADO, "ADO", " NB AND ND ARE BOTH 0: ADO MUST BE GIVEN");
  const float iscor = word(PROPS, sw::ISCOR);
  // Keeps ISCOR within what a 32-bit integer can hold; the upper limit is 2^31 itself and so is
  // excluded. NaN fails as well.
  if (!(iscor >= -2147483648.0f && iscor < 2147483648.0f)) return bad(sw::ISCOR, "ISCOR", " ISCOR IS OUT OF RANGE");
  return {};
}

void SAND_CHECKMATERIAL(const float* PROPS, int32_t MATNO, int32_t NSTRES, int32_t min_words) {
  const std::string e = sand_record_error(PROPS, MATNO, NSTRES, min_words);
  if (!e.empty()) runctl::fatal(e, true);
}

void SAND_GETMATERIAL(SandWork& w, const float* PROPS) { std::memcpy(&w.mat, PROPS + 30, sizeof w.mat); }
void SA2D_GETMATERIAL(SandWork& w, const float* PROPS) { SAND_GETMATERIAL(w, PROPS); }

// The solver counts tension positive and the model compression, hence the minus signs. The block
// already holds model signs and must not be turned. The last index read is 108, which sets the
// 109-word minimum.
void SAND_GETVARIABLE(SandWork& w, const float* SIGIP, int32_t) {
  for (int i = 0; i < 6; ++i) {
    w.Stress[i] = -SIGIP[i];
    w.Strain[i] = -SIGIP[20 + i];
    w.ElasticStrain[i] = -SIGIP[97 + i];
    w.StressOffset[i] = -SIGIP[103 + i];
  }
  std::memcpy(&w.s, SIGIP + 30, sizeof w.s);
}

void SAND_SAVEVARIABLE(const SandWork& w, float* SIGIP, int32_t) {
  for (int i = 0; i < 6; ++i) {
    SIGIP[i] = -w.Stress[i];
    SIGIP[20 + i] = -w.Strain[i];
    SIGIP[97 + i] = -w.ElasticStrain[i];
    SIGIP[103 + i] = -w.StressOffset[i];
  }
  std::memcpy(SIGIP + 30, &w.s, sizeof w.s);
  SIGIP[6] = std::min(SIGIP[6], 0.01f);
}

// Plane strain: model slots 1, 2, 3 are the solver's components 1, 2, 4.
namespace {
// Zero-based, so solver component 4 (xy) is index 3; index 2 (zz) is skipped and filled in on
// store.
constexpr int plane_slot[3] = {0, 1, 3};

// The state dump of SA2D_SAVEVARIABLE: labels and values list-directed,
// the vectors' first three slots in one fixed format.
void dump_plane_state(const SandWork& w) {
  const auto put = [&](const std::string& record) { w.ctl.dump(w.ctl.dump_data, record); };
  const std::string rule(61, '=');
  const SandBlock& s = w.s;
  put(rule);
  put(fio::liwrite(" NCL = ", w.ctl.NCL, " NEL = ", w.ctl.NEL));
  put(fio::liwrite(" rvNELC    = ", 0.0f));
  const std::pair<const char*, float> scalars[] = {
      {" rmTangType= ", s.TangType}, {" rm_Pmin   = ", s.Pmin},    {" rm_Pmin2  = ", s.Pmin2},
      {" rm_Dumy1  = ", s.Dumy1},    {" rm_pzpFlag= ", s.pzpFlag}, {" rme2p     = ", s.e2p},
      {" rmDGamma  = ", s.DGamma},   {" rmDGamma_n= ", s.DGamma_n}, {" rmK       = ", s.K},
      {" rmG       = ", s.G},        {"rmVoidRatio= ", s.VoidRatio}, {" rmKp      = ", s.Kp},
      {" rmzcum    = ", s.zcum},     {" rmzpeak   = ", s.zpeak},   {" rmpzp     = ", s.pzp},
      {" rmzxp     = ", s.zxp},      {" rmMb      = ", s.Mb},      {" rmMd      = ", s.Md}};
  // Reads two entries per pass, so the table must keep an even number of rows; Mcur, the odd one
  // out, is written separately.
  for (std::size_t k = 0; k < std::size(scalars); k += 2)
    put(fio::liwrite(scalars[k].first, scalars[k].second, scalars[k + 1].first, scalars[k + 1].second));
  put(fio::liwrite(" rmMcur    = ", s.Mcur));
  const float* vectors[] = {w.Stress,          w.Strain,           s.BackRatio,      s.Fabric,
                            s.BackRatioIn,     s.BackRatioInPrev,  s.BackRatioAtRev, s.BackRatioMax,
                            s.BackRatioMin,    s.FabricAtRev,      w.ElasticStrain,  w.StressOffset};
  for (const float* v : vectors) put(fio::iwrite("(3E15.6)", v[0], v[1], v[2]));
  put(rule);
}

}  // namespace

void SA2D_GETVARIABLE(SandWork& w, const float* SIGIP, int32_t) {
  for (int i = 0; i < 3; ++i) {
    const int c = plane_slot[i];
    w.Stress[i] = -SIGIP[c];
    w.Strain[i] = -SIGIP[20 + c];
    w.ElasticStrain[i] = -SIGIP[97 + c];
    w.StressOffset[i] = -SIGIP[103 + c];
  }
  std::memcpy(&w.s, SIGIP + 30, sizeof w.s);
}

void SA2D_SAVEVARIABLE(const SandWork& w, float* SIGIP, int32_t) {
  for (int i = 0; i < 3; ++i) {
    const int c = plane_slot[i];
    SIGIP[c] = -w.Stress[i];
    SIGIP[20 + c] = -w.Strain[i];
    SIGIP[97 + c] = -w.ElasticStrain[i];
    SIGIP[103 + c] = -w.StressOffset[i];
  }
  std::memcpy(SIGIP + 30, &w.s, sizeof w.s);
  // The mean of the in-plane stresses makes the three-component mean equal the plane form's: -100
  // and -200 give -150. It must follow the loop that stores both.
  SIGIP[2] = (SIGIP[0] + SIGIP[1]) / 2.0f;
  // Plane strain: total and elastic zz strain are both zero.
  SIGIP[22] = 0.0f;
  SIGIP[99] = 0.0f;
  SIGIP[105] = (SIGIP[103] + SIGIP[104]) / 2.0f;
  SIGIP[6] = std::min(SIGIP[6], 0.01f);
  // NCL and NEL default to -1, so the dump stays off unless the caller sets both to 0 and supplies
  // a sink.
  if (w.ctl.dump != nullptr && w.ctl.NCL == 0 && w.ctl.NEL == 0) dump_plane_state(w);
}

void SAND_ZERO(float* A, int32_t N) {
  for (int32_t i = 0; i < N; ++i) A[i] = 0.0f;
}
void SA2D_ZERO(float* A, int32_t N) { SAND_ZERO(A, N); }
void SAND_CSIGN(float* A, int32_t N) {
  for (int32_t i = 0; i < N; ++i) A[i] = -A[i];
}
void SA2D_CSIGN(float* A, int32_t N) { SAND_CSIGN(A, N); }
// Copies upwards from index 0, so B must not begin partway inside the range being read from A.
void SAND_COPY(const float* A, float* B, int32_t N) {
  for (int32_t i = 0; i < N; ++i) B[i] = A[i];
}
void SA2D_COPY(const float* A, float* B, int32_t N) { SAND_COPY(A, B, N); }

}  // namespace solver::sand
