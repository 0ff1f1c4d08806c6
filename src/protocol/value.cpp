/*
 * Edits, searches and weighs a room's properties, held as a plain list that is scanned from the
 * front so that the order of first setting survives.
 */
#include "protocol/value.h"

#include <algorithm>

namespace flickwell::protocol {

void SetProperty(Properties& properties, const std::string& key, Value value) {
  const auto found =
      std::find_if(properties.begin(), properties.end(), [&](const Property& property) { return property.key == key; });
  const bool removing = std::holds_alternative<std::monostate>(value);
  if (found == properties.end()) {
    if (!removing) properties.push_back(Property{key, std::move(value)});
  } else if (removing) {
    // Setting the key again later appends it at the end; its old place is not remembered.
    properties.erase(found);
  } else {
    found->value = std::move(value);
  }
}

// The pointer leads into the list, so a later SetProperty may invalidate it.
const Value* FindProperty(const Properties& properties, const std::string& key) {
  for (const auto& property : properties)
    if (property.key == key) return &property.value;
  return nullptr;
}

std::size_t WeightOf(const Property& property) {
  // Null and flags count as eight too: key "open" with a flag weighs 4 + 8 = 12.
  std::size_t value = 8;
  if (const auto* text = std::get_if<std::string>(&property.value)) value = text->size();
  if (const auto* blob = std::get_if<Blob>(&property.value)) value = blob->bytes.size();
  return property.key.size() + value;
}

}  // namespace flickwell::protocol
