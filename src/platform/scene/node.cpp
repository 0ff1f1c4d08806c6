/*
 * Keeps the scene tree's links, active state and placement. A node without a parent is listed in
 * the device's roots, so sibling changes work on either that list or the parent's children.
 * Reparenting and switching active compare ActiveInHierarchy before and after, and notify the
 * device only when the result differs. World placement is worked out from the parents on each
 * call, with nothing cached.
 */
#include <algorithm>
#include <cmath>

#include "platform/scene/device.h"

namespace flickwell::inline platform {

namespace {
constexpr float kDegreesToRadians = 3.14159265358979f / 180;

Vec2 Rotate(Vec2 v, float degrees) {
  float radians = degrees * kDegreesToRadians;
  float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

Node::Node(Device& device, std::string name) : name(std::move(name)), device(&device) {}

void Node::SetParent(Node* newParent, int index) {
  for (Node* at = newParent; at; at = at->parent)
    if (at == this) return;  // a node can't become its own descendant
  bool wasActive = ActiveInHierarchy();
  auto& oldSiblings = parent ? parent->children : device->roots;
  oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), this), oldSiblings.end());
  parent = newParent;
  auto& siblings = parent ? parent->children : device->roots;
  // The index counts positions after this node was taken out: moving A to 1 in [A, B, C] gives [B,
  // A, C]. A negative or too large index appends.
  if (index < 0 || index > static_cast<int>(siblings.size())) index = static_cast<int>(siblings.size());
  siblings.insert(siblings.begin() + index, this);
  MarkLayoutDirty();
  // The device is told last, so whatever it runs sees the node already in its new place.
  bool isActive = ActiveInHierarchy();
  if (wasActive && !isActive) device->OnDeactivated(*this);
  if (!wasActive && isActive) device->OnActivated(*this);
}

int Node::SiblingIndex() const {
  auto& siblings = parent ? parent->children : device->roots;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Node::SetSiblingIndex(int index) {
  auto& siblings = parent ? parent->children : device->roots;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  if (index < 0 || index > static_cast<int>(siblings.size())) index = static_cast<int>(siblings.size());
  siblings.insert(siblings.begin() + index, this);
  MarkLayoutDirty();
}

Node* Node::FindChild(std::string_view path) const {
  auto slash = path.find('/');
  auto first = path.substr(0, slash);
  for (Node* child : children) {
    if (child->destroying || child->name != first) continue;
    if (slash == std::string_view::npos) return child;
    // When this branch lacks the rest of the path, the search goes on to later siblings of the
    // same name.
    if (Node* found = child->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool Node::ActiveInHierarchy() const {
  for (const Node* at = this; at; at = at->parent)
    if (!at->active) return false;
  return true;
}

// Under an inactive parent only the flag and layout version change; the device hears of the node
// once its whole chain is active.
void Node::SetActive(bool value) {
  if (active == value) return;
  bool wasActive = ActiveInHierarchy();
  active = value;
  bool isActive = ActiveInHierarchy();
  MarkLayoutDirty();
  if (wasActive && !isActive) device->OnDeactivated(*this);
  if (!wasActive && isActive) device->OnActivated(*this);
}

void Node::KeepAcrossScenes() {
  Node* root = this;
  while (root->parent) root = root->parent;
  root->kept = true;
}

// Only the present root's flag counts, so a marked root moved under an unmarked one stops reading
// as kept.
bool Node::IsKept() const {
  const Node* root = this;
  while (root->parent) root = root->parent;
  return root->kept;
}

Vec2 Node::WorldPosition() const {
  if (!parent) return localPosition;
  // The offset is scaled before it is turned: (1, 0) under a parent at (10, 0) with scale 2 and
  // rotation 90 lands at (10, 2).
  Vec2 scale = parent->WorldScale();
  return parent->WorldPosition() +
         Rotate({localPosition.x * scale.x, localPosition.y * scale.y}, parent->WorldRotation());
}

void Node::SetWorldPosition(Vec2 position) {
  if (!parent) {
    localPosition = position;
    return;
  }
  Vec2 scale = parent->WorldScale();
  // Undoes WorldPosition in reverse order: shift, turn back, then divide. An axis with zero scale
  // can't be inverted, so its local coordinate becomes 0.
  Vec2 local = Rotate(position - parent->WorldPosition(), -parent->WorldRotation());
  localPosition = {scale.x != 0 ? local.x / scale.x : 0, scale.y != 0 ? local.y / scale.y : 0};
}

float Node::WorldRotation() const { return parent ? parent->WorldRotation() + localRotation : localRotation; }

Vec2 Node::WorldScale() const {
  if (!parent) return localScale;
  Vec2 above = parent->WorldScale();
  return {above.x * localScale.x, above.y * localScale.y};
}

// Setting an equal box leaves the layout version alone, so repeating it every frame costs no new
// layout.
void Node::SetBox(const RectBox& value) {
  if (box == value) return;
  box = value;
  MarkLayoutDirty();
}

void Node::SetAnchoredPosition(Vec2 value) {
  if (box.position == value) return;
  box.position = value;
  MarkLayoutDirty();
}

void Node::SetSize(Vec2 value) {
  if (box.size == value) return;
  box.size = value;
  MarkLayoutDirty();
}

void Node::MarkLayoutDirty() { device->layoutVersion += 1; }

Component& Node::Attach(std::unique_ptr<Component> component) {
  return device->AttachComponent(*this, std::move(component));
}

}  // namespace flickwell::inline platform
