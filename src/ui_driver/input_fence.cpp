/*
 * Lets input out only under one lock, after the stop token, the user's input and the caller's
 * check have been asked in that order; a stop request takes the same lock and so returns after a
 * send under way.
 */
#include "ui_driver/input_fence.h"

namespace plemora {

InputFence::InputFence(std::stop_token stop, UserInput* user, bool keepEarlier)
    : stop_(std::move(stop)),
      user_(user),
      fence_(stop_, std::function<void()>([this] { std::lock_guard lock(sending_); })) {
    if (user_ && !keepEarlier) user_->Forget();
}

Sent InputFence::Send(const std::function<void()>& send) {
    return SendIf([] { return true; }, send);
}

Sent InputFence::SendIf(const std::function<bool()>& check, const std::function<void()>& send) {
    // Recursive, so a stop requested by `send` itself does not deadlock.
    std::lock_guard lock(sending_);
    if (stop_.stop_requested()) return Sent::Stopped;
    if (user_ && user_->Seen()) return Sent::Paused;
    if (!check()) return Sent::Refused;
    send();
    return Sent::Yes;
}

Sent InputFence::Allowed() {
    return Send([] {});
}

void InputFence::MovePointer(const std::function<void()>& move) {
    if (user_) user_->PointerMoving();
    move();
    if (user_) user_->PointerPlaced();
}

}  // namespace plemora
