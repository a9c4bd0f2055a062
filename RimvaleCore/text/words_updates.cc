// The texts of app updates: the screen, the check, the rows and buttons, the steps and failures
// of a run, and the closing lines.

#include <type_traits>

#include "RimvaleCore/text/word_say.h"
#include "RimvaleCore/text/words.h"

namespace rimvale {
namespace {

using words::counted;
using words::say;

// Named only in the branches of a missing case, which never compile when every case has its text.
template <class>
[[maybe_unused]] inline constexpr bool kNoCase = false;

}  // namespace

// The methods without parameters each hand a single fixed key to say, so a key renamed here has to
// be renamed wherever the texts are kept as well.
std::string Words::updatesTitle() { return say("updates.title"); }
std::string Words::updatesSetting() { return say("updates.setting"); }
std::string Words::updatesToggle() { return say("updates.toggle"); }
std::string Words::updatesOffNote() { return say("updates.off"); }
std::string Words::updatesTurnOnHint() { return say("updates.turnOnHint"); }
std::string Words::notCheckedYet() { return say("updates.notChecked"); }
std::string Words::checkNow() { return say("updates.check"); }
std::string Words::checkAgain() { return say("updates.checkAgain"); }
// This key sits under "busy.", as the one in updating does, and not under "updates.".
std::string Words::checkingUpdatesBusy() { return say("busy.updates"); }
std::string Words::upToDate() { return say("updates.upToDate"); }
// The key for one comes first and the key for other counts second. The calls of counted in these
// methods all keep that order, and swapping the two would still compile, since both are plain
// texts.
std::string Words::updatesFound(std::int64_t count) {
  return counted("updates.foundOne", "updates.found", count);
}
std::string Words::updatesFoundHint(std::int64_t count) {
  return counted("updates.foundHintOne", "updates.foundHint", count);
}
std::string Words::selfUpdating(std::int64_t count) {
  return counted("updates.selfUpdatingOne", "updates.selfUpdating", count);
}
std::string Words::noAnswer(std::int64_t count) {
  return counted("updates.noAnswerOne", "updates.noAnswer", count);
}
std::string Words::offline() { return say("updates.offline"); }

std::string Words::updateLine(std::string_view first, std::string_view second) {
  return say("updates.line", first, second);
}
std::string Words::macOSRow() { return say("updates.macOSRow"); }
std::string Words::update() { return say("updates.update"); }
std::string Words::updateApp(std::string_view app) { return say("updates.updateApp", app); }
std::string Words::tryAgainFor(std::string_view app) { return say("updates.tryAgainFor", app); }
std::string Words::copyCommand() { return say("updates.copyCommand"); }
std::string Words::copyCommandFor(std::string_view app) {
  return say("updates.copyCommandFor", app);
}
std::string Words::copied() { return say("updates.copied"); }

// The label depends first on the number of apps to update and then on how many apps stand in
// `open`. `macOS` is looked at only when `apps` is 0, so a macOS update found together with apps
// does not change the label.
std::string Words::updateButton(std::int64_t apps, bool macOS, const Names& open) {
  // With no apps and no macOS update the plain update() label is still returned, so the button is
  // never without a text.
  if (apps == 0) return macOS ? say("updates.button.macOS") : update();
  if (open.empty()) return counted("updates.button.one", "updates.button.many", apps);
  // One and several are told apart by hand here because the app's name goes into the text too.
  // With one open app, apps = 1 passes only its name, while apps = 4 passes the name and the 4.
  if (open.size() == 1) {
    return apps == 1 ? say("updates.button.quitOne", open.front())
                     : say("updates.button.quitOneOf", open.front(), apps);
  }
  // Two or more open apps are given as a count, not by name: with 2 names in `open` and apps = 5,
  // the text gets countOf of those two and the 5.
  return say("updates.button.quitMany", words::countOf(open), apps);
}

std::string Words::updateBarLine(std::int64_t apps, std::int64_t bytes) {
  // A total of zero or less counts as no known size, so the line falls back to the number of apps
  // and shows no "0 bytes".
  if (bytes <= 0) return appsCount(apps);
  return say("updates.barLine", appsCount(apps), words::bytesText(bytes));
}

// The switch has no default, so a compiler that checks switches over enums can point out a Note
// added later. The return after it serves softwareUpdate and also keeps the function from ending
// without a value.
std::string Words::updateNote(UpdateFinding::Note note, std::string_view app) {
  switch (note) {
    case UpdateFinding::Note::appStore:
      return say("updates.note.appStore", app);
    case UpdateFinding::Note::openApp:
      return say("updates.note.openApp", app);
    case UpdateFinding::Note::terminal:
      return say("updates.note.brewTerminal");
    case UpdateFinding::Note::softwareUpdate:
      break;
  }
  return say("updates.note.macOS");
}

std::string Words::updating(std::int64_t number, std::int64_t of) {
  return say("busy.updating", number, of);
}

// Picks the text by the type of the alternative held in `step.kind`. Because the branches are `if
// constexpr`, a member such as `percent` or `version` is only compiled for the step that has it.
// The lambda spells out its std::string return type, as std::visit needs the same type from every
// alternative.
std::string Words::updateStep(const UpdateStep& step, std::string_view app) {
  return std::visit(
      [app](const auto& value) -> std::string {
        using S = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<S, UpdateStep::Waiting>) {
          return say("updates.step.waiting");
        } else if constexpr (std::is_same_v<S, UpdateStep::Downloading>) {
          // The braces widen the percentage to 64 bits and refuse to compile if that could ever
          // lose a value.
          return say("updates.step.downloading", std::int64_t{value.percent});
        } else if constexpr (std::is_same_v<S, UpdateStep::Checking>) {
          return say("updates.step.checking");
        } else if constexpr (std::is_same_v<S, UpdateStep::Installing>) {
          return say("updates.step.installing");
        } else if constexpr (std::is_same_v<S, UpdateStep::Updated>) {
          return say("updates.step.done", value.version);
        } else if constexpr (std::is_same_v<S, UpdateStep::Opened>) {
          // The App Store and the system settings have texts of their own. Any other note,
          // terminal included, falls through to the text that names the app.
          if (value.note == UpdateFinding::Note::appStore) return say("updates.step.openedStore");
          if (value.note == UpdateFinding::Note::softwareUpdate) {
            return say("updates.step.openedSettings");
          }
          return say("updates.step.openedApp", app);
        } else if constexpr (std::is_same_v<S, UpdateStep::Failed>) {
          // A failed step has no wording of its own: the line is exactly what updateFailure gives
          // for the same app.
          return updateFailure(value.failure, app);
        } else if constexpr (std::is_same_v<S, UpdateStep::Stopped>) {
          return say("updates.step.stopped");
        } else {
          // The condition depends on S, so it is judged only if a step type really reaches this
          // branch. Adding an alternative to the variant without a text therefore stops the build
          // instead of showing an empty line.
          static_assert(kNoCase<S>, "a step without its text");
        }
      },
      step.kind);
}

