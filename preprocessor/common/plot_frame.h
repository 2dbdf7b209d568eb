// Plot request file ..\Plot2d.dat (unit 7): the numbered frame of every plot,
// the copied opening and closing templates, and the check of the snapshot
// times of a request against the time output list.
#pragma once

#include <span>

namespace prep {

inline constexpr int MAX_PLOTS = 999;       // the header prints the count in three columns
inline constexpr int MAX_TIME_MATCHES = 1000;

// Count the next plot and write its header; the first plot opens the file.
// A count above 999 is an input error (stop 100).
void FLOPEN(int& nplot);
// Copy C:\GRUV\KV\KVDATA\PLTD1.TXT / PLTD2.TXT (unit 505) to `unit`.
void PLTD1TEXT(int unit);
void PLTD2TEXT(int unit);
// Block 6 of a plot request, the plot frame: code 6, then 0.0 0.0 7.0 7.0.
void frame_block(int unit);

// Keep the requested times that match an output time (0.999 T <= t <= 1.0001 T),
// at most 1000, in request order, in treq[0..nreq-1]. An empty time list or
// no match is an input error (stop 100); a single requested 0.0 passes
// unchecked. Only the first treq.size() requested and tlist.size() output
// times are looked at.
void CKSTEP(int& nreq, std::span<float> treq, int ntime, std::span<const float> tlist);

}  // namespace prep
