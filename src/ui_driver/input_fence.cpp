/*
 * A send holds the lock from its stop check to its end, and the stop callback takes the same lock,
 * so a stop requested on another thread returns only after that send.
 */
#include "ui_driver/input_fence.h"

namespace plemora {

InputFence::InputFence(std::stop_token stop)
    : stop_(std::move(stop)), fence_(stop_, std::function<void()>([this] { std::lock_guard lock(sending_); })) {}

bool InputFence::Send(const std::function<void()>& send) {
    return SendIf([] { return true; }, send) == Sent::Yes;
}

Sent InputFence::SendIf(const std::function<bool()>& check, const std::function<void()>& send) {
    std::lock_guard lock(sending_);
    if (stop_.stop_requested()) return Sent::Stopped;
    if (!check()) return Sent::Refused;
    send();
    return Sent::Yes;
}

}  // namespace plemora
