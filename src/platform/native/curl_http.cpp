/*
 * Runs HTTP transfers side by side on one curl multi handle, driven by the caller's thread. Start
 * sets up an easy handle and registers it, Poll moves the transfers on and fills in the responses
 * of those that ended, and CurlTransfer lets its owner look at the result. Destroying a
 * CurlTransfer cancels it if it is still under way. The transfers share ownership of Multi, so the
 * multi handle and the authorities outlast every easy handle that uses them.
 */
#include "platform/native/curl_http.h"

#include <curl/curl.h>

#include <fstream>
#include <iterator>
#include <map>

namespace flickwell::inline platform {
namespace {

constexpr long kMaxRedirects = 5;

// A file that can't be opened reads as an empty string, with no error.
std::string ReadFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace

struct CurlHttp::Multi {
  ~Multi() { curl_multi_cleanup(handle); }
  CURLM* handle = nullptr;
  long connectTimeoutMs = 0;
  long transferTimeoutMs = 0;
  // The system's authorities and the extra one, as one PEM bundle: curl takes only one.
  std::string authorities;
  struct Running;
  // Finds a transfer's data from the handle that curl reports. The pointers don't own: an entry
  // stays until its CurlTransfer is destroyed, which erases it.
  std::map<CURL*, Running*> running;
};

// One transfer's own data; it stays where it is while curl holds pointers into it.
struct CurlHttp::Multi::Running {
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  HttpRequest request;
  HttpResponse response;
  bool done = false;
  // Set by Collect, so that Poll can tell a body over the limit from other write errors.
  bool tooLarge = false;
  float uploadProgress = 0;
  char error[CURL_ERROR_SIZE] = {};
};

namespace {

// curl hands over the body as it has unpacked it, so the limit counts what the reply really weighs.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* into) {
  auto* running = static_cast<CurlHttp::Multi::Running*>(into);
  const std::size_t bytes = size * count;
  // The limit itself is allowed: with a limit of 1000 and 900 bytes held, a piece of 100 is kept
  // and one of 200 ends the transfer.
  if (running->response.body.size() + bytes > running->request.maxBodyBytes) {
    running->tooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  running->response.body.append(data, bytes);
  return bytes;
}

int Progress(void* data, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded) {
  auto* running = static_cast<CurlHttp::Multi::Running*>(data);
  // The total is 0 while there is nothing to upload or its size isn't known yet; the check avoids
  // dividing by it. Returning 0 lets the transfer go on.
  if (uploadTotal > 0) running->uploadProgress = static_cast<float>(uploaded) / static_cast<float>(uploadTotal);
  return 0;
}

}  // namespace

class CurlTransfer : public HttpTransfer {
 public:
  CurlTransfer(std::shared_ptr<CurlHttp::Multi> multi, std::unique_ptr<CurlHttp::Multi::Running> running)
      : multi(std::move(multi)), running(std::move(running)) {}

  ~CurlTransfer() override {
    // Without an easy handle the transfer was never registered, so there is nothing to undo.
    if (!running->easy) return;
    multi->running.erase(running->easy);
    // The handle leaves the multi handle before it is freed, and the header list goes last because
    // the easy handle refers to it. For a transfer that Poll has already taken out, the removal
    // does nothing.
    curl_multi_remove_handle(multi->handle, running->easy);
    curl_easy_cleanup(running->easy);
    curl_slist_free_all(running->headers);
  }

  float UploadProgress() const override { return running->done ? 1.0f : running->uploadProgress; }
  // Null until Poll has finished the transfer, failed or not. The response belongs to the transfer
  // and goes with it.
  HttpResponse* Response() override { return running->done ? &running->response : nullptr; }

