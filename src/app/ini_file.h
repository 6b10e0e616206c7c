// A profile (INI) file kept in code page 936, read and written the way the system's profile
// functions do it, but independent of the system code page.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plemora {

class IniFile {
public:
    // Raw file bytes (GBK). Malformed lines are kept as they are and never read as keys.
    static IniFile Parse(std::string_view gbkBytes);
    static IniFile Load(std::string_view path);  // empty when missing

    // Section and key names compare without regard to ASCII case; the value is trimmed like the
    // system's reader does. Values are UTF-8; at most `maxBytes` of the stored GBK form are read,
    // cut on a character boundary.
    std::optional<std::string> Get(std::string_view section, std::string_view key, size_t maxBytes) const;
    // Replaces an existing value, or appends the key to its section, or the section to the file.
    void Set(std::string_view section, std::string_view key, std::string_view value);

    std::string Serialize() const;  // GBK bytes, "\r\n" line ends
    // Written to a temporary file and renamed over, so a crash never leaves half a file.
    bool Save(std::string_view path) const;

private:
    struct Line {
        std::string raw;  // GBK, without line end
    };
    std::vector<Line> lines_;
};

}  // namespace plemora
