// A JSON document fetched from the network.
#pragma once
#include <string_view>

#include "json/json_document.h"

namespace plemora {

#ifdef _WIN32
// A GET of the address, the answer parsed as JSON; a failed fetch leaves the document empty.
bool LoadJsonUrl(JsonDocument& document, std::string_view url);
#endif

}  // namespace plemora
