// A picture of the screen whenever a clip fails, for whoever reads in the morning what went wrong at night.
#pragma once
#include <string>
#include <string_view>

#include "batch/batch_run.h"

namespace plemora {

inline constexpr int kMostFailurePictures = 200;  // a batch's

// Saves the screen as a PNG in the day's log folder: "第<n>个-<clip>.png" for a row, which then keeps it and
// names it in its remark, else "<why>.png", logged. A row's second failure keeps its first picture. Returns the
// picture's path; empty when none was taken: turned off, the batch's pictures used up, or not saved (then said,
// and the batch goes on).
std::string TakeFailurePicture(Run& run, const Row* row, std::string_view why);

}  // namespace plemora
