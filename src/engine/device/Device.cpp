/*
 * Converts calendar dates to and from text and day numbers, and answers questions about the
 * machine the game runs on. today() and internetReachable() look at the static overrides first and
 * ask the system only when none is set. openURL() filters by scheme and then only traces and logs
 * the request.
 */
#include "engine/device/Device.h"

#include "engine/core/Trace.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <SDL.h>
#include <spdlog/spdlog.h>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {

static bool leapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

static int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12, as it indexes the table directly.
    return m == 2 && leapYear(y) ? 29 : days[m - 1];
}

std::optional<Date> Date::parse(const std::string& text) {
    // The length test comes first, so the fixed offsets used from here on exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // With digits only, stoi cannot throw, and signs or spaces are not let through.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    Date d{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
    // The month is tested before daysInMonth() uses it as an index.
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > daysInMonth(d.year, d.month)) return std::nullopt;
    return d;
}

std::string Date::iso() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

// Civil-from-days and days-from-civil (proleptic Gregorian), after H. Hinnant's algorithms.
long Date::daysSinceEpoch() const {
    // Years are counted from March, which puts the leap day last. 1970-01-01 becomes year 1969,
    // era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    const int y = year - (month <= 2 ? 1 : 0);
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

Date Date::fromDaysSinceEpoch(long z) {
    z += 719468;
    // Division truncates toward zero, so negative values are shifted first to round down to the
    // right era.
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // mp counts months from March as 0, so 10 is January, which belongs to the next calendar year.
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    return {y, m, d};
}

Date Device::today() {
    if (today_) return *today_;
    // The one place that reads the calendar; logic asks here, so --today can fix it.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool Device::internetReachable() {
    switch (network_) {
        case Network::Online: return true;
        case Network::Offline: return false;
        case Network::Auto: break;
    }
    // Any interface that is up and not loopback counts, like a phone's carrier-or-wifi test.
    ifaddrs* list = nullptr;
    // A failed query counts as offline.
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    // An interface may come without an address, so ifa_addr is tested. Only interface state is
    // looked at; nothing is sent.
    for (ifaddrs* a = list; a; a = a->ifa_next)
        if (a->ifa_addr && (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK))
            up = true;
    freeifaddrs(list);
    return up;
}

bool Device::openURL(const std::string& address) {
    const bool allowed =
        address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0 || address.rfind("market://", 0) == 0;
    if (!allowed) {
        spdlog::warn("device: refused to open '{}' (only http, https and market addresses)", address);
        return false;
    }
    Trace::emit("url", {{"address", address}});
    spdlog::info("device: open {}", address);
    return true;
}

std::vector<std::string> Device::preferredLanguages() {
    std::vector<std::string> out;
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return out;
    // The list ends with an entry whose language is null.
    for (const SDL_Locale* l = locales; l->language; ++l) {
        std::string code = l->language;
        if (l->country && *l->country) code += std::string("-") + l->country;
        out.push_back(std::move(code));
    }
    // The codes were copied into out, so the list can go.
    SDL_free(locales);
    return out;
}

}  // namespace engine
