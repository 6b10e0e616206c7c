// Which file under an export's name is the clip's product: only a complete one (the same size for 2 s, let go
// by its writer, read whole as an MP4) made after the clip's export started, of the clip's output length. A
// complete file that is not it is moved aside, named after its own clip when that is known, and the wait for
// the clip's own goes on.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "batch/export_collection.h"
#include "common/row_statuses.h"
#include "media/export_check.h"

namespace plemora {

inline constexpr std::string_view kWrongLengthStatus = status::kWrongLength;

// "预期 12.73 秒，实际 8.20 秒"
std::string LengthFigures(int64_t expectedUs, int64_t foundUs);

class ExportAcceptance {
public:
    ExportAcceptance(std::string folder, std::string pattern, std::string clipBaseName, ExpectedExport expected,
                     std::chrono::system_clock::time_point startedAt);
    // One look, `waitedMillis` into the wait: the name of the clip's export once a file passes. The batch's
    // products are never looked at; files found complete but not the clip's are moved aside meanwhile.
    std::optional<std::string> Look(int64_t waitedMillis, EarlierExports& earlier);

private:
    void SetAside(const std::string& name, const ExportCheck& check, EarlierExports& earlier);

    std::string folder_, pattern_, clip_;
    ExpectedExport expected_;
    std::chrono::system_clock::time_point startedAt_;
    std::map<std::string, ExportSizeWatch> watches_;
};

}  // namespace plemora
