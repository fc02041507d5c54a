// What the journal tells of the station behind each label: the image it was last
// programmed with, and whether that programming was verified and nothing since says the
// station holds anything else. The fleet passes over stations done before (--resume) and
// knows a station it has just programmed when it is presented again under another label.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

#include "image/ParamImage.h"
#include "journal/Journal.h"

namespace de4::tool {

class LabelHistory {
  public:
    // Takes the lines in the order they were written (the journal's, then this run's).
    // Lines without a label tell nothing of one. For a label:
    //   program (done or failed)  its latest programming: not verified (yet)
    //   verify                    verified when it read back what that programming sent
    //                             and matched; any other verify cancels it
    //   read (with an image)      an image other than the verified one cancels it
    void Add(const journal::Entry& entry);

    // True when the label's latest programming sent `image` and stands verified.
    bool Verified(const QString& label, const TParamImage& image) const;

    struct Holder {
        QString label;
        QDateTime verifiedAt;
    };
    // The label other than `label` whose station was last verified holding `image`, when
    // it still stands so; nothing when none is, or when `label` itself stands verified
    // with it (two rows of a plan may share an image).
    std::optional<Holder> OtherLabelVerifiedWith(const TParamImage& image,
                                                 const QString& label) const;

  private:
    struct State {
        std::optional<TParamImage> sent;  // by the latest programming
        bool verified = false;
        QDateTime verifiedAt;
        std::uint64_t order = 0;  // of the verify among the lines added
    };
    std::map<QString, State> labels_;
    std::uint64_t added_ = 0;
};

}  // namespace de4::tool
