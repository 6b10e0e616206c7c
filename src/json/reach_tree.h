// The reach as a tree; each node records its value in a record of its group. An element starts a group of its
// own: one record per element, those of one array one after the other.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_reach.h"
#include "json/json_records.h"

namespace plemora {

struct JsonReach::Tree {
    struct Node {
        std::string name;
        std::vector<uint32_t> members;
        uint64_t lengths = 0;  // of the members' names, a bit each (LengthBit)
        uint32_t element = json::kNone;
        uint32_t group = 0, field = 0;
        bool Leaf() const { return members.empty() && element == json::kNone; }
    };
    static uint64_t LengthBit(size_t length) { return uint64_t{1} << std::min<size_t>(length, 63); }
    std::vector<Node> nodes{1};
    std::vector<uint32_t> widths;  // of a record, by group

    uint32_t Member(uint32_t node, std::string_view name) const {
        for (const uint32_t m : nodes[node].members) {
            if (nodes[m].name == name) return m;
        }
        return json::kNone;
    }
    uint32_t AddMember(uint32_t node, std::string_view name);
    uint32_t AddElement(uint32_t node);
    void Lay(uint32_t node, uint32_t group);
};

}  // namespace plemora
