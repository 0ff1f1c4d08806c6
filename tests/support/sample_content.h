#pragma once

#include <string>

namespace flickwell::support {

// The languages of the sample campaign "starlight", in its order.
inline constexpr const char* kSampleLanguages[] = {"en", "ar", "bg", "ro", "ru"};

// Stores the sample content beside the programs in the current device's data folder as a player who has
// downloaded it finds it, with "starlight" selected in `language`: the campaigns document with its digest
// and the names file, and the legal texts. The game derives the interface texts and questions from the
// document itself when it starts. Call it before the device's first frame. False, with the reason in
// `error`, when the sample can't be read or the campaign has no such language.
bool StoreSampleContent(const std::string& language, std::string* error);

}  // namespace flickwell::support
