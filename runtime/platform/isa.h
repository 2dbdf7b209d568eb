// Instruction set of the equation solvers' kernel copies: the environment
// variable GRUV_ISA when it is set (avx512, avx2 or base, at most what the
// processor runs), else the processor's best.
#pragma once

#include <stdexcept>
#include <string_view>

namespace platform {

// Instruction sets with a kernel copy, in increasing order: the x86-64
// baseline, AVX2 with fused multiply-add, AVX-512 (with AVX2 and FMA).
enum class Isa { base = 0, avx2 = 1, avx512 = 2 };

// A GRUV_ISA value that names no copy or a copy the processor cannot run.
class IsaSettingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The best copy this processor runs.
Isa processor_isa();

// The copy GRUV_ISA asks for, read once per process; the processor's best
// when it is unset. Throws IsaSettingError (on every call) when the value is
// refused (see parse_isa). Every program checks it when it starts.
Isa isa_setting();

// The copy a GRUV_ISA text names on a processor whose best is `best`:
// avx512, avx2 or base in any case, blanks around it allowed, and not above
// `best`; throws IsaSettingError otherwise.
Isa parse_isa(std::string_view text, Isa best);

// avx512, avx2, base.
std::string_view isa_name(Isa isa);

}  // namespace platform
