#pragma once
// What the game asks of the device: the local date, network reachability, the application's
// identity, opening an address, the screen-sleep setting and quitting. Everything here can be
// fixed from the command line (--today, --network) so runs are repeatable.

#include <optional>
#include <string>
#include <vector>

namespace engine {

/// A calendar date (local time of the player).
struct Date {
    int year = 1970;
    int month = 1;  ///< 1..12
    int day = 1;    ///< 1..31
    /// Parses "YYYY-MM-DD"; nothing for anything else (including impossible days).
    static std::optional<Date> parse(const std::string& text);
    std::string iso() const;
    /// Days since 1970-01-01 (for differences between dates).
    long daysSinceEpoch() const;
    static Date fromDaysSinceEpoch(long days);
    bool operator==(const Date&) const = default;
};

class Device {
public:
    enum class Network { Auto, Online, Offline };

    /// Today's local date: the --today override, else the system's calendar.
    static Date today();
    static void setTodayOverride(std::optional<Date> d) { today_ = d; }

    /// Network reachability (carrier data or local network).
    static bool internetReachable();
    static void setNetworkMode(Network m) { network_ = m; }
    static Network networkMode() { return network_; }

    static const std::string& productName() { return productName_; }
    static const std::string& packageIdentifier() { return packageId_; }
    static void setIdentity(std::string product, std::string package) {
        productName_ = std::move(product);
        packageId_ = std::move(package);
    }

    /// Opens an address in the browser or store. Only http(s) and market-style store addresses are
    /// accepted; the desktop build records the request (trace `url`) instead of starting a program.
    static bool openURL(const std::string& address);
    /// Keeps the screen on while playing (no-op on the desktop; remembered for tests).
    static void setScreenNeverSleeps(bool never) { screenNeverSleeps_ = never; }
    static bool screenNeverSleeps() { return screenNeverSleeps_; }

    /// The user's preferred interface languages, most wanted first, as "de-DE" or "fr" (from
    /// the desktop's locale settings; empty when it reports none).
    static std::vector<std::string> preferredLanguages();

private:
    static inline std::optional<Date> today_;
    static inline Network network_ = Network::Auto;
    static inline std::string productName_ = "Tandem Drive";
    static inline std::string packageId_ = "com.tandemdrive.game";
    static inline bool screenNeverSleeps_ = false;
};

}  // namespace engine
