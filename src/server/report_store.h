#pragma once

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
  explicit ReportStore(const std::filesystem::path& dataFolder);
  ~ReportStore();
  ReportStore(const ReportStore&) = delete;
  ReportStore& operator=(const ReportStore&) = delete;

  enum class Outcome { Stored, AlreadyStored, Failed };
  Outcome Store(std::string_view body, const std::string& receivedAt);

  // For tools and tests on the same machine; never offered over HTTP.
  std::vector<std::string> Bodies() const;
  const std::string& LastError() const { return lastError; }

 private:
  sqlite3* database = nullptr;
  std::string lastError;
};

}  // namespace flickwell::server
