#pragma once

#include "platform/scene.h"

namespace flickwell::inline platform::ui {

// A component that places its children. The layout pass asks it after its own rectangle is known
// and before its children's are worked out.
class LayoutGroup : public Component {
 public:
  float padding[4] = {0, 0, 0, 0};  // left, top, right, bottom
  float spacing = 0;
  virtual void Arrange(Node& node) = 0;

 protected:
  std::vector<Node*> Placed(Node& node) const;
};

// Children one below the other (or side by side), each keeping its size on the stacking axis.
// With `fitContent` the group grows to hold them, as a scroll view's content does.
class LinearLayout : public LayoutGroup {
 public:
  bool horizontal = false;
  bool stretchAcross = true;  // children fill the other axis
  enum class Align { Start, Centre, End } align = Align::Start;
  bool fitContent = false;
  void Arrange(Node& node) override;
};

// Cells of a fixed size in rows (or columns), a fixed count per row when `fixedCount` > 0.
class GridLayout : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 cellSpacing;
  enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight } startCorner = Corner::TopLeft;
  bool fillRowsFirst = true;  // the start axis: across, then down
  enum class Align { Start, Centre, End } align = Align::Start;
  int fixedCount = 0;  // columns when filling rows first, otherwise rows; 0: as many as fit
  bool fitContent = false;
  void Arrange(Node& node) override;
};

// Lets an element ask for the height its content needs (labels do, for wrapped text).
class SizeSource {
 public:
  virtual ~SizeSource() = default;
  virtual float PreferredHeight(float width) = 0;
};

}  // namespace flickwell::inline platform::ui
