#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include "platform/log.h"
#include "platform/pattern.h"

namespace flickwell::inline platform {

struct Pattern::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_data* match = nullptr;
  ~Compiled() {
    if (match) pcre2_match_data_free(match);
    if (code) pcre2_code_free(code);
  }
};

Pattern::Pattern(const std::string& utf8Pattern) : compiled(std::make_unique<Compiled>()) {
  Text pattern = ToText(utf8Pattern);
  int error = 0;
  PCRE2_SIZE offset = 0;
  // Anchored at both ends so that "the whole text" needs no help from the pattern; a "$" does not
  // accept a line feed before the end.
  compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                 PCRE2_UTF | PCRE2_UCP | PCRE2_DOLLAR_ENDONLY | PCRE2_ANCHORED | PCRE2_ENDANCHORED,
                                 &error, &offset, nullptr);
  if (!compiled->code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message / sizeof message[0]);
    Log::Error("the pattern " + utf8Pattern + " does not compile at " + std::to_string(offset) + ": " +
               ToUtf8(Text(reinterpret_cast<const char16_t*>(message))));
    return;
  }
  compiled->match = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
}

Pattern::~Pattern() = default;

bool Pattern::IsValid() const { return compiled->code != nullptr; }

bool Pattern::MatchesWhole(TextView text) const {
  if (!compiled->code) return false;
  int result = pcre2_match(compiled->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                           compiled->match, nullptr);
  // Below zero: no match, or a text that is not valid UTF-16, which counts as no match too.
  return result >= 0;
}

}  // namespace flickwell::inline platform
