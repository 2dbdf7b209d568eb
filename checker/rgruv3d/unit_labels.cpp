// Unit labels of the checker from the front end's UNIT.DAT (the shared
// reader, common/cards/unit_labels.h).
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/units.h"
#include "common/cards/unit_labels.h"

namespace checker3d {

void READ_UNIT(State& s) { cards::READ_UNIT(s.run.units, U_UNIT); }

}  // namespace checker3d
