// The sheet of the layout's worked example: six channels, settings with the blanks the
// edit masks leave, no password, four tone calls. Used for seeds and as the image the
// link target programs.
#pragma once

#include "image/Codec.h"
#include "sheet/ParamSheet.h"

namespace de4::fuzz {

inline void FillWorkedExample(ParamSheet& sheet) {
    sheet.FormCreate();
    const char* channels[6][2] = {{"151725", "151725"}, {"151825", "151825"}, {"152000", "152025"},
                                  {"153400", "153400"}, {"155000", "155000"}, {"155975", "155975"}};
    for (int row = 1; row <= 6; ++row) {
        sheet.StringGrid1.SetCells(1, row, channels[row - 1][0]);
        sheet.StringGrid1.SetCells(2, row, channels[row - 1][1]);
    }
    const char* settings[8] = {"3", "7", "5", "2", "10", "60 ", "3 ", "6  "};
    for (int row = 1; row <= 8; ++row) {
        sheet.StringGrid2.SetCells(1, row, settings[row - 1]);
    }
    for (const int box : {1, 3, 5, 8}) {
        sheet.SetChecked(box, true);
    }
}

inline TParamImage WorkedExampleImage() {
    ParamSheet sheet;
    FillWorkedExample(sheet);
    return BuildImage(sheet);
}

}  // namespace de4::fuzz
