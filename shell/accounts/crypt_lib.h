#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace playdock::shell {

// The string cipher that protects saved login values. Values are byte strings (UTF-8 text): every byte is
// one unit, so any text survives the round trip. Encrypting N bytes gives 2 x N upper-case hexadecimal
// digits. The key comes from the characters 1, 2, 5, 6, 9 and 10 of the password; a fixed addend and
// multiplier drive the key update. The generator is the object's own, so instances do not disturb each
// other.
class TCryptLib {
 public:
  // The values every installation of this program uses; values stored under others cannot be read.
  static constexpr std::int32_t kAddKey = 0x2F5A3B1D;
  static constexpr std::int32_t kMultKey = 0x01000193;

  // Throws std::length_error "TCryptLib.Password is too long" (and leaves the password empty) past 12
  // characters.
  void SetPassword(std::string_view password);
  const std::u16string& Password() const { return FPassword; }

  std::int32_t AddKey = kAddKey;
  std::int32_t MultKey = kMultKey;

  std::string EncryptStr(std::string_view text);
  // Throws std::invalid_argument "TCryptLib: decrypting error - not hexlook string".
  std::string DecryptStr(std::string_view hex);

 private:
  static constexpr std::size_t kBlock = 32768;

  void PrepareKeys();
  std::uint32_t Random(std::uint32_t n);
  void EncryptBlock(unsigned char* bytes, std::size_t length);
  void DecryptBlock(unsigned char* bytes, std::size_t length);
  void PositionTable(std::size_t length);

  std::u16string FPassword;
  std::uint32_t FKey = 0;
  std::uint32_t FBKey = 0;
  std::uint32_t FIntKey = 0;
  std::uint32_t seed_ = 0;
  std::uint16_t positions_[kBlock + 1] = {};
};

}  // namespace playdock::shell
