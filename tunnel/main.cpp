// LumoPre: the tunnel section generator. Any abnormal end leaves status 1 in
// LUMO.DAT.
#include "runtime/platform/platform.h"
#include "tunnel/lumo.h"

int main() { return platform::run_program(tunnel::kStatusFile, [] { tunnel::run_lumo(); }); }
