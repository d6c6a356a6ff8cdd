#pragma once
// What the game asks of the device it runs on: the platform's name and the system language.
// The game asks these rather than SDL itself.
#include <string>

namespace engine {

// The platform as SDL names it: "Linux", "Windows", "Mac OS X", "Android", "iOS", ...
std::string PlatformName();

// The device's preferred language as a locale code ("zh_TW", "ja", "en_US"); empty when the
// device says nothing. SDL's preferred locales first, then LC_ALL, LC_MESSAGES and LANG.
std::string SystemLanguageCode();

// Closes the platform's libraries at exit (after the runner is gone).
void ShutdownPlatform();

}  // namespace engine
