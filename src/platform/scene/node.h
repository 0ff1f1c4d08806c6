#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/geometry.h"
#include "platform/scene/handle.h"

namespace flickwell::inline platform {

class Component;
class Device;

// Where an interface element sits in its parent's rectangle. Anchors and pivot are fractions of
// the parent's (and own) rectangle, with (0, 0) the top left; `position` moves the pivot away from
// the anchors' reference point and `size` is added to the anchors' span, in interface units.
struct RectBox {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position;
  Vec2 size{100, 100};

  // Points of a rectangle, as fractions of its size.
  static constexpr Vec2 kTopLeft{0, 0}, kTop{0.5f, 0}, kTopRight{1, 0};
  static constexpr Vec2 kLeft{0, 0.5f}, kCentre{0.5f, 0.5f}, kRight{1, 0.5f};
  static constexpr Vec2 kBottomLeft{0, 1}, kBottom{0.5f, 1}, kBottomRight{1, 1};

  // The whole parent, less an inset on every side.
  static RectBox Fill(float inset = 0) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-2 * inset, -2 * inset}}; }
  // The whole parent, less these insets on its four sides.
  static RectBox Inside(float left, float top, float right, float bottom) {
    return {
        kTopLeft, kBottomRight, kCentre, {(left - right) / 2, (top - bottom) / 2}, {-(left + right), -(top + bottom)}};
  }
  static RectBox Centred(Vec2 size, Vec2 position = {}) { return At(kCentre, size, position); }
  // A box of a fixed size whose own `point` sits on the parent's `point`, moved by `offset`: a corner in a
  // corner, an edge's middle on an edge's middle.
  static RectBox At(Vec2 point, Vec2 size, Vec2 offset = {}) { return {point, point, point, offset, size}; }
  // A box of a fixed size centred on the parent's `point`, moved by `offset`.
  static RectBox Around(Vec2 point, Vec2 size, Vec2 offset = {}) { return {point, point, kCentre, offset, size}; }
  // A band across the parent, `top` below its top edge, narrower than the parent by `inset` on each side.
  static RectBox TopBand(float top, float height, float inset = 0) {
    return {kTopLeft, kTopRight, kTop, {0, top}, {-2 * inset, height}};
  }
  // A band across the parent whose bottom edge is `bottom` above the parent's.
  static RectBox BottomBand(float bottom, float height, float inset = 0) {
    return {kBottomLeft, kBottomRight, kBottom, {0, -bottom}, {-2 * inset, height}};
  }
  // A column of a fixed width down the middle of the parent, from `top` below its top edge to its bottom.
  static RectBox Column(float width, float top = 0) { return {kTop, kBottom, kTop, {0, top}, {width, -top}}; }
  // The part of the parent between two of its points, `from` the top left one and `to` the bottom right.
  static RectBox Between(Vec2 from, Vec2 to) { return {from, to, kTopLeft, {}, {}}; }
  bool operator==(const RectBox&) const = default;
};

// A scene object: a named node of the tree, with components. Its lifetime belongs to its device:
// Destroy takes effect at the end of the frame, and handles to it then read as dead.
class Node {
 public:
  using HandleBase = Node;

  std::string name;
  std::string tag;
  int layer = 0;  // physics and hit-test layer, 0 to 31

  // World placement for board things (units, y up) and for turning or scaling interface elements.
  Vec2 localPosition;
  float localRotation = 0;  // degrees, counter-clockwise
  Vec2 localScale{1, 1};

  Ref<Node> Self() const { return {table, key}; }
  Device& GetDevice() const { return *device; }

  Node* Parent() const { return parent; }
  const std::vector<Node*>& Children() const { return children; }
  void SetParent(Node* newParent, int index = -1);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  // A direct or deeper child by name, "a/b" walking down; inactive ones too.
  Node* FindChild(std::string_view path) const;

  bool ActiveSelf() const { return active; }
  bool ActiveInHierarchy() const;
  void SetActive(bool value);
  void Show() { SetActive(true); }
  void Hide() { SetActive(false); }
  bool IsDestroying() const { return destroying; }

  // The object and its children survive scene loads (only whole trees: the root is marked).
  void KeepAcrossScenes();
  bool IsKept() const;

  Vec2 WorldPosition() const;
  void SetWorldPosition(Vec2 position);
  float WorldRotation() const;
  Vec2 WorldScale() const;

  // Interface layout. Setting the box marks the layout dirty for this subtree.
  const RectBox& Box() const { return box; }
  void SetBox(const RectBox& value);
  void SetAnchoredPosition(Vec2 value);
  void SetSize(Vec2 value);
  // The laid-out rectangle in canvas units (valid after the device's layout pass).
  const Rect& LaidOutRect() const { return laidOut; }
  // Set by the interface's layout pass only.
  void SetLaidOutRect(const Rect& value) { laidOut = value; }

  template <class T, class... Args>
  T& Add(Args&&... args);
  template <class T>
  T* Get() const;
  template <class T>
  T* GetInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetInParent() const;
  template <class T>
  std::vector<T*> GetAllInChildren(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

 private:
  friend class Device;
  friend class Component;
  friend class SceneTree;
  Node(Device& device, std::string name);
  Component& Attach(std::unique_ptr<Component> component);
  void MarkLayoutDirty();

  Device* device;
  const HandleTable* table = nullptr;
  HandleTable::Key key;
  Node* parent = nullptr;
  std::vector<Node*> children;
  std::vector<std::unique_ptr<Component>> components;
  RectBox box;
  Rect laidOut;
  bool active = true;
  bool kept = false;
  bool destroying = false;
  bool woken = false;  // the object has been active once
  int sceneGeneration = 0;
};

}  // namespace flickwell::inline platform
