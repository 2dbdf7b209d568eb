// The material reader's refusal of a 2D set whose words a model cannot use.
#include <cmath>
#include <string>

#include "runtime/fio/fio.h"
#include "solver/core/advanced/property_checks.h"
#include "solver/core/material/material.h"
#include "solver/core/material/props.h"
#include "solver/core/material/set_checks.h"
#include "solver/core/sand/sand_model.h"
#include "solver/plane/material/plane_material.h"

namespace solver::plane::material {

namespace core = solver::material;
using props::word;
namespace hbw = props::hoek_brown;

namespace {

bool switched_on(float w) { return !(std::fabs(w) < 1.0f); }

std::string line(const char* why) { return why != nullptr ? std::string(" ") + why : std::string(); }

// The divisors of the cut-off of classes 1 and 3 (the 3D check of class 3
// says the same with its names RCUTN, RCUTS).
std::string cutoff_refusal(const float* PROPS, const char* model) {
  if (switched_on(word(PROPS, props::ITCUT)) &&
      (word(PROPS, props::TCUT2) == 0.0f || word(PROPS, props::TCUT3) == 0.0f))
    return std::string(" ") + model + ": STIFAC AND SHEFAC MUST NOT BE 0\n WITH THE TENSION CUT-OFF (WORDS 34 TO 36)";
  return {};
}

std::string hoek_brown_refusal(const float* PROPS) {
  if (std::string why = cutoff_refusal(PROPS, "HOEK-BROWN MODEL"); !why.empty()) return why;
  if (const char* why = core::hoek_brown_set_refusal(PROPS)) return line(why);
  // Words 123 to 129 of a 2D column belong to other data: the tables end by word 122.
  if (switched_on(word(PROPS, hbw::ITAB))) {
    const int n1 = static_cast<int>(word(PROPS, hbw::NBP1));
    const int n2 = static_cast<int>(word(PROPS, hbw::TABLE1 + 2 * n1));
    if (hbw::TABLE1 + 2 * n1 + 2 * n2 > 122) return " HOEK-BROWN MODULUS TABLES MUST END BY WORD 122";
  }
  const float form = word(PROPS, hbw::CN);
  if (form != 0.0f && form != 0.5f && form != 1.0f && form != 2.0f && form != 3.0f && form != 4.0f)
    return " HOEK-BROWN FORM (WORD 41) MUST BE 0, 0.5, 1, 2, 3 OR 4";
  // The deviatoric factor is a positive number for these eccentricities.
  const float e = word(PROPS, hbw::ECC);
  if (!(e > 0.0f && e < 1.25f)) return " HOEK-BROWN ECCENTRICITY (WORD 45) MUST BE IN (0, 1.25)";
  return {};
}

std::string jwl_refusal(const float* PROPS) {
  const bool burn = word(PROPS, props::jwl::D) != 0.0f || word(PROPS, props::jwl::FACTOR) != 0.0f;
  if (!burn) return {};
  if (word(PROPS, props::jwl::FACTOR) == 0.0f) return " JWL MODEL: THE BURN-LENGTH FACTOR (WORD 48) MUST NOT BE 0";
  if (word(PROPS, props::jwl::R1) == 0.0f || word(PROPS, props::jwl::R2) == 0.0f)
    return " JWL MODEL: R1 AND R2 (WORDS 43, 44) MUST NOT BE 0";
  return {};
}

std::string advanced_refusal(int cls, const float* PROPS, std::int32_t NSTRES) {
  const auto r = cls == 5 ? solver::advanced::class5_refusal(PROPS, NSTRES) : solver::advanced::class6_refusal(PROPS, NSTRES);
  if (!r) return {};
  if (r->word == 0) return fio::iwrite("(' THE STATE LENGTH NSTRES =',I6,' IS TOO SHORT FOR CLASS',I2)", NSTRES, cls);
  return fio::iwrite("(' PROPS WORD',I4,' (',A,') IS INVALID')", r->word, std::string(r->name));
}

}  // namespace

namespace {

std::string class_refusal(const float* PROPS, std::int32_t MATNO, std::int32_t NSTRES) {
  const int cls = core::material_class(PROPS);
  switch (cls) {
    case 1:
      if (!core::elastic_moduli_valid(PROPS)) return " THE BULK AND SHEAR MODULI MUST BE POSITIVE";
      return cutoff_refusal(PROPS, "ELASTIC MODEL");
    case 3: return hoek_brown_refusal(PROPS);
    case 5:
    case 6: return advanced_refusal(cls, PROPS, NSTRES);
    case 7: return jwl_refusal(PROPS);
    case 21: return solver::sand::sand_record_error(PROPS, MATNO, NSTRES, PLANE_SAND_NSTRES);
    default:
      if (const core::SetRefusal check = core::set_refusal_check(cls)) return line(check(PROPS));
      return {};
  }
}

}  // namespace

std::string plane_set_refusal(const float* PROPS, std::int32_t MATNO, std::int32_t NSTRES) {
  // The reader puts " " before the first line, as before the lines after it.
  const std::string why = class_refusal(PROPS, MATNO, NSTRES);
  return !why.empty() && why[0] == ' ' ? why.substr(1) : why;
}

}  // namespace solver::plane::material
