// How many significant digits the solution of a factorised matrix keeps,
// and the warning the solvers write when it keeps too few.
//
// The estimate is one step of iterative refinement: u = K^-1 f with the
// factors, the residual r = f - K u formed in a wider precision than the
// factors' against the matrix as it was stored before its factorisation,
// then d = K^-1 r with the same factors. d is the error of u to the first
// order (of the factorisation against the stored matrix), so |d| / |u|
// (maximum norms, each kind of freedom apart) estimates the relative error
// of the solution, and the equation of the largest |d(i)| is where the
// error concentrates. Past an error of about 0.3 the first order
// underestimates it, but still well above the threshold. It costs two
// solutions and one product with the stored matrix, and it is the same bits
// at every thread count (the solutions and the residual are).
//
// A small residual alone says nothing here: a backward-stable factorisation
// leaves a small residual on a wrong answer; it is K^-1 that amplifies it.
// Neither does the pivot ratio: a long chain numbered from its fixed end
// keeps every pivot ratio near 2 while it loses its digits.
//
// The matrix is kept as its non-zero words only (the profile's or band's
// fill is not kept), a fraction of the profile for the wide profiles of
// solid meshes.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "solver/core/eqsolve/skyline.h"

namespace solver {

// The non-zero words of a matrix before its factorisation, for residuals
// against it. The words are kept by lines: line j holds entries (i, j) with
// their mirror (j, i), i on either side of j, in increasing i; the diagonal
// is always kept. The diagonal skyline form keeps nothing (its solution is
// one division per equation and loses no digits).
//
// The lines are copied in blocks of consecutive lines of about 2^20 profile
// words each, on the suite's threads; the blocks depend on the matrix only,
// and the copy is the same words at any thread count. A copy reuses the
// buffers of the one before it (clear() keeps them).
template <class T>
class KeptMatrix {
 public:
  KeptMatrix() = default;
  // A skyline matrix (symmetric or non-symmetric): line j is column j.
  explicit KeptMatrix(const Skyline<const T>& k, int threads = 0) { assign(k, threads); }
  // The same in place of what this copy held, on `threads` threads (0: the
  // suite's setting). Throws std::bad_alloc (leaving the copy empty) when
  // the words find no memory.
  void assign(const Skyline<const T>& k, int threads = 0);
  // A symmetric band of NEQ rows of MBAND words, row n holding K(n, n + k - 1)
  // in word k (as the PX band solver stores it): line n is row n. In memory
  // (row n from word (n - 1) MBAND of `band`), copied on `threads` threads;
  // or read through `row` one row at a time, on this thread.
  void assign_band(std::int32_t neq, std::int32_t mband, const T* band, int threads = 0);
  void assign_band(std::int32_t neq, std::int32_t mband, const std::function<const T*(std::int32_t n)>& row);
  // Empty; the buffers are kept for the next copy.
  void clear() { neq_ = 0; }
  bool empty() const { return neq_ == 0; }
  std::int32_t equations() const { return neq_; }
  // The diagonal of equation j replaced (a guarded zero pivot).
  void set_diagonal(std::int32_t j, T value);
  // K(j, j) as kept (0 outside 1..NEQ).
  T diagonal(std::int32_t j) const;
  // r = f - K u, summed in a wider precision than T (double for float, the
  // x87 extended precision for double), rounded to double. The words of
  // each row are summed in line order (the line's own words first when the
  // row is that line, its diagonal last among them), on `threads` threads
  // (0: the suite's setting) split by rows, so every r(i) is the same bits
  // at any thread count.
  void residual(const T* f, const T* u, double* r, int threads = 0) const;

 private:
  // Lines first .. first + lines - 1; line first + l's entries from start[l]
  // to start[l + 1] - 1.
  struct Block {
    std::int32_t first = 1, lines = 0;
    std::vector<std::int32_t> start;
    std::vector<std::int32_t> index;  // 1-based i of each entry
    std::vector<T> value;             // K(i, j)
    std::vector<T> mirror;            // K(j, i), non-symmetric form only
  };
  template <class Words, class Line>
  void fill(std::int32_t neq, bool unsymmetric, const Words& words, const Line& line, int threads);

