// The load of a text for a rewrite: the same check of the whole text as the whole document's, recording where the
// values within reach lie.
#pragma once
#include <cstddef>
#include <memory>

#include "json/large_blocks.h"
#include "json/spliced_json.h"

namespace plemora::json {

// `bytes` end in kPadding zeros after `size`; null where the whole document would refuse the text.
std::unique_ptr<SplicedJson> ScanWithin(LargeBuffer bytes, size_t size, std::shared_ptr<const JsonReach::Tree> reach);

}  // namespace plemora::json
