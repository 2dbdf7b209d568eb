#include "preprocessor/mepro3d/mepro.h"

namespace prep3d {

void run_mepro3d() {}

}  // namespace prep3d
