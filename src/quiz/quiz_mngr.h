#pragma once

#include <vector>

#include "platform/geometry.h"
#include "platform/scene.h"
#include "quiz/category.h"

namespace flickwell::quiz {

// The quiz of the running game: the categories it draws a question from at the start of each fresh turn,
// and the strip of category pictures that counts the questions asked.
class QuizMngr : public Component {
 public:
  static inline LiveInstance<QuizMngr> Instance;

  // Position = category code - 1. Rebuilt by the question bank loader.
  std::vector<Category> categoryList;
  // The category positions 0 to n-1 to draw from.
  std::vector<int> shuffledID;

  // The progress strip: each slot has a child "characterImg" with an image and a child "questCounterTxt"
  // with a label, and its parent may lay the slots out in a grid.
  std::vector<Ref<Node>> catgryProgressImages;
  Vec2 gridCellSmallSize{100, 100};
  Vec2 gridCellBigSize{120, 120};

  // Shows one slot per category picture, with its counter at "0", and hides the others.
  void SetProgressCatgryImages();

 protected:
  void Wake() override;
};

}  // namespace flickwell::quiz
