// A page of a PDF as a picture (pdftoppm), and compared with a reviewed picture of it
// region by region: tolerant of the soft edges anti-aliasing draws differently from one
// renderer to the next, not of a block that moved or went missing.
#pragma once

#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "support/Poppler.h"

namespace de4::test {

// One page as an image, `dpi` pixels to the inch.
inline QImage PdfPage(const QString& pdf, int page, int dpi) {
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    Poppler(QStringLiteral("pdftoppm"),
            {"-f", QString::number(page), "-l", QString::number(page), "-r", QString::number(dpi),
             "-png", "-singlefile", pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

struct Region {
    int x = 0;  // pixels from the top left
    int y = 0;
    double share = 0;  // of its pixels that differ
};

struct RegionRules {
    int size = 24;            // a region's side in pixels
    int level = 110;          // a pixel differs when its grey is this far (0..255) ...
    int reach = 1;            // ... from every pixel this close to it in the other picture
    double maxShare = 0.015;  // a region differs when more of its pixels than this do
};

namespace detail {

inline std::vector<int> Greys(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<int> greys(static_cast<std::size_t>(rgb.width()) * rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            greys[static_cast<std::size_t>(y) * rgb.width() + x] = qGray(line[x]);
        }
    }
    return greys;
}

// Whether the pixel of `a` at (x, y) is unlike every pixel of `b` within `reach`.
inline bool Unlike(const std::vector<int>& a, const std::vector<int>& b, int width, int height,
                   int x, int y, const RegionRules& rules) {
    const int grey = a[static_cast<std::size_t>(y) * width + x];
    for (int dy = -rules.reach; dy <= rules.reach; ++dy) {
        for (int dx = -rules.reach; dx <= rules.reach; ++dx) {
            const int bx = std::clamp(x + dx, 0, width - 1);
            const int by = std::clamp(y + dy, 0, height - 1);
            if (std::abs(grey - b[static_cast<std::size_t>(by) * width + bx]) <= rules.level) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace detail

// The regions where the two pictures differ: where one has ink that the other has nowhere
// near it, either way round. Pictures of other sizes differ everywhere.
inline std::vector<Region> DifferingRegions(const QImage& expected, const QImage& actual,
                                            const RegionRules& rules = {}) {
    if (expected.size() != actual.size() || expected.isNull()) {
        return {{0, 0, 1.0}};
    }
    const int w = expected.width();
    const int h = expected.height();
    const std::vector<int> a = detail::Greys(expected);
    const std::vector<int> b = detail::Greys(actual);
    std::vector<Region> regions;
    for (int top = 0; top < h; top += rules.size) {
        for (int left = 0; left < w; left += rules.size) {
            int differing = 0;
            int pixels = 0;
            for (int y = top; y < std::min(top + rules.size, h); ++y) {
                for (int x = left; x < std::min(left + rules.size, w); ++x) {
                    ++pixels;
                    if (detail::Unlike(a, b, w, h, x, y, rules) ||
                        detail::Unlike(b, a, w, h, x, y, rules)) {
                        ++differing;
                    }
                }
            }
            const double share = static_cast<double>(differing) / pixels;
            if (share > rules.maxShare) {
                regions.push_back({left, top, share});
            }
        }
    }
    return regions;
}

inline QString Describe(const std::vector<Region>& regions) {
    QString text;
    for (const Region& r : regions) {
        text += QStringLiteral("(%1,%2: %3%) ").arg(r.x).arg(r.y).arg(r.share * 100, 0, 'f', 1);
    }
    return text;
}

}  // namespace de4::test
