#pragma once

#include <gdkmm/pixbuf.h>

#include <filesystem>
#include <string>

namespace playdock::shell {

enum class TSaveType { stBitMap, stJPEG };

// Loading and saving of screenshots. Pictures are held as RGB pixel buffers; what is saved as a bitmap
// is always a 24-bit BMP.
class TPic {
 public:
  // By the extension, compared without case: ".bmp" a bitmap, ".jpg"/".jpeg" a JPEG picture. Sets
  // PicInfoStr ("800x600x24位 BMP位图"). Throws std::runtime_error for another extension or a file that
  // cannot be read as such a picture.
  Glib::RefPtr<Gdk::Pixbuf> LoadPic(const std::filesystem::path& PathName);
  // stBitMap: a 24-bit BMP; stJPEG: a JPEG of that quality (1 to 100). Replaces an existing file only
  // once the new one is complete. Throws std::runtime_error when the file cannot be written.
  static void SavePic(const std::filesystem::path& PathName, const Glib::RefPtr<Gdk::Pixbuf>& Pic,
                      TSaveType SaveType, int PicQuality);
  std::string GetLastLoadPicInfoStr() const { return PicInfoStr; }

  std::string PicInfoStr;
};

// A picture file of any format the picture loader knows (page pictures have no extension), as 24-bit
// RGB; nullptr when it cannot be read.
Glib::RefPtr<Gdk::Pixbuf> LoadBitmap(const std::filesystem::path& file);

// A copy of a picture file, in place only once complete. Throws std::runtime_error when it cannot be
// written.
void CopyPicture(const std::filesystem::path& from, const std::filesystem::path& to);

// The picture without its alpha channel, laid over white, as a 24-bit bitmap holds it.
Glib::RefPtr<Gdk::Pixbuf> WithoutAlpha(const Glib::RefPtr<Gdk::Pixbuf>& picture);

// "x24位" for 24 bits per pixel, and so on for 1, 4, 8, 15, 16 and 32; nothing for other depths.
std::string DepthText(int bits_per_pixel);

}  // namespace playdock::shell
