/*
 * Builds the model in two steps and forwards small pane commands to the desktop calls. The factory
 * picks the sources, constructs the object, then loads settings and the last scan.
 */
#include "Tarvik/model/tarvik_model.h"

#include "Tarvik/model/check_pane.h"

namespace tarvik {

std::shared_ptr<TarvikModel> TarvikModel::make(Context context, std::optional<Sources> sources,
                                               const std::function<Sources()>& liveSources,
                                               SystemCalls system, MainLoop& loop, Workers& workers,
                                               ModelFolders folders) {
  Sources chosen = sources ? std::move(*sources) : liveSources();
  auto model = std::make_shared<TarvikModel>(Made{}, std::move(context), std::move(chosen),
                                             std::move(system), loop, workers, std::move(folders));
  // These wait until a shared pointer owns the model: weak_from_this gives an empty pointer inside
  // the constructor, so work started there would find no model.
  model->loadSettings();
  model->restoreLastScan();
  return model;
}

TarvikModel::TarvikModel(Made, Context context, Sources sources, SystemCalls system, MainLoop& loop,
                         Workers& workers, ModelFolders folders)
    : SharedModel(std::move(context), std::move(system), std::move(sources), loop, workers),
      folders_(std::move(folders)) {
  // The parameter `sources` was already handed on with std::move; `this->` reads the member
  // instead.
  accessAt = this->sources.now();
}

void TarvikModel::openCheckPane(SystemCheck::Kind kind) {
  tarvik::openCheckPane(kind, [this](std::string_view link) { system.mac.open(link); });
}

void TarvikModel::openPrivacyPane(AccessKind kind) { system.mac.open(privacyPaneURL(kind)); }

}  // namespace tarvik
