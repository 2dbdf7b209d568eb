// Deck records of card groups 5 to 7 whose fixed fields can touch or
// overflow. The pre-processor reads the deck list-directed, so a record is
// good when it reads back as exactly its values.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "common/cards/cards.h"
#include "common/cards/deck_record.h"
#include "common/cards/list_reader.h"
#include "common/planemesh/mesh_block.h"
#include "common/handoff/handoff.h"
#include "checker/rgruv3d/state.h"
#include "runtime/fio/fio.h"

namespace checker3d {

using cards::list_items;

// Card values with the presets of omitted trailing values: positions not set
// here are 0.
template <std::size_t N = 16>
std::array<float, N> read_card(int unit, const char* card_id, int nmin, int nmax,
                               std::array<float, N> preset = {}) {
  cards::CKNVAR(unit, card_id, nmin, nmax, preset.data());
  return preset;
}

// A deck record of reals "(10(E12.5,1X))": values 1 to N of a card.
template <std::size_t M>
void write_reals(const std::array<float, M>& v, std::size_t n) {
  fio::fwrite(U_DECK, "(10(E12.5,1X))", fio::arr(v.data(), n));
}

// The element-number check of the element records: |NEL| indexes the
// per-element tables, so 0 and numbers beyond 99,990 are refused.
using planemesh::check_element_number;

}  // namespace checker3d
