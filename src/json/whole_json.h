// The whole document, built by RapidJSON. Only the json layer's own sources include this: RapidJSON is its alone.
#pragma once
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <string_view>

#include "json/json_back_end.h"
#include "json/large_blocks.h"

namespace plemora::json {

class WholeJson final : public JsonBackEnd {
public:
    using Pool = rapidjson::MemoryPoolAllocator<LargeBlockAllocator>;
    using Document = rapidjson::GenericDocument<rapidjson::UTF8<>, Pool, rapidjson::CrtAllocator>;
    using Value = Document::ValueType;

    // A big draft's document grows in chunks of a large page (less the pool's own header).
    explicit WholeJson(size_t expectedSize = 0)
        : pool_(expectedSize > (4u << 20) ? (2u << 20) - 64 : 64 * 1024), doc_(&pool_) {
        doc_.SetObject();
    }

    // The text copied into a new document, so that the bytes can go at once: a draft then takes its
    // document's memory alone, not that plus the file's. Null when it is not a JSON object.
    static std::unique_ptr<WholeJson> Parse(LargeBuffer bytes, size_t size);

    bool IsEmpty() const override { return doc_.ObjectEmpty(); }
    bool ReadText(std::string_view path, std::string& text) const override;
    bool ReadNumber(std::string_view path, int64_t& number) const override;
    bool ReadReal(std::string_view path, double& real) const override;
    bool ReadCount(std::string_view path, int& count) const override;
    bool ReadPresence(std::string_view path, bool& present) const override;
    bool Write(std::string_view path, const JsonWrite& value) override;
    void Emit(AtomicFileWriter& file) const override;

    std::string Serialize() const;
    // Adds the JSON value to the end of the array at `path`; false, with nothing changed, when there is no
    // array there or the text is not one JSON value.
    bool Append(std::string_view path, std::string_view json);

private:
    Value* Find(std::string_view path) const;
    Value* FindForWrite(std::string_view path);
    Value* Add(Value& object, std::string_view name);

    Pool pool_;
    // Mutable: a read finds its value through the same lookups as a write.
    mutable Document doc_;
    size_t bufferSize_ = 0;  // of the file it was read from
};

}  // namespace plemora::json
