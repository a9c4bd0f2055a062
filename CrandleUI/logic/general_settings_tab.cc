#include "CrandleUI/logic/general_settings_tab.h"

#include <exception>

#include "CrandleKit/text/copy.h"

namespace crandle::ui {

bool loginSwitchOn(const std::optional<LoginStatus>& status) {
  return status == LoginStatus::on || status == LoginStatus::needsApproval;
}

LoginState flipLogin(bool wanted, const std::function<void(bool)>& setLogin,
                     const std::function<LoginStatus()>& loginStatus) {
  LoginState state;
  try {
    setLogin(wanted);
  } catch (const std::exception&) {
    // The failure's own words are not shown: the line says where to try instead.
    state.error = Copy::Settings::loginFailed();
  }
  state.status = loginStatus();
  return state;
}

std::string updateDetail(bool configured) {
  return configured ? Copy::Settings::updatesDetail() : Copy::Settings::updatesNotSetUp();
}

}  // namespace crandle::ui