  std::int32_t neq_ = 0;
  bool unsymmetric_ = false;
  std::int32_t nblocks_ = 0;
  std::vector<Block> blocks_;               // nblocks_ in use; any beyond keep their buffers
  std::vector<std::int32_t> block_of_;      // by line
  std::vector<std::int32_t> reach_before_;  // by line j: the largest i of the lines 1..j
  std::vector<std::int32_t> reach_after_;   // by line j: the smallest i of the lines j..NEQ
};

// The estimate of one solution: its relative error |d| / |u| and the
// equation of the largest |d(i)| (1-based); equation 0 when there is
// nothing to estimate (a zero load, a zero or non-finite solution).
struct SolutionError {
  double relative = 0;
  std::int32_t equation = 0;
  std::int32_t pivot = 0;  // the equation of a pivot at rounding level (rounding_level_pivot); 0: none
  bool estimated() const { return equation > 0; }
};

// The kind of each equation's freedom (NEQ words): the error of each kind
// is taken relative to the largest solution word of that kind, and the
// estimate is the largest of these (a displacement is not compared with a
// pore pressure); kind 0 is left out. Empty: one kind for all.
using FreedomKinds = std::span<const std::uint8_t>;

// The estimate for the solution u of the load f, `solve` replacing a
// vector v by K^-1 v with the factors of the kept matrix.
// The residual on `threads` threads (0: the suite's setting).
template <class T>
SolutionError solution_error(const KeptMatrix<T>& k, const T* f, const T* u, const std::function<void(T* v)>& solve,
                             FreedomKinds kinds = {}, int threads = 0);
// The same with the factors of a skyline matrix (`factors` the kept one's
// profile after `factorise`), u solved here first, the solutions and the
// residual on `threads` threads (0: the suite's setting).
SolutionError solution_error(const KeptMatrix<float>& k, const Skyline<const float>& factors, const float* f,
                             FreedomKinds kinds = {}, int threads = 0);
SolutionError solution_error(const KeptMatrix<double>& k, const Skyline<const double>& factors, const double* f,
                             FreedomKinds kinds = {}, int threads = 0);

// The solvers warn when a solution keeps fewer than this many significant
// digits, that is when its estimated relative error is above 10^-2.
inline constexpr int kDigitsWanted = 2;
// The significant digits an estimate leaves: the whole part of
// -log10(relative), 0 for an error of 1 or more.
int digits_kept(double relative);
bool keeps_too_few_digits(const SolutionError& e);

// A model without support in some direction (a mechanism) leaves the
// rounding residue of a diagonal as the pivot of that direction: a pivot
// of at most kPivotRounding units of rounding of its precision times its
// diagonal |K(j, j)| is taken as that (a zero diagonal: a zero pivot).
inline constexpr double kPivotRounding = 64;
// The equation of the smallest pivot at rounding level among the factors
// of the kept matrix k, pivot(j) the factorisation's pivot of equation j
// (the diagonal of D in L D L^T, of U in L U); 0 when none is. Equations
// of kind 0 (the rotations, FreedomKinds) are left out, as from the
// estimate: a faceted shell's rotation about its normal has hardly any
// stiffness in a sound model.
template <class T>
std::int32_t rounding_level_pivot(const KeptMatrix<T>& k, const std::function<T(std::int32_t j)>& pivot,
                                  FreedomKinds kinds = {});
// The same for the factors of a skyline matrix (their diagonal words).
std::int32_t rounding_level_pivot(const KeptMatrix<float>& k, const Skyline<const float>& factors,
                                  FreedomKinds kinds = {});
std::int32_t rounding_level_pivot(const KeptMatrix<double>& k, const Skyline<const double>& factors,
                                  FreedomKinds kinds = {});
// Whether the model may lack supports: a pivot at rounding level, or an
// estimate that leaves no digit in double precision either (for a
// single-precision run its estimate times 2^-29, the ratio of the two
// precisions' rounding units).
bool may_lack_supports(const SolutionError& e, bool double_precision);

// Where the largest error lies, as the warning names it: the user's node
// and its code column (freedom), or node 0 when the equation belongs to no
// node.
struct ErrorPlace {
  std::int32_t node = 0;
  int freedom = 0;
};
// The warning of a solution that keeps too few digits, of `step` NCL (the
// 3D and 2D solvers' "CYCLE", the PX solver's "STEP"), in a single-precision
// run (it adds that double precision keeps more; a double-precision run
// checks itself in turn) or a double-precision one: lines separated by
// '\n', none longer than 60 characters (the width of the front end's
// message lines).
// With `support` (a model that may lack supports, may_lack_supports) the
// last line names where instead: " THE MODEL MAY LACK SUPPORTS AT NODE n
// FREEDOM f" (double precision would not keep the digits either).
std::string precision_warning(std::string_view step, std::int32_t NCL, const SolutionError& e, const ErrorPlace& at,
                              bool double_precision, const ErrorPlace* support = nullptr);

// The warnings of one run's estimates: a run warns when a solution keeps
// fewer than two digits and fewer than its last warning said, and once
// when the model may lack supports.
class PrecisionWarnings {
 public:
  // The warning due for estimate e of `step` NCL (empty: none), `locate`
  // giving the place of an equation.
  std::string due(std::string_view step, std::int32_t NCL, const SolutionError& e, bool double_precision,
                  const std::function<ErrorPlace(std::int32_t eq)>& locate);

 private:
  int digits_ = kDigitsWanted;  // the digits the last warning gave
  bool supports_ = false;       // the supports have been named
};
// The notice of a run that has no memory for the copy of a matrix: its
// solutions go unchecked until a copy fits.
inline constexpr std::string_view PRECISION_CHECK_SKIPPED = " PRECISION CHECK SKIPPED: NO MEMORY FOR THE MATRIX COPY";

}  // namespace solver
