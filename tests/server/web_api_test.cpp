/*
 * Drives a WebApi directly through Handle, with no socket between, and checks the status, headers
 * and body or file of its replies. The fixture lays out a throwaway tree of content, web build,
 * data and outside folders, and Api() makes the service over it on first use. Paths and limits are
 * therefore taken at the first request, while the clock is asked through a callback and can move
 * during a test. A test that changes a setting does so before its first request or resets api
 * first; reports lie on disk and survive such a reset.
 */
#include "server/web_api.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <random>

namespace flickwell::server {
namespace {
namespace fs = std::filesystem;

// Makes the parent folders first, as an ofstream creates a file but no folder. The temporary
// stream closes at the end of the statement, so the text is written out before the caller sets a
// file time or sends a request.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string Read(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// The links come relative, with a leading slash, already absolute and empty, on the campaign
// itself and inside its translations and characters, so the rewriting has to reach nested members
// too.
const char* kCampaigns =
    R"({"campaigns":[{"id":6,"name":"Quorlings","voicesBundleLink":"distancelearning/voicesbundlesstorage/en/voices",
 "translations":[{"language":"en","name":"media/not-a-link","logo":"media/logo.png","backgroundImage":"/media/bg.png",
 "splashScreenImage":"https://cdn.example/splash.png","backgroundVideo":""}],
 "characters":[{"name":"Owl","code":"1","image":"media/owl.png"}]}]})";

class WebApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("flickwell-web-" + std::to_string(std::random_device{}()));
    Write(root / "content/campaigns.json", kCampaigns);
    Write(root / "content/media/logo.png", "png");
    Write(root / "content/media/a b.png", "spaced");
    Write(root / "content/termsandConditions/en.txt", "terms");
    Write(root / "content/privacypolicy/ar.txt", "سياسة");
    Write(root / "content/distancelearning/voicesbundlesstorage/en/voices", "bundle");
    Write(root / "content/.hidden", "hidden");
    Write(root / "outside/secret.txt", "secret");
    // Two links lead out of the content folder and the third stays inside. A check of the path's
    // text alone would let the first two through, as /out/secret.txt has no dots to climb with.
    fs::create_symlink(root / "outside/secret.txt", root / "content/leak.txt");
    fs::create_directory_symlink(root / "outside", root / "content/out");
    fs::create_symlink(root / "content/media/logo.png", root / "content/alias.png");
    Write(root / "web/index.html", "<html>");
    Write(root / "web/game.js", "plain");
    // The packed copies hold plain words instead of compressed data, so each text tells which copy
    // was picked. Only game.wasm has a .br copy.
    Write(root / "web/game.js.gz", "packed");
    Write(root / "web/game.wasm", "plain wasm");
    Write(root / "web/game.wasm.gz", "gzip wasm");
    Write(root / "web/game.wasm.br", "brotli wasm");
    fs::create_directories(root / "data");
  }
  void TearDown() override { fs::remove_all(root); }

  // Makes the service at the first call and hands back the same one until a test resets api. An
  // empty dataFolder means root/data. The clock callback holds this and reads the member at each
  // call, so the service must not outlive the fixture.
  WebApi& Api() {
    if (!api)
      api = std::make_unique<WebApi>(WebApiSettings{.contentFolder = root / "content",
                                                    .webFolder = root / "web",
                                                    .dataFolder = dataFolder.empty() ? root / "data" : dataFolder,
                                                    .publicUrl = publicUrl,
                                                    .unixTime = [this] { return clock; },
                                                    .reportStoreBytes = reportStoreBytes});
    return *api;
  }

  WebReply Get(const std::string& target, const std::string& host = "game.example:8080") {
    return Api().Handle(WebRequest{.method = "GET", .target = target, .host = host});
  }

  WebReply Post(const std::string& target, const std::string& body, const std::string& address = "192.0.2.1") {
    return Api().Handle(WebRequest{.method = "POST", .target = target, .host = "h", .body = body, .address = address});
  }

  fs::path root;
  fs::path dataFolder;
  std::string publicUrl;
  // Stands still until a test adds to it, so the rate limit gives the same counts on a slow
  // machine as on a fast one.
  std::int64_t clock = 1700000000;
  std::uint64_t reportStoreBytes = 1ull << 40;
  std::unique_ptr<WebApi> api;
};

