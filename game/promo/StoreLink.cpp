/*
 * Picks the store-dependent addresses from the App configuration, opens outside links behind the
 * parent gate and runs the promotion's downloads. BuildStore reduces the export type to a store,
 * which selects the promotion server and the address rules, while RatePage keeps the free and paid
 * flavours apart. FetchPromo is a coroutine that its caller must keep alive until the download
 * ends.
 */
#include "game/promo/StoreLink.h"

#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/OpenAddress.h"
#include "game/flow/ParentGate.h"

namespace game {

PromoStore BuildStore() { return StoreOf(App::MgrConfig()._ExportType); }

// True means that the gate came up, not that the page was opened; that is known only when `opened`
// runs. The lambda holds its own copy of the address because the gate is answered after this call
// has returned.
bool OpenOutsideAddress(engine::Component& owner, const std::string& url, std::function<void()> opened) {
    std::string why;
    if (!IsOpenableAddress(url, BuildStore(), why)) {
        App::LogWarning("Not opening '" + url + "': " + why);
        return false;
    }
    return ParentGate::Ask(owner, [url, opened = std::move(opened)] {
               engine::OpenAddress(url);
               if (opened) opened();
           }) != nullptr;
}

const std::string& RatePage() {
    const App& app = App::MgrConfig();
    switch (app._ExportType) {
        case ExportType::GoogleFree: return app._RateUrlGoogleFree;
        case ExportType::GooglePaid: return app._RateUrlGooglePaid;
        case ExportType::AmazonFree: return app._RateUrlAmazonFree;
        case ExportType::AmazonPaid: return app._RateUrlAmazonPaid;
        case ExportType::HuaWeiFree: return app._RateUrlHuaWeiFree;
        case ExportType::HuaWeiPaid: return app._RateUrlHuaWeiPaid;
        case ExportType::ApplePay: return app._RateUrlApplePay;
    }
    // Reached when no case matches. The result is a reference into the App configuration, so some
    // stored address has to be returned here.
    return app._RateUrlGoogleFree;
}

std::string PromoServerBase() {
    const App& app = App::MgrConfig();
    switch (BuildStore()) {
        case PromoStore::Google: return app._AdUrlGoogle;
        case PromoStore::Amazon: return app._AdUrlAmazon;
        case PromoStore::HuaWei: return app._AdUrlHuaWei;
        case PromoStore::Apple: {
            // The store country, as near as the device tells it: the region of its language.
            const std::string code = engine::SystemLanguageCode();
            const auto sep = code.find_first_of("_-");
            // Takes the two characters after the first separator: "zh_CN" gives "CN" and the
            // Chinese server base, "en-US" gives "US" and the general one. A code without a
            // separator has no region and also gets the general one.
            const std::string region = sep == std::string::npos ? "" : code.substr(sep + 1, 2);
            return region == "CN" ? app._AdUrlAppleCN : app._AdUrlApple;
        }
    }
    return {};
}

// `out` and `error` are references written across the wait, so the caller's variables must outlive
// the coroutine; `url` is a copy for the same reason.
engine::Seq FetchPromo(std::string url, std::uint64_t maxBytes, std::shared_ptr<engine::Download>& out, std::string& error) {
    out = engine::Download::Get(url, maxBytes, engine::Download::Redirects::HttpsOnly);
    // Stopped on the way (the panel closed, the scene left): the download is cancelled.
    engine::CancelUnlessDone guard(out);
    engine::Download* pending = out.get();
    const double deadline = engine::Time::unscaledTime() + kPromoTimeout;
    // The deadline lives in the coroutine's frame, so this pointer stays valid during the wait.
    const double* until = &deadline;
    engine::WaitUntil done([pending, until] { return pending->isDone() || engine::Time::unscaledTime() >= *until; });
    co_await done;
    // Completion is asked first, so a download that finishes on the very frame of the deadline
    // still counts.
    if (!pending->isDone()) {
        pending->Cancel();
        error = "gave up after " + std::to_string(int(kPromoTimeout)) + " s (" + url + ")";
        co_return;
    }
    error = pending->error();
}

}  // namespace game
