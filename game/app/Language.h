#pragma once
// The language rule: which of the five language variants the views show, from the device's
// system language (or --lang CODE, which overrides it).
//
//   Chinese, or Chinese Simplified → Chinese        Japanese → Japanese
//   Chinese Traditional            → ChineseTr      Korean   → Korean
//   any other                      → English
//
// Every view with per-language objects or texts asks CurrentLanguageVariant when it starts.
// A view that offers fewer variants shows English for the ones it lacks:
//   CurrentLanguageVariantAmong({LanguageVariant::Chinese, LanguageVariant::English})
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace game {

enum class LanguageVariant : std::int32_t { Chinese = 0, ChineseTr = 1, Japanese = 2, Korean = 3, English = 4 };

const char* LanguageVariantName(LanguageVariant v);
// The code of a variant's texts and voices: "zh-Hans", "zh-Hant", "ja", "ko", "en".
const char* LanguageCode(LanguageVariant v);

// The variant of a language code: "zh", "zh-Hans", "zh_CN.UTF-8", "zh-Hant", "zh-TW", "zh-HK",
// "ja", "ko_KR", "fr", ... (case and '-' or '_' do not matter).
LanguageVariant LanguageVariantOf(std::string_view code);

// --lang when given, else the device's language.
LanguageVariant CurrentLanguageVariant();

// `v` when the view offers it, else English.
LanguageVariant LanguageVariantAmong(LanguageVariant v, std::initializer_list<LanguageVariant> offered);
LanguageVariant CurrentLanguageVariantAmong(std::initializer_list<LanguageVariant> offered);

}  // namespace game
