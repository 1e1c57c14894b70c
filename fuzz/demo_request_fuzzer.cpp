// The demo site's answers to whatever a page or a test sends: any method, path, query, cookies and body
// get an answer, never a crash.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "demo/demo_site.h"
#include "demo/http.h"
#include "demo/signer.h"
#include "platform/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace demo = playdock::demo;
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / ("demo_request_fuzzer." + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path;
  }();
  static demo::DemoSite site(
      {.app_folder = folder, .version = "1.0.0.0", .signing_seed_hex = demo::DemoSigningSeed()});
  FuzzedDataProvider input(data, size);
  demo::Request request;
  request.method = input.PickValueInArray({"GET", "HEAD", "POST", "PUT"});
  request.path = "/" + input.ConsumeRandomLengthString(80);
  for (int i = input.ConsumeIntegralInRange(0, 3); i > 0; --i) {
    const std::string key = input.ConsumeRandomLengthString(16);
    request.query[key] = input.ConsumeRandomLengthString(32);
  }
  request.cookies = demo::ParseCookies(input.ConsumeRandomLengthString(64));
  request.content_type = input.ConsumeBool() ? "application/x-www-form-urlencoded" : "text/plain";
  request.base = site.BaseAddress();
  request.body = input.ConsumeRemainingBytesAsString();
  demo::DecodeForm(request);
  const demo::Response response = site.Answer(request);
  (void)playdock::platform::FormUrlDecode(request.path);
  return response.status >= 100 && response.status < 600 ? 0 : (std::abort(), 0);
}
