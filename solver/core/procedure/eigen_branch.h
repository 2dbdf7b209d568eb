// Inverse iteration with sweeping (eigen method 2) on the factorised
// stiffness and the lumped mass, through the direct-access scratch files of
// the branch: F455.TMP (frequencies), F456.TMP (the dynamic matrix K^-1 M by
// columns, then the mode shapes), F457.TMP (the sweeping rows).
#pragma once

#include <cstdint>
#include <vector>

namespace solver::procedure {

inline constexpr int FREQ_UNIT = 455, DYN_UNIT = 456, SWEEP_UNIT = 457;

// Opens the three files, finds NMODE modes and leaves frequency k (rad/s)
// as record k of F455 and shape k as record k of F456 (the files stay
// open); returns the frequencies. Each pass is normalised by its largest
// component; a mode not settled after 30 passes is reported on the console
// and kept; a non-positive eigenvalue of K^-1 M ends the run through the
// fatal path.
template <class T>
std::vector<T> inverse_iteration(const T* K, const std::int64_t* MAXA, std::int32_t NEQ, std::int64_t NAD, const T* mass,
                                 std::int32_t NMODE);

}  // namespace solver::procedure
