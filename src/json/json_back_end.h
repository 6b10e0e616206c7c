// What holds a loaded document: the whole of it, or only the values within a rewrite's reach. Each answer says
// whether this back end could serve the path at all; a false one is asked again of the whole document.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace plemora {

class AtomicFileWriter;

namespace json {

// A value to write: a text, a number written as SetInt or as SetInt64 writes it, a real number or a truth value
// (`number` 0 or 1).
struct JsonWrite {
    enum class Type { Text, Int, Int64, Real, Truth } type;
    std::string_view text;
    int64_t number = 0;
    double real = 0;
};

class JsonBackEnd {
public:
    virtual ~JsonBackEnd() = default;
    virtual bool IsEmpty() const = 0;
    // Reads of what is missing, of the wrong kind or out of range give "", 0 or a count of 0.
    virtual bool ReadText(std::string_view path, std::string& text) const = 0;
    virtual bool ReadNumber(std::string_view path, int64_t& number) const = 0;
    virtual bool ReadReal(std::string_view path, double& real) const = 0;
    virtual bool ReadCount(std::string_view path, int& count) const = 0;
    virtual bool ReadPresence(std::string_view path, bool& present) const = 0;
    // A missing member of an existing object is added; a path whose parent does not exist changes nothing.
    virtual bool Write(std::string_view path, const JsonWrite& value) = 0;
    // The document's text from the top-level object's first byte to its last.
    virtual void Emit(AtomicFileWriter& file) const = 0;
};

}  // namespace json
}  // namespace plemora
