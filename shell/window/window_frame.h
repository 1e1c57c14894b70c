#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <optional>

#include "shell/window/frame_rules.h"

namespace playdock::shell {

// The main window's own frame, drawn instead of the window manager's: the header with the logo button,
// the caption row (title, minimise, maximise/restore, close) and the tool bar row below it; moving by the
// header, resizing by the window's 3-pixel border, and maximising to the monitor's work area.
class WindowFrame {
 public:
  explicit WindowFrame(Gtk::Window& window);
  ~WindowFrame() { pending_toggle_.disconnect(); }
  WindowFrame(const WindowFrame&) = delete;
  WindowFrame& operator=(const WindowFrame&) = delete;

  // The header, for the window to place at its top.
  Gtk::Widget& Header() { return pnlTop; }
  // The row below the caption row where the tool bar goes.
  Gtk::Box& ToolBarRow() { return pnlIEToolBar; }

  void SetTitle(const Glib::ustring& text) { lblTitle.set_text(text); }
  Glib::ustring Title() const { return lblTitle.get_text(); }

  // The window at its design size in the middle of its monitor (before the first maximise).
  void PlaceAtDesignSize();
  // btnMax: toggles between the work area and the bounds the window had before.
  void btnMaxClick();
  // A double click on the header does the same once the click is over.
  void pnlMainBtnDblClick();
  bool Maximised() const { return maximise_.Maximised(); }
  // The window's bounds as the frame last put them or as they are now when shown.
  Bounds CurrentBounds();
  // The work area of the monitor that holds the window (the primary one before it is shown).
  Bounds WorkArea();

  sigc::signal<void()>& signal_minimize() { return minimize_; }
  sigc::signal<void()>& signal_close() { return close_; }
  sigc::signal<void()>& signal_logo() { return logo_; }

  Gtk::Button& MinButton() { return btnMin; }
  Gtk::Button& MaxButton() { return btnMax; }
  Gtk::Button& CloseButton() { return btnClose; }
  Gtk::Button& LogoButton() { return btnBigICON; }

 private:
  void BuildHeader();
  void SetBounds(const Bounds& bounds);
  // Moving: a press on the header and a drag beyond the threshold hand the move to the window manager.
  bool pnlMainBtnMouseDown(GdkEventButton* event);
  bool HeaderMotion(GdkEventMotion* event);
  // Resizing by the border, which is the window's own area around its content.
  bool BorderMotion(GdkEventMotion* event);
  bool BorderPress(GdkEventButton* event);
  std::optional<Gdk::WindowEdge> BorderEdge(double x, double y);

  Gtk::Window& window_;
  MaximiseToggle maximise_;
  std::optional<Bounds> placed_;
  struct PendingMove {
    guint button;
    double x_root;
    double y_root;
  };
  std::optional<PendingMove> pending_move_;
  sigc::connection pending_toggle_;

  Gtk::EventBox pnlTop;
  Gtk::Box top_box_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::EventBox pnlBigICON;
  Gtk::Button btnBigICON;
  Gtk::Box right_{Gtk::ORIENTATION_VERTICAL};
  Gtk::EventBox pnlMainBtn;
  Gtk::Box caption_row_{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Label lblTitle;
  Gtk::Box pnlsysbtnAndsysmenu{Gtk::ORIENTATION_HORIZONTAL};
  Gtk::Button btnMin;
  Gtk::Button btnMax;
  Gtk::Button btnClose;
  Gtk::Box pnlIEToolBar{Gtk::ORIENTATION_HORIZONTAL, 2};

  sigc::signal<void()> minimize_;
  sigc::signal<void()> close_;
  sigc::signal<void()> logo_;
};

}  // namespace playdock::shell
