#ifndef TARVIK_CRANDLEUI_TESTING_TEST_FILE_MANAGER_H_
#define TARVIK_CRANDLEUI_TESTING_TEST_FILE_MANAGER_H_

// A file manager for tests: it serves org.freedesktop.FileManager1 on the connection it is
// given and keeps the items of every ShowItems call.

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <vector>

namespace crandle::ui::testing {

class TestFileManager final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

 public:
  explicit TestFileManager(QDBusConnection bus);
  ~TestFileManager() override;

  bool served() const { return served_; }
  const std::vector<QStringList>& shown() const { return shown_; }

 public slots:
  void ShowItems(const QStringList& uris, const QString& startupId);

 private:
  QDBusConnection bus_;
  std::vector<QStringList> shown_;
  bool served_ = false;
};

}  // namespace crandle::ui::testing

#endif  // TARVIK_CRANDLEUI_TESTING_TEST_FILE_MANAGER_H_
