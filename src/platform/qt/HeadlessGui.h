#pragma once

#include <memory>

namespace Platform {

// A GUI application for drawing text and PDF pages in a tool without windows: created when the
// process has no Qt application yet (offscreen when there is no display), destroyed with this
// object. (Kept apart from the drawing code, whose namespace clashes with the X11 name the
// GUI application header brings in.)
class HeadlessGui {
  public:
    HeadlessGui();
    ~HeadlessGui();
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

  private:
    struct App;
    std::unique_ptr<App> app_;
};

}  // namespace Platform
