/*
 * Screens one truss or beam record before any pass uses it and returns the text of the first rule
 * it breaks, or an empty string. The order of the tests matters: node, host, set and pattern
 * numbers are range-checked before they index an array, and divisors are tested for zero before
 * the ratios that use them. Nothing is stored between calls; the beam checks also depend on the
 * run's formulation and section mode.
 */
#include "solver/plane/structural/refusals.h"

#include <cstring>

#include "solver/core/plane_law/props.h"

namespace solver::plane::structural {

namespace setw = solver::plane_law::props;  // the words of a BLMAT or BRMAT set
using setw::word;

namespace {

std::string refused(const char* kind, int nel, const std::string& why) {
  return std::string(kind).append(" ").append(std::to_string(nel)).append("\n ").append(why);
}

// Exact comparison of 1-based nodes, so both numbers must already be in range; nearly coincident
// nodes pass.
bool same_point(const float* X, const float* Y, int i, int j) { return X[i - 1] == X[j - 1] && Y[i - 1] == Y[j - 1]; }

// Poisson's ratios at which the laws divide by zero (1 - 2 nu, 1 + nu,
// 1 - nu^2).
bool singular_nu(float nu) { return nu == 0.5f || nu == -1.0f || nu == 1.0f; }

}  // namespace

std::string truss_refusal(const TRUSDT& t, int numnp, const float* X, const float* Y, int ncont,
                          const std::int32_t* ieltp) {
  auto no = [&](const std::string& why) { return refused("TRUSS", t.NEL, why); };
  auto node_ok = [&](int n) { return n >= 1 && n <= numnp; };
  if (!node_ok(t.I) || !node_ok(t.J)) return no("NAMES A NODE THAT DOES NOT EXIST");
  if (same_point(X, Y, t.I, t.J)) return no("HAS ZERO LENGTH: NODES I AND J COINCIDE");
  for (int e = 0; e < 2; ++e) {
    // Host 0 means that this end has no host element; zeros in the host's node list are skipped
    // likewise.
    const int host = e == 0 ? t.NELPI : t.NELPJ;
    if (host == 0) continue;
    if (host < 0 || host > ncont || ieltp[host - 1] != 1)
      return no("HOST ELEMENT " + std::to_string(host) + " IS NOT A CONTINUUM ELEMENT");
    for (int n : e == 0 ? t.NODPI : t.NODPJ)
      if (n != 0 && !node_ok(n)) return no("A NODE OF HOST " + std::to_string(host) + " DOES NOT EXIST");
  }
  // With E = 200 and STRSI = -200 the ratio is -1, and 1 + strain would be 0. E is tested first
  // because it is the divisor.
  if (t.E != 0.0f && t.STRSI / t.E == -1.0f) return no("PRESTRESS STRSI = -E LEAVES NO STRESS-FREE LENGTH");
  const bool law = (t.SIGYC != 0.0f || t.SIGYT != 0.0f) && t.ITROPT != 0 && t.E != 0.0f;
  if (law && t.SIGYC != 0.0f && t.AI != 0.0f && t.A == 0.0f) return no("AREA 0 WITH THE BUCKLING WORDS (I AND SIGYC)");
  return {};
}

std::string beam_refusal(const std::int32_t* row, const BeamTables& tab, int istyp, int numnp, const float* X,
                         const float* Y, float damp) {
  BMELEM b{};
  // The row is copied into a local record, so it must hold at least ROW_WORDS words.
  std::memcpy(&b, row, 4 * static_cast<std::size_t>(ROW_WORDS));
  auto no = [&](const std::string& why) { return refused("BEAM", b.NEL, why); };
  auto node_ok = [&](int n) { return n >= 1 && n <= numnp; };
  if (!node_ok(b.I) || !node_ok(b.J)) return no("NAMES A NODE THAT DOES NOT EXIST");
  if (same_point(X, Y, b.I, b.J)) return no("HAS ZERO LENGTH: NODES I AND J COINCIDE");
  if (b.NST < 2 || b.NST > 5) return no("STATIONS " + std::to_string(b.NST) + " OUTSIDE 2 TO 5");
  int layers = 0;
  for (int z = 0; z < 3; ++z) {
    // Refused before summing, so a negative count cannot offset the total tested against 24.
    if (b.NLAY[z] < 0) return no("A NEGATIVE LAYER COUNT");
    layers += b.NLAY[z];
    if (b.LRULE == 0 && b.NLAY[z] != 0 && (b.NLAY[z] < 2 || b.NLAY[z] > 5))
      return no("GAUSS LAYERS (RULE 0) " + std::to_string(b.NLAY[z]) + " OUTSIDE 2 TO 5");
  }
  if (layers > 24) return no("MORE THAN 24 LAYERS");
  const int form = tab.IBFORM;
  if (form == 3 && istyp != 3) return no("FORMULATION 3 NEEDS AN AXISYMMETRIC RUN");
  if (form != 3 && (tab.IBSMOD < 1 || tab.IBSMOD > 3)) return no("SECTION MODE IBSMOD OUTSIDE 1 TO 3");
  if (form != 3 && (b.NBAR < 0 || b.NBAR > 5)) return no("BARS " + std::to_string(b.NBAR) + " OUTSIDE 0 TO 5");
  if (damp < 0) return no("DAMPING RATIO BELOW 0");
  const int nl = static_cast<int>(tab.BLMAT.size()), nr = static_cast<int>(tab.BRMAT.size());
  // Decided by the first set of each table, not by the sets this element names; the empty tests
  // guard the [0] reads.
  const bool elastic_shell = form == 3 && !tab.BLMAT.empty() && !tab.BRMAT.empty() &&
                             word(tab.BLMAT[0].data(), setw::LAW) == -1.0f &&
                             word(tab.BRMAT[0].data(), setw::LAW) == -1.0f;
  // The layer sets and the words their laws divide by.
  for (int z = 0; z < 3; ++z) {
    // A zone without layers is skipped, except that zone 0 still needs a valid material in these
    // two cases.
    if (b.NLAY[z] == 0 && !(z == 0 && ((form == 2 && b.IREL == 3) || (elastic_shell && b.FS <= 0)))) continue;
    const int m = b.LSET[z];
    if (m < 1 || m > nl) return no("LAYER MATERIAL " + std::to_string(m) + " DOES NOT EXIST");
    const float* s = tab.BLMAT[static_cast<std::size_t>(m - 1)].data();
    if (singular_nu(word(s, setw::NU))) return no("POISSON'S RATIO OF LAYER MATERIAL " + std::to_string(m));
    if (form == 2 || elastic_shell) continue;
    // A law 1 set is a fibre set only if both cut-offs are 0; with STN = 0 and STS = 5 it falls
    // through to the divisor test below and is refused.
    const bool fibre =
        form != 3 && word(s, setw::LAW) == 1.0f && word(s, setw::STN) == 0.0f && word(s, setw::STS) == 0.0f;
    // Negating the in-range test also refuses a NaN, and both end values.
    if (fibre && !(word(s, setw::B) > -1.5f && word(s, setw::B) < 3.0f))
      return no("FIBRE B OF LAYER MATERIAL " + std::to_string(m) + " OUTSIDE (-1.5, 3)");
    if (!fibre && word(s, setw::LAW) != 0.0f && word(s, setw::LAW) != -1.0f &&
        (word(s, setw::STN) == 0.0f || word(s, setw::STS) == 0.0f))
      return no("CUT-OFF DIVISORS OF LAYER MATERIAL " + std::to_string(m) + " ARE 0");
  }
  if (form == 2 && b.FS <= 0 && b.INODE != 0 && b.PNU == -1.0f) return no("POISSON'S RATIO -1 IN THE CLOSED FORM");
  // Bars: the standard and A formulations.
  const bool bars = form == 3 ? b.NBAR != 0 : (form != 2 && b.NBAR > 0);
  if (!bars) return {};
  // Testing for below 1 first keeps a negative number from wrapping to a huge size_t.
  if (b.IPAT < 1 || static_cast<std::size_t>(b.IPAT) > tab.BRPAT.size())
    return no("BAR PATTERN " + std::to_string(b.IPAT) + " DOES NOT EXIST");
  if (b.RSET < 1 || b.RSET > nr) return no("BAR MATERIAL " + std::to_string(b.RSET) + " DOES NOT EXIST");
  const float* s = tab.BRMAT[static_cast<std::size_t>(b.RSET - 1)].data();
  if (singular_nu(word(s, setw::NU))) return no("POISSON'S RATIO OF BAR MATERIAL " + std::to_string(b.RSET));
  const auto& pat = tab.BRPAT[static_cast<std::size_t>(b.IPAT - 1)];
  // The count is truncated, so 6.9 passes as 6.
  if (form == 3 && static_cast<int>(pat[9]) > 6) return no("MORE THAN 6 HOOP-BAR STATIONS");
  const bool von_mises = !elastic_shell && !(form != 3 && b.BARLAW == -1.0f && tab.IBSMOD == 2);
  // Law -1 needs no yield stress; otherwise zero, negative and NaN values are refused.
  if (von_mises && word(s, setw::LAW) != -1.0f && !(word(s, setw::SY) > 0.0f))
    return no("YIELD STRESS OF BAR MATERIAL " + std::to_string(b.RSET) + " NOT POSITIVE");
  return {};
}

}  // namespace solver::plane::structural
