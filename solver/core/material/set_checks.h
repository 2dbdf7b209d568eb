// The checks the material reader runs on a full set of the classic soil
// models: each returns the reason a set's words cannot be used (for the
// reader's message naming the set), or null when the set is usable.
#pragma once

namespace solver::material {

using SetRefusal = const char* (*)(const float* PROPS);

// The check of a class, or nullptr when the class has none here.
SetRefusal set_refusal_check(int cls);

// Per class (declared with their models as well).
const char* engineering_set_refusal(const float* PROPS);   // class 2
const char* hoek_brown_set_refusal(const float* PROPS);    // class 3
const char* cam_clay_set_refusal(const float* PROPS);      // class 4
const char* duncan_chang_set_refusal(const float* PROPS);  // class 12

}  // namespace solver::material
