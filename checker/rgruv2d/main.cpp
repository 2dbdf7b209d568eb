// Rgruv2D: the 2D input checker. Any fatal end leaves status 1 in RGRUV.DAT.
#include "checker/rgruv2d/run_flow.h"
#include "runtime/platform/platform.h"

int main() {
  return platform::run_program("C:\\GRUV\\KV\\KVDATA\\RGRUV.DAT", [] { checker2d::run_checker(); });
}