TEST_F(WebApiTest, PublishesCampaignsWithAbsoluteLinks) {
  const WebReply reply = Get("/api/v1/campaigns?gameId=1");
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.contentType, "application/json");
  const auto document = nlohmann::json::parse(reply.body);
  const auto& campaign = document["campaigns"][0];
  const auto& translation = campaign["translations"][0];
  EXPECT_EQ(translation["logo"], "http://game.example:8080/media/logo.png");
  EXPECT_EQ(translation["backgroundImage"], "http://game.example:8080/media/bg.png");
  EXPECT_EQ(translation["splashScreenImage"], "https://cdn.example/splash.png");
  EXPECT_EQ(translation["backgroundVideo"], "") << "an empty link means no media";
  EXPECT_EQ(translation["name"], "media/not-a-link") << "only link members are links";
  EXPECT_EQ(campaign["characters"][0]["image"], "http://game.example:8080/media/owl.png");
  EXPECT_EQ(campaign["voicesBundleLink"], "http://game.example:8080/distancelearning/voicesbundlesstorage/en/voices");
  // The document keeps its members in their order.
  EXPECT_LT(reply.body.find("\"id\""), reply.body.find("\"name\""));

  const WebReply secure = Api().Handle(WebRequest{.target = "/api/v1/campaigns", .host = "h", .secure = true});
  EXPECT_NE(secure.body.find("https://h/media/logo.png"), std::string::npos);
  // The host becomes part of links inside JSON strings, where this quote would end the string, so
  // such a host is refused and not written into the document.
  EXPECT_EQ(Get("/api/v1/campaigns", "evil.example/\"><x").status, 400);
}

TEST_F(WebApiTest, ThePublicAddressWinsOverTheHostHeader) {
  // Set before the first Get, as Api() passes it on only when it makes the service. The trailing
  // slash must not double: the expected link has one slash before media.
  publicUrl = "https://flickwell.example/";
  EXPECT_NE(Get("/api/v1/campaigns", "10.0.0.1").body.find("\"https://flickwell.example/media/logo.png\""),
            std::string::npos);
}

TEST_F(WebApiTest, TheReplyStaysByteForByteWhileTheContentDoes) {
  const std::string first = Get("/api/v1/campaigns?gameId=1").body;
  EXPECT_EQ(Get("/api/v1/campaigns?gameId=1").body, first);
  // Written again with the same bytes and a new time: still the same reply.
  Write(root / "content/campaigns.json", kCampaigns);
  // The time is pushed an hour ahead so that the file counts as touched even if both writes fall
  // within one tick of the file system's clock. The later steps use two and three hours to stay
  // apart from this one.
  fs::last_write_time(root / "content/campaigns.json", fs::file_time_type::clock::now() + std::chrono::hours(1));
  EXPECT_EQ(Get("/api/v1/campaigns?gameId=1").body, first);

  Write(root / "content/campaigns.json", R"({"campaigns":[]})");
  fs::last_write_time(root / "content/campaigns.json", fs::file_time_type::clock::now() + std::chrono::hours(2));
  EXPECT_EQ(Get("/api/v1/campaigns?gameId=1").body, R"({"campaigns":[]})");

  Write(root / "content/campaigns.json", "{broken");
  fs::last_write_time(root / "content/campaigns.json", fs::file_time_type::clock::now() + std::chrono::hours(3));
  const WebReply broken = Get("/api/v1/campaigns?gameId=1");
  EXPECT_EQ(broken.status, 503);
  EXPECT_NE(broken.body.find("ERROR"), std::string::npos);
}

TEST_F(WebApiTest, ServesContentFilesAndNothingOutside) {
  // The refused targets climb out with dots, encoded slashes or backslashes, or through links;
  // others name a dot file, a folder, a zero byte, a bad escape or no leading slash. The rules
  // must hold for the decoded path, as %2e%2e turns into two dots only by decoding.
  const struct {
    const char* target;
    const char* body;  // null: refused
  } cases[] = {
      {"/termsandConditions/en.txt", "terms"},
      {"/privacypolicy/ar.txt", "سياسة"},
      {"/distancelearning/voicesbundlesstorage/en/voices", "bundle"},
      {"/media/a%20b.png", "spaced"},
      {"/alias.png", "png"},  // a link that stays inside is followed
      {"/media/logo.png?v=2", "png"},
      {"/../outside/secret.txt", nullptr},
      {"/media/../../outside/secret.txt", nullptr},
      {"/%2e%2e/outside/secret.txt", nullptr},
      {"/media/..%2f..%2foutside%2fsecret.txt", nullptr},
      {"/media%2f..%2f..%2foutside/secret.txt", nullptr},
      {"//etc/passwd", nullptr},
      {"/etc/passwd", nullptr},
      {"/leak.txt", nullptr},
      {"/out/secret.txt", nullptr},
      {"/.hidden", nullptr},
      {"/media/", nullptr},
      {"/media", nullptr},
      {"/media/logo.png%00.txt", nullptr},
      {"/media/%zz", nullptr},
      {"/media\\..\\..\\outside\\secret.txt", nullptr},
      {"relative.txt", nullptr},
  };
  // A refusal is the same 404 that a missing file gets, so the reply does not tell a hidden or
  // outside file from none.
  for (const auto& c : cases) {
    const WebReply reply = Get(c.target);
    if (c.body) {
      ASSERT_EQ(reply.status, 200) << c.target;
      EXPECT_EQ(Read(reply.file), c.body) << c.target;
    } else {
      EXPECT_EQ(reply.status, 404) << c.target;
      EXPECT_TRUE(reply.file.empty()) << c.target << " gave " << reply.file;
    }
  }
  EXPECT_EQ(Get("/termsandConditions/en.txt").contentType, "text/plain; charset=utf-8");
  EXPECT_EQ(Api().Handle(WebRequest{.method = "DELETE", .target = "/media/logo.png"}).status, 405);
}

