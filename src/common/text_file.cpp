#include "common/text_file.h"

#include "common/atomic_file.h"

namespace plemora {

bool WriteTextFile(std::string_view path, std::string_view text, std::string* error) {
    std::string bytes = "\xEF\xBB\xBF";
    bytes.append(text);
    return WriteFileAtomically(path, bytes, error);
}

}  // namespace plemora
