// The mode text parser.
#include <gtest/gtest.h>

#include "link/CommPort.h"

namespace de4 {
namespace {

struct GoodText {
    const char* name;
    const char* text;
    TDCB expected;
};

class BuildCommDCBGood : public testing::TestWithParam<GoodText> {};

TEST_P(BuildCommDCBGood, FillsTheSettings) {
    // The settings start out at their defaults, and the whole structure is compared, so a field
    // the parser forgot to fill shows up unless its default happens to be the expected value.
    TDCB dcb;
    ASSERT_EQ(BuildCommDCB(GetParam().text, dcb), 0);
    EXPECT_EQ(dcb, GetParam().expected);
}

// Abbreviated speeds are expanded, 48 to 4800 and 11 to 110. With everything after the speed left
// out, parity is E and data bits 7, and the stop bits depend on the speed: two at 110, one at
// 2400. Parity letters come out in upper case, while the port name keeps its case.
INSTANTIATE_TEST_SUITE_P(
    ModeTexts, BuildCommDCBGood,
    testing::Values(
        GoodText{"TheLinksOwnText", "com1: 4800,E,8,1", {"com1", 4800, 'E', 8, StopBits::One}},
        GoodText{"SecondPort", "com2: 4800,E,8,1", {"com2", 4800, 'E', 8, StopBits::One}},
        GoodText{"NoBlanksLowerParity", "COM1:9600,n,8,2", {"COM1", 9600, 'N', 8, StopBits::Two}},
        GoodText{"BlanksAroundFields",
                 " com1 :  19200 , o , 7 , 1.5 ",
                 {"com1", 19200, 'O', 7, StopBits::OneAndHalf}},
        GoodText{"AbbreviatedBaud", "com1: 48,e,8,1", {"com1", 4800, 'E', 8, StopBits::One}},
        GoodText{"MarkAndSpace", "com1: 1200,m,5,1", {"com1", 1200, 'M', 5, StopBits::One}},
        GoodText{"LongSpeed", "com1: 115200,S,8,1", {"com1", 115200, 'S', 8, StopBits::One}},
        GoodText{"DefaultsAfterBaud", "com1: 2400", {"com1", 2400, 'E', 7, StopBits::One}},
        GoodText{"TwoStopBitsAt110", "com1: 11", {"com1", 110, 'E', 7, StopBits::Two}},
        GoodText{"DeviceNameWithSlashes",
                 "/dev/ttyUSB0: 4800,E,8,1",
                 {"/dev/ttyUSB0", 4800, 'E', 8, StopBits::One}}),
    [](const testing::TestParamInfo<GoodText>& row) { return row.param.name; });

struct BadText {
    const char* name;
    const char* text;
};

class BuildCommDCBBad : public testing::TestWithParam<BadText> {};

TEST_P(BuildCommDCBBad, FailsAndLeavesTheSettingsAlone) {
    // The old values differ from what the texts ask for, so a parser that stored fields as it went
    // would be caught by a text such as "com1: 4800,E,8,1,p", which is good up to its last field.
    const TDCB before{"keep", 300, 'O', 6, StopBits::Two};
    TDCB dcb = before;
    EXPECT_LT(BuildCommDCB(GetParam().text, dcb), 0);
    EXPECT_EQ(dcb, before);
}

// Defaults apply only to fields left off the end: an empty parity between commas is an error. The
// speed 99999999999 does not fit in 32 bits and must be refused, not cut to a smaller number.
INSTANTIATE_TEST_SUITE_P(
    ModeTexts, BuildCommDCBBad,
    testing::Values(
        BadText{"Empty", ""}, BadText{"NoColon", "com1 4800,E,8,1"},
        BadText{"NoName", ": 4800,E,8,1"}, BadText{"NoBaud", "com1: ,E,8,1"},
        BadText{"ZeroBaud", "com1: 0,E,8,1"}, BadText{"BaudNotANumber", "com1: fast"},
        BadText{"NegativeBaud", "com1: -4800,E,8,1"}, BadText{"UnknownParity", "com1: 4800,X,8,1"},
        BadText{"ParityWord", "com1: 4800,even,8,1"}, BadText{"FourDataBits", "com1: 4800,E,4,1"},
        BadText{"NineDataBits", "com1: 4800,E,9,1"}, BadText{"ThreeStopBits", "com1: 4800,E,8,3"},
        BadText{"EmptyMiddleField", "com1: 4800,,8,1"},
        BadText{"TrailingComma", "com1: 4800,E,8,1,"}, BadText{"ExtraField", "com1: 4800,E,8,1,p"},
        BadText{"HugeBaud", "com1: 99999999999"}),
    [](const testing::TestParamInfo<BadText>& row) { return row.param.name; });

}  // namespace
}  // namespace de4
