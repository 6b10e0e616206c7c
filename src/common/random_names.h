// Random letters for names that must not clash.
#pragma once
#include <string>

namespace plemora {

// `count` random letters: case 0 lower, 1 upper, anything else mixed.
std::string RandomLetters(int count, int letterCase);
// A whole number from `low` to `high`, both included, each as likely.
unsigned RandomBetween(unsigned low, unsigned high);

}  // namespace plemora
