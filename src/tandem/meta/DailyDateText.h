#pragma once
// The date text of the daily cycle: a date at midnight written in the device culture's general
// date-and-time form (short date pattern, a space, long time pattern), e.g. "12/25/2026
// 12:00:00 AM" in en-US, "25.12.2026 00:00:00" in de-DE. Only equality of two texts is ever
// tested, so a change of culture makes the same day a new one.
//
// The desktop's culture comes from the environment as the C library reads it (LC_ALL, then
// LC_TIME, then LANG, e.g. "de_DE.UTF-8"); an unknown region falls back to the language's
// main culture, and C, POSIX, an unknown language or nothing at all to the invariant culture
// ("12/25/2026 00:00:00").

#include "engine/device/Device.h"

#include <string>
#include <string_view>

namespace tandem {

/// How a culture writes a date and a time, in the usual pattern letters: d dd M MM yy yyyy for
/// the date, h hh (12-hour) H HH m mm s ss tt (AM/PM designator) for the time; anything else,
/// and text in single quotes, is written as it stands.
struct DateCulture {
    const char* name;  ///< "en-US"; "" for the invariant culture
    const char* shortDatePattern;
    const char* longTimePattern;
    const char* amDesignator;
    const char* pmDesignator;
};

/// The culture of a locale name ("de_DE.UTF-8@euro", "pt-BR", "fr", "C").
const DateCulture& CultureForLocale(std::string_view locale);
/// The environment's locale name for dates ("" when none is set).
std::string DeviceLocaleName();
/// CultureForLocale(DeviceLocaleName()).
const DateCulture& DeviceCulture();

/// The date at midnight in the culture's general date-and-time form.
std::string GeneralDateText(const engine::Date& date, const DateCulture& culture);
/// Today's date text (engine::Device::today(), so --today fixes it) in the device culture.
std::string TodayDateText();

}  // namespace tandem