// Works like updateStep, one `if constexpr` branch for each failure type, with `app` used only
// where the text names it. std::visit calls the lambda before it returns, so the captured view
// need only stay valid for this call.
std::string Words::updateFailure(const UpdateFailure& failure, std::string_view app) {
  using F = UpdateFailure;
  return std::visit(
      [app](const auto& value) -> std::string {
        using C = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<C, F::Download>) {
          return say("updates.fail.download");
        } else if constexpr (std::is_same_v<C, F::Space>) {
          // `missing` is a number of bytes and is turned into readable text before it goes into
          // the sentence.
          return say("updates.fail.space", words::bytesText(value.missing));
        } else if constexpr (std::is_same_v<C, F::Signature>) {
          return say("updates.fail.signature", app, app);
        } else if constexpr (std::is_same_v<C, F::Gatekeeper>) {
          return say("updates.fail.gatekeeper", app);
        } else if constexpr (std::is_same_v<C, F::Older>) {
          return say("updates.fail.older");
        } else if constexpr (std::is_same_v<C, F::Unpack>) {
          return say("updates.fail.unpack", app);
        } else if constexpr (std::is_same_v<C, F::WrongApp>) {
          return say("updates.fail.wrongApp", app);
        } else if constexpr (std::is_same_v<C, F::StillOpen>) {
          return say("updates.fail.stillOpen", app);
        } else if constexpr (std::is_same_v<C, F::Blocked>) {
          return say("updates.fail.blocked");
        } else if constexpr (std::is_same_v<C, F::Move>) {
          return say("updates.fail.move", app);
        } else if constexpr (std::is_same_v<C, F::Brew>) {
          // Without a last line of output there is nothing to quote, so a separate text is used
          // that takes the app's name alone.
          if (value.lastLine.empty()) return say("updates.fail.brewQuiet", app);
          return say("updates.fail.brew", app, value.lastLine);
        } else if constexpr (std::is_same_v<C, F::Timeout>) {
          return say("updates.fail.timeout");
        } else if constexpr (std::is_same_v<C, F::Terminal>) {
          // Shares its key with the terminal case of updateNote, so a change of that wording shows
          // in both places.
          return say("updates.note.brewTerminal");
        } else if constexpr (std::is_same_v<C, F::NotOpened>) {
          // Splits the notes the same way as the Opened step does: store, settings, and the named
          // app for the rest. A new note with its own text needs a branch in both.
          if (value.note == UpdateFinding::Note::appStore) return say("updates.fail.storeClosed");
          if (value.note == UpdateFinding::Note::softwareUpdate) {
            return say("updates.fail.settingsClosed");
          }
          return say("updates.fail.appClosed", app);
        } else {
          static_assert(kNoCase<C>, "a failure without its text");
        }
      },
      failure.kind);
}

std::string Words::appsUpdated(std::int64_t count) {
  return counted("updates.done.figureOne", "updates.done.figure", count);
}

// Builds the closing line from up to three sentences, always in the order updated, store, opened.
// A count of zero adds nothing: updated = 2, inStore = 0, opened = 1 gives two sentences with one
// space between them.
std::string Words::updatesDoneLine(std::int64_t updated, std::int64_t inStore, std::int64_t opened,
                                   const std::optional<std::string>& storeApp) {
  std::string line;
  const auto add = [&line](const std::string& sentence) {
    // The space goes before every sentence but the first, so the line neither starts nor ends with
    // one, whichever sentences are left out.
    line += line.empty() ? sentence : " " + sentence;
  };
  if (updated > 0) add(counted("updates.done.one", "updates.done.line", updated));
  if (inStore == 1) {
    // `storeApp` matters only when exactly one app is left to the store. If its name is absent, a
    // text without a name is used, and for larger counts the name is ignored.
    add(storeApp ? say("updates.done.storeNamed", *storeApp) : say("updates.done.storeOne"));
  } else if (inStore > 1) {
    add(say("updates.done.store", inStore));
  }
  if (opened > 0) add(counted("updates.done.openedOne", "updates.done.opened", opened));
  // Only when all three counts are zero or less is the line still empty, and then a text of its
  // own takes its place.
  return line.empty() ? say("updates.done.none") : line;
}

std::string Words::brewStays(std::int64_t count) {
  return counted("updates.brewStaysOne", "updates.brewStays", count);
}
std::string Words::updatesPutBack(std::int64_t count) {
  return counted("updates.putBackOne", "updates.putBack", count);
}

}  // namespace rimvale
