// The card tests draw text, which needs a QGuiApplication: the one de4tool makes for its
// card command.
#include <gtest/gtest.h>

#include "card/PaintingApplication.h"

int main(int argc, char* argv[]) {
    ::testing::InitGoogleTest(&argc, argv);
    const auto app = de4::card::MakePaintingApplication(argc, argv);
    return RUN_ALL_TESTS();
}
