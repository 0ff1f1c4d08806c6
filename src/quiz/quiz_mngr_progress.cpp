// The strip of category pictures with their question counters.
#include <stdexcept>

#include "platform/log.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "quiz/quiz_loader.h"
#include "quiz/quiz_mngr.h"

namespace flickwell::quiz {

namespace {
// Six pictures fill a row of the strip with bigger cells and wide gaps.
constexpr size_t kBigCellCategoryCount = 6;
constexpr Vec2 kBigCellSpacing{75, 0};

// Looks up a child by name and its component of type T. A missing child and a missing component
// end in the same exception, which SetProgressCatgryImages catches and logs.
template <class T>
T& SlotPart(Node& slot, std::string_view child) {
  Node* part = slot.FindChild(child);
  T* component = part ? part->Get<T>() : nullptr;
  if (!component) throw std::runtime_error("slot " + slot.name + " has no " + std::string(child));
  return *component;
}
}  // namespace

void QuizMngr::SetProgressCatgryImages() {
  static const std::vector<CategoryTextureDetail> kNone;
  QuizLoader* loader = QuizLoader::Instance.Get();
  // Without a loader the empty list stands in, and the loop below hides the slots.
  const std::vector<CategoryTextureDetail>& pictures = loader ? loader->categoryTexturesList : kNone;
  // The try encloses the whole loop, so the first slot that lacks a part ends the pass and later
  // slots stay as they were.
  try {
    for (size_t i = 0; i < catgryProgressImages.size(); ++i) {
      Node& slot = *catgryProgressImages[i];
      // Slots and pictures pair up by index: with 8 slots and 5 pictures, slots 5 to 7 are hidden.
      if (i >= pictures.size()) {
        slot.Hide();
        continue;
      }
      SlotPart<ui::Image>(slot, "characterImg").SetSprite(pictures[i].categorySprite);
      SlotPart<ui::Label>(slot, "questCounterTxt").SetText(u"0");
      if (auto* grid = slot.Parent() ? slot.Parent()->Get<ui::GridLayout>() : nullptr) {
        // The choice rests on the number of pictures, not of slots. The other branch sets the cell
        // size and leaves the spacing alone.
        if (pictures.size() == kBigCellCategoryCount) {
          grid->cellSize = gridCellBigSize;
          grid->cellSpacing = kBigCellSpacing;
        } else {
          grid->cellSize = gridCellSmallSize;
        }
        GetDevice().MarkLayoutDirty();
      }
      slot.Show();
    }
  } catch (const std::exception& failure) {
    Log::Error(std::string("Something wrong happend in SetProgressCatgryImages(): ") + failure.what());
  }
}

}  // namespace flickwell::quiz
