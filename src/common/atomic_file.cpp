/*
 * Gathers written bytes in buffer_ and passes them to the platform's WriteRaw in large pieces,
 * remembering any failure until Commit.
 */
#include "common/atomic_file.h"

#include <cstring>

namespace plemora {

void AtomicFileWriter::Write(const char* data, size_t size) {
    if (!IsOpen()) return;
    if (used_ + size > kBufferSize) Flush();
    // The buffer is empty by now, so writing a large block directly keeps the bytes in order.
    if (size >= kBufferSize) {
        failed_ |= !WriteRaw(data, size);
        return;
    }
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
}

void AtomicFileWriter::Flush() {
    if (used_ == 0) return;
    failed_ |= !WriteRaw(buffer_.get(), used_);
    used_ = 0;
}

bool WriteFileAtomically(std::string_view path, std::string_view bytes, std::string* error) {
    AtomicFileWriter writer(path);
    writer.Write(bytes.data(), bytes.size());
    const bool done = writer.Commit();
    if (!done && error) *error = writer.ErrorText();
    return done;
}

}  // namespace plemora
