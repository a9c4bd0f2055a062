// Trusting a startup item whose files lie on a real disk: files are hashed piece by piece.

#include <gtest/gtest.h>

#include "TarvikCore/tests/startup_item_maker.h"
#include "TarvikCore/trust/trust.h"
#include "base/digest.h"
#include "platform/tests/temporary_folder.h"
#include "rimvale-adapters/disk/disk_file_system.h"

namespace tarvik {
namespace {

using rimvale::ItemPath;

// Pins a program of 300,000 bytes and its plist, then changes one byte of the program and expects
// the pin to notice.
TEST(TrustOnDisk, LargeFilesAreHashedInPiecesAndChecked) {
  const platform::testing::TemporaryFolder folder;
  std::string program(300'000, '\0');
  // The pattern repeats every 251 bytes: i = 1 gives 7, i = 36 gives 252 % 251 = 1. Neighbouring
  // pieces whose size is no multiple of 251 therefore differ, and swapping them would change the
  // hash.
  for (std::size_t i = 0; i < program.size(); ++i) program[i] = static_cast<char>(i * 7 % 251);
  folder.file("bin/tool", program);
  folder.file("LaunchAgents/tool.plist", "<plist/>");
  const auto disk = rimvale::DiskFileSystem::host();
  ASSERT_NE(disk, nullptr);

  std::size_t pieces = 0;
  std::size_t bytes = 0;
  // The limit is below the file's size, so the pieces must add up to exactly 200,000 bytes and not
  // to 300,000.
  ASSERT_TRUE(disk->readPieces(ItemPath(folder.at("bin/tool")), 200'000,
                               [&](std::span<const std::uint8_t> piece) {
                                 ++pieces;
                                 bytes += piece.size();
                               }));
  EXPECT_GT(pieces, 1u);
  EXPECT_EQ(bytes, 200'000u);
  // A folder has no bytes to read, so this fails.
  EXPECT_FALSE(disk->readPieces(ItemPath(folder.at("bin")), 10, [](auto) {}));

  StartupItem item = testing::agent(folder.at("LaunchAgents/tool.plist"), folder.at("bin/tool"));
  // The order matters below: files[1] of the pin is the program.
  item.pinFiles = {PinFile{.path = item.path, .role = PinFile::Role::plist},
                   PinFile{.path = *item.program, .role = PinFile::Role::program}};
  const Verdict worked{.level = Level::unusual, .reasons = {}};
  const auto trusted = Trust::pin(StartupEntry{.item = item,
                                               .verdict = worked,
                                               .worked = worked,
                                               .ignored = false,
                                               .trust = std::nullopt,
                                               .pinState = std::nullopt},
                                  *disk, base::Date(0), false);
  ASSERT_TRUE(trusted.has_value());
  EXPECT_EQ(trusted->files[1].bytes, 300'000);
  EXPECT_EQ(trusted->files[1].sha256, base::sha256Hex(program));

  const TrustList list{.items = {*trusted}};
  EXPECT_EQ(Trust::states(list, {item}, *disk).at(item.id()), PinState::unchanged());
  // Flips the lowest bit of the last byte, from 127 to 126. The length stays the same, so only a
  // hash that covers the file to its end can tell.
  program[299'999] ^= 1;
  folder.file("bin/tool", program);
  EXPECT_EQ(Trust::states(list, {item}, *disk).at(item.id()).kind, PinState::Kind::changed);
}

}  // namespace
}  // namespace tarvik
