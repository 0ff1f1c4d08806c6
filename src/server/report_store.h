#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace flickwell::server {

// The match reports that the master devices post, in reports.sqlite: table reports, column body.
// A report is on disk before Store returns; the same body sent twice is stored once.
class ReportStore {
 public:
  // Throws std::runtime_error when the database cannot be opened or made.
  // `maxBytes` is what the bodies stored may take together.
  explicit ReportStore(const std::filesystem::path& dataFolder, std::uint64_t maxBytes = UINT64_MAX);
  ~ReportStore();
  ReportStore(const ReportStore&) = delete;
  ReportStore& operator=(const ReportStore&) = delete;

  enum class Outcome { Stored, AlreadyStored, Full, Failed };
  Outcome Store(std::string_view body, const std::string& receivedAt);

  // For tools and tests on the same machine; never offered over HTTP.
  std::vector<std::string> Bodies() const;
  const std::string& LastError() const { return lastError; }

 private:
  sqlite3* database = nullptr;
  std::string lastError;
  std::uint64_t maxBytes;
  std::uint64_t storedBytes = 0;
};

}  // namespace flickwell::server
