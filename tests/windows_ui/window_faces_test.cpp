// The faces the windows are drawn in on Windows. Its "System" and "MS Sans Serif" are
// raster faces that Qt draws only at their own sizes (16 and 13 pixels); the windows are
// laid out in Nimbus Sans at 13 pixels and DejaVu Sans Condensed Bold at 11, which the
// program brings in its fonts folder. Run where those raster faces are installed, as on
// every Windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>

#include "ui/AboutForm.h"
#include "ui/MainForm.h"
#include "ui/WindowStyle.h"

namespace de4 {
namespace {

class WindowFacesTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "windows_ui_tests";
        static char* argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
        SetUpApplication();
    }
    static void TearDownTestSuite() {
        delete app;
        app = nullptr;
    }
    static QApplication* app;
};
QApplication* WindowFacesTest::app = nullptr;

TEST_F(WindowFacesTest, MainWindowIsDrawnInNimbusSansAt13Pixels) {
    TMainForm window;
    const QFontInfo face(window.font());
    EXPECT_EQ(face.family().toStdString(), "Nimbus Sans");
    EXPECT_EQ(face.pixelSize(), 13);
}

TEST_F(WindowFacesTest, AboutBoxLabelsAreDrawnInDejaVuSansCondensedBoldAt11Pixels) {
    TAboutForm about;
    for (const char* name : {"ProductName", "Version", "Credit1", "Credit2"}) {
        const auto* label = about.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        const QFontInfo face(label->font());
        EXPECT_EQ(face.family().toStdString(), "DejaVu Sans Condensed") << name;
        EXPECT_EQ(face.pixelSize(), 11) << name;
        EXPECT_TRUE(face.bold()) << name;
    }
}

}  // namespace
}  // namespace de4
