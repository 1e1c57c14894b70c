/*
 * Measures a page, has the engine render it, and writes the result as a 24-bit BMP. The size comes
 * from a script run in the page, or from the widget when that fails, and is bounded before any
 * picture memory is allocated. The rendering is then painted onto a white picture of that size,
 * which is encoded in memory and moved into place under its final name. Failures that leave no
 * usable picture are thrown as runtime errors.
 */
#include "host/snapshot.h"

#include "host/answer_limit.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "host/browser.h"
#include "platform/main_loop.h"

namespace playdock::host {
namespace {

// Lowest byte first, whatever the machine's own order: 54 in 4 bytes is written as 54, 0, 0, 0.
void PutLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
  }
}

// The full document or the visible area as the engine renders it; nullptr with `error` set when it cannot.
cairo_surface_t* Snapshot(WebKitWebView* view, WebKitSnapshotRegion region, std::string& error) {
  // Lives on this stack frame while the engine works, so the function must not return before the
  // callback has set done.
  struct Result {
    bool done = false;
    cairo_surface_t* surface = nullptr;
    std::string error;
  } result;
  webkit_web_view_get_snapshot(
      view, region, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* source, GAsyncResult* async, gpointer data) {
        auto* out = static_cast<Result*>(data);
        GError* failure = nullptr;
        out->surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), async, &failure);
        if (out->surface == nullptr) {
          out->error = failure != nullptr ? failure->message : "the page cannot be drawn";
          g_clear_error(&failure);
        }
        out->done = true;
      },
      &result);
  // Turns the asynchronous request into a blocking one by running the main loop, so other events
  // are handled before this returns.
  platform::IterateUntil(result.done);
  error = result.error;
  return result.surface;
}

}  // namespace

// Overlay scroll bars take no room from the page, so the width is 0 unless GTK_OVERLAY_SCROLLING
// is exactly "0"; only then is a real scroll bar measured.
int ScrollBarWidth() {
  const char* overlay = g_getenv("GTK_OVERLAY_SCROLLING");
  if (overlay == nullptr || std::string_view(overlay) != "0") {
    return 0;
  }
  GtkWidget* scrollbar = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, nullptr);
  // A new widget has a floating reference; sinking it makes it ours, so that the unref below
  // destroys the widget.
  g_object_ref_sink(scrollbar);
  int minimum = 0;
  int natural = 0;
  gtk_widget_get_preferred_width(scrollbar, &minimum, &natural);
  g_object_unref(scrollbar);
  return natural;
}