TEST_F(WebApiTest, ServesTheBrowserBuildPackedWhenAsked) {
  EXPECT_EQ(Read(Get("/").file), "<html>");
  const WebReply plain = Get("/game.js");
  EXPECT_EQ(Read(plain.file), "plain");
  // This client takes br as well, but game.js has no .br copy, so gzip is the best there is. The
  // content type stays that of the script, and the coding goes into a header of its own.
  const WebReply packed =
      Api().Handle(WebRequest{.target = "/game.js", .host = "h", .acceptEncoding = "gzip, deflate, br"});
  EXPECT_EQ(Read(packed.file), "packed");
  EXPECT_EQ(packed.contentType, "text/javascript; charset=utf-8");
  EXPECT_NE(std::find(packed.headers.begin(), packed.headers.end(),
                      std::pair<std::string, std::string>{"Content-Encoding", "gzip"}),
            packed.headers.end());

  // Brotli where the browser takes it and the build has it, else gzip, else the plain file.
  struct Case {
    const char* acceptEncoding;
    const char* body;
    const char* coding;
  };
  // A quality of 0 refuses a coding, so "gzip, br;q=0" ends at gzip. Names match whole and
  // regardless of case: GZIP counts, while brotli and xgzip name neither coding.
  const Case cases[] = {
      {"gzip, deflate, br, zstd", "brotli wasm", "br"},
      {"br;q=1.0, gzip;q=0.8", "brotli wasm", "br"},
      {"gzip, deflate", "gzip wasm", "gzip"},
      {"gzip, br;q=0", "gzip wasm", "gzip"},
      {"GZIP", "gzip wasm", "gzip"},
      {"gzip;q=0, br;q=0.0", "plain wasm", ""},
      {"brotli, xgzip", "plain wasm", ""},
      {"", "plain wasm", ""},
  };
  for (const Case& c : cases) {
    const WebReply reply =
        Api().Handle(WebRequest{.target = "/game.wasm", .host = "h", .acceptEncoding = c.acceptEncoding});
    EXPECT_EQ(Read(reply.file), c.body) << c.acceptEncoding;
    std::string coding;
    for (const auto& [name, value] : reply.headers)
      if (name == "Content-Encoding") coding = value;
    EXPECT_EQ(coding, c.coding) << c.acceptEncoding;
  }
}

