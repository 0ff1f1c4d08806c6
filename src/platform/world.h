#pragma once

#include "platform/drawing.h"
#include "platform/picture.h"
#include "platform/scene.h"

namespace flickwell::inline platform {

namespace ui {
class Interface;
}

// How one camera maps the world (units, y up) onto an output (pixels, y down).
struct ViewMapping {
  Vec2 centre;              // world units: what the middle of the output shows
  float rotation = 0;       // degrees counter-clockwise that the view is turned
  float pixelsPerUnit = 1;  // output pixels per world unit, the same on both axes
  Vec2 outputPixels;

  Vec2 ToPixels(Vec2 world) const;
  Vec2 ToWorld(Vec2 pixels) const;
};

// An orthographic view of the world. Its node's world position is the middle of the view, and its
// node's world rotation turns the view: the second player's camera is turned 180 degrees so that
// each player sees their own base line at the bottom.
class Camera : public Component {
 public:
  float orthographicSize = 5;  // world units: half the height of the view
  bool main = false;           // chosen over every other camera of the scene

  // The output this camera paints into: the interface's, or a portrait phone's when the device has
  // no interface.
  Vec2 OutputPixels() const;
  float Aspect() const;   // width / height of the output
  Vec2 ViewSize() const;  // world units
  ViewMapping Mapping(Vec2 outputPixels) const;
  ViewMapping Mapping() const { return Mapping(OutputPixels()); }

  // The active camera marked main, else the first active one in tree order; null when none is.
  static Camera* Main(Device& device);
};

// Something drawn in the world under the interface. Higher orders draw on top; equal orders draw in
// tree order.
class WorldView : public Component {
 public:
  int sortingOrder = 0;
  virtual void Paint(DrawList& list, const ViewMapping& view) const = 0;
};

// A picture standing in the world at its node, turned and scaled with it.
class SpriteView : public WorldView {
 public:
  Sprite sprite;  // without one, a plain rectangle of `color`
  Color color;    // tints the sprite
  // World units. Left at zero, the sprite's own size: its texels divided by `pixelsPerUnit`.
  Vec2 size;
  float pixelsPerUnit = 100;
  bool flipX = false, flipY = false;

  Vec2 Size() const;  // before the node's scale
  void Paint(DrawList& list, const ViewMapping& view) const override;
};

// A straight band from one point to another whose width and colour change along it: the aim line.
class LineView : public WorldView {
 public:
  Vec2 start, end;  // world units, or the node's own space when `worldSpace` is off
  bool worldSpace = true;
  float startWidth = 0.05f;  // world units
  float endWidth = 0.05f;    // world units
  Color startColor, endColor;

  void SetPoints(Vec2 from, Vec2 to) { start = from, end = to; }
  void Paint(DrawList& list, const ViewMapping& view) const override;
};

// Draws every active world view of the device's scenes through its main camera, in order. Without
// a camera nothing is drawn.
void PaintWorld(Device& device, DrawList& list, Vec2 outputPixels);
// Makes the interface paint the device's world under its canvases every frame.
void InstallWorldPainter(Device& device, ui::Interface& interface);

// Between output pixels and world units through the main camera of the device being stepped.
// Both throw std::logic_error when the scene has no camera: a press can't be placed without one.
Vec2 ScreenToWorld(Vec2 pixels);
Vec2 WorldToScreen(Vec2 world);

}  // namespace flickwell::inline platform
