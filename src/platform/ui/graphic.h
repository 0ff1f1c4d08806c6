#pragma once

#include "platform/drawing.h"
#include "platform/picture.h"
#include "platform/scene.h"

namespace flickwell::inline platform::ui {

// What an element needs to draw itself: its rectangle in output pixels and the canvas scale.
struct PaintContext {
  DrawList& list;
  Rect pixels;      // the element's laid-out rectangle, in output pixels
  float scale = 1;  // output pixels per interface unit
  float alpha = 1;  // from the canvas groups above
  Vec2 worldScale{1, 1};
  float rotation = 0;  // degrees, around the rectangle's pivot
};

// Something an interface element draws. It can also be what the pointer hits.
class Graphic : public Component {
 public:
  Color color;
  bool pointerTarget = true;  // the pointer can hit it

  virtual void Paint(PaintContext& context) = 0;
};

// A coloured or textured rectangle: plain, sliced (corners kept, edges and middle stretched) or
// filled (a bar or a radial sweep, for countdowns).
class Image : public Graphic {
 public:
  enum class Kind { Simple, Sliced, Filled };
  enum class Fill { Horizontal, Vertical, Radial };

  Sprite sprite;
  Kind kind = Kind::Simple;
  Fill fill = Fill::Horizontal;
  float fillAmount = 1;  // 0 to 1
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Sliced borders are drawn this many times their native size.
  float borderScale = 1;

  void SetSprite(Sprite value) { sprite = std::move(value); }
  // Gives the element the sprite's own size.
  void SetNativeSize();
  void Paint(PaintContext& context) override;
};

// Draws the corners of a rectangle with the transform of its element (rotation and scale about
// the pivot), for elements that turn or pulse.
void TransformCorners(const PaintContext& context, const Node& node, const Rect& area, Vec2 (&corners)[4]);

}  // namespace flickwell::inline platform::ui
