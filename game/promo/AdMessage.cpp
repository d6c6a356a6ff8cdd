/*
 * Turns the text of the promotion configuration into an AdMessage and makes the choices that
 * depend on it. ParseAdMessage walks the document with one Reader for the top object and one more
 * for each app; they share one error string, whose emptiness means that all is well so far.
 * ChooseApps then picks ids for one store from the parsed message, drawing random numbers only in
 * random mode. The address check and the retry pause keep no state.
 */
#include "game/promo/AdMessage.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Json.h"
#include "engine/core/Random.h"

namespace game {

// The switch has no default, so a compiler that checks enum switches can point out a flavour left
// without a store.
PromoStore StoreOf(ExportType flavour) {
    switch (flavour) {
        case ExportType::GoogleFree:
        case ExportType::GooglePaid: return PromoStore::Google;
        case ExportType::AmazonFree:
        case ExportType::AmazonPaid: return PromoStore::Amazon;
        case ExportType::HuaWeiFree:
        case ExportType::HuaWeiPaid: return PromoStore::HuaWei;
        case ExportType::ApplePay: return PromoStore::Apple;
    }
    return PromoStore::Google;
}

const std::string& AdItemMessage::AddressFor(PromoStore store) const {
    switch (store) {
        case PromoStore::Google: return GoogleAdd;
        case PromoStore::Amazon: return AmazonAdd;
        case PromoStore::HuaWei: return HuaWeiAdd;
        case PromoStore::Apple: return AppleAdd;
    }
    return GoogleAdd;
}

const std::vector<std::int32_t>& AdMessage::ListFor(PromoStore store) const {
    switch (store) {
        case PromoStore::Google: return GoogleList;
        case PromoStore::Amazon: return AmazonList;
        case PromoStore::HuaWei: return HuaWeiList;
        case PromoStore::Apple: return AppleList;
    }
    return GoogleList;
}

// Apple's maximum is the member called AppMaxNum, unlike its list and address. The fallback of 0
// makes ChooseApps show nothing in random mode.
std::int32_t AdMessage::MaxNumFor(PromoStore store) const {
    switch (store) {
        case PromoStore::Google: return GoogleMaxNum;
        case PromoStore::Amazon: return AmazonMaxNum;
        case PromoStore::HuaWei: return HuaWeiMaxNum;
        case PromoStore::Apple: return AppMaxNum;
    }
    return 0;
}

namespace {

// Reads members of one JSON object; the first fault is kept and the rest skipped.
class Reader {
public:
    // Keeps references to the object and the error, so both must outlive the reader. The error
    // must be empty at the start, or every read is skipped; ParseAdMessage clears it for that
    // reason.
    Reader(const nlohmann::json& object, std::string path, std::string& error) : o_(object), path_(std::move(path)), error_(error) {}

    bool ok() const { return error_.empty(); }

