#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"

namespace flickwell::content {

// A drop-down list of texts for the content menu. The player opens it, picks an option, and the handlers
// hear of the pick; options and values set by code tell no handler, so filling the list never looks like a
// choice.
class ContentDropDown : public Component {
 public:
  // Makes the row that shows one option inside `rows`; the scene gives the look.
  using RowBuilder = std::function<ui::Button&(Node& rows, const std::string& text)>;

  Ref<ui::Label> captionText;  // shows the current option
  Ref<ui::Button> openButton;
  Ref<Node> list;  // shown while open
  Ref<Node> rows;  // inside the list: the rows, made anew each time it opens
  RowBuilder buildRow;
  // Raised with the new position when the player picks an option other than the current one.
  ui::Action<int> onValueChanged;

  const std::vector<std::string>& Options() const { return options; }
  void ClearOptions();
  void AddOption(std::string text);
  int Value() const { return value; }
  // The text of the current option; empty without options.
  std::string CurrentText() const;
  void SetValueWithoutNotify(int position);

  bool Interactable() const { return interactable; }
  void SetInteractable(bool usable);

  void Open();
  void Close();
  bool IsOpen() const { return list && list->ActiveSelf(); }
  // What a tap on the option's row does.
  void Pick(int position);

 protected:
  void Begin() override;

 private:
  void ShowCaption();
  std::vector<std::string> options;
  int value = 0;
  bool interactable = true;
};

}  // namespace flickwell::content
