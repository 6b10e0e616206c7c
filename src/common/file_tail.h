// Files rewritten in place from an offset on: a report that grows row by row costs the same to update at its
// first row as at its twenty-thousandth.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plemora {

// Cuts the file at `offset` (making it when missing), writes `bytes` there and flushes it to the disk. Fails
// without changing the file while another program holds it open against writers, as spreadsheet programs do
// with a file they show. `error` receives why, in the words of error_text.h.
bool WriteFileFrom(std::string_view path, uint64_t offset, std::string_view bytes, std::string* error = nullptr);

}  // namespace plemora
