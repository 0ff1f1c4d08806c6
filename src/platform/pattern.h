#pragma once

#include <memory>
#include <string>

#include "platform/text.h"

namespace flickwell::inline platform {

// A regular expression matched against 16-bit text, with \w and the other classes taking in the
// letters and digits of every script. A pattern that does not compile matches nothing and says why
// in the log once.
class Pattern {
 public:
  explicit Pattern(const std::string& utf8Pattern);
  ~Pattern();
  Pattern(const Pattern&) = delete;
  Pattern& operator=(const Pattern&) = delete;

  bool IsValid() const;
  // Whether the whole of `text` matches; a text that is not well-formed (a lone surrogate) does not.
  bool MatchesWhole(TextView text) const;

 private:
  struct Compiled;
  std::unique_ptr<Compiled> compiled;
};

}  // namespace flickwell::inline platform
