#include "shell/capture/pic.h"

#include <cairomm/cairomm.h>
#include <gdk/gdk.h>
#include <gdkmm/general.h>
#include <glib/gstdio.h>
#include <glibmm/fileutils.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/bmp.h"
#include "platform/file_ops.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace playdock::shell {
namespace {

// Bits per pixel as a BMP file's header gives them; 0 when the file is not a BMP.
int BmpDepth(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<unsigned char, 30> header{};
  if (!in.read(reinterpret_cast<char*>(header.data()), header.size()) || header[0] != 'B' ||
      header[1] != 'M') {
    return 0;
  }
  // The depth is stored low byte first at offset 28, so the bytes 24 and 0 give 24. Thirty bytes
  // are therefore enough to read, and a shorter file counts as no BMP.
  return header[28] | (header[29] << 8);
}

void SaveBmp(const std::filesystem::path& path, const Glib::RefPtr<Gdk::Pixbuf>& picture) {
  const auto surface =
      Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, picture->get_width(), picture->get_height());
  const auto cr = Cairo::Context::create(surface);
  Gdk::Cairo::set_source_pixbuf(cr, picture, 0, 0);
  cr->paint();
  surface->flush();
  platform::WriteBmp24(path, surface->get_data(), surface->get_width(), surface->get_height(),
                       surface->get_stride());
}

void SaveJpeg(const std::filesystem::path& path, const Glib::RefPtr<Gdk::Pixbuf>& picture, int quality) {
  gchar* bytes = nullptr;
  gsize size = 0;
  try {
    picture->save_to_buffer(bytes, size, "jpeg", {"quality"}, {std::to_string(std::clamp(quality, 1, 100))});
  } catch (const Glib::Error& error) {
    throw std::runtime_error("cannot write " + platform::PathText(path) + ": " + error.what());
  }
  const std::unique_ptr<gchar, decltype(&g_free)> held(bytes, g_free);
  platform::ReplaceFile(path, std::string_view(bytes, size));
}

}  // namespace

Glib::RefPtr<Gdk::Pixbuf> WithoutAlpha(const Glib::RefPtr<Gdk::Pixbuf>& picture) {
  if (!picture || !picture->get_has_alpha()) {
    return picture;
  }
  auto opaque =
      Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, false, 8, picture->get_width(), picture->get_height());
  // White has to be in place first, because composite() blends the picture with whatever the
  // target buffer already holds.
  opaque->fill(0xFFFFFFFF);
  picture->composite(opaque, 0, 0, picture->get_width(), picture->get_height(), 0, 0, 1, 1,
                     Gdk::INTERP_NEAREST, 255);
  return opaque;
}

std::string DepthText(int bits_per_pixel) {
  switch (bits_per_pixel) {
    case 1:
    case 4:
    case 8:
    case 15:
    case 16:
    case 24:
    case 32:
      return "x" + std::to_string(bits_per_pixel) + "位";
    default:
      return {};
  }
}

Glib::RefPtr<Gdk::Pixbuf> TPic::LoadPic(const std::filesystem::path& PathName) {
  const std::string extension = platform::AsciiLower(PathName.extension().string());
  const bool jpeg = extension == ".jpg" || extension == ".jpeg";
  if (!jpeg && extension != ".bmp") {
    throw std::runtime_error("not a picture file: " + platform::PathText(PathName));
  }
  Glib::RefPtr<Gdk::Pixbuf> picture;
  try {
    picture = WithoutAlpha(Gdk::Pixbuf::create_from_file(PathName.string()));
  } catch (const Glib::Error& error) {
    throw std::runtime_error(error.what());
  }
  PicInfoStr = std::to_string(picture->get_width()) + "x" + std::to_string(picture->get_height()) +
               DepthText(jpeg ? 24 : BmpDepth(PathName)) + (jpeg ? " JPEG图象" : " BMP位图");
  return picture;
}

void TPic::SavePic(const std::filesystem::path& PathName, const Glib::RefPtr<Gdk::Pixbuf>& Pic,
                   TSaveType SaveType, int PicQuality) {
  if (!Pic) {
    throw std::runtime_error("no picture");
  }
  if (SaveType == TSaveType::stJPEG) {
    SaveJpeg(PathName, WithoutAlpha(Pic), PicQuality);
  } else {
    SaveBmp(PathName, Pic);
  }
}

void CopyPicture(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::string bytes;
  try {
    bytes = Glib::file_get_contents(from.string());
  } catch (const Glib::Error& error) {
    throw std::runtime_error("cannot write " + platform::PathText(to) + ": " + error.what());
  }
  platform::ReplaceFile(to, bytes);
}

Glib::RefPtr<Gdk::Pixbuf> LoadBitmap(const std::filesystem::path& file) {
  try {
    return WithoutAlpha(Gdk::Pixbuf::create_from_file(file.string()));
  } catch (const Glib::Error&) {
    return {};
  }
}

}  // namespace playdock::shell
