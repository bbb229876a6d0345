/*
 * Turns a date into the text that the daily check compares. A locale name is cut into language and
 * region and looked up in a fixed table of cultures; the culture found supplies a date and a time
 * pattern, and appendPattern expands both from the same set of fields. Nothing is cached, so each
 * call of TodayDateText reads the environment and the date again.
 */
#include "tandem/meta/DailyDateText.h"

#include <array>
#include <cctype>
#include <cstdlib>

namespace tandem {

namespace {

// The common cultures' patterns as phones report them. For each language its main culture
// comes first: a locale of that language with another region falls back to it.
constexpr DateCulture kInvariant{"", "MM/dd/yyyy", "HH:mm:ss", "AM", "PM"};
// Names must be a lower-case language, a hyphen and an upper-case region, the form
// CultureForLocale builds for its comparison. The count must equal the number of rows: a missing
// row would leave a null name for the lookup to read.
constexpr std::array<DateCulture, 24> kCultures{{
    {"en-US", "M/d/yyyy", "h:mm:ss tt", "AM", "PM"},
    {"en-GB", "dd/MM/yyyy", "HH:mm:ss", "AM", "PM"},
    {"en-AU", "d/MM/yyyy", "h:mm:ss tt", "AM", "PM"},
    {"en-CA", "yyyy-MM-dd", "h:mm:ss tt", "a.m.", "p.m."},
    {"en-IN", "dd-MM-yyyy", "HH:mm:ss", "AM", "PM"},
    {"de-DE", "dd.MM.yyyy", "HH:mm:ss", "", ""},
    {"de-CH", "dd.MM.yyyy", "HH:mm:ss", "", ""},
    {"fr-FR", "dd/MM/yyyy", "HH:mm:ss", "", ""},
    {"fr-CA", "yyyy-MM-dd", "HH 'h' mm 'min' ss 's'", "", ""},
    {"es-ES", "dd/MM/yyyy", "H:mm:ss", "", ""},
    {"es-MX", "dd/MM/yyyy", "hh:mm:ss tt", "a. m.", "p. m."},
    {"pt-BR", "dd/MM/yyyy", "HH:mm:ss", "", ""},
    {"pt-PT", "dd/MM/yyyy", "HH:mm:ss", "", ""},
    {"it-IT", "dd/MM/yyyy", "HH:mm:ss", "", ""},
    {"ru-RU", "dd.MM.yyyy", "H:mm:ss", "", ""},
    {"tr-TR", "d.MM.yyyy", "HH:mm:ss", "\xc3\x96\xc3\x96", "\xc3\x96S"},
    {"id-ID", "dd/MM/yyyy", "H:mm:ss", "", ""},
    {"nl-NL", "d-M-yyyy", "HH:mm:ss", "", ""},
    {"pl-PL", "dd.MM.yyyy", "HH:mm:ss", "", ""},
    {"uk-UA", "dd.MM.yyyy", "H:mm:ss", "", ""},
    {"ja-JP", "yyyy/MM/dd", "H:mm:ss", "\xe5\x8d\x88\xe5\x89\x8d", "\xe5\x8d\x88\xe5\xbe\x8c"},
    {"zh-CN", "yyyy/M/d", "H:mm:ss", "\xe4\xb8\x8a\xe5\x8d\x88", "\xe4\xb8\x8b\xe5\x8d\x88"},
    {"ko-KR", "yyyy-MM-dd", "tt h:mm:ss", "\xec\x98\xa4\xec\xa0\x84", "\xec\x98\xa4\xed\x9b\x84"},
    {"hi-IN", "dd-MM-yyyy", "HH:mm:ss", "AM", "PM"},
}};

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast is needed because tolower is undefined for negative values other than EOF, and a
    // plain char can be negative for bytes above 127.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool allLetters(std::string_view s) {
    // Without this an empty string would pass the loop and count as letters.
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

// Writes n with at least `digits` digits.
void appendNumber(std::string& out, int n, std::size_t digits) {
    // Zeros go in front and nothing is cut off: 7 with two digits becomes 07, 12 stays 12.
    std::string s = std::to_string(n);
    if (s.size() < digits) out.append(digits - s.size(), '0');
    out += s;
}

struct Fields {
    int year, month, day, hour, minute, second;
};

// Walks the pattern one run of equal characters at a time and appends to out, so the date and time
// parts can be written one after the other.
void appendPattern(std::string& out, std::string_view pattern, const Fields& f, const DateCulture& c) {
    for (std::size_t i = 0; i < pattern.size();) {
        const char ch = pattern[i];
        if (ch == '\'') {  // quoted literal text
            // Quoted text is copied without being read as pattern letters, so 'min' writes min and
            // not a minute. A quote with no partner runs to the end of the pattern.
            const std::size_t end = pattern.find('\'', i + 1);
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop == pattern.size() ? stop : stop + 1;
            continue;
        }
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == ch) ++run;
        // A run of two or more pads to two digits: d writes 5 where dd writes 05.
        const std::size_t digits = run >= 2 ? 2 : 1;
        switch (ch) {
            case 'd': appendNumber(out, f.day, digits); break;
            case 'M': appendNumber(out, f.month, digits); break;
            case 'y':
                // For 2026, yy writes 26 and yyyy writes 2026.
                if (run <= 2) appendNumber(out, f.year % 100, digits);
                else appendNumber(out, f.year, run);
                break;
            // On the 12-hour clock both 0 and 12 are written as 12, and 13 becomes 1.
            case 'h': appendNumber(out, f.hour % 12 == 0 ? 12 : f.hour % 12, digits); break;
            case 'H': appendNumber(out, f.hour, digits); break;
            case 'm': appendNumber(out, f.minute, digits); break;
            case 's': appendNumber(out, f.second, digits); break;
            // Written once however long the run is; a culture with empty designators adds nothing.
            case 't': out += f.hour < 12 ? c.amDesignator : c.pmDesignator; break;
            default: out.append(run, ch); break;
        }
        i += run;
    }
}

}  // namespace

