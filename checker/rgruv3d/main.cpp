// Rgruv3D: the 3D input checker. Any fatal end leaves status 1 in RGRUV.DAT.
#include "checker/rgruv3d/run_flow.h"
#include "runtime/platform/platform.h"

int main() {
  return platform::run_program("C:\\GRUV\\KV\\KVDATA\\RGRUV.DAT", [] { checker3d::run_checker(); });
}
