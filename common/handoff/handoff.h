// Hand-off between a program and the front end: the run mode, the message
// lines of MESSAGE.INP (DODIALOG2), the end status in the program's status
// file (END_PROG) and the input-error block that ends a checker run.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace handoff {

// Message lines as the front end's 60-column lines: a line that fits (its
// trailing blanks aside) is kept as it is; a longer one is broken between
// words into more lines, each after the first beginning with a blank as a
// list-directed record does, so that no number or word is cut (a word wider
// than a line goes on in the next). At most `limit` lines: the first ones.
std::vector<std::string> fit_lines(const std::vector<std::string>& lines, std::size_t limit);
// The lines of a message text (separated by '\n') as list-directed
// records, each with its leading blank.
std::vector<std::string> message_records(std::string_view message);
// Hand message lines to the front end: fitted to at most eight lines; in
// mode 0 MESSAGE.INP (the count, then eight lines "(A60)", blank after the
// message); in any other mode the console, with a pause in mode 1 only.
void hand_over(const std::vector<std::string>& message, int mode);

// platform::run_program with the runtime's fatal path handed over as an
// input error is: the banner and the message, fitted, through hand_over.
// The checkers, the pre-processors and the tunnel section generator run so.
int run_program(std::string_view status_file, const std::function<void()>& body);

// The run mode in C:\GRUV\KV\KVDATA\MANUAL.DAT (read on unit 66).
int run_mode();
// Hand the last N records written to IUNIT to the front end (hand_over in
// the run mode of MANUAL.DAT): MESSAGE.INP in mode 0; the console in any
// other mode, with a pause in mode 1 only.
void DODIALOG2(int iunit, int n);

// One list-directed value as the whole content of a status or label file
// (opened UNKNOWN on `unit`, written, closed).
void write_status(int unit, std::string_view file, int value);

// Write ICODE to the checker's status file (RGRUV.DAT by default).
void END_PROG(int istu, int icode);
// The status file END_PROG writes; programs set theirs at start
// (checkers: RGRUV.DAT; the tunnel section generator: LUMO.DAT).
void set_status_file(std::string_view name);
const std::string& status_file();

// Input-error block: banner, optional location line " ERROR IN CARD GROUP "
// + card id + " ", the detail records (already formatted, written as given
// with "(A)"; list-directed records carry their leading blank), then
// DODIALOG2(6, n), END_PROG(88, 1) and stop with `code`.
[[noreturn]] void input_error(std::string_view card_id, std::initializer_list<std::string> details,
                              int code);
// The block with its own banner line and location record (written
// list-directed, as given; none when null).
[[noreturn]] void input_error_block(std::string_view banner, const std::string* location,
                                    std::initializer_list<std::string> details, int code);
// Same without a location record (banner and details only).
[[noreturn]] void input_error_noloc(std::initializer_list<std::string> details, int code);

}  // namespace handoff
