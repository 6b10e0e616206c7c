/*
 * Keeps an INI file as a list of raw GBK lines and edits it in place, so comments, blank lines and
 * malformed lines survive a load and a save. Get and Set convert the names they are given to GBK
 * and then walk the lines, tracking whether the current one lies in the wanted section. Nothing is
 * indexed, so a lookup costs a pass over the lines. Changes stay in memory until Save writes the
 * serialized text.
 */
#include "app/ini_file.h"

#include "common/ascii.h"
#include "common/atomic_file.h"
#include "common/gbk.h"
#include "common/whole_file.h"

namespace plemora {
namespace {

// The result is a view into the argument, so it is valid only as long as the text behind it.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) { return EqualsIgnoringAsciiCase(a, b); }

// The section name of a "[name]" line.
std::optional<std::string_view> SectionOf(std::string_view raw) {
    const std::string_view line = Trim(raw);
    if (line.size() < 2 || line.front() != '[') return std::nullopt;
    const size_t close = line.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // Text after the bracket is ignored: "[ a ] x" names section "a". "[]" gives an empty name,
    // which is still a section.
    return Trim(line.substr(1, close - 1));
}

// Key and raw value of a "key=value" line.
std::optional<std::pair<std::string_view, std::string_view>> EntryOf(std::string_view raw) {
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == ';') return std::nullopt;
    // The first '=' splits the line, so "a=b=c" has key "a" and value "b=c".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return std::pair{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

}  // namespace

IniFile IniFile::Parse(std::string_view bytes) {
    IniFile file;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        // A last line without a line end still counts. A file that ends in "\n" gets no extra
        // empty line, since pos then equals the size and the loop stops.
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        file.lines_.push_back({std::string(line)});
        pos = end + 1;
    }
    return file;
}

IniFile IniFile::Load(std::string_view path) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    return bytes ? Parse(*bytes) : IniFile{};
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key, size_t maxBytes) const {
    const std::string gbkSection = Utf8ToGbk(section);
    const std::string gbkKey = Utf8ToGbk(key);
    bool inSection = false;
    for (const Line& line : lines_) {
        if (const auto name = SectionOf(line.raw)) {
            // Decided anew at each header, so a section that appears twice is searched in both
            // places and the first matching key wins.
            inSection = SameName(*name, gbkSection);
        } else if (inSection) {
            const auto entry = EntryOf(line.raw);
            if (!entry || !SameName(entry->first, gbkKey)) continue;
            std::string_view value = entry->second;
            // The system's reader drops one pair of surrounding quotes.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
                // The size test above keeps a lone quote from being taken for both ends of a pair.
                value = value.substr(1, value.size() - 2);
            }
            // Cut while still in GBK, because the limit counts stored bytes; the quotes are
            // already gone and do not count.
            return GbkToUtf8(value.substr(0, GbkPrefixLength(value, maxBytes)));
        }
    }
    return std::nullopt;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string gbkSection = Utf8ToGbk(section);
    const std::string gbkKey = Utf8ToGbk(key);
    std::string entryLine = gbkKey + "=" + Utf8ToGbk(value);
    bool inSection = false;
    size_t sectionEnd = lines_.size();  // where a missing key is appended
    bool found = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (const auto name = SectionOf(lines_[i].raw)) {
            // Only the first section of that name is edited. Get meets that one first too, so it
            // finds what was written here.
            if (inSection) break;
            inSection = SameName(*name, gbkSection);
            if (inSection) found = true, sectionEnd = i + 1;
            continue;
        }
        if (!inSection) continue;
        if (const auto entry = EntryOf(lines_[i].raw); entry && SameName(entry->first, gbkKey)) {
            // The line keeps its place in the file, but the key takes the caller's spelling.
            lines_[i].raw = std::move(entryLine);
            return;
        }
        // Blank lines do not move the insertion point. For "[a]", "x=1", "", "[b]" it stays at 2,
        // so a new key lands right after "x=1" and the gap before "[b]" remains.
        if (!Trim(lines_[i].raw).empty()) sectionEnd = i + 1;
    }
    if (!found) {
        lines_.push_back({"[" + gbkSection + "]"});
        sectionEnd = lines_.size();
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(sectionEnd), Line{std::move(entryLine)});
}

// Line ends are made uniform here: lines read with a bare "\n", or a last line with none, come out
// with "\r\n".
std::string IniFile::Serialize() const {
    std::string out;
    for (const Line& line : lines_) out += line.raw + "\r\n";
    return out;
}

bool IniFile::Save(std::string_view path) const { return WriteFileAtomically(path, Serialize()); }

}  // namespace plemora
