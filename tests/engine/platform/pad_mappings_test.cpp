// Mappings for pads SDL does not know come from an optional gamecontrollerdb.txt:
// the lines for this platform are added, a missing file is no fault, and what is
// not a small regular file is refused with the reason.
#include "engine/platform/pad_mappings.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;
using engine::platform::addPadMappings;

namespace {

// Two pads made up for the test: one for this platform, one for another.
constexpr const char* kLinuxPad = "03000000aabb00001234000000000000";
constexpr const char* kWindowsPad = "03000000aabb00005678000000000000";

TEST(PadMappings, AddsThisPlatformsLinesAndRefusesWhatIsNotASmallFile) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    const fs::path dir = fs::temp_directory_path() / ("mazebags-pad-mappings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "a folder");
    std::ofstream(dir / "db.txt") << "# a comment\n"
                                  << kLinuxPad << ",Test Pad,a:b0,b:b1,start:b7,dpup:h0.1,platform:Linux,\n"
                                  << kWindowsPad << ",Other Pad,a:b0,b:b1,platform:Windows,\n";
    std::ofstream(dir / "garbage.txt") << "not a mapping\n\x01\x02\n";
    std::ofstream(dir / "huge.txt").close();
    fs::resize_file(dir / "huge.txt", 9u << 20);  // sparse: it costs no disk

    struct Case {
        const char* file;
        int added;
        const char* error;
    };
    const Case cases[] = {
        {"absent.txt", 0, ""},
        {"db.txt", 1, ""},
        {"garbage.txt", 0, ""},
        {"a folder", -1, "not a regular file"},
        {"huge.txt", -1, "larger than 8 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        EXPECT_EQ(addPadMappings((dir / c.file).string(), error), c.added);
        EXPECT_EQ(error, c.error);
    }
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(kLinuxPad));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Test Pad"), std::string::npos);
    SDL_free(mapping);
    EXPECT_EQ(SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(kWindowsPad)), nullptr);
    fs::remove_all(dir);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
