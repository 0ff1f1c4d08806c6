#include "screen_tour.h"

#include "platform/ui/input_field.h"

namespace flickwell::tools {

namespace {
void Fill(app::GameHost& game, const char* path, const char16_t* text) {
  Device& device = game.GetDevice();
  device.Run([&] {
    Node* canvas = device.Find("RegistrationCanvas");
    Node* field = canvas ? canvas->FindChild(path) : nullptr;
    if (auto* input = field ? field->Get<ui::InputField>() : nullptr) input->SetTextWithoutNotify(text);
  });
}
}  // namespace

std::vector<TourStop> ScreenTour() {
  return {
      {"splash", 2.0, nullptr},
      {"registration", 5.0, nullptr},
      {"registration-filled", 5.5,
       [](app::GameHost& game) {
         Fill(game, "Column/Form/Card/nameTxt/Input", u"Ana");
         Fill(game, "Column/Form/Card/emailTxt/Input", u"ana@example.org");
         Fill(game, "Column/Form/Card/divisionTxt/Input", u"7B");
       }},
  };
}

}  // namespace flickwell::tools
