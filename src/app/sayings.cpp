/*
 * Deals out the sayings like a shuffled pack: Next draws one at random from the pool, removes it,
 * and refills the pool once it is empty. SayingPool keeps views, not copies, so the texts it is
 * given must outlive it.
 */
#include "app/sayings.h"

#include <array>

namespace plemora {
namespace {

// The count must match the list: a number too large would add empty sayings.
constexpr std::array<std::string_view, 24> kSayings = {
    "每一条作品，都是你向世界打的一声招呼。",
    "先完成，再完美，今天就发出第一条。",
    "灵感会迟到，但坚持从不缺席。",
    "把重复的活交给软件，把创意留给自己。",
    "慢慢来，比较快。",
    "今天的素材，是明天的爆款。",
    "认真做的视频，总会被认真的人看见。",
    "不必等万事俱备，开拍就是最好的时机。",
    "你拍下的每一秒，都在积累你的风格。",
    "流量会变，用心不会过时。",
    "一次做一百条，不如每一条都用心。",
    "累了就歇一会儿，软件替你接着干。",
    "别怕起步晚，怕的是从不开始。",
    "好作品是剪出来的，更是改出来的。",
    "保持好奇，镜头就不会无聊。",
    "把时间花在值得的画面上。",
    "你的坚持，终将美好。",
    "小步快跑，日日更新。",
    "每个创作者都是从零粉丝开始的。",
    "做自己喜欢的内容，喜欢你的人自然会来。",
    "今天也要元气满满地创作哦！",
    "故事讲好了，画面就会说话。",
    "剪掉多余的，留下动人的。",
    "相信积累的力量，厚积才能薄发。",
};

}  // namespace

std::span<const std::string_view> SplashSayings() { return kSayings; }

SayingPool::SayingPool(std::span<const std::string_view> sayings, unsigned seed) : sayings_(sayings), random_(seed) {}

std::string SayingPool::Next() {
    if (pool_.empty()) pool_.assign(sayings_.begin(), sayings_.end());
    // Still empty after the refill means there are no sayings; without this return, size() - 1
    // would wrap round.
    if (pool_.empty()) return {};
    std::uniform_int_distribution<size_t> pick(0, pool_.size() - 1);
    const size_t at = pick(random_);
    std::string saying(pool_[at]);
    pool_.erase(pool_.begin() + static_cast<std::ptrdiff_t>(at));
    return saying;
}

}  // namespace plemora
