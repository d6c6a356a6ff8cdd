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

// Today's date on the device's clock, "YYYY-MM-DD" in local time. SetLocalDate, or else the
// command line's --date, fixes the answer (tests and scripted runs, so that what they write is
// the same on every day); an empty text returns to the clock. A fixed date that is not of that
// form is refused with a warning, since names of files are made of it.
std::string LocalDate();
void SetLocalDate(std::string date);
// Whether `date` reads YYYY-MM-DD with a month 01-12 and a day 01-31.
bool IsDate(const std::string& date);

// The user's pictures folder as the desktop names it (XDG_PICTURES_DIR of the user-dirs file,
// $XDG_CONFIG_HOME/user-dirs.dirs or ~/.config/user-dirs.dirs); empty when there is none, it is
// neither an absolute path nor one under $HOME, it is $HOME itself (turned off), or the folder
// does not exist.
std::string PicturesDir();

// Closes the platform's libraries at exit (after the runner is gone).
void ShutdownPlatform();

}  // namespace engine
