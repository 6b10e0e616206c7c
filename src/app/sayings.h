// The splash window's sayings: each is shown once before any is shown again.
#pragma once
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plemora {

std::span<const std::string_view> SplashSayings();

class SayingPool {
public:
    explicit SayingPool(std::span<const std::string_view> sayings, unsigned seed);
    std::string Next();
    size_t Remaining() const { return pool_.size(); }

private:
    std::span<const std::string_view> sayings_;
    std::vector<std::string_view> pool_;
    std::mt19937 random_;
};

}  // namespace plemora
