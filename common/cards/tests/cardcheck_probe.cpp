// A small program that runs the card routines as a checker does: header-file
// name from TFNAME.TMP, the header file read by FILETYPE, the main file copied
// without comments and read card by card (1 to 3 values each) until its end.
// Every card goes to MESSAGE.TMP as "(I5,3(1X,E12.5))": its count and values.
#include "common/cards/cards.h"
#include "common/handoff/handoff.h"
#include "common/trace/trace.h"
#include "runtime/fio/fio.h"
#include "runtime/platform/platform.h"

int main() {
  return platform::run_program("C:\\GRUV\\KV\\KVDATA\\RGRUV.DAT", [] {
    trace::OPEN_DEBUG_FILE("C:\\GRUV\\KV\\KVDATA\\DEBUG\\Rgruv_3D.dat", "Rgruv_3D.deb");
    trace::WDEBUG(1, 1);
    std::string header(132, ' ');
    fio::open(4, "TFNAME.TMP", fio::Status::Old);
    fio::fread(4, "(A132)", header);
    fio::close(4);
    fio::open(4, header, fio::Status::Old);
    fio::open(5, "TT55.TMP", fio::Status::Unknown);
    fio::open(6, "MESSAGE.TMP", fio::Status::Unknown);
    const cards::MeshCounts counts = cards::FILETYPE(4, 103, 104, 105, 106);
    fio::fwrite(6, "(4(I5,1X))", counts.numnp, counts.ncont, counts.nbeam, counts.ntruss);
    fio::open(4, cards::header_names().main, fio::Status::Old);
    cards::CKCOMT(4, 5);
    trace::WDEBUG(2, 1);
    for (;;) {
      float v[3] = {0, 0, 0};
      try {
        cards::CKNVAR(5, "1.1", 1, 3, v);
      } catch (const fio::EndOfFile&) {
        break;
      }
      fio::fwrite(6, "(I5,3(1X,E12.5))", cards::card_state().last_count, fio::arr(v, 3));
    }
    fio::close(5);
    fio::close(6);
    trace::close_debug();
    handoff::END_PROG(88, 0);
  });
}