// A reload asks with the validators of its copies and hears 304 for every file that did not change; the
// packed copy and the plain one have tags of their own, and the campaigns document is always sent whole.
TEST_F(WebApiTest, PageFilesAndMediaCarryValidatorsAndAnswerAConditionalRequestWith304) {
  // Gives an empty string for a missing header, so the same call can check that a header is
  // absent.
  const auto header = [](const WebReply& reply, const std::string& name) {
    for (const auto& [key, value] : reply.headers)
      if (key == name) return value;
    return std::string();
  };
  const auto ask = [&](const std::string& target, const std::string& encoding, const std::string& tag,
                       const std::string& since = {}) {
    return Api().Handle(WebRequest{
        .target = target, .host = "h", .acceptEncoding = encoding, .ifNoneMatch = tag, .ifModifiedSince = since});
  };
  for (const std::string target : {"/", "/game.js", "/media/logo.png"}) {
    const WebReply first = ask(target, "", "");
    ASSERT_EQ(first.status, 200) << target;
    const std::string tag = header(first, "ETag");
    const std::string since = header(first, "Last-Modified");
    EXPECT_EQ(tag.front(), '"') << target;
    EXPECT_EQ(since.substr(since.size() - 4), " GMT") << target;
    EXPECT_EQ(header(first, "Cache-Control"), "no-cache") << target;
    struct Case {
      std::string ifNoneMatch, ifModifiedSince;
      int status;
    };
    // A tag matches inside a list, with the weak mark W/ before it, or through a star. With a date
    // alone, the file's own Last-Modified gives 304, while 1970 lies before the file was written
    // and brings it whole.
    const Case cases[] = {
        {tag, "", 304},         {"\"other\", " + tag, "", 304},
        {"W/" + tag, "", 304},  {"*", "", 304},
        {"", since, 304},       {"\"other\"", since, 200},  // the tag decides when both come
        {"\"other\"", "", 200}, {"", "Thu, 01 Jan 1970 00:00:00 GMT", 200},
    };
    for (const Case& c : cases) {
      const WebReply again = ask(target, "", c.ifNoneMatch, c.ifModifiedSince);
      EXPECT_EQ(again.status, c.status) << target << " " << c.ifNoneMatch << " " << c.ifModifiedSince;
      EXPECT_EQ(again.file.empty(), c.status == 304) << target;
      EXPECT_EQ(header(again, "ETag"), tag) << target;
    }
  }
  // With one tag for both copies, a client that holds the plain file and now accepts gzip would
  // hear 304 for a copy it does not have.
  const std::string plainTag = header(ask("/game.js", "", ""), "ETag");
  const std::string packedTag = header(ask("/game.js", "gzip", ""), "ETag");
  EXPECT_NE(plainTag, packedTag);
  EXPECT_EQ(ask("/game.js", "gzip", plainTag).status, 200) << "a plain copy is no packed one";
  EXPECT_EQ(ask("/game.js", "gzip", packedTag).status, 304);

  // A new build of the file is another copy.
  Write(root / "web/game.js", "plain, and longer");
  EXPECT_EQ(ask("/game.js", "", plainTag).status, 200);

  // A star matches whatever tag a resource has, so the 200 shows that this document takes no part
  // in validation.
  const WebReply campaigns = ask("/api/v1/campaigns?gameId=1", "", "*");
  EXPECT_EQ(campaigns.status, 200);
  EXPECT_EQ(header(campaigns, "ETag"), "");
  EXPECT_EQ(ask("/nothing.js", "", "*").status, 404);
}

// Only the campaign name is left open, so two reports differ exactly when their names do.
// ordered_json keeps the members in this order, and json::array() writes [] where a default value
// would write null.
std::string Report(const std::string& campaign) {
  return nlohmann::ordered_json{{"reportLanguage", "en"},
                                {"campaign", campaign},
                                {"campaignID", 6},
                                {"numOfUsers", 2},
                                {"topKnowlegeablePlayers", nlohmann::json::array()},
                                {"leaderboard", nlohmann::json::array()},
                                {"users", nlohmann::json::array()}}
      .dump(2);
}

TEST_F(WebApiTest, StoresAReportOnceAndNeverGivesItBack) {
  const std::string report = Report("Quorlings");
  for (int send = 0; send < 2; ++send) {
    const WebReply reply = Post("/api/v1/session_result", report);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, "SUCCESS");
  }
  EXPECT_EQ(Api().Reports().Bodies(), std::vector<std::string>{report});
  EXPECT_EQ(Post("/api/v1/session_result", Report("Other")).body, "SUCCESS");
  EXPECT_EQ(Api().Reports().Bodies().size(), 2u);

  // Stored means on disk: a new store over the same folder still has them.
  api.reset();
  // The service was reset first, so its store is closed before a second one opens the same folder.
  EXPECT_EQ(ReportStore(root / "data").Bodies().size(), 2u);

  // The first Get makes a new service over the same data folder, so the reports are there to be
  // found while these targets are tried.
  for (const char* target : {"/api/v1/session_result", "/reports.sqlite", "/data/reports.sqlite", "/api/v1/reports"}) {
    const WebReply reply = Get(target);
    EXPECT_NE(reply.status, 200) << target;
    EXPECT_EQ(reply.body.find("Quorlings"), std::string::npos) << target;
  }
}

TEST_F(WebApiTest, ADataFolderInsideTheContentIsStillNotServed) {
  dataFolder = root / "content/data";
  fs::create_directories(dataFolder);
  EXPECT_EQ(Post("/api/v1/session_result", Report("Quorlings")).body, "SUCCESS");
  // Proves that the database lies inside the content folder; without this the 404 below could mean
  // no more than a missing file.
  ASSERT_TRUE(fs::exists(dataFolder / "reports.sqlite"));
  EXPECT_EQ(Get("/data/reports.sqlite").status, 404);
}

