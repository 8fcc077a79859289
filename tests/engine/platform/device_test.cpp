// The device: only https:// addresses are opened, the rest refused with a line in
// the log; a fixed clock gives a known date, day and time in a given zone; focus
// and background notices commit the preferences and pause the sound.
#include "engine/platform/device.hpp"
#include "app/modules.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/presentation/input_router.hpp"
#include "support/presentation_rig.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>

using engine::platform::Date;
using engine::platform::DateTime;
using engine::platform::DayOfWeek;
using engine::platform::Device;
using engine::platform::FixedClock;
using engine::platform::PlatformEvent;

TEST(DeviceAddresses, OnlyHttpsAddressesAreOpened) {
    // The scheme is matched whatever its case, and a port, query or fragment does no harm. Refused
    // are other schemes, an empty host, and a space or line break anywhere, even in front of an
    // otherwise good address.
    const struct {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://example.com/app?id=42", true},
        {"HTTPS://Example.com", true},
        {"https://example.com:8443/path#part", true},
        {"http://example.com", false},
        {"market://details?id=com.example", false},
        {"itms-apps://itunes.example.com/app/id1", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path-without-host", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nnext line", false},
        {" https://example.com", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A fresh engine for each address, so that the log and the list of opened addresses start
        // empty and can be counted exactly.
        testing_support::QuietEngine e;
        Device& device = e.addSystem(std::make_unique<Device>(e));
        EXPECT_EQ(device.openUrl(c.url), c.opened);
        EXPECT_EQ(device.openedUrls().size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(device.openedUrls().front(), c.url);
            EXPECT_FALSE(e.log().contains("DEVICE:"));
        } else {
            // An ASSERT, since front() below needs a line to exist.
            ASSERT_EQ(e.log().lines().size(), 1u);
            EXPECT_NE(e.log().lines().front().find("DEVICE: refused to open"), std::string::npos);
            EXPECT_NE(e.log().lines().front().find("only https://"), std::string::npos);
            // One refusal stays one log line, even when the address itself holds a line break.
            EXPECT_EQ(e.log().lines().front().find('\n'), std::string::npos);
        }
    }
}

TEST(DeviceClock, AFixedClockGivesTheLocalDateAndDayInItsZone) {
    // The offset is in seconds east of UTC. 22:30 plus 9 hours is 07:30 on the 23rd, and 03:00 on
    // 1 January less 5 hours is 22:00 on 31 December. The 1969 case has a negative Unix time,
    // about -164.2 days: it must round down to day -165, 20 July, as rounding towards zero would
    // give the 21st.
    const struct {
        const char* what;
        DateTime utc;
        int offset;
        Date local;
        DayOfWeek day;
    } cases[] = {
        {"UTC on a Tuesday", {{2026, 12, 22}, 22, 30, 0}, 0, {2026, 12, 22}, DayOfWeek::Tuesday},
        {"east of UTC it is already tomorrow",
         {{2026, 12, 22}, 22, 30, 0},
         9 * 3600,
         {2026, 12, 23},
         DayOfWeek::Wednesday},
        {"west of UTC it is still yesterday", {{2027, 1, 1}, 3, 0, 0}, -5 * 3600, {2026, 12, 31}, DayOfWeek::Thursday},
        {"a leap day", {{2028, 2, 29}, 12, 0, 0}, 0, {2028, 2, 29}, DayOfWeek::Tuesday},
        {"before 1970", {{1969, 7, 20}, 20, 17, 0}, 0, {1969, 7, 20}, DayOfWeek::Sunday},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::QuietEngine e;
        Device& device = e.addSystem(std::make_unique<Device>(e));
        device.setClock(std::make_unique<FixedClock>(engine::platform::unixFromCivil(c.utc), c.offset));
        // The offset must not leak into UTC: the time comes back as it went in, in every zone.
        EXPECT_EQ(device.nowUtc(), c.utc);
        EXPECT_EQ(device.localDate(), c.local);
        EXPECT_EQ(device.dayOfWeek(), c.day);
    }
}

TEST(DeviceBackground, MinimisingCommitsThePreferencesAndPausesTheSound) {
    // The process id in the name keeps test processes running side by side out of each other's
    // file.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("mazebags-device-" + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(file);
    {
        // The rig lives only in this block, so it is gone before the file is opened again below.
        testing_support::PresentationRig rig;
        ASSERT_TRUE(rig.engine.prefs().open(file));
        int lost = 0;
        int gained = 0;
        auto& device = rig.engine.installed<Device>();
        device.focusLost.subscribe(rig.engine.createObject("Listener").ref(), [&] { ++lost; });
        device.focusGained.subscribe(rig.engine.createObject("Listener2").ref(), [&] { ++gained; });
        auto& audio = rig.engine.installed<engine::audio::AudioSystem>();
        engine::presentation::InputRouter router(rig.engine, nullptr);
        PlatformEvent e;

        // An unsaved change and a held key, so that the notice has something to commit and
        // something to let go.
        rig.engine.prefs().setInt("goldCoinC", 7);
        rig.engine.input().setHeld(engine::Key::W, true);
        e.type = PlatformEvent::Type::Minimised;
        router.route(e);
        // Nothing is left unsaved although the test never asks for a commit itself: the router's
        // handling of the notice did it.
        EXPECT_FALSE(rig.engine.prefs().dirty());
        EXPECT_TRUE(audio.paused());
        EXPECT_FALSE(rig.engine.input().held(engine::Key::W));
        EXPECT_EQ(lost, 1);
        router.route(e);  // a second notice of the same thing changes nothing
        EXPECT_EQ(lost, 1);

        e.type = PlatformEvent::Type::Restored;
        // Restored alone brings the sound back, before any FocusGained arrives.
        router.route(e);
        EXPECT_FALSE(audio.paused());
        e.type = PlatformEvent::Type::FocusGained;
        router.route(e);
        EXPECT_EQ(gained, 1);

        // Losing the focus alone commits too, and lets go of held keys.
        rig.engine.prefs().setInt("goldCoinC", 8);
        rig.engine.input().setHeld(engine::Key::I, true);
        e.type = PlatformEvent::Type::FocusLost;
        router.route(e);
        EXPECT_FALSE(rig.engine.prefs().dirty());
        EXPECT_FALSE(rig.engine.input().held(engine::Key::I));
        // Focus came back in between, so this loss counts anew, unlike the repeated Minimised
        // above.
        EXPECT_EQ(lost, 2);
    }
    // What was committed is in the file for the next run.
    engine::Log log;
    log.setEcho(false);
    // A second store that shares nothing with the first but the file. It must find 8, the value
    // committed on FocusLost, and not the 7 committed on Minimised.
    engine::PrefStore again(log);
    ASSERT_TRUE(again.open(file));
    EXPECT_EQ(again.getInt("goldCoinC"), 8);
    std::filesystem::remove(file);
}

TEST(DeviceNetwork, OfflineRunsReportNoNetwork) {
    // Both settings are run, so that an answer that is the same whatever the option fails one of
    // them.
    for (bool offline : {false, true}) {
        testing_support::QuietEngine e;
        app::SystemOptions o;
        o.offline = offline;
        app::installSystems(e, o);
        EXPECT_EQ(e.installed<Device>().networkReachable(), !offline);
    }
}
