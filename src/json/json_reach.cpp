/*
 * Merges the patterns into one tree, so that shared beginnings become shared nodes, then gives
 * each node its place in a record of fixed width. Nodes refer to one another by index, because
 * adding one may move the vector's storage. The layout runs once, after the last pattern, since a
 * node's width depends on its final children.
 */
#include "json/json_reach.h"

#include "json/json_path.h"
#include "json/reach_tree.h"

namespace plemora {

using json::kNone;

uint32_t JsonReach::Tree::AddMember(uint32_t node, std::string_view name) {
    if (const uint32_t m = Member(node, name); m != kNone) return m;
    nodes.push_back({std::string(name)});
    nodes[node].members.push_back(static_cast<uint32_t>(nodes.size() - 1));
    nodes[node].lengths |= LengthBit(name.size());
    return static_cast<uint32_t>(nodes.size() - 1);
}

uint32_t JsonReach::Tree::AddElement(uint32_t node) {
    if (nodes[node].element == kNone) {
        nodes.push_back({});
        nodes[node].element = static_cast<uint32_t>(nodes.size() - 1);
    }
    return nodes[node].element;
}

void JsonReach::Tree::Lay(uint32_t node, uint32_t group) {
    nodes[node].group = group;
    nodes[node].field = widths[group];
    // In words: begin, kind, end, first and count for a node with elements; begin, kind and the
    // number's two halves for a leaf; begin, kind and end otherwise. An object with one leaf
    // member takes 0 to 2, the leaf 3 to 6.
    widths[group] += nodes[node].element != kNone ? 5 : nodes[node].Leaf() ? 4 : 3;
    for (size_t i = 0; i < nodes[node].members.size(); ++i) Lay(nodes[node].members[i], group);
    if (nodes[node].element != kNone) {
        widths.push_back(0);
        Lay(nodes[node].element, static_cast<uint32_t>(widths.size() - 1));
    }
}

JsonReach::JsonReach(std::initializer_list<std::string_view> patterns) {
    auto tree = std::make_shared<Tree>();
    for (const std::string_view pattern : patterns) {
        uint32_t at = 0;
        if (!pattern.starts_with("//")) {
            tree->AddMember(at, pattern);
            continue;
        }
        std::string_view rest = pattern.substr(2);
        while (!rest.empty()) {
            if (rest.starts_with("[*]")) {
                at = tree->AddElement(at);
                rest.remove_prefix(3);
            } else {
                const size_t end = std::min(json::NameEnd(rest), rest.size());
                at = tree->AddMember(at, rest.substr(0, end));
                rest.remove_prefix(end);
            }
            if (rest.starts_with('.')) rest.remove_prefix(1);
        }
    }
    tree->widths.push_back(0);
    tree->Lay(0, 0);
    tree_ = std::move(tree);
}

JsonReach::~JsonReach() = default;

}  // namespace plemora