// The result refers to a constant that lasts as long as the program, so callers may keep the
// reference.
const DateCulture& CultureForLocale(std::string_view locale) {
    // language[_REGION][.codeset][@modifier], or language-REGION.
    const std::size_t cut = locale.find_first_of(".@");
    // Without a dot or an at sign, cut is npos and the whole name is kept.
    const std::string_view tag = locale.substr(0, cut);
    const std::size_t sep = tag.find_first_of("_-");
    const std::string_view language = tag.substr(0, sep);
    const std::string_view region = sep == std::string_view::npos ? std::string_view() : tag.substr(sep + 1);
    if (!allLetters(language) || language.size() > 3) return kInvariant;  // "", "C", "POSIX" end below
    const std::string lang = lower(language);
    // The name de_AT.UTF-8 becomes de-AT here. A bare fr becomes "fr-", which equals no row and so
    // goes on to the language search.
    const std::string name = lang + "-" + upper(region);
    for (const DateCulture& c : kCultures)
        if (name == c.name) return c;
    // The first row of the language wins, so row order matters: de-AT has no row of its own and
    // takes de-DE, not de-CH.
    for (const DateCulture& c : kCultures)
        if (std::string_view(c.name).substr(0, std::string_view(c.name).find('-')) == lang) return c;
    return kInvariant;
}

std::string DeviceLocaleName() {
    // The C library's order for the time category; an empty variable counts as unset.
    for (const char* var : {"LC_ALL", "LC_TIME", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return {};
}

const DateCulture& DeviceCulture() { return CultureForLocale(DeviceLocaleName()); }

std::string GeneralDateText(const engine::Date& date, const DateCulture& culture) {
    // The time fields are fixed at zero, so the text depends on the day and the culture alone and
    // stays equal all day.
    const Fields f{date.year, date.month, date.day, 0, 0, 0};
    std::string out;
    appendPattern(out, culture.shortDatePattern, f, culture);
    out += ' ';
    appendPattern(out, culture.longTimePattern, f, culture);
    return out;
}

std::string TodayDateText() { return GeneralDateText(engine::Device::today(), DeviceCulture()); }

}  // namespace tandem
