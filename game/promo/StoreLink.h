#pragma once
// Links out of the game, and what the promotion reads from its server.
//
// Every address that leaves the game goes through OpenOutsideAddress: it is checked (https, or
// the store app's own scheme), a grown-up passes the parent gate, and only then does the
// platform open it. FetchPromo is the one way the promotion downloads: web addresses only,
// redirects that stay on https, a size limit, and a time-out on the game's clock.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/Download.h"
#include "engine/core/Component.h"
#include "engine/seq/Seq.h"
#include "game/promo/AdMessage.h"

namespace game {

// The store of the build's flavour.
PromoStore BuildStore();

// Checks `url`; when it may be opened, shows the parent gate and opens it once the gate is
// passed (only while `owner` lives), calling `opened` after. Refused (one warning, no gate,
// false) otherwise.
bool OpenOutsideAddress(engine::Component& owner, const std::string& url, std::function<void()> opened = {});

// The rating page of the build's store flavour.
const std::string& RatePage();

// The server base of the promotion for the build's store (empty: none is configured).
std::string PromoServerBase();

// Seconds a promotion download may take on the game's real-time clock before it is given up.
inline constexpr double kPromoTimeout = 15;

// Downloads `url` into `out`. The download ends with an error when it takes longer than
// kPromoTimeout (counted in frames' real time, so a headless run gives up on the same frame
// whatever the machine), is larger than `maxBytes` or is redirected off https.
engine::Seq FetchPromo(std::string url, std::uint64_t maxBytes, std::shared_ptr<engine::Download>& out, std::string& error);

}  // namespace game
