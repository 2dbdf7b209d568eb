// The mesh block of the checkers' truss generators (EMBGEO): node
// coordinates and codes, the continuum element connectivity, read from the
// comment-free mesh copy, and the spring-node generation. One block serves
// the plane checkers (two coordinates, seven codes in 2D, five in PX) and
// the 3D checker (three coordinates, twelve codes): the form is a
// parameter. Everything is single precision, as the generators' results
// depend on it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/cards/spring_lengths.h"

namespace planemesh {

inline constexpr int MAX_NODE = 99990;      // node numbers 1..99,990
inline constexpr int MAX_ELEM = 99990;      // element numbers 1..99,990
inline constexpr int MAX_TRUSS_ROWS = 100000;  // rows of the truss table
inline constexpr int MAX_CODES = 12;

// The limits of a run. The fixed ones hold for every checker but the PX
// checker under the tunnel products (codes 7 and 8), whose tables grow:
// there node and element numbers, read or generated, go up to 999,999, the
// largest number the six-column fields of the generated-node and truss
// records (and so of the rewritten mesh file) hold.
struct Limits {
  int node = MAX_NODE;        // highest node number
  int elem = MAX_ELEM;        // highest element number
  int rows = MAX_TRUSS_ROWS;  // rows of the truss table
};
inline constexpr Limits FIXED_LIMITS{};
inline constexpr int GROWN_MAX = 999999;
inline constexpr Limits GROWN_LIMITS{GROWN_MAX, GROWN_MAX, GROWN_MAX};

// A table indexed by node or element number: the numbers below the dense
// size in a vector, larger ones in an ordered map holding only the numbers
// stored, so that a large number costs one entry, not a table up to it.
// Reading an absent number gives T{} and stores nothing.
template <class T>
class NumberTable {
 public:
  explicit NumberTable(std::size_t dense = 0) : dense_(dense) {}
  T& operator[](std::size_t n) { return n < dense_.size() ? dense_[n] : above_[n]; }
  const T& operator[](std::size_t n) const {
    if (n < dense_.size()) return dense_[n];
    const auto it = above_.find(n);
    return it == above_.end() ? kAbsent : it->second;
  }
  // Every entry back to T{}.
  void clear() {
    std::fill(dense_.begin(), dense_.end(), T{});
    above_.clear();
  }
  // F(n) for every number 1 to LAST: each of the dense part, then those of
  // the map, in ascending order.
  template <class F>
  void each_number(int last, F f) const {
    const int dense_last = std::min<long long>(last, static_cast<long long>(dense_.size()) - 1);
    for (int n = 1; n <= dense_last; ++n) f(n);
    for (auto it = above_.begin(); it != above_.end() && it->first <= static_cast<std::size_t>(std::max(last, 0)); ++it)
      f(static_cast<int>(it->first));
  }

 private:
  inline static const T kAbsent{};
  std::vector<T> dense_;
  std::map<std::size_t, T> above_;
};

using Vec3 = std::array<float, 3>;

// One row of the truss table: NEL I J MATT NODEK NELPI NELPJ and word 8
// (NELNO in 3D, the source number of a generated row in 2D).
struct TrussRow {
  int nel = 0, i = 0, j = 0, matt = 0, nodek = 1, nelpi = 0, nelpj = 0, nelno = 0;
};

// The form of the mesh file's node records and the card identifiers and
// stop codes its refusals carry.
struct MeshForm {
  int ncoord = 2;       // trailing coordinates of a node record
  int ncodes = 7;       // codes after the node number
  int npreset = 2;      // trailing codes that may be left out (taken as 1)
  const char* node_card = "4.3";
  int node_code = 43;
  const char* elem_card = "5.4";
  int elem_code = 54;
};
inline constexpr MeshForm FORM_2D{2, 7, 2, "4.3", 43, "5.4", 54};
inline constexpr MeshForm FORM_3D{3, 12, 3, "4.3", 43, "5.4", 54};

// Where the generators' refusals are reported: the card identifier of the
// location line and the stop code.
struct ErrorSite {
  const char* card_id = "7.5";
  int code = 75;
};

// EMBGEO: the mesh as the generators see it, for one pass. Node and element
// numbers index the tables directly (entry 0 is unused and holds zeros);
// numbers up to 99,990 are held densely, larger ones (under the grown
// limits) one by one. In the plane forms the third coordinate is 0.
struct EmbGeo {
  NumberTable<Vec3> xyz;                                  // XC YC (ZC) per node number
  NumberTable<std::array<std::int8_t, MAX_CODES>> codes;  // NODE_CODES per node number
  NumberTable<std::array<int, 9>> elem;                   // ICONN words 1..8 at [0..7], material at [8]
  NumberTable<std::int8_t> present;                       // element flags: 1 for a positive number read
  int maxel = 0;      // NELMAX: highest positive continuum element number read
  int numnp = 0;      // NUMNP of the mesh count line
  int nodeb_add = 0;  // NGEN (NODEB_ADD): nodes generated so far in the pass
  int ncodes = 7;     // codes per node of the form read
  Limits limits;      // the number limits of the run (READ_MESH keeps them)

