/*
 * Posts notifications once permission allows it and keeps track of what the user answered. `post`
 * goes through `ask`, which gathers callers in `asking_` so that one request answers them all.
 * That request reads the system's status first and puts the question only while it is undecided.
 * The callbacks hold a plain `this`, so the object has to outlive the calls it makes on `center_`.
 */
#include "Tarvik/model/notices.h"

#include "CrandleKit/store/kit_log.h"

namespace tarvik {

using Notify = FirstRun::Notify;

Notices::Notices(Center center, std::string subsystem)
    : center_(std::move(center)), subsystem_(std::move(subsystem)) {}

Notify Notices::notifyOf(Status status) {
  switch (status) {
    case Status::notDetermined:
      return Notify::notAsked;
    case Status::denied:
      return Notify::refused;
    case Status::authorized:
    case Status::provisional:
    case Status::ephemeral:
      return Notify::allowed;
  }
  return Notify::notAsked;
}

void Notices::ask(std::function<void(bool)> done) {
  if (!asking_.add(std::move(done))) return;
  requestPermission([this](bool allowed) {
    asking_.finish(allowed);
    changed_();
  });
}

void Notices::requestPermission(std::function<void(bool)> done) {
  // Only a known permission skips the status query; after any other answer the system is asked
  // again, as the user can change the setting.
  if (known_ == Notify::allowed) return done(true);
  center_.status([this, done = std::move(done)](Status status) {
    known_ = notifyOf(status);
    // The question is put at most once by this object. If the status is still undetermined
    // afterwards, the answer is false.
    if (status != Status::notDetermined || asked_) return done(known_ == Notify::allowed);
    asked_ = true;
    center_.ask(
        [this, done](const std::variant<bool, Error>& answer) { askedAnswer(answer, done); });
  });
}

void Notices::askedAnswer(const std::variant<bool, Error>& answer,
                          const std::function<void(bool)>& done) {
  // An error is not a refusal: `failed_` records it and `known_` keeps the status read before.
  if (const Error* error = std::get_if<Error>(&answer)) {
    log("notification request refused: " + error->name + " " + std::to_string(error->code));
    failed_ = true;
    return done(false);
  }
  const bool granted = std::get<bool>(answer);
  failed_ = false;
  known_ = granted ? std::optional(Notify::allowed) : std::nullopt;
  done(granted);
}

void Notices::post(std::string id, std::string title, std::string line) {
  ask([this, id = std::move(id), title = std::move(title), line = std::move(line)](bool allowed) {
    if (!allowed) return;
    center_.add(id, title, line, [this](const std::optional<Error>& error) {
      if (error) log("notification not posted: " + error->name + " " + std::to_string(error->code));
    });
  });
}

void Notices::readState(std::function<void(Notify)> done) {
  center_.status([this, done = std::move(done)](Status status) {
    known_ = notifyOf(status);
    done(*known_);
  });
}

void Notices::log(std::string text) const {
  crandle::kitLog({.subsystem = subsystem_,
                   .category = "notices",
                   .level = crandle::LogMessage::Level::error,
                   .text = std::move(text)});
}

}  // namespace tarvik
