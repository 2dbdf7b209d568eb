// LumoPre: the tunnel section generator. Any abnormal end leaves status 1 in
// LUMO.DAT.
#include "common/handoff/handoff.h"
#include "tunnel/lumo.h"

int main() { return handoff::run_program(tunnel::kStatusFile, [] { tunnel::run_lumo(); }); }
