/*
 * Encrypts byte strings to hexadecimal text and back. SetPassword comes first; each EncryptStr or
 * DecryptStr call then derives its key words and seed anew, so one object can serve several calls.
 * Within a call the seed and FBKey run on from block to block, and both directions must draw
 * random numbers in exactly the same order: the position table first, then one number per byte.
 */
#include "shell/accounts/crypt_lib.h"

#include <glib.h>

#include <utility>

#include "platform/text.h"

namespace playdock::shell {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

// Folds the four bytes of a word into one: 0x12345678 gives 0x12 ^ 0x34 ^ 0x56 ^ 0x78 = 0x08.
std::uint32_t XorOfBytes(std::uint32_t word) {
  return (word ^ (word >> 8) ^ (word >> 16) ^ (word >> 24)) & 0xFF;
}

}  // namespace

void TCryptLib::SetPassword(std::string_view password) {
  glong length = 0;
  gunichar2* units =
      g_utf8_to_utf16(password.data(), static_cast<glong>(password.size()), nullptr, &length, nullptr);
  std::u16string text;
  if (units != nullptr) {
    text.assign(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(length));
    g_free(units);
  }
  // The limit counts UTF-16 units, so a character outside the basic plane uses two of the twelve.
  // A password that is not valid UTF-8 converts to nothing and is taken as empty.
  if (text.size() > 12) {
    FPassword.clear();
    throw std::length_error("TCryptLib.Password is too long");
  }
  FPassword = std::move(text);
}

void TCryptLib::PrepareKeys() {
  // A key word from positions k and k+1 (1-based); a position past the end counts as 0.
  auto word = [this](std::size_t k) {
    auto at = [this](std::size_t position) -> std::uint32_t {
      return position <= FPassword.size() ? FPassword[position - 1] : 0u;
    };
    // For the password "AB", word(1) is 65 + 65536 * 66 = 4325441.
    return at(k) + 65536u * at(k + 1);
  };
  // With exactly 8 characters word(9) is 0 as well, since positions 9 and 10 lie past the end; the
  // same holds for 4 characters and word(5).
  FIntKey = FPassword.size() >= 8 ? word(9) : 0;
  FBKey = FPassword.size() >= 4 ? word(5) : 0;
  FKey = !FPassword.empty() ? word(1) : 0;
  seed_ = FKey;
}

std::uint32_t TCryptLib::Random(std::uint32_t n) {
  seed_ = seed_ * 134775813u + 1u;
  // The high half of the product scales the seed to 0 up to n - 1, and n = 0 gives 0. The seed
  // advances in either case, which keeps both directions in step.
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * n) >> 32);
}

void TCryptLib::PositionTable(std::size_t length) {
  // Positions run from 1 to length - 1; a block of one byte gets position 1 and is swapped with
  // itself.
  const auto span = static_cast<std::uint32_t>(length > 0 ? length - 1 : 0);
  for (std::size_t i = 1; i <= length; ++i) {
    positions_[i] = static_cast<std::uint16_t>(Random(span) + 1);
  }
}

void TCryptLib::EncryptBlock(unsigned char* b, std::size_t length) {
  PositionTable(length);
  for (std::size_t i = 1; i <= length; ++i) {
    const std::uint32_t k = XorOfBytes(FBKey);
    const std::uint32_t r = Random(255);
    const auto c = static_cast<unsigned char>(b[i - 1] ^ k ^ r);
    b[i - 1] = c;
    // The encrypted byte feeds the next key, so a byte's result depends on those before it.
    // Unsigned arithmetic is needed here, as the product is meant to wrap at 32 bits.
    FBKey = (c + FBKey + FIntKey) * static_cast<std::uint32_t>(MultKey) + static_cast<std::uint32_t>(AddKey);
  }
  for (std::size_t i = 1; i <= length; ++i) {
    std::swap(b[i - 1], b[positions_[i] - 1]);
  }
}

void TCryptLib::DecryptBlock(unsigned char* b, std::size_t length) {
  PositionTable(length);
  // Swaps are undone from last to first, because positions may repeat and the forward order would
  // not restore the block.
  for (std::size_t i = length; i >= 1; --i) {
    std::swap(b[i - 1], b[positions_[i] - 1]);
  }
  for (std::size_t i = 1; i <= length; ++i) {
    // Kept before it is overwritten: the key update needs the encrypted byte, just as in
    // EncryptBlock.
    const unsigned char c = b[i - 1];
    const std::uint32_t k = XorOfBytes(FBKey);
    const std::uint32_t r = Random(255);
    b[i - 1] = static_cast<unsigned char>(c ^ k ^ r);
    FBKey = (c + FBKey + FIntKey) * static_cast<std::uint32_t>(MultKey) + static_cast<std::uint32_t>(AddKey);
  }
}

std::string TCryptLib::EncryptStr(std::string_view text) {
  PrepareKeys();
  std::string hex;
  hex.reserve(text.size() * 2);
  std::string block;
  // N div 32768 + 1 blocks; the last one may be empty.
  for (std::size_t start = 0; start <= text.size(); start += kBlock) {
    block.assign(text.substr(start, kBlock));
    EncryptBlock(reinterpret_cast<unsigned char*>(block.data()), block.size());
    for (const char byte : block) {
      const auto value = static_cast<unsigned char>(byte);
      hex.push_back(kDigits[value >> 4]);
      hex.push_back(kDigits[value & 15]);
    }
  }
  return hex;
}

std::string TCryptLib::DecryptStr(std::string_view hex) {
  PrepareKeys();
  std::string text;
  text.reserve(hex.size() / 2);
  std::string block;
  for (std::size_t start = 0; start <= hex.size(); start += 2 * kBlock) {
    const std::string_view part = hex.substr(start, 2 * kBlock);
    block.clear();
    // A pair needs both digits, so a single digit left at the end is not read.
    for (std::size_t i = 0; i + 1 < part.size(); i += 2) {
      const int high = platform::HexDigitValue(part[i]);
      const int low = platform::HexDigitValue(part[i + 1]);
      if (high < 0 || low < 0) {
        throw std::invalid_argument("TCryptLib: decrypting error - not hexlook string");
      }
      block.push_back(static_cast<char>(high * 16 + low));
    }
    DecryptBlock(reinterpret_cast<unsigned char*>(block.data()), block.size());
    text += block;
  }
  return text;
}

}  // namespace playdock::shell
