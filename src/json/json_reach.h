// The values a rewrite reads and writes, as path patterns in which "[*]" stands for every element of an array:
// "//tracks[*].segments[*].target_timerange.start". Members on the way are within reach too.
#pragma once
#include <initializer_list>
#include <memory>
#include <string_view>

namespace plemora {

class JsonReach {
public:
    JsonReach(std::initializer_list<std::string_view> patterns);
    ~JsonReach();
    struct Tree;

private:
    friend class JsonDocument;
    std::shared_ptr<const Tree> tree_;
};

}  // namespace plemora
