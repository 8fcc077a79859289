/*
 * Turns Unix seconds into calendar dates and back with integer arithmetic, and builds the game's
 * device services on that. For the time, the clock gives seconds, civilFromUnix adds the zone
 * offset and splits off whole days, and civilFromDays makes the date. Addresses are checked and
 * recorded before a browser is launched. Changes of focus and pads update the stored state first
 * and then emit their event, so handlers read the new state.
 */
#include "engine/platform/device.hpp"

#include "engine/base/log.hpp"
#include "engine/objects/engine.hpp"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>

namespace engine::platform {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (after H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted to round down: year -1 gives
    // -400 / 400 = -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 becomes year 1969 with era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 -
    // 719468 is 0.
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, through the same March-based years.
Date civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The terms take out the leap days before dividing by 365. The last one matters on the final
    // day of an era: for doe 146096 it gives 145999 / 365 = 399, where 146000 would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0)), m, d};
}

// Outside text in a log line: control characters would break the one-line form.
std::string printable(const std::string& text) {
    std::string out = text.substr(0, 200);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

// Rounds down where `/` rounds toward zero: second -1 falls on day -1, leaving 86399, which is
// 23:59:59 on 1969-12-31.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

}  // namespace

DayOfWeek Date::dayOfWeek() const {
    // Days before 1970 leave a negative remainder, hence the added 7: day -1 gives (-1 + 7 + 4) %
    // 7 = 3, a Wednesday.
    const std::int64_t days = daysFromCivil(year, month, day);
    // 1970-01-01 was a Thursday.
    const std::int64_t w = ((days % 7) + 7 + 4) % 7;
    return static_cast<DayOfWeek>(w);
}

DateTime civilFromUnix(std::int64_t unixSeconds, int offsetSeconds) {
    const std::int64_t t = unixSeconds + offsetSeconds;
    const std::int64_t days = floorDiv(t, 86400);
    const std::int64_t rest = t - days * 86400;
    DateTime out;
    out.date = civilFromDays(days);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest % 3600 / 60);
    out.second = static_cast<int>(rest % 60);
    return out;
}

std::int64_t unixFromCivil(const DateTime& utc) {
    return daysFromCivil(utc.date.year, utc.date.month, utc.date.day) * 86400 + utc.hour * 3600 + utc.minute * 60 +
           utc.second;
}

std::int64_t SystemClock::unixSeconds() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::utcOffsetSeconds(std::int64_t unixSeconds) const {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // An instant the C library cannot convert is treated as UTC.
    if (localtime_r(&t, &local) == nullptr) return 0;
    return static_cast<int>(local.tm_gmtoff);
}

std::unique_ptr<FixedClock> FixedClock::atLocal(const DateTime& localTime, int utcOffsetSeconds) {
    // 09:00 at offset 32400 is stored as 00:00 UTC; localNow adds the offset back and reads 09:00.
    return std::make_unique<FixedClock>(unixFromCivil(localTime) - utcOffsetSeconds, utcOffsetSeconds);
}

Device::Device(Engine& engine) : engine_(engine), clock_(std::make_unique<SystemClock>()) {}
Device::~Device() = default;

DateTime Device::nowUtc() const { return civilFromUnix(clock_->unixSeconds(), 0); }

DateTime Device::localNow() const {
    // Read once, so the offset and the time belong to the same instant.
    const std::int64_t now = clock_->unixSeconds();
    return civilFromUnix(now, clock_->utcOffsetSeconds(now));
}

Date Device::localDate() const { return localNow().date; }

void Device::setClock(std::unique_ptr<Clock> clock) {
    // A null clock is ignored, since the time methods dereference clock_ unchecked.
    if (clock) clock_ = std::move(clock);
}

bool Device::acceptableUrl(const std::string& url) {
    constexpr std::string_view kScheme = "https://";
    // The strict lower bound also guarantees that the character after the scheme exists when it is
    // read below.
    if (url.size() <= kScheme.size() || url.size() > 2048) return false;
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
    // No spaces or control characters anywhere: the address goes to another program.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    // A host must follow the scheme.
    const char first = url[kScheme.size()];
    return first != '/' && first != '?' && first != '#' && first != ':' && first != '@';
}

bool Device::openUrl(const std::string& url) {
    if (!acceptableUrl(url)) {
        engine_.log().warning("DEVICE: refused to open \"" + printable(url) + "\": only https:// addresses are opened");
        return false;
    }
    // Recorded before the launch, so an address stays in the list even when SDL fails to open it.
    opened_.push_back(url);
    if (!launchBrowser_) return true;
    if (SDL_OpenURL(url.c_str()) != 0) {
        engine_.log().warning("DEVICE: cannot open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}

void Device::setFocused(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    if (focused) focusGained.emit();
    else focusLost.emit();
}

}  // namespace engine::platform

namespace engine::platform {

namespace {
InputSource padSource(int slot) { return slot == 0 ? InputSource::Pad1 : InputSource::Pad2; }
}  // namespace

void Device::setPadKeys(int slot, const PadKeys& keys) {
    if (slot < 0 || slot >= static_cast<int>(padKeys_.size())) return;
    // Setting the same keys again must not release a direction that is being held.
    if (padKeys_[static_cast<std::size_t>(slot)] == keys) return;
    // The pad now steers someone else: what it held for the last one goes up.
    engine_.input().releaseSource(padSource(slot));
    padKeys_[static_cast<std::size_t>(slot)] = keys;
}

Device::PadKeys Device::padKeys(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(padKeys_.size())) return {Key::Count, Key::Count, Key::Count, Key::Count};
    return padKeys_[static_cast<std::size_t>(slot)];
}

void Device::setPadConnected(int slot, bool connected) {
    if (slot < 0 || slot >= static_cast<int>(padKeys_.size())) return;
    if (connected) {
        ++pads_;
        padConnected.emit(slot);
        return;
    }
    pads_ = std::max(0, pads_ - 1);
    // Released before the event, so handlers find the pad's keys already up.
    engine_.input().releaseSource(padSource(slot));
    padDisconnected.emit(slot);
}

}  // namespace engine::platform
