// The device the game runs on, as the game asks about it: the clock (UTC now, the
// local date, the day of the week), whether the network is reachable, opening a
// web or store address, and the focus / background notices of the window.
//
// Reached through the engine: `engine.installed<engine::platform::Device>()`. Tests replace
// the clock with a FixedClock and read the addresses the game asked to open.
#pragma once

#include "engine/base/input.hpp"
#include "engine/objects/events.hpp"
#include "engine/objects/system.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::platform {

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

/// A calendar date (proleptic Gregorian).
struct Date {
    int year = 1970;
    int month = 1;  ///< 1..12
    int day = 1;    ///< 1..31
    [[nodiscard]] DayOfWeek dayOfWeek() const;
    friend bool operator==(const Date&, const Date&) = default;
};

/// A calendar date and a time of day.
struct DateTime {
    Date date;
    int hour = 0;
    int minute = 0;
    int second = 0;
    [[nodiscard]] DayOfWeek dayOfWeek() const { return date.dayOfWeek(); }
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

/// The calendar date and time of `unixSeconds` shifted by `offsetSeconds` (0 for UTC).
[[nodiscard]] DateTime civilFromUnix(std::int64_t unixSeconds, int offsetSeconds = 0);
/// Seconds since 1970-01-01 00:00 UTC of a UTC date and time.
[[nodiscard]] std::int64_t unixFromCivil(const DateTime& utc);

/// Where the device's time comes from.
class Clock {
public:
    virtual ~Clock() = default;
    /// Seconds since 1970-01-01 00:00 UTC.
    [[nodiscard]] virtual std::int64_t unixSeconds() const = 0;
    /// The local time zone's offset from UTC at that instant, in seconds (UTC+9 is 32400).
    [[nodiscard]] virtual int utcOffsetSeconds(std::int64_t unixSeconds) const = 0;
};

/// The operating system's clock and time zone.
class SystemClock final : public Clock {
public:
    [[nodiscard]] std::int64_t unixSeconds() const override;
    [[nodiscard]] int utcOffsetSeconds(std::int64_t unixSeconds) const override;
};

/// A clock that stands still at a given instant in a fixed time zone, for tests.
class FixedClock final : public Clock {
public:
    FixedClock(std::int64_t unixSeconds, int utcOffsetSeconds) : now_(unixSeconds), offset_(utcOffsetSeconds) {}
    /// The instant that is `localTime` in a zone `utcOffsetSeconds` from UTC.
    static std::unique_ptr<FixedClock> atLocal(const DateTime& localTime, int utcOffsetSeconds);

    [[nodiscard]] std::int64_t unixSeconds() const override { return now_; }
    [[nodiscard]] int utcOffsetSeconds(std::int64_t) const override { return offset_; }
    void set(std::int64_t unixSeconds) { now_ = unixSeconds; }
    void advance(std::int64_t seconds) { now_ += seconds; }

private:
    std::int64_t now_;
    int offset_;
};

class Device final : public System {
public:
    explicit Device(Engine& engine);
    ~Device() override;

    // ---- Clock ----------------------------------------------------------------
    [[nodiscard]] DateTime nowUtc() const;
    [[nodiscard]] DateTime localNow() const;
    /// Today in the device's time zone.
    [[nodiscard]] Date localDate() const;
    /// Today's day of the week in the device's time zone.
    [[nodiscard]] DayOfWeek dayOfWeek() const { return localDate().dayOfWeek(); }
    /// Replaces the clock (tests pass a FixedClock).
    void setClock(std::unique_ptr<Clock> clock);
    [[nodiscard]] const Clock& clock() const { return *clock_; }

    // ---- Network --------------------------------------------------------------
    /// Whether the internet is reachable by some network; `--offline` turns it off.
    [[nodiscard]] bool networkReachable() const { return reachable_; }
    void setNetworkReachable(bool reachable) { reachable_ = reachable; }

    // ---- Addresses ------------------------------------------------------------
    /// Opens a web or store address in the device's browser. Only https:// addresses
    /// are accepted; anything else (other schemes, spaces, control characters, no
    /// host) is refused with a diagnostic line and returns false. Every accepted
    /// address is recorded in openedUrls(); the browser is launched only when
    /// setLaunchBrowser(true) was called (the windowed game does; tests and headless
    /// runs never do).
    bool openUrl(const std::string& url);
    /// Whether `url` is an address openUrl accepts.
    [[nodiscard]] static bool acceptableUrl(const std::string& url);
    [[nodiscard]] const std::vector<std::string>& openedUrls() const { return opened_; }
    void clearOpenedUrls() { opened_.clear(); }
    void setLaunchBrowser(bool launch) { launchBrowser_ = launch; }

    // ---- Window focus and background -----------------------------------------
    /// The window lost the keyboard focus, or the app went to the background.
    /// The game pauses a running match here; the engine has already committed the
    /// preferences and paused the audio before this fires.
    Event<> focusLost;
    /// Focus is back (or the app came back to the foreground).
    Event<> focusGained;
    [[nodiscard]] bool focused() const { return focused_; }
    /// Called by the window seam; emits focusLost / focusGained on a change.
    void setFocused(bool focused);

    // ---- Gamepads ---------------------------------------------------------------
    /// The keys a pad's directions hold, up, left, down, right (Key::Count: none),
    /// per slot. The game gives each pad the keys of the player it steers.
    using PadKeys = std::array<Key, 4>;
    void setPadKeys(int slot, const PadKeys& keys);
    [[nodiscard]] PadKeys padKeys(int slot) const;
    /// A pad took slot `slot` / was unplugged (its keys are already up).
    Event<int> padConnected;
    Event<int> padDisconnected;
    /// The Start button of the pad in slot `slot`.
    Event<int> padStart;
    [[nodiscard]] int padsConnected() const { return pads_; }
    /// Called by the window seam.
    void setPadConnected(int slot, bool connected);

private:
    Engine& engine_;
    std::unique_ptr<Clock> clock_;
    std::array<PadKeys, 2> padKeys_{PadKeys{Key::Count, Key::Count, Key::Count, Key::Count},
                                    PadKeys{Key::Count, Key::Count, Key::Count, Key::Count}};
    int pads_ = 0;
    std::vector<std::string> opened_;
    bool reachable_ = true;
    bool launchBrowser_ = false;
    bool focused_ = true;
};

}  // namespace engine::platform
