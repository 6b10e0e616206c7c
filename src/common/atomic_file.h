// Replacing a file so that a crash or power cut leaves either the old or the new file, never half of one.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace plemora {

// Writes into a temporary file beside the target; Commit flushes it to the disk and renames it over
// the target. Without a Commit the temporary file is removed and the target left as it was.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string_view target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool IsOpen() const;
    void Write(const char* data, size_t size);  // buffered; a failure is remembered for Commit
    void Put(char c) {
        if (used_ < kBufferSize && buffer_) {
            buffer_[used_++] = c;
        } else {
            Write(&c, 1);
        }
    }
    static constexpr size_t kBufferSize = 256 * 1024;
    bool Commit();
    // Why opening, writing or replacing failed, in the words of error_text.h ("没有写入权限"…).
    const std::string& ErrorText() const { return error_; }

private:
    struct Platform;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<char[]> buffer_;
    size_t used_ = 0;
    bool failed_ = false;
    std::string error_;
    void Flush();
    bool WriteRaw(const char* data, size_t size);  // the platform's write, unbuffered
};

// `error` receives why it failed, as ErrorText says it.
bool WriteFileAtomically(std::string_view path, std::string_view bytes, std::string* error = nullptr);

// Removes the temporary files that saves of `target` left when they were killed half-way; those of a save under
// way stay.
void RemoveAbandonedTemporaries(std::string_view target);

}  // namespace plemora
