/*
 * Judges a finished export by its contents, creation time and length, in that order, and tells
 * from repeated size readings when a file has stopped growing. The first test that fails decides
 * the outcome.
 */
#include "media/export_check.h"

#include "common/file_facts.h"
#include "media/media_duration.h"

namespace plemora {

ExportCheck CheckExport(std::string_view path, int64_t expectedUs, int64_t toleranceUs,
                        std::chrono::system_clock::time_point exportStartedAt) {
    // Starts as Unreadable, so the early returns below need to set a problem alone.
    ExportCheck check;
    check.expectedUs = expectedUs;
    const MediaDuration read = ReadIsoMediaFile(path);
    if (read.outcome != MediaDuration::Outcome::Read) {
        check.problem = read.outcome == MediaDuration::Outcome::Damaged ? read.problem : "内容不是常见的 MP4";
        return check;
    }
    check.foundUs = read.durationUs;
    const auto created = FileCreationTime(path);
    if (!created) {
        check.problem = std::string(kCannotOpenReason);
        return check;
    }
    if (*created < exportStartedAt - kCreationClockMargin) {
        check.outcome = ExportCheck::Outcome::Older;
    } else if (check.foundUs - expectedUs > toleranceUs || expectedUs - check.foundUs > toleranceUs) {
        check.outcome = ExportCheck::Outcome::LengthOff;
    } else {
        check.outcome = ExportCheck::Outcome::Ours;
    }
    return check;
}

bool ExportSizeWatch::Feed(std::chrono::steady_clock::time_point at, uint64_t size) {
    // A new size, an empty file (made, nothing written yet) and a clock that went back all start the wait again.
    if (!since_ || size != size_ || size == 0 || at < *since_) {
        since_ = at;
        size_ = size;
    }
    // The same size first seen at 10.0 s is not yet steady at 11.9 s and is at 12.0 s.
    return size != 0 && at - *since_ >= kSteadyFor;
}

}  // namespace plemora
