// Helpers for the parameter-file tests: a scratch folder, whole-file reads and writes,
// a sheet's visible state, and running a step in a child process under limits.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "files/ParamFile.h"
#include "image/Codec.h"

namespace de4::test {

using Bytes = std::vector<std::uint8_t>;

// A folder of its own under the system's temporary folder, removed with everything in
// it when the test ends.
class TempDir {
  public:
    TempDir() {
        // A new name of our own: create_directory reports a name that was taken.
        std::random_device random;
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = std::filesystem::temp_directory_path() /
                    ("de4files-" + std::to_string(random()) + std::to_string(attempt));
            std::error_code error;
            if (std::filesystem::create_directory(path_, error)) {
                return;
            }
        }
        ADD_FAILURE() << "no temporary folder could be made";
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    // The names in the folder, to show that a failed save left nothing behind.
    std::set<std::string> Names() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

  private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "could not write " << path;
}

inline Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything the window shows of a sheet's values: the value cells of both grids, the
// eight check boxes and the band.
struct SheetState {
    std::vector<std::string> channels;  // (1,1), (2,1), ... (2,6)
    std::vector<std::string> settings;  // rows 1..9
    std::vector<bool> checks;           // boxes 1..8
    Band band;

    friend bool operator==(const SheetState&, const SheetState&) = default;
};

inline SheetState StateOf(const ParamSheet& sheet) {
    SheetState state{{}, {}, {}, sheet.ChosenBand()};
    for (int row = 1; row <= 6; ++row) {
        for (int col = 1; col <= 2; ++col) {
            state.channels.push_back(sheet.StringGrid1.Cells(col, row));
        }
    }
    for (int row = 1; row <= 9; ++row) {
        state.settings.push_back(sheet.StringGrid2.Cells(1, row));
    }
    for (int box = 1; box <= 8; ++box) {
        state.checks.push_back(sheet.Checked(box));
    }
    return state;
}

inline void PrintTo(const SheetState& s, std::ostream* os) {
    *os << "{channels:";
    for (const auto& c : s.channels)
        *os << " '" << c << "'";
    *os << "; settings:";
    for (const auto& c : s.settings)
        *os << " '" << c << "'";
    *os << "; checks:";
    for (bool c : s.checks)
        *os << (c ? " 1" : " 0");
    *os << "; band " << (s.band == Band::VHF ? "VHF" : "HF") << "}";
}

// The state that showing `image` on a freshly created sheet with `band` gives.
inline SheetState StateAfterLoading(const TParamImage& image, Band band) {
    ParamSheet sheet;
    sheet.FormCreate();
    LoadImage(sheet, image);
    sheet.SetBand(band);
    return StateOf(sheet);
}

inline Bytes RecordBytes(const TParamImage& image, std::uint8_t band) {
    Bytes bytes(image.bytes.begin(), image.bytes.end());
    bytes.push_back(band);
    return bytes;
}

// An image whose every byte says where it is, so that a shifted or foreign byte shows.
inline TParamImage DistinctImage(std::uint8_t seed) {
    TParamImage image;
    for (std::size_t i = 0; i < kImageSize; ++i) {
        image[i] = static_cast<std::uint8_t>(seed + 7 * i);
    }
    return image;
}

}  // namespace de4::test