    void Int(const char* key, std::int32_t& out) {
        if (const auto* v = Member(key)) {
            // Checked as 64 bits before the cast, so 3000000000 is refused instead of wrapping to
            // a negative id. A number written as 3.0 is a float to the JSON library and is refused
            // too.
            if (v->is_number_integer() && v->get<std::int64_t>() >= INT32_MIN && v->get<std::int64_t>() <= INT32_MAX)
                out = std::int32_t(v->get<std::int64_t>());
            else Fail(key, "expected a 32-bit integer");
        }
    }
    void Bool(const char* key, bool& out) {
        if (const auto* v = Member(key)) {
            if (v->is_boolean()) out = v->get<bool>();
            else Fail(key, "expected true or false");
        }
    }
    void Text(const char* key, std::string& out) {
        if (const auto* v = Member(key)) {
            if (v->is_string()) out = v->get<std::string>();
            else Fail(key, "expected a text");
        }
    }
    void Ints(const char* key, std::vector<std::int32_t>& out) {
        const auto* v = Member(key);
        if (!v) return;
        if (!v->is_array()) return Fail(key, "expected a list of integers");
        for (size_t i = 0; i < v->size(); ++i) {
            const auto& e = (*v)[i];
            if (!e.is_number_integer() || e.get<std::int64_t>() < INT32_MIN || e.get<std::int64_t>() > INT32_MAX)
                return Fail(std::string(key) + "[" + std::to_string(i) + "]", "expected a 32-bit integer");
            out.push_back(std::int32_t(e.get<std::int64_t>()));
        }
    }
    void Colour(const char* key, std::array<std::uint8_t, 4>& out) {
        const auto* v = Member(key);
        if (!v) return;
        static const char* names[4] = {"r", "g", "b", "a"};
        for (int i = 0; i < 4; ++i) {
            // Takes the channel by position from an array of exactly four, or by name from an
            // object. A shorter array or a missing 'a' leaves c null and fails, since alpha is not
            // optional.
            const nlohmann::json* c = nullptr;
            if (v->is_array() && v->size() == 4) c = &(*v)[size_t(i)];
            else if (v->is_object() && v->contains(names[i])) c = &(*v)[names[i]];
            if (!c || !c->is_number_integer() || c->get<std::int64_t>() < 0 || c->get<std::int64_t>() > 255)
                return Fail(key, "expected a colour: {\"r\", \"g\", \"b\", \"a\"} or four numbers, each from 0 to 255");
            out[size_t(i)] = std::uint8_t(c->get<std::int64_t>());
        }
    }
    // Returns null after an earlier fault as well as for a missing key, so callers just stop on
    // null and the first message stays. A key present with a JSON null is found here and then
    // fails its type check.
    const nlohmann::json* Member(const std::string& key) {
        if (!ok()) return nullptr;
        auto it = o_.find(key);
        if (it == o_.end()) {
            Fail(key, "missing");
            return nullptr;
        }
        return &*it;
    }
    void Fail(const std::string& key, const std::string& why) {
        if (ok()) error_ = path_ + key + ": " + why;
    }

private:
    const nlohmann::json& o_;
    std::string path_;
    std::string& error_;
};

}  // namespace

std::optional<AdMessage> ParseAdMessage(const std::string& text, std::string& error) {
    error.clear();
    engine::JsonError jsonError;
    const nlohmann::json doc = engine::ParseJson(text, &jsonError);
    if (doc.is_discarded()) {
        error = "not JSON (" + jsonError.message + ")";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "expected an object of settings";
        return std::nullopt;
    }
    AdMessage m;
    Reader r(doc, "", error);
    r.Int("Type", m.Type);
    r.Colour("BGColor", m.BGColor);
    r.Int("AppMaxNum", m.AppMaxNum);
    r.Int("GoogleMaxNum", m.GoogleMaxNum);
    r.Int("AmazonMaxNum", m.AmazonMaxNum);
    r.Int("HuaWeiMaxNum", m.HuaWeiMaxNum);
    r.Ints("GoogleList", m.GoogleList);
    r.Ints("AppleList", m.AppleList);
    r.Ints("AmazonList", m.AmazonList);
    r.Ints("HuaWeiList", m.HuaWeiList);
    const nlohmann::json* items = r.Member("ADItemMessages");
    if (items && !items->is_array()) r.Fail("ADItemMessages", "expected a list of apps");
    // Also guards the loop below: Member returns null after a fault, so items is dereferenced only
    // once ok() holds.
    if (!r.ok()) return std::nullopt;
    for (size_t i = 0; i < items->size(); ++i) {
        const std::string path = "ADItemMessages[" + std::to_string(i) + "].";
        const auto& e = (*items)[i];
        if (!e.is_object()) {
            error = "ADItemMessages[" + std::to_string(i) + "]: expected an object";
            return std::nullopt;
        }
        AdItemMessage it;
        Reader ir(e, path, error);
        ir.Int("AppID", it.AppID);
        ir.Text("Name", it.Name);
        ir.Bool("RandomAd", it.RandomAd);
        ir.Text("AppleAdd", it.AppleAdd);
        ir.Text("GoogleAdd", it.GoogleAdd);
        ir.Text("AmazonAdd", it.AmazonAdd);
        ir.Text("HuaWeiAdd", it.HuaWeiAdd);
        ir.Text("TitleButtonTexNameEn", it.TitleButtonTexNameEn);
        ir.Text("TitleButtonTexNameCn", it.TitleButtonTexNameCn);
        ir.Text("BigAdTexNameEn", it.BigAdTexNameEn);
        ir.Text("BigAdTexNameCn", it.BigAdTexNameCn);
        ir.Int("BigAdTexHeightEn", it.BigAdTexHeightEn);
        ir.Int("BigAdTexHeightCn", it.BigAdTexHeightCn);
        // Read when present: the game does not use them.
        if (e.contains("SortID")) ir.Int("SortID", it.SortID);
        // Only absence is forgiven for these members; a wrong type still refuses the whole file.
        if (e.contains("IcoName")) ir.Text("IcoName", it.IcoName);
        if (e.contains("OthersAdd")) ir.Text("OthersAdd", it.OthersAdd);
        if (!ir.ok()) return std::nullopt;
        m.ADItemMessages.push_back(std::move(it));
    }
    return m;
}

AdChoice ChooseApps(const AdMessage& message, PromoStore store, std::int32_t ownId) {
    AdChoice c;
    if (message.fixed()) {
        c.list = message.ListFor(store);
    } else {
        for (const auto& item : message.ADItemMessages)
            if (item.RandomAd && !item.AddressFor(store).empty()) c.list.push_back(item.AppID);
        // Removed before the trimming, so that the game's own id doesn't take up one of the maxNum
        // places.
        std::erase(c.list, ownId);
        const int maxNum = message.MaxNumFor(store);
        // Must come before the trimming loop, which with a maximum of -1 would try to erase from
        // an empty list.
        if (maxNum <= 0) {
            c.list.clear();
            return c;
        }
        while (int(c.list.size()) > maxNum) c.list.erase(c.list.begin() + engine::Random::Range(0, int(c.list.size())));
        // The maximum comes from the server: a huge one must not hold up the frame. Moves beyond
        // a few per entry change nothing that shows.
        const int moves = int(std::min<std::int64_t>(maxNum, 4 * std::int64_t(c.list.size())));
        // With five entries and a maximum of 3 the list is cut to three and gets min(3, 12) = 3
        // moves; with two entries and a maximum of 1000 it gets 8.
        for (int i = 0; i < moves && !c.list.empty(); ++i) {
            const int k = engine::Random::Range(0, int(c.list.size()));
            // Brings entry k to the front and shifts those before it back by one: {10, 20, 30, 40}
            // with k = 2 becomes {30, 10, 20, 40}.
            std::rotate(c.list.begin(), c.list.begin() + k, c.list.begin() + k + 1);
        }
    }
    // The first entry, or the second when the first is the game itself; a list of the game
    // alone (or the game twice) advertises nothing.
    for (size_t i = 0; i < c.list.size() && i < 2; ++i)
        if (c.list[i] != ownId) {
            // Random mode has already dropped the own id, so the second place matters only for
            // fixed lists. With own id 7, {7, 3, 5} gives 3 and {7, 7, 5} gives nothing.
            c.chosen = c.list[i];
            break;
        }
    return c;
}

bool IsOpenableAddress(const std::string& url, PromoStore store, std::string& why) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) {
        why = "it has no scheme";
        return false;
    }
    std::string scheme = url.substr(0, colon);
    for (char& ch : scheme) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    const char* own = store == PromoStore::Google   ? "market"
                      : store == PromoStore::Amazon ? "amzn"
                      : store == PromoStore::HuaWei ? "appmarket"
                                                    : "itms-apps";
    if (scheme != "https" && scheme != own) {
        why = "only https and " + std::string(own) + " addresses are opened, not " + scheme;
        return false;
    }
    if (url.compare(colon, 3, "://") != 0 || url.size() <= colon + 3) {
        why = "nothing follows the scheme";
        return false;
    }
    // Read as unsigned so that UTF-8 bytes from 0x80 up don't count as negative and fall under the
    // 0x20 test.
    for (unsigned char ch : url)
        if (ch <= 0x20 || ch == 0x7f) {
            why = "it holds a space or a control character";
            return false;
        }
    return true;
}

// Failures 1 to 6 give 0.5, 1, 2, 4, 8 and 16 s; the seventh would give 32 and is held at 30. A
// count of 0 is treated like 1.
double RetryPause(int failures) { return std::min(30.0, 0.5 * std::pow(2.0, std::max(0, std::min(failures, 16) - 1))); }

}  // namespace game
