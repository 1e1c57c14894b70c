// The signature check of downloaded documents: any key, signature and message texts are simply valid or
// not, and a forged message under the real key never passes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "demo/signer.h"
#include "updater/signature.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const playdock::demo::Ed25519Signer signer(playdock::demo::DemoSigningSeed());
  FuzzedDataProvider input(data, size);
  const std::string key = input.ConsumeRandomLengthString(80);
  const std::string signature = input.ConsumeRandomLengthString(160);
  const std::string message = input.ConsumeRemainingBytesAsString();
  (void)playdock::updater::VerifySignature(key, signature, message);
  // A signature the input chose, under the real key, for a message that was never signed.
  if (message != "signed" && playdock::updater::VerifySignature(signer.PublicKeyHex(), signature, message) &&
      signature != signer.SignHex(message)) {
    std::abort();
  }
  if (!playdock::updater::VerifySignature(signer.PublicKeyHex(), signer.SignHex(message), message)) {
    std::abort();
  }
  return 0;
}
