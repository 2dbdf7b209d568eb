// Card groups 1 to 3 of the 2D and 3D main files (input version, run
// switches, the two titles, the analysis card and the solution control) and
// card 4.1 of every checker, read from both copies of the main file
// (checker_run.h), checked and written to the deck. The two families give
// these cards the same values, records and refusals; a family adds its own
// refusals through the hooks and keeps the values under its own names.
#pragma once

#include <array>
#include <functional>

namespace cards {

struct RunControl {
  float ver = 0;                  // card 1.0: the input version
  std::array<int, 4> switches{};  // card 1.1 values 1 to 4 (3: double-precision nodes when not 0)
  std::array<int, 7> analysis{};  // card 2.1: the analysis type (-5 taken as 6), then values 2 to 7
  int nstep = 0;                  // card 3.1 value 1
  float dt = 0;                   // card 3.1 value 2
  int entries = 0;                // card 3.1 value 3: entries of the time-step table
  int nstage = 0;                 // card 3.3.1 (0 when it is not read)
  bool staged = false;            // a stage switch was read (cards 3.3.2-1 and 3.3.2-2)
  int stage_type = 0;             // card 3.3.2-1 value 1: the analysis type after the switch
};

// What a family refuses beyond the shared checks: the values of card 2.1
// and of card 3.1 as read, before their records are written; and the name
// of a 3.1.2-4 list's count in its messages.
struct RunControlChecks {
  std::function<void(const float*)> card21;
  std::function<void(const float*)> card31;
  const char* list_count = "K";
  // The family's names in the messages: the analysis type of card 2.1 and
  // of the stage (3.3.2-1), the two bulk-viscosity coefficients and the
  // damping ratio of cards 3.2 and 3.3.2-2.
  const char* analysis = "IANAL";
  const char* stage_analysis = "IANAL OF THE STAGE";
  std::array<const char*, 2> viscosity{"CVIS1", "CVIS2"};
  const char* damping = "RDAMP";
};

// Cards 1.0 to 3.3.2-2 with checkpoints 3 (after card 3.1) and 4 (after the
// time-step table); an analysis type outside 1 to 6 (card 2.1, -5 taken as
// 6, stops with 21) and the refusals of card group 3 stop with 31, 32, 312,
// 322, 3321 and 3322.
RunControl run_control_cards(const RunControlChecks& checks);

// Card 4.1: the node count, written to the deck; then the second copy is
// closed at card 4.1 and LINES set to the main file's comment-free records
// through card 4.1 (checkpoint 5). Returns the node count.
int node_count_card(int& lines);

}  // namespace cards
