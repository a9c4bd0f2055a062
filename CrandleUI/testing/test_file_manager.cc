/*
 * Claims the FileManager1 name and then its object on the given connection, gives both up on
 * destruction, and appends the list of each ShowItems call to shown_ in order of arrival.
 */
#include "CrandleUI/testing/test_file_manager.h"

namespace crandle::ui::testing {

TestFileManager::TestFileManager(QDBusConnection bus) : bus_(std::move(bus)) {
  served_ =
      bus_.registerService("org.freedesktop.FileManager1") &&
      bus_.registerObject("/org/freedesktop/FileManager1", this, QDBusConnection::ExportAllSlots);
}

TestFileManager::~TestFileManager() {
  bus_.unregisterObject("/org/freedesktop/FileManager1");
  bus_.unregisterService("org.freedesktop.FileManager1");
}

void TestFileManager::ShowItems(const QStringList& uris, const QString&) { shown_.push_back(uris); }

}  // namespace crandle::ui::testing
