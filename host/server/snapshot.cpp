#include "host/server/snapshot.h"

#include "host/contract/answer_limit.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "host/server/browser.h"
#include "platform/bmp.h"
#include "platform/glib_ptr.h"
#include "platform/main_loop.h"

namespace playdock::host {
namespace {

// One attempt of Snapshot.
cairo_surface_t* SnapshotOnce(WebKitWebView* view, WebKitSnapshotRegion region, std::string& error) {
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
  platform::IterateUntil(result.done);
  error = result.error;
  return result.surface;
}

// The full document or the visible area as the engine renders it; nullptr with `error` set when it cannot.
// The engine now and then has no picture of a page that has just been resized or shown, and more often on
// a loaded machine (a run of the test suite side by side: 25 thumbnails of some 300 loads); a moment later
// it has.
cairo_surface_t* Snapshot(WebKitWebView* view, WebKitSnapshotRegion region, std::string& error) {
  constexpr int kAttempts = 3;
  constexpr std::chrono::milliseconds kPause(150);
  for (int attempt = 1;; ++attempt) {
    if (cairo_surface_t* surface = SnapshotOnce(view, region, error);
        surface != nullptr || attempt == kAttempts) {
      return surface;
    }
    platform::IterateUntil([] { return false; }, kPause);
  }
}

}  // namespace

int ScrollBarWidth() {
  const char* overlay = g_getenv("GTK_OVERLAY_SCROLLING");
  if (overlay == nullptr || std::string_view(overlay) != "0") {
    return 0;
  }
  const platform::GObjectPtr<GtkWidget> scrollbar(
      GTK_WIDGET(g_object_ref_sink(gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, nullptr))));
  int minimum = 0;
  int natural = 0;
  gtk_widget_get_preferred_width(scrollbar.get(), &minimum, &natural);
  return natural;
}

namespace {

// The picture of a W x H document (scroll bar and border included), bounded. In 64 bits: a page may claim
// any size.
PictureSize BoundedSize(long width, long height, bool limited) {
  width = std::max(1L, width);
  height = std::max(1L, height);
  if (limited) {
    height = std::min(height, 2 * width);
  }
  width = std::min<long>(width, kLargestPictureSide);
  height = std::min<long>(height, kLargestPictureSide);
  const long largest = limited ? kLargestThumbnailPixels : kLargestPicturePixels;
  if (width * height > largest) {
    height = std::max(1L, largest / width);
  }
  return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

PictureSize PictureSizeFor(int scroll_width, int scroll_height, bool limited) {
  const int bar = ScrollBarWidth();
  return BoundedSize(static_cast<long>(scroll_width) + bar + 3, static_cast<long>(scroll_height) + bar + 3,
                     limited);
}

void DrawPageToFile(const std::filesystem::path& path, Browser& browser, bool limited) {
  PictureSize size;
  bool document_too_large = false;
  try {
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
  using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
  Surface page(drawable ? Snapshot(browser.View(), WEBKIT_SNAPSHOT_REGION_FULL_DOCUMENT, error) : nullptr,
               cairo_surface_destroy);
  if (!page) {
    page.reset(Snapshot(browser.View(), WEBKIT_SNAPSHOT_REGION_VISIBLE, error));
  }
  if (!page && drawable) {
    throw std::runtime_error(error);
  }
  const Surface picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height),
                        cairo_surface_destroy);
  if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("the picture is too large");
  }
  cairo_t* cr = cairo_create(picture.get());
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (page) {
    cairo_set_source_surface(cr, page.get(), 0, 0);
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(picture.get());
  platform::WriteBmp24(path, cairo_image_surface_get_data(picture.get()), size.width, size.height,
                       cairo_image_surface_get_stride(picture.get()));
}

void DrawVisibleToFile(const std::filesystem::path& path, Browser& browser, int width, int height) {
  std::string error;
  using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
  const Surface page(Snapshot(browser.View(), WEBKIT_SNAPSHOT_REGION_VISIBLE, error), cairo_surface_destroy);
  if (!page) {
    throw std::runtime_error(error);
  }
  const int page_width = cairo_image_surface_get_width(page.get());
  const int page_height = cairo_image_surface_get_height(page.get());
  if (page_width <= 0 || page_height <= 0) {
    throw std::runtime_error("the page shows nothing");
  }
  const double scale =
      std::min({1.0, static_cast<double>(width) / page_width, static_cast<double>(height) / page_height});
  const int picture_width = std::max(1, static_cast<int>(page_width * scale));
  const int picture_height = std::max(1, static_cast<int>(page_height * scale));
  const Surface picture(cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture_width, picture_height),
                        cairo_surface_destroy);
  if (cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("the picture is too large");
  }
  cairo_t* cr = cairo_create(picture.get());
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, page.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(picture.get());
  platform::WriteBmp24(path, cairo_image_surface_get_data(picture.get()), picture_width, picture_height,
                       cairo_image_surface_get_stride(picture.get()));
}

}  // namespace playdock::host
