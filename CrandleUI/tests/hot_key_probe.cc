// The program of the X11 hot-key test: on the platform it is started on (xcb, under the
// test's X server) it drives the shared hot-key registry from commands on its input, one a
// line, and prints what happens:
//   "set NAME KEY MODIFIERS ..." binds each NAME to the Mac key code KEY with the raw
//   modifiers MODIFIERS and prints "refused" followed by the refused names;
//   "clear" sets no bindings and prints "cleared";
//   "char KEY" prints "char" and what the Mac key code KEY types on the current layout.
// Each press of a bound hot key prints "pressed NAME".

#include <QApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "CrandleUI/hot_key_backends.h"
#include "CrandleUI/keyboard_layout.h"

namespace {

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void run(const std::string& line) {
  using crandle::Shortcut;
  std::istringstream words(line);
  std::string command;
  words >> command;
  if (command == "char") {
    int key = 0;
    words >> key;
    return say("char " + crandle::ui::KeyboardLayout::character(std::uint16_t(key)).value_or(""));
  }
  std::map<std::string, Shortcut> bindings;
  std::string name;
  int key = 0;
  long long modifiers = 0;
  while (words >> name >> key >> modifiers)
    bindings[name] = Shortcut{std::uint16_t(key), Shortcut::Modifiers(modifiers)};
  const auto refused = crandle::ui::sharedHotKeys().set(
      bindings, [](const std::string& pressed) { say("pressed " + pressed); });
  if (command == "clear") return say("cleared");
  std::string text = "refused";
  for (const std::string& each : refused) text += " " + each;
  say(text);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string line;
    if (!std::getline(std::cin, line)) return QCoreApplication::quit();
    run(line);
  });
  say("ready");
  return app.exec();
}
