#pragma once

#include <functional>
#include <map>

#include "platform/drawing.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace flickwell::inline platform::ui {

// On a panel whose presses leave the focused field focused, as the keys of an on-screen keyboard must: a
// press anywhere else gives the focus to what it lands on, or to nothing.
class KeepsFocus : public Component {};

// The interface of one device: each frame it takes the input, lays out what changed, hands
// pointer and key events to the elements under them, and draws everything into one list.
class Interface : public DeviceSystem {
 public:
  Interface(Device& device, Renderer* renderer, InputQueue* input, TextInputService* textInput);
  ~Interface() override;
  static Interface* Of(Device& device);

  // The output when there is no renderer (headless devices still lay out and hit test).
  void SetOutputSize(int width, int height) { outputWidth = width, outputHeight = height; }
  Vec2 OutputSize() const;
  // Output pixels to one point of the screen (a CSS pixel in a browser): more than 1 on a dense screen.
  float PixelDensity() const;

  void BeforeFrame() override;
  void AfterFrame() override;

  // Runs layout now if anything changed (tests and tools that read rectangles call it).
  void Layout();
  // The scale that the next layout gives this canvas on the current output, in pixels to a unit.
  float ScaleFor(const Canvas& canvas) const;
  const DrawList& LastDrawing() const { return drawing; }
  // The last frame as it was drawn; nothing without a renderer that can read its pixels.
  std::optional<Picture> Screenshot() { return renderer ? renderer->ReadPixels() : std::nullopt; }
  // A device that nobody looks at (a simulated one) may skip building its drawing; it still lays out.
  void SetPaintingWithoutRenderer(bool paint) { paintsWithoutRenderer = paint; }
  Color background = Color::Hex(0x0B2633);

  // Hit testing: the topmost element that takes the pointer at a point in output pixels.
  Graphic* HitTest(Vec2 pixels);
  // The centre of an element in output pixels, for bots and tests that press things.
  Vec2 PixelCentre(const Node& node);
  Canvas* CanvasOf(const Node& node) const;

  void Focus(TextFocusable* element, Component* owner);
  TextFocusable* Focused() const;
  TextInputService* TextInput() const { return textInput; }
  // Whether a key went down during this frame.
  bool KeyDown(Key key) const;
  // Paints the world (the board) under the canvases, when a scene has one.
  std::function<void(DrawList&, Vec2 outputPixels)> worldPainter;

 private:
  struct Press {
    Ref<Component> handler;  // the element that took the press
    Ref<Component> dragHandler;
    Vec2 start, last;  // canvas units
    bool dragging = false;
    Canvas* canvas = nullptr;
  };
  void LayoutNode(Node& node, const Rect& parent);
  void PaintNode(Node& node, Canvas& canvas, float alpha, std::optional<Rect> clip);
  void HandlePointer(const InputEvent& event);
  void HandleKey(const InputEvent& event);
  Graphic* HitNode(Node& node, Canvas& canvas, Vec2 point, std::optional<Rect> clip, bool& blocked);
  std::vector<Canvas*> SortedCanvases() const;

  Device& device;
  Renderer* renderer;
  InputQueue* input;
  TextInputService* textInput;
  int outputWidth = 390, outputHeight = 844;
  uint64_t laidOutVersion = 0;
  Vec2 laidOutSize;
  DrawList drawing;
  bool paintsWithoutRenderer = true;
  std::map<int, Press> presses;
  Ref<Component> focusOwner;
  TextFocusable* focused = nullptr;
  std::vector<Key> keysThisFrame;
};

}  // namespace flickwell::inline platform::ui
