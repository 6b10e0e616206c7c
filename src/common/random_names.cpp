#include "common/random_names.h"

#include <mutex>
#include <random>

namespace plemora {

unsigned RandomBetween(unsigned low, unsigned high) {
    static std::mutex mutex;
    static std::mt19937 random(std::random_device{}());
    std::lock_guard lock(mutex);
    return std::uniform_int_distribution<unsigned>(low, high)(random);
}

std::string RandomLetters(int count, int letterCase) {
    std::string letters;
    for (int i = 0; i < count; ++i) {
        bool lower = letterCase == 0;
        if (letterCase != 0 && letterCase != 1) lower = RandomBetween(0, 1) == 1;
        letters += static_cast<char>(lower ? RandomBetween('a', 'z') : RandomBetween('A', 'Z'));
    }
    return letters;
}

}  // namespace plemora
