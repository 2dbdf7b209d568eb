// Card reading and deck records shared by the post-file groups 11 (PLOT-2D
// requests) and 12 (PLOT-XY requests), read from unit 5.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/cards/cards.h"
#include "common/cards/post_cards.h"
#include "common/cards/deck_record.h"
#include "common/cards/list_reader.h"
#include "common/trace/trace.h"
#include "checker/rgruv3d/deck_record.h"
#include "checker/rgruv3d/groups.h"
#include "checker/rgruv3d/run_flow.h"
#include "runtime/fio/fio.h"

namespace checker3d::post {

using namespace cards::post;

// A list of integers in a repeating integer format on the deck, widened
// when a value would not fit (cards::write_int_list).
inline void write_int_list(std::string_view fmt, std::string_view wide, int width,
                           const std::vector<std::int64_t>& v) {
  cards::write_int_list(U_DECK, fmt, wide, width, v);
}
inline void write_i6_list(const std::vector<std::int64_t>& v) { cards::write_i6_list(U_DECK, v); }

}  // namespace checker3d::post
