/*
 * Places the children of a node in a line or a grid by writing their boxes. Each Arrange collects
 * the children from Placed, measures the space inside the padding, and works out all extents
 * before placing the first child, because alignment depends on the total. It reads the rectangles
 * of the node and, when fitting, of its parent, so those must be laid out first. With fitContent
 * the node's own size is changed last.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace flickwell::inline platform::ui {

// Inactive children and those being destroyed take no slot, so the others close up without a gap.
std::vector<Node*> LayoutGroup::Placed(Node& node) const {
  std::vector<Node*> placed;
  for (Node* child : node.Children())
    if (child->ActiveSelf() && !child->IsDestroying()) placed.push_back(child);
  return placed;
}

void LinearLayout::Arrange(Node& node) {
  Rect own = node.LaidOutRect();
  auto children = Placed(node);
  float innerAcross = horizontal ? own.height - padding[1] - padding[3] : own.width - padding[0] - padding[2];
  float total = 0;
  std::vector<float> lengths;
  for (Node* child : children) {
    float length = horizontal ? child->Box().size.x : child->Box().size.y;
    // Only a vertical stack asks for heights, as these depend on a width. A stretched child is
    // asked with the inner width, because its own size.x holds a negative inset after the first
    // pass. If a child has several sources, the last one decides.
    if (!horizontal)
      for (auto& component : child->Components())
        if (auto* source = dynamic_cast<SizeSource*>(component.get())) {
          float width = stretchAcross ? innerAcross : child->Box().size.x;
          length = source->PreferredHeight(width);
        }
    lengths.push_back(length);
    total += length;
  }
  // There is one gap fewer than children: three of 40 with spacing 8 take 120 + 16 = 136. The
  // maximum keeps an empty group from counting a negative gap.
  total += spacing * std::max<int>(0, static_cast<int>(children.size()) - 1);
  float start = horizontal ? padding[0] : padding[1];
  float span = horizontal ? own.width - padding[0] - padding[2] : own.height - padding[1] - padding[3];
  // A fitted group is resized to its content below, so there is no spare room to share out.
  // Otherwise a span of 200 with a total of 136 starts 32 later when centred.
  if (!fitContent) {
    if (align == Align::Centre) start += (span - total) / 2;
    if (align == Align::End) start += span - total;
  }
  float at = start;
  for (size_t i = 0; i < children.size(); ++i) {
    Node* child = children[i];
    RectBox box = child->Box();
    float across = horizontal ? box.size.y : box.size.x;
    if (horizontal) {
      box.anchorMin = box.anchorMax = {0, 0};
      box.pivot = {0, 0};
      box.size.x = lengths[i];
      if (stretchAcross) {
        box.anchorMax.y = 1;
        box.size.y = -padding[1] - padding[3];
        box.position = {at, padding[1]};
      } else {
        box.position = {at, padding[1] + (innerAcross - across) / 2};
      }
    } else {
      box.anchorMin = box.anchorMax = {0, 0};
      box.pivot = {0, 0};
      box.size.y = lengths[i];
      // With anchors spread from 0 to 1 the size is added to the parent's width: 300 wide with
      // paddings of 10 gives -20, so the child is 280 wide and starts at 10.
      if (stretchAcross) {
        box.anchorMax.x = 1;
        box.size.x = -padding[0] - padding[2];
        box.position = {padding[0], at};
      } else {
        box.position = {padding[0] + (innerAcross - across) / 2, at};
      }
    }
    child->SetBox(box);
    at += lengths[i] + spacing;
  }
  if (fitContent) {
    float needed = total + (horizontal ? padding[0] + padding[2] : padding[1] + padding[3]);
    Vec2 size = node.Box().size;
    Rect parent = node.Parent() ? node.Parent()->LaidOutRect() : own;
    // The group's size on the stacking axis becomes what its children need.
    if (horizontal) {
      // The anchors already supply a share of the parent, so only the rest goes into the size. In
      // the vertical case, a need of 900 under a parent of 600 with anchors 0 to 1 stores 300.
      float anchored = (node.Box().anchorMax.x - node.Box().anchorMin.x) * parent.width;
      size.x = needed - anchored;
    } else {
      float anchored = (node.Box().anchorMax.y - node.Box().anchorMin.y) * parent.height;
      size.y = needed - anchored;
    }
    node.SetSize(size);
  }
}

void GridLayout::Arrange(Node& node) {
  Rect own = node.LaidOutRect();
  auto children = Placed(node);
  float innerWidth = own.width - padding[0] - padding[2];
  float innerHeight = own.height - padding[1] - padding[3];
  int perLine;
  if (fixedCount > 0) {
    perLine = fixedCount;
  } else if (fillRowsFirst) {
    // A line of n cells has n - 1 gaps, so one gap is added before dividing: width 320, cells of
    // 100 and gaps of 10 give 330 / 110 = 3. At least one cell per line keeps the divisions below
    // from dividing by zero.
    perLine = std::max(1, static_cast<int>(std::floor((innerWidth + cellSpacing.x) / (cellSize.x + cellSpacing.x))));
  } else {
    perLine = std::max(1, static_cast<int>(std::floor((innerHeight + cellSpacing.y) / (cellSize.y + cellSpacing.y))));
  }
  int count = static_cast<int>(children.size());
  // Rounds up, so 7 children at 3 per line need 3 lines.
  int lines = (count + perLine - 1) / perLine;
  // A single unfilled line counts only the cells it has, so that two children in a line of three
  // are centred as two.
  int columns = fillRowsFirst ? std::min(perLine, std::max(count, 1)) : lines;
  int rows = fillRowsFirst ? lines : std::min(perLine, std::max(count, 1));
  float usedWidth = columns * cellSize.x + std::max(0, columns - 1) * cellSpacing.x;
  float usedHeight = rows * cellSize.y + std::max(0, rows - 1) * cellSpacing.y;
  float offsetX = padding[0], offsetY = padding[1];
  // Fitting changes only the height, so horizontal alignment still applies while vertical
  // alignment is dropped.
  if (align == Align::Centre)
    offsetX += (innerWidth - usedWidth) / 2, offsetY += fitContent ? 0 : (innerHeight - usedHeight) / 2;
  if (align == Align::End) offsetX += innerWidth - usedWidth, offsetY += fitContent ? 0 : innerHeight - usedHeight;
  bool fromRight = startCorner == Corner::TopRight || startCorner == Corner::BottomRight;
  bool fromBottom = startCorner == Corner::BottomLeft || startCorner == Corner::BottomRight;
  for (int i = 0; i < count; ++i) {
    int column = fillRowsFirst ? i % perLine : i / perLine;
    int row = fillRowsFirst ? i / perLine : i % perLine;
    // Mirroring the index fills from the far side: with 3 columns, 0 becomes 2, and an unfilled
    // last row keeps to the right.
    if (fromRight) column = columns - 1 - column;
    if (fromBottom) row = rows - 1 - row;
    RectBox box;
    box.anchorMin = box.anchorMax = box.pivot = {0, 0};
    box.size = cellSize;
    box.position = {offsetX + column * (cellSize.x + cellSpacing.x), offsetY + row * (cellSize.y + cellSpacing.y)};
    children[i]->SetBox(box);
  }
  if (fitContent) {
    Vec2 size = node.Box().size;
    float parentHeight = node.Parent() ? node.Parent()->LaidOutRect().height : own.height;
    size.y = usedHeight + padding[1] + padding[3] - (node.Box().anchorMax.y - node.Box().anchorMin.y) * parentHeight;
    node.SetSize(size);
  }
}

}  // namespace flickwell::inline platform::ui
