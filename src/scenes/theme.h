#pragma once

#include "platform/geometry.h"

// The look of every screen: colours, sizes and type, in interface units (a 390 x 844 phone).
namespace flickwell::scenes::theme {

inline const Color kNightTop = Color::Hex(0x14465A);
inline const Color kNightBottom = Color::Hex(0x0B2633);
inline const Color kCard = Color::Hex(0xFFF8EC);
inline const Color kInk = Color::Hex(0x1D2B36);
inline const Color kInkSoft = Color::Hex(0x5B6B78);
inline const Color kAction = Color::Hex(0xFFB23E);
inline const Color kActionShadow = Color::Hex(0xD98A1E);
inline const Color kAccent = Color::Hex(0x2FA7B8);
inline const Color kRight = Color::Hex(0x4CC38A);
inline const Color kWrong = Color::Hex(0xFF7A6B);
inline const Color kOnNight = Color::Hex(0xFFF8EC);
inline const Color kOnNightSoft = Color::Hex(0xA9C3CC);
inline const Color kFieldBorder = Color::Hex(0xE6D9C3);
inline const Color kShade{0.02f, 0.07f, 0.1f, 0.72f};
inline const Color kChip = Color::Hex(0x1E5568);

constexpr float kColumnWidth = 390;  // the phone layout; a wider window keeps it in the middle
constexpr float kMargin = 24;        // from the screen's edges
constexpr float kGap = 16;           // between the parts of a card
constexpr float kCardPadding = 24;
constexpr float kTouch = 48;  // the height of buttons and fields; never below 44
constexpr float kCaptionGap = 6;
constexpr float kCornerTexels = 48;  // the slicing border of the rounded art, in texels

// The fewest output pixels to an interface unit: the smallest type (kSmallSize) stays at 12 px and
// more, and a kTouch control at 44 px and more, however small the screen; a shorter screen gets more
// units of height instead.
constexpr float kMinScale = 12.f / 13;
// The height that the screens are laid out for; a screen shorter in units scrolls.
constexpr float kDesignHeight = 844;

constexpr int kTitleSize = 40;
constexpr int kHeadingSize = 22;
constexpr int kBodySize = 17;
constexpr int kCaptionSize = 14;
constexpr int kSmallSize = 13;

}  // namespace flickwell::scenes::theme
