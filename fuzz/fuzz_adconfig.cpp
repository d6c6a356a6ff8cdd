// The promotion's configuration as a server may send it: read, apps chosen for every store,
// every address checked, and the bytes sized as a picture.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/render/Texture.h"
#include "game/promo/AdMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Init();
    const std::string text(reinterpret_cast<const char*>(data), size);
    int w = 0, h = 0;
    (void)engine::PictureSize(text, w, h);
    std::string error;
    auto message = game::ParseAdMessage(text, error);
    if (!message) return 0;
    for (auto store : {game::PromoStore::Google, game::PromoStore::Amazon, game::PromoStore::HuaWei, game::PromoStore::Apple}) {
        (void)game::ChooseApps(*message, store, 20);
        for (const auto& item : message->ADItemMessages) {
            std::string why;
            (void)game::IsOpenableAddress(item.AddressFor(store), store, why);
        }
    }
    return 0;
}
