#pragma once

#include "platform/geometry.h"
#include "platform/scene.h"

namespace flickwell::scenes {

struct Texts;

// The screens are laid out upright. On an output that is wider than tall and too short to hold them with
// type and targets of a legible size (a phone held sideways), this prompt asks for the device to be turned
// upright, over every other canvas and blocking what lies under it; it goes once the output is upright.
constexpr const char* kRotatePromptCanvas = "RotateDeviceCanvas";
Node& BuildRotatePrompt(Device& device, Texts& texts);

// Whether an output of this size in points (CSS pixels in a browser) is one that the prompt covers.
bool IsSideways(Vec2 outputPoints);

}  // namespace flickwell::scenes