namespace {

// The picture of a W x H document (scroll bar and border included), bounded. In 64 bits: a page may claim
// any size.
PictureSize BoundedSize(long width, long height, bool limited) {
  width = std::max(1L, width);
  height = std::max(1L, height);
  if (limited) {
    // A limited picture is at most twice as high as wide: 1000 x 5000 becomes 1000 x 2000. This
    // uses the width before it is cut to the largest side.
    height = std::min(height, 2 * width);
  }
  width = std::min<long>(width, kLargestPictureSide);
  height = std::min<long>(height, kLargestPictureSide);
  const long largest = limited ? kLargestThumbnailPixels : kLargestPicturePixels;
  if (width * height > largest) {
    // The width is kept and rows are dropped. The division rounds down, so the product stays
    // within the limit: if 12 pixels were allowed, a width of 5 would keep 2 rows.
    height = std::max(1L, largest / width);
  }
  return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

PictureSize PictureSizeFor(int scroll_width, int scroll_height, bool limited) {
  const int bar = ScrollBarWidth();
  // Widened before adding, so that a page claiming a size near the largest int does not overflow.
  // Without a scroll bar, 800 x 600 goes in as 803 x 603.
  return BoundedSize(static_cast<long>(scroll_width) + bar + 3, static_cast<long>(scroll_height) + bar + 3,
                     limited);
}

void DrawPageToFile(const std::filesystem::path& path, Browser& browser, bool limited) {
  PictureSize size;
  bool document_too_large = false;
  try {
    // The script throws when there is no body, which leads to the fallback size below just as a
    // busy page or an unreadable answer does.
    const std::optional<std::string> measured = browser.CallScript(
        "if (!document.body) throw new Error('no document body');"
        "return [document.body.scrollWidth, document.body.scrollHeight];",
        nullptr, kPageScriptLimit);
    if (!measured) {
      throw std::runtime_error("the page is busy");  // measured as it shows, below
    }
    const auto scroll = nlohmann::json::parse(*measured);
    const int bar = ScrollBarWidth();
    const long width = scroll.at(0).get<long>() + bar + 3;
    const long height = scroll.at(1).get<long>() + bar + 3;
    size = BoundedSize(width, height, limited);
    // Cut anywhere means the whole document is more than a picture may hold.
    const PictureSize whole = BoundedSize(width, height, false);
    // Tested against the unlimited bounds, so a thumbnail that is merely cut to twice its width
    // does not count as too large; its document is still drawn whole and then cropped.
    document_too_large = whole.width < width || whole.height < height;
  } catch (const std::exception&) {
    // Without the page's own measures the picture has the browser's current size.
    GtkWidget* widget = GTK_WIDGET(browser.View());
    size = {std::max(1, gtk_widget_get_allocated_width(widget)),
            std::max(1, gtk_widget_get_allocated_height(widget))};
  }
  std::string error;
  // The engine draws the whole document in one piece; a document larger than any picture may be (the
  // page decides its size) is drawn as far as it shows instead, and where not even that can be drawn
  // (a parked browser shows nothing) the picture stays blank rather than fail.
  const bool drawable = !document_too_large;
  cairo_surface_t* page =
      drawable ? Snapshot(browser.View(), WEBKIT_SNAPSHOT_REGION_FULL_DOCUMENT, error) : nullptr;
  // Reached both when the whole document was skipped as too large and when drawing it failed.
  if (page == nullptr) {
    page = Snapshot(browser.View(), WEBKIT_SNAPSHOT_REGION_VISIBLE, error);
  }
  // The error is that of the second attempt, since each one overwrites the text. A document that
  // was too large goes on with no page and gives a blank picture.
  if (page == nullptr && drawable) {
    throw std::runtime_error(error);
  }
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height);
  // Cairo reports a failed creation through the status of the surface it returns, never as null,
  // so even this one has to be destroyed.
  if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(picture);
    if (page != nullptr) {
      cairo_surface_destroy(page);
    }
    throw std::runtime_error("the picture is too large");
  }
  cairo_t* cr = cairo_create(picture);
  // A new surface starts out black; the white shows wherever the page is transparent or smaller
  // than the picture.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (page != nullptr) {
    // Placed at the top left without scaling, so whatever lies beyond the picture's size is cut
    // off.
    cairo_set_source_surface(cr, page, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(page);
  }
  cairo_destroy(cr);
  try {
    WriteBmp24(path, picture);
  } catch (...) {
    cairo_surface_destroy(picture);
    throw;
  }
  cairo_surface_destroy(picture);
}

void WriteBmp24(const std::filesystem::path& path, cairo_surface_t* surface) {
  // Pending drawing must reach the pixel memory before it is read directly.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (data == nullptr || width <= 0 || height <= 0) {
    throw std::runtime_error("empty picture");
  }
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) & ~3
  // gives 16.
  const auto row_size = static_cast<std::uint32_t>((width * 3 + 3) & ~3);
  const std::uint32_t image_size = row_size * static_cast<std::uint32_t>(height);
  std::vector<unsigned char> file;
  // The pixels start at byte 54, after a file header of 14 bytes and an info header of 40.
  file.reserve(54 + image_size);
  file.push_back('B');
  file.push_back('M');
  PutLittleEndian(file, 54 + image_size, 4);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, 54, 4);
  PutLittleEndian(file, 40, 4);
  PutLittleEndian(file, static_cast<std::uint32_t>(width), 4);
  // A positive height declares the rows as stored bottom up, which the loop over y below has to
  // match.
  PutLittleEndian(file, static_cast<std::uint32_t>(height), 4);
  PutLittleEndian(file, 1, 2);
  PutLittleEndian(file, 24, 2);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, image_size, 4);
  PutLittleEndian(file, 2835, 4);
  PutLittleEndian(file, 2835, 4);
  PutLittleEndian(file, 0, 4);
  PutLittleEndian(file, 0, 4);
  for (int y = height - 1; y >= 0; --y) {
    const auto* pixel =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      // Each pixel is a 32-bit word with blue in its lowest byte, so these shifts give the blue,
      // green, red order of BMP on any byte order.
      file.push_back(static_cast<unsigned char>(pixel[x] & 0xFF));
      file.push_back(static_cast<unsigned char>((pixel[x] >> 8) & 0xFF));
      file.push_back(static_cast<unsigned char>((pixel[x] >> 16) & 0xFF));
    }
    for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < row_size; ++pad) {
      file.push_back(0);
    }
  }
  // Written beside the target, so that the rename stays on one file system and replaces an earlier
  // picture in one step; a reader does not meet a half-written file under the final name.
  const std::filesystem::path temporary = path.string() + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      throw std::runtime_error("cannot write " + path.string());
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    throw std::runtime_error("cannot write " + path.string());
  }
}

}  // namespace playdock::host
