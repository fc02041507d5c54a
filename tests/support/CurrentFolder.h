// A folder of a test's own, made the current folder while the test runs, and removed
// with everything in it afterwards: for what a relative name means.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

namespace de4::test {

class InAFolderOfItsOwn : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("de4-here-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(dir_);
        before_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(before_);
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;

  private:
    std::filesystem::path before_;
};

}  // namespace de4::test
