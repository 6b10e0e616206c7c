// iconv for the native build: converts, replacing each unconvertible input unit with `replacement`.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace plemora {

// Nothing when iconv knows neither charset. `skip` input bytes are passed over at each bad unit.
std::optional<std::string> IconvConvert(const char* to, const char* from, std::string_view in, size_t skip,
                                        std::string_view replacement);

}  // namespace plemora