TEST_F(WebApiTest, AnythingButAReportIsAnError) {
  nlohmann::json missing = nlohmann::json::parse(Report("Quorlings"));
  missing.erase("users");
  nlohmann::json wrongType = nlohmann::json::parse(Report("Quorlings"));
  wrongType["numOfUsers"] = "2";
  nlohmann::json negative = nlohmann::json::parse(Report("Quorlings"));
  negative["numOfUsers"] = -1;
  for (const std::string& body :
       {std::string(""), std::string("ERROR"), std::string("[]"), std::string("{}"), std::string("{\"campaign\":"),
        missing.dump(), wrongType.dump(), negative.dump(), std::string(5 * 1024 * 1024, ' ')}) {
    // The last part of the address is the body's length modulo 200, 5 for "ERROR" and 80 for the 5
    // MiB body, which spreads the sends over several rate allowances.
    const WebReply reply = Post("/api/v1/session_result", body, "192.0.2." + std::to_string(body.size() % 200));
    EXPECT_GE(reply.status, 400) << body.substr(0, 40);
    EXPECT_NE(reply.body.find("ERROR"), std::string::npos) << body.substr(0, 40);
  }
  EXPECT_TRUE(Api().Reports().Bodies().empty());
  EXPECT_EQ(Api().Handle(WebRequest{.method = "PUT", .target = "/api/v1/session_result"}).status, 405);
}

// Two clients once stored 969 MB of distinct 4 MB reports in 8 s. A report is no larger than the largest
// room makes, one address posts a few at once and then one every few seconds, and the stored reports
// have a ceiling; every refusal reads "ERROR", so the game keeps its report to send again.
TEST_F(WebApiTest, ReportsAreBoundedInSizeRateAndStore) {
  // A report padded to a size with its campaign's name.
  const auto sized = [&](std::size_t bytes, int number) {
    std::string report = Report("Quorlings" + std::to_string(number));
    // The report is built once to be measured and again with the missing bytes as x, each a single
    // byte in JSON. sized(1000, 1) is thus exactly 1000 bytes long; a size below the bare report
    // adds nothing.
    const std::string padding(bytes > report.size() ? bytes - report.size() : 0, 'x');
    return Report("Quorlings" + std::to_string(number) + padding);
  };
  EXPECT_EQ(Post("/api/v1/session_result", sized(kMaxReportBytes - 64, 0)).body, "SUCCESS");
  // Refused for its size, yet it uses up a send: the count below works out only if this one and
  // the report before it have both been charged.
  const WebReply large = Post("/api/v1/session_result", sized(3 * 1024 * 1024, 1));
  EXPECT_EQ(large.status, 413);

  // The rest of the address's burst of 30, then refusals until the clock lets one more through.
  int stored = 0;
  int refused = 0;
  // Numbers 2 to 39 make 38 sends. Of the burst of 30, two are spent, so 28 are stored and 10
  // refused while the clock stands still.
  for (int number = 2; number < 40; ++number) {
    const WebReply reply = Post("/api/v1/session_result", Report("R" + std::to_string(number)));
    if (reply.body == "SUCCESS") {
      ++stored;
    } else {
      ++refused;
      EXPECT_EQ(reply.status, 429);
    }
  }
  EXPECT_EQ(stored, 28);
  EXPECT_EQ(refused, 10);
  EXPECT_EQ(Post("/api/v1/session_result", Report("another address"), "198.51.100.9").body, "SUCCESS");
  // Ten seconds earn exactly one more send, so the second report after this gets 429.
  clock += 10;
  EXPECT_EQ(Post("/api/v1/session_result", Report("later")).body, "SUCCESS");
  EXPECT_EQ(Post("/api/v1/session_result", Report("too soon")).status, 429);

  // A full store refuses new reports but still knows the ones it has.
  api.reset();
  // Takes effect because api was reset just before. The hour added to the clock keeps the rate
  // limit out of the way, which would answer 429 and hide the 507.
  reportStoreBytes = 100 * 1024;
  clock += 3600;
  const WebReply full = Post("/api/v1/session_result", Report("one more"));
  EXPECT_EQ(full.status, 507);
  EXPECT_NE(full.body.find("ERROR"), std::string::npos);
  // This text is already stored, so it needs no room and is accepted by a full store.
  EXPECT_EQ(Post("/api/v1/session_result", Report("later")).body, "SUCCESS");
  // One report near the size limit, 28 from the loop, one from the other address and "later" make
  // 31; the refused ones and the repeat added none.
  EXPECT_EQ(Api().Reports().Bodies().size(), 31u);
}

}  // namespace
}  // namespace flickwell::server
