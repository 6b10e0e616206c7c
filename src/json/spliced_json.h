// A text read for a rewrite: its bytes, where the values within reach lie, and what was written since.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "json/json_back_end.h"
#include "json/json_path.h"
#include "json/json_records.h"
#include "json/large_blocks.h"
#include "json/reach_tree.h"

namespace plemora::json {

struct SplicedJson final : JsonBackEnd {
    using Tree = JsonReach::Tree;
    struct Place {
        uint32_t node = 0, record = 0;
    };
    enum class Walk { Found, Missing, Outside };
    // A written value: `bytes` go in place of the text's [at, end), which is empty for an added member.
    struct Edit {
        uint32_t at, end;
        uint32_t prefix;  // of an added member: its separator and name
        std::string bytes;
    };

    std::shared_ptr<const Tree> reach;
    LargeBuffer bytes;
    size_t size = 0;
    uint32_t rootBegin = 0, rootEnd = 0;
    Arena arena;
    std::vector<Records> records;  // by group
    std::deque<Edit> edits;        // growing moves none: a rewrite may write a value of every segment
    std::unordered_map<uint32_t, std::string> texts;  // written texts, by edit

    const char* Text() const { return bytes.get(); }
    const Tree::Node& NodeOf(Place p) const { return reach->nodes[p.node]; }
    uint32_t* Fields(Place p) const { return records[NodeOf(p).group][p.record] + NodeOf(p).field; }

    bool IsEmpty() const override { return !HasMembers(rootEnd - 1); }
    bool ReadText(std::string_view path, std::string& text) const override;
    bool ReadNumber(std::string_view path, int64_t& number) const override;
    bool ReadReal(std::string_view path, double& real) const override;
    bool ReadCount(std::string_view path, int& count) const override;
    bool ReadPresence(std::string_view path, bool& present) const override;
    bool Write(std::string_view path, const JsonWrite& value) override;
    void Emit(AtomicFileWriter& file) const override;

    // The text as changed, zero-terminated, and its size.
    LargeBuffer TextAsChanged(size_t& size) const;

    // The text as changed, in pieces: from the top-level object's first byte to its last, as a save writes it.
    template <typename Out>
    void EmitPieces(Out&& out) const {
        std::vector<uint32_t> order(edits.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return edits[a].at < edits[b].at; });
        size_t from = rootBegin;
        for (const uint32_t i : order) {
            const Edit& edit = edits[i];
            out(Text() + from, edit.at - from);
            out(edit.bytes.data(), edit.bytes.size());
            from = edit.end;
        }
        out(Text() + from, rootEnd - from);
    }

private:
    // The places of the last paths found: a rewrite reads and writes a segment's values one after another. A value
    // once found stays where it is.
    struct Recent {
        std::string path;
        Place place;
    };
    mutable std::array<Recent, 2> recent;
    mutable size_t nextRecent = 0;

    Walk Child(Place at, const Step& step, Place& child) const;
    Walk Descend(const Steps& steps, size_t count, Place& place) const;
    bool Recalled(std::string_view path, Place& place) const;
    void Remember(std::string_view path, Place place) const;
    Walk Find(std::string_view path, Place& place) const;
    std::string TextAt(Place p) const;
    int64_t NumberAt(Place p) const;
    int CountAt(Place p) const;
    bool HasMembers(uint32_t close) const;
    bool Write(std::string_view path, Kind kind, std::string_view text, int64_t number, std::string bytes);
};

}  // namespace plemora::json