  EmbGeo() : xyz(MAX_NODE + 1), codes(MAX_NODE + 1), elem(MAX_ELEM + 1), present(MAX_ELEM + 1) {}

  // Number of the node generated last (NUMNP + NGEN).
  int newest_node() const { return numnp + nodeb_add; }
};

// READ_MESH: loads EMBGEO from the comment-free mesh file on UNIT (rewound
// first and at the end) and sets NGEN to 0: two records passed over, the
// node and continuum element counts from the third, two more records, the
// node records (checked as the node card of FORM, left-out trailing codes
// 1), the coordinates in double precision when DOUBLE_NODES (rounded to
// single precision), then, when there are elements, two records and one
// free-format record per element: NEL, words 1 to 8 and the material. Node
// numbers, element numbers and positive node words outside 1 to the limit
// of G (99,990 fixed) stop through the input-error block of the node or the
// element card of FORM. Codes beyond a byte are clamped to it (keeping
// whether they are 0).
void READ_MESH(int unit, const MeshForm& form, bool double_nodes, EmbGeo& g);

// The refusals of the generators.
[[noreturn]] void generation_error(const std::string& detail, const ErrorSite& site);
// Each check below against the fixed limits, or against LIM; the messages
// name the limit (99990 for the fixed ones).
// A node number a generator looks up: 1 to the node limit.
void check_generator_node(int node, const ErrorSite& site);
void check_generator_node(int node, const Limits& lim, const ErrorSite& site);
// A generated node number: at most the node limit (stop 100, message
// without location).
void check_node_limit(int node);
void check_node_limit(int node, const Limits& lim);
// The element-number check of element records: |NEL| indexes the
// per-element tables, so 0 and numbers beyond the element limit are refused.
void check_element_number(int nel, const char* card_id, int code);
void check_element_number(int nel, const Limits& lim, const char* card_id, int code);
// A node number of a record: 0 and numbers beyond the node limit are refused.
void check_node_number(int node, const char* card_id, int code);
void check_node_number(int node, const Limits& lim, const char* card_id, int code);

// SPRINGCOORDINATE: generates the fixed node of the spring truss ROW: NGEN
// goes up by 1, the new node NUMNP + NGEN replaces the negative end, which
// names the axis (1 X, 2 Y, 3 Z up to NCOORD); it lies at the spring
// length of the truss material (SPRLEN; 1.0 for a material below 1) from
// the other end, backwards when end I is the negative one; all its codes
// are 1 and SPRFLG of the material is set to the material number.
// Refused (through SITE): no positive base end, a material above 1000, an
// axis outside 1 to NCOORD (the new node would lie on the base node: a
// truss of zero length), a base node outside 1 to the node limit of G and a
// new node past it.
void SPRINGCOORDINATE(EmbGeo& g, TrussRow& row, int ncoord, const cards::SpringLengths& sprlen,
                      std::array<int, cards::MAX_SPRING_MATNO + 1>& sprflg, const ErrorSite& site);

}  // namespace planemesh
