/*
 * Opens a path as a random-access byte source, picks a duration parser by the lower-cased
 * extension, and words the reason when a clip stays unmeasured. ReadMediaDuration goes by the name
 * alone, while UnmeasuredReason sniffs the content, so the two can disagree about one file.
 * ProbeMicroseconds stands apart: it sends a tick count through ffprobe's text form so that
 * rounding matches.
 */
#include "media/media_duration.h"

#include <charconv>
#include <cstring>
#include <fstream>

#include "media/duration_probe.h"
#include "common/ascii.h"
#include "common/path_names.h"
#include "common/paths.h"

namespace plemora {
namespace {

class FileSource final : public ByteSource {
public:
    explicit FileSource(std::string_view path) : in_(ToFsPath(path), std::ios::binary) {
        if (in_) {
            in_.seekg(0, std::ios::end);
            const auto end = in_.tellg();
            // tellg gives -1 on failure; that becomes size 0, so the file counts as empty.
            size_ = end < 0 ? 0 : static_cast<uint64_t>(end);
        }
    }
    bool IsOpen() const { return static_cast<bool>(in_); }
    uint64_t Size() const override { return size_; }
    bool Read(uint64_t offset, void* into, size_t count) override {
        // Subtracting instead of adding keeps a huge offset from wrapping: with size 100 and
        // offset 90, count 10 passes and 11 fails.
        if (offset > size_ || count > size_ - offset) return false;
        // A short read leaves failbit set, and seekg would then do nothing, so one failed read
        // would spoil all later ones.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(static_cast<char*>(into), static_cast<std::streamsize>(count));
        return static_cast<size_t>(in_.gcount()) == count;
    }

private:
    std::ifstream in_;
    uint64_t size_ = 0;
};

std::string LowerExtension(std::string_view path) { return AsciiLowered(FileExtensionOf(path)); }

}  // namespace

bool MemorySource::Read(uint64_t offset, void* into, size_t count) {
    if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (count > 0) std::memcpy(into, bytes_.data() + offset, count);
    return true;
}

bool ReadsDurationItself(std::string_view path) {
    const std::string extension = LowerExtension(path);
    return extension == ".mp4" || extension == ".mov" || extension == ".m4a" || extension == ".wav" ||
           extension == ".mp3";
}

MediaDuration ReadMediaDuration(std::string_view path) {
    // The default result is Refused, and it comes before the file is opened, so a missing .mkv is
    // Refused, not Damaged.
    if (!ReadsDurationItself(path)) return {};
    FileSource file(path);
    if (!file.IsOpen()) return {MediaDuration::Outcome::Damaged, 0, std::string(kCannotOpenReason)};
    // Nothing that ffprobe.exe could read either.
    if (file.Size() == 0) return {MediaDuration::Outcome::Damaged, 0, std::string(kNotMediaReason)};
    const std::string extension = LowerExtension(path);
    if (extension == ".wav") return ReadWaveDuration(file);
    if (extension == ".mp3") return ReadMpegAudioDuration(file);
    return ReadIsoMediaDuration(file);
}

MediaDuration ReadIsoMediaFile(std::string_view path) {
    FileSource file(path);
    if (!file.IsOpen()) return {MediaDuration::Outcome::Damaged, 0, std::string(kCannotOpenReason)};
    return ReadIsoMediaDuration(file);
}

std::string UnmeasuredReason(std::string_view path, std::string_view binFolder) {
    FileSource file(path);
    if (!file.IsOpen()) return std::string(kCannotOpenReason);
    const MediaKind kind = SniffMediaKind(file);
    if (kind.family == MediaKind::Family::None) return std::string(kNotMediaReason);
    std::string extension = FileExtensionOf(path);
    if (extension.empty()) extension = "无扩展名";
    std::string shown = extension;
    // Under the name of a kind read here, what it is instead.
    const std::string lower = LowerExtension(path);
    // Other extensions also land on IsoMedia; the ReadsDurationItself test below keeps that from
    // mattering.
    const MediaKind::Family named = lower == ".wav"   ? MediaKind::Family::Wave
                                    : lower == ".mp3" ? MediaKind::Family::MpegAudio
                                                      : MediaKind::Family::IsoMedia;
    if (ReadsDurationItself(path) && kind.family != named) shown = std::string(kind.name) + "，扩展名却是 " + extension;
    return std::string(kNeedsProbeStart) + shown + std::string(kNeedsProbeEnd) + std::string(binFolder);
}

int64_t ProbeMicroseconds(int64_t ticks, int64_t timescale) {
    if (timescale <= 0) return 0;
    // Multiplying by the reciprocal can differ from a division in the last bit, so keep this form.
    const double seconds = static_cast<double>(ticks) * (1.0 / static_cast<double>(timescale));
    char text[400] = "duration=";
    // Writes after the 9 characters of "duration=" and leaves 2 for the line end: 1 tick at
    // timescale 3 becomes "duration=0.333333\r\n".
    const auto [end, ec] = std::to_chars(text + 9, text + sizeof text - 2, seconds, std::chars_format::fixed, 6);
    if (ec != std::errc()) return 0;
    std::memcpy(end, "\r\n", 2);
    return ParseProbeDuration(std::string_view(text, static_cast<size_t>(end + 2 - text)));
}

}  // namespace plemora
