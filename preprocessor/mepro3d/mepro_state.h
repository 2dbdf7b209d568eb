#pragma once
// State of one run of the 3D pre-processor: the dimension block shared by the
// driver and its card-group routines, the work arrays of the main program and
// the card values of one pass over the checked deck.
//
// Indexing: every per-node and per-element vector is 1-based, element [0]
// unused (node n at [n], element e at [e]); IELCON holds 14 words per element
// at [(e-1)*14 + w - 1] for word w (1-based), NODCOD 12 codes per node at
// [(n-1)*12 + k - 1], MIDEL 12 slots per continuum element at
// [(e-1)*12 + s - 1].
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace prep3d {

inline constexpr int MAX_NODES = 99'990;       // IQUAD = 0
inline constexpr int MAX_NODES_QUAD = 33'330;  // IQUAD = 1
inline constexpr int MAX_ELEMENTS = 99'990;
inline constexpr int MAX_TRACTIONS = 3000;
inline constexpr int MAX_TJOINT = 1000;
inline constexpr int MAX_SECTIONS = 50;

// Dimension block of the pre-processor (one per run).
struct Dimens {
  std::int64_t idmal = 0;
  std::int64_t prflim = 10'000'000'000LL;
  int iquad = 0;   // mid-side node switch
  int iqmode = 0;  // quadratic mode (card 2.1 value 4 of 2 or more)
  int numest = 0;  // surface-traction records
  int passno = 0;  // 0 pass 1, 1 pass 2
  int iembed = 0;  // a truss names a parent element
  int isand = 0;   // a material set has MODELNO 21
  int irnflg = 0;  // renumbering flag left by pass 1
};
Dimens& dimens();

// Joint thickness per material set 1..1000 and the copy list of the
// material-set reader (copying set, copied set).
struct MaterialShare {
  std::array<float, MAX_TJOINT + 1> tjoint{};  // [matc], [0] unused
  std::vector<std::array<int, 2>> copies;
};
MaterialShare& material_share();

// The work arrays of the main program. Sizes follow the model dimensions of
// KEYDIM.TMP; the per-node and per-element vectors grow when the deck names a
// number beyond them (up to the model limits), so no card can index past them.
struct WorkArrays {
  std::vector<std::int8_t> nodcod;   // 12 per node slot
  std::vector<std::int8_t> nodsta;   // per node slot
  std::vector<std::int16_t> nelknd;  // per element
  std::vector<std::int32_t> npair1, npair2;  // tied node pairs, [i] for pair i
  std::vector<std::int32_t> newnum;  // per node slot
  std::vector<std::int32_t> ielcon;  // 14 per element
  std::vector<float> tbjwl;          // per element
  std::vector<std::int32_t> nelord;  // [i]: element of the i-th 5.4 card
  std::vector<float> elval;          // per continuum element
  std::vector<float> x, y, z;        // per node slot
  std::vector<double> xd, yd, zd;    // per node slot when IOPTDB is not 0
  // Slices whose size depends on the pass (S of the main program).
  std::vector<std::int32_t> kdis, kcnf, kvel, kivl, kacc, kvis, kvisel;
  std::vector<float> vdis, vcnf, vvel, vivl, vacc, vvis;
  std::vector<std::int32_t> acnel, acnac, acndac;
  std::vector<std::int32_t> lelout, lndout, loutwk;
  std::vector<float> tmout, tmsort;
  std::vector<float> htime, hvalue;
  // Mid-side nodes of quadratic elements (pass 1; MidNode.dat in pass 2).
  std::vector<std::int32_t> midel;  // 12 per continuum element
  std::vector<std::array<std::int32_t, 2>> midwrk;  // [k-1]: edge ends of node NUMNP + k
  std::unordered_map<std::uint64_t, std::int32_t> midedge;  // edge (low, high) -> k
  // Thin joints (pass 2): first-face partner and scale factor per node.
  std::vector<std::int32_t> thnode;
  std::vector<float> thwork;
};

// Node slots for node numbers 1..n (grows every per-node vector).
void ensure_nodes(WorkArrays& w, int n, bool dbl);
// Element rows for element numbers 1..n.
void ensure_elements(WorkArrays& w, int n);

inline std::int32_t& ielcon(WorkArrays& w, int e, int word) {
  return w.ielcon[static_cast<std::size_t>(e - 1) * 14 + static_cast<std::size_t>(word - 1)];
}
inline std::int32_t ielcon(const WorkArrays& w, int e, int word) {
  return w.ielcon[static_cast<std::size_t>(e - 1) * 14 + static_cast<std::size_t>(word - 1)];
}
inline std::int32_t& midel(WorkArrays& w, int e, int slot) {
  return w.midel[static_cast<std::size_t>(e - 1) * 12 + static_cast<std::size_t>(slot - 1)];
}
inline std::int8_t& nodcod(WorkArrays& w, int n, int k) {
  return w.nodcod[static_cast<std::size_t>(n - 1) * 12 + static_cast<std::size_t>(k - 1)];
}

}  // namespace prep3d