 private:
  std::shared_ptr<CurlHttp::Multi> multi;
  std::unique_ptr<CurlHttp::Multi::Running> running;
};

CurlHttp::CurlHttp(const std::string& trustedAuthorityFile, double connectTimeoutSeconds, double transferTimeoutSeconds)
    : multi(std::make_shared<Multi>()) {
  // The static makes curl's global set-up run once per process, before the first handle is made.
  static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  (void)initialised;
  multi->handle = curl_multi_init();
  multi->connectTimeoutMs = static_cast<long>(connectTimeoutSeconds * 1000);
  multi->transferTimeoutMs = static_cast<long>(transferTimeoutSeconds * 1000);
  if (!trustedAuthorityFile.empty()) {
    const curl_version_info_data* version = curl_version_info(CURLVERSION_NOW);
    // The added line break keeps the last line of the first bundle from running into the first
    // line of the second.
    if (version->cainfo) multi->authorities = ReadFile(version->cainfo) + "\n";
    multi->authorities += ReadFile(trustedAuthorityFile);
  }
}

CurlHttp::~CurlHttp() = default;

std::unique_ptr<HttpTransfer> CurlHttp::Start(HttpRequest request) {
  auto running = std::make_unique<Multi::Running>();
  // The request moves to its final place before curl is given pointers into it.
  running->request = std::move(request);
  CURL* easy = curl_easy_init();
  if (!easy) {
    // Already done, so the caller sees the error through Response like that of any other failed
    // transfer, without a Poll.
    running->done = true;
    running->response.error = "cannot start a transfer";
    return std::make_unique<CurlTransfer>(multi, std::move(running));
  }
  running->easy = easy;
  const HttpRequest& sent = running->request;
  curl_easy_setopt(easy, CURLOPT_URL, sent.url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, multi->connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, multi->transferTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, running->error);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, running.get());
  // A declared length over the limit ends it before the body comes.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sent.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, running.get());
  // When empty, curl keeps its own default authorities. Otherwise curl reads this string in place,
  // so it must not change after the constructor.
  if (!multi->authorities.empty()) {
    curl_blob blob{multi->authorities.data(), multi->authorities.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
  }
  if (sent.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // curl doesn't copy the body, which therefore stays in `running`. The explicit size lets it
    // hold zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, sent.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sent.body.size()));
  } else if (sent.method == "HEAD") {
    // Naming HEAD as a custom method would leave curl waiting for a body that never comes.
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (sent.method != "GET") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, sent.method.c_str());
  }
  for (const auto& [name, value] : sent.headers)
    running->headers = curl_slist_append(running->headers, (name + ": " + value).c_str());
  if (running->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, running->headers);
  multi->running[easy] = running.get();
  // Nothing is sent yet; the transfer begins to move at the next Poll.
  curl_multi_add_handle(multi->handle, easy);
  return std::make_unique<CurlTransfer>(multi, std::move(running));
}

void CurlHttp::Poll() {
  int stillRunning = 0;
  curl_multi_perform(multi->handle, &stillRunning);
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi->handle, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    const auto found = multi->running.find(message->easy_handle);
    if (found == multi->running.end()) continue;
    Multi::Running& running = *found->second;
    long status = 0;
    curl_easy_getinfo(running.easy, CURLINFO_RESPONSE_CODE, &status);
    running.response.status = static_cast<int>(status);
    const CURLcode result = message->data.result;
    // Checked first, since a body stopped by Collect would otherwise be reported as a plain write
    // error.
    if (running.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
      running.response.error = ReplyTooLarge(running.request.maxBodyBytes);
      // Swapping with an empty body gives the memory back, which clear() need not do.
      Bytes().swap(running.response.body);
    } else if (result != CURLE_OK) {
      // The transfer's own error text is more exact than the general one, but curl doesn't always
      // fill it in.
      running.response.error = running.error[0] ? running.error : curl_easy_strerror(result);
    } else if (status >= 400) {
      // curl counts a 404 as a success, so the error is set here; the body is kept.
      running.response.error = "HTTP " + std::to_string(status);
    }
    running.done = true;
    // This invalidates `message`, so its result is read beforehand. The easy handle itself is
    // freed by the CurlTransfer.
    curl_multi_remove_handle(multi->handle, running.easy);
  }
}

}  // namespace flickwell::inline platform
