#pragma once
// The host's job for wrap curves, in a part of its own: a cylinder of radius
// 10 mm and height 30 mm about Z, a block whose face touches it along x = 10,
// and a line of 20 mm in that plane wrapped onto the cylinder's side by a
// wrap curve feature, told with its length and ends; the part saved. The
// read-back process wraps a line of 22.36 mm instead through an edit and
// updates: the same curve, under its old tag. 0, or the code of the first
// step that failed.

#include <string>

int runDemoWrap(void* library, const std::string& partFile);
int runReadBackWrap(void* library, const std::string& partFile);
