#pragma once
// The cross-promotion configuration ("AdConfig.json") and the choices made from it: which
// store the build sells in, which apps the menu button and the panel show.
//
// The file comes from a server: every member the game uses is checked for its type, and a file
// that fails is refused whole with one message naming the member ("ADItemMessages[2].AppID:
// expected an integer"), so that a half-read file never shows half a panel.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/app/App.h"

namespace game {

// The stores the promotion knows; each store flavour of the build sells in one of them.
enum class PromoStore { Google, Amazon, HuaWei, Apple };
PromoStore StoreOf(ExportType flavour);

struct AdItemMessage {
    std::int32_t AppID = 0;
    std::string Name;
    std::int32_t SortID = 0;
    bool RandomAd = false;
    std::string IcoName;
    std::string AppleAdd, GoogleAdd, AmazonAdd, HuaWeiAdd, OthersAdd;
    std::string TitleButtonTexNameEn, TitleButtonTexNameCn;
    std::string BigAdTexNameEn, BigAdTexNameCn;
    std::int32_t BigAdTexHeightEn = 0, BigAdTexHeightCn = 0;

    // The page of the app in `store`; empty when it is not sold there.
    const std::string& AddressFor(PromoStore store) const;
    const std::string& ButtonPicture(bool chinese) const { return chinese ? TitleButtonTexNameCn : TitleButtonTexNameEn; }
    const std::string& BigPicture(bool chinese) const { return chinese ? BigAdTexNameCn : BigAdTexNameEn; }
    std::int32_t BigHeight(bool chinese) const { return chinese ? BigAdTexHeightCn : BigAdTexHeightEn; }
};

struct AdMessage {
    std::int32_t Type = 0;  // 0: fixed lists; anything else: random choice
    std::array<std::uint8_t, 4> BGColor{255, 255, 255, 255};
    std::int32_t AppMaxNum = 0, GoogleMaxNum = 0, AmazonMaxNum = 0, HuaWeiMaxNum = 0, OthersMaxNum = 0;
    std::vector<std::int32_t> GoogleList, AppleList, AmazonList, HuaWeiList, OthersList;
    std::vector<AdItemMessage> ADItemMessages;

    bool fixed() const { return Type == 0; }
    const std::vector<std::int32_t>& ListFor(PromoStore store) const;
    std::int32_t MaxNumFor(PromoStore store) const;
};

// Reads the configuration. Nothing, with `error` naming the member, when the text is not JSON
// or a member is missing or of the wrong type.
std::optional<AdMessage> ParseAdMessage(const std::string& text, std::string& error);

// What the menu shows: the list of ids for the panel, and the app its button advertises
// (nothing when no other app can be advertised).
struct AdChoice {
    std::vector<std::int32_t> list;
    std::optional<std::int32_t> chosen;
};

// Random mode: the ids of entries that may be chosen at random and are sold in `store`, in
// file order, without the game's own; trimmed at random to the store's maximum and then
// shuffled by moving a random entry to the front that many times (at most four times per
// entry, so that a huge maximum from the server costs nothing). Fixed mode: the store's
// list as it stands. Either way the button advertises the first id that is not the game's
// own among the first two; a list that holds only the game itself advertises nothing. Draws
// come from the engine's shared generator.
AdChoice ChooseApps(const AdMessage& message, PromoStore store, std::int32_t ownId);

// Whether an address may be opened from the game: https, or the store app's own scheme of the
// build's store ("market://" for Google, "amzn://" for Amazon, "appmarket://" for HuaWei,
// "itms-apps://" for Apple), with something after the scheme and no spaces or control
// characters. `why` says what is wrong.
bool IsOpenableAddress(const std::string& url, PromoStore store, std::string& why);

// The pause before the next attempt of a failed picture download: 0.5 s, doubling, at most 30 s
// (`failures` counts the failed attempts so far, from 1).
double RetryPause(int failures);

}  // namespace game
