// What the record of exchanges tells of the station behind each label: the image it was
// last programmed with, and whether that programming was verified and nothing since says
// the station holds anything else. A fleet run passes over stations done before
// (--resume), and knows a station it has programmed when it is presented again under
// another label.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "commands/ExchangeObserver.h"
#include "image/ParamImage.h"

namespace de4 {

// One line of the record, as far as the history reads it.
struct HistoryLine {
    StationExchange exchange = StationExchange::Read;
    std::string label;  // empty: a line of no label, which tells nothing of one
    bool succeeded = false;
    std::optional<TParamImage> image;            // sent (program), received (read, verify)
    std::optional<bool> matches;                 // verify: the station holds what was sent
    std::chrono::system_clock::time_point time;  // when the exchange began
};

class LabelHistory {
  public:
    // Takes the lines in the order they were written (the journal's, then a run's). For a
    // label:
    //   program (done or failed)  its latest programming: not verified (yet)
    //   verify                    verified when it read back what that programming sent
    //                             and matched; any other verify cancels it
    //   read (with an image)      an image other than the verified one cancels it
    void Add(const HistoryLine& line);

    // True when the label's latest programming sent `image` and stands verified.
    bool Verified(const std::string& label, const TParamImage& image) const;

    struct Holder {
        std::string label;
        std::chrono::system_clock::time_point verifiedAt;
    };
    // The label other than `label` whose station was last verified holding `image`, when
    // it still stands so; nothing when none is, or when `label` itself stands verified
    // with it (two rows of a plan may share an image).
    std::optional<Holder> OtherLabelVerifiedWith(const TParamImage& image,
                                                 const std::string& label) const;

  private:
    struct State {
        std::optional<TParamImage> sent;  // by the latest programming
        bool verified = false;
        std::chrono::system_clock::time_point verifiedAt;
        std::uint64_t order = 0;  // of the verify among the lines added
    };
    std::map<std::string, State> labels_;
    std::uint64_t added_ = 0;
};

}  // namespace de4
