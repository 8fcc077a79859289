// A fixture for tests of the save: a fresh folder per test (named after the test,
// removed afterwards), the save's path in it, and a quiet log.
#pragma once

#include "engine/base/log.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace testing_support {

class SaveFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("mazebags-save-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        log_.setEcho(false);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    [[nodiscard]] std::string file() const { return (dir_ / "prefs.db").string(); }

    std::filesystem::path dir_;
    engine::Log log_;
};

}  // namespace testing_support
