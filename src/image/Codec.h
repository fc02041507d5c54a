// The conversions between the parameter sheet and a parameter image.
#pragma once

#include "image/ParamImage.h"
#include "sheet/ParamSheet.h"

namespace de4 {

// Turns the sheet into an image. Never fails: a text that is not a number counts as 0 and
// no range is checked (ValidateSettings runs before it where that matters). As a side
// effect the blank cut shortens the texts of settings rows 5, 8 and 6, in that order, and
// stores them back into their cells. The band is not read.
TParamImage BuildImage(ParamSheet& sheet);

// Shows an image on the sheet: every channel cell, settings value and tone-call check box
// is replaced. Nothing is checked - not the checksums, not the fixed bytes, not the
// ranges - and headings, titles and the band are left alone.
void LoadImage(ParamSheet& sheet, TParamImage image);

// The password text of the three password bytes (offsets 14, 13, 12), six characters.
std::string PasswordText(const TParamImage& image);

}  // namespace de4
