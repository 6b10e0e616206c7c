#include "ui_driver/user_input.h"

#include <cstdlib>

namespace plemora {
namespace {

// A clip's clicks each put the pointer somewhere and back: the last few places are enough.
constexpr size_t kMostRests = 16;

}  // namespace

bool UserInputLatch::Rested(Point at) {
    std::lock_guard lock(mutex_);
    for (const Point& rest : rests_)
        if (std::abs(at.x - rest.x) <= kPointerJitterPixels && std::abs(at.y - rest.y) <= kPointerJitterPixels)
            return true;
    return false;
}

void UserInputLatch::Heard(const HeardInput& input) {
    if (input.injected || seen_) return;
    switch (input.kind) {
        case HeardInput::Kind::Release:
            return;
        case HeardInput::Kind::Move:
            if (moving_ || Rested(input.at)) return;
            break;
        case HeardInput::Kind::Press:
        case HeardInput::Kind::Wheel:
            break;
    }
    seen_ = true;
}

void UserInputLatch::Forget() {
    const Point now = pointer_();
    std::lock_guard lock(mutex_);
    rests_.assign(1, now);
    seen_ = false;
}

void UserInputLatch::PointerPlaced() {
    const Point now = pointer_();
    {
        std::lock_guard lock(mutex_);
        if (rests_.size() >= kMostRests) rests_.erase(rests_.begin() + 1);  // the place it rested at first stays
        rests_.push_back(now);
    }
    moving_ = false;
}

}  // namespace plemora
