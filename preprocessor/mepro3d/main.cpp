#include "preprocessor/mepro3d/mepro.h"
#include "runtime/platform/platform.h"

int main() {
  return platform::run_program("C:\\GRUV\\KV\\KVDATA\\MEPRO.DAT", [] { prep3d::run_mepro3d(); });
}
