/*
 * Keeps the option texts and the position of the current one, whose text is the caption. Opening
 * builds a row for each option, and a tap on a row leads to Pick, which raises onValueChanged.
 * Whatever changes the options or the position also renews the caption, so the two stay in step.
 */
#include "content/content_drop_down.h"

namespace flickwell::content {

void ContentDropDown::Begin() {
  if (openButton) {
    openButton->onClick.Add([self = Self<ContentDropDown>()] {
      if (!self) return;
      if (self->IsOpen())
        self->Close();
      else
        self->Open();
    });
  }
  Close();
  ShowCaption();
}

void ContentDropDown::ClearOptions() {
  options.clear();
  value = 0;
  Close();
  ShowCaption();
}

void ContentDropDown::AddOption(std::string text) {
  options.push_back(std::move(text));
  ShowCaption();
}

std::string ContentDropDown::CurrentText() const {
  if (value < 0 || value >= static_cast<int>(options.size())) return {};
  return options[static_cast<size_t>(value)];
}

void ContentDropDown::SetValueWithoutNotify(int position) {
  // With three options, 7 becomes 2 and -1 becomes 0. An empty list is handled apart, since
  // clamp's upper bound would be -1, below its lower one.
  value = options.empty() ? 0 : std::clamp(position, 0, static_cast<int>(options.size()) - 1);
  ShowCaption();
}

void ContentDropDown::SetInteractable(bool usable) {
  interactable = usable;
  if (openButton) openButton->SetInteractable(usable);
  if (!usable) Close();
}

void ContentDropDown::Open() {
  if (!interactable || !list || !rows || options.empty()) return;
  for (Node* row : std::vector<Node*>(rows->Children())) GetDevice().Destroy(row);
  if (buildRow) {
    for (size_t position = 0; position < options.size(); ++position) {
      ui::Button& row = buildRow(*rows, options[position]);
      row.onClick.Add([self = Self<ContentDropDown>(), position] {
        if (self) self->Pick(static_cast<int>(position));
      });
    }
  }
  list->Show();
}

void ContentDropDown::Close() {
  if (list) list->Hide();
}

void ContentDropDown::Pick(int position) {
  // Closing comes before the tests, so a tap on the current option still shuts the list, though no
  // handler hears of it.
  Close();
  if (!interactable || position < 0 || position >= static_cast<int>(options.size())) return;
  if (position == value) return;
  value = position;
  ShowCaption();
  onValueChanged.Invoke(value);
}

void ContentDropDown::ShowCaption() {
  if (captionText) captionText->SetText(CurrentText());
}

}  // namespace flickwell::content
