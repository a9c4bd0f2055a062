// Masking what is plainly a secret in the script lines that reasons carry.

#include "TarvikCore/startup/secret_masking.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(SecretMaskingTest, MasksPasswordsOfAddressesAndSecurityCalls) {
  const std::pair<std::string, std::string> cases[] = {
      {"curl https://me:pa:ss@host.test/x?a=b", "curl https://me:****@host.test/x?a=b"},
      {"git clone ftp://me@host.test/r https://host.test:8080/x",
       "git clone ftp://me@host.test/r https://host.test:8080/x"},
      {"a=\"http://u:p@h\" b=smb://v:q@i", "a=\"http://u:****@h\" b=smb://v:****@i"},
      {"security unlock-keychain -p secret ~/login.keychain",
       "security unlock-keychain -p **** ~/login.keychain"},
      {"pw=$(security find-generic-password -s svc -w)",
       "pw=$(security find-generic-password -s svc -w)"},
      {"/usr/bin/security add-generic-password -a me -w \"two words\" -s svc",
       "/usr/bin/security add-generic-password -a me -w \"****\" -s svc"},
      {"ssh -p 2222 host", "ssh -p 2222 host"},
      // A call ends with its command; a later call on the line is masked on its own.
      {"security find-generic-password -s svc -w | pbcopy",
       "security find-generic-password -s svc -w | pbcopy"},
      {"security find-generic-password -s svc -w; ssh -p 2222 host",
       "security find-generic-password -s svc -w; ssh -p 2222 host"},
      {"security unlock-keychain -p a;security add-generic-password -w 'b;c' -s svc",
       "security unlock-keychain -p ****;security add-generic-password -w '****' -s svc"},
      {"echo insecurity -p 1", "echo insecurity -p 1"},
  };
  for (const auto& [line, masked] : cases) EXPECT_EQ(maskingSecrets(line), masked) << line;
}

TEST(SecretMaskingTest, MasksWhatIsFedToSudoAsItsPassword) {
  const std::pair<std::string, std::string> cases[] = {
      {"echo hunter2 | sudo -S /usr/local/bin/job", "echo **** | sudo -S /usr/local/bin/job"},
      {"echo -n 'two words'|/usr/bin/sudo -S npm -g update",
       "echo -n '****'|/usr/bin/sudo -S npm -g update"},
      {"printf \"%s\\n\" \"$PW\" | sudo -kS -u root job",
       "printf \"****\" \"****\" | sudo -kS -u root job"},
      {"sudo -S /usr/local/bin/job <<< hunter2", "sudo -S /usr/local/bin/job <<< ****"},
      {"cd /tmp && echo pw | sudo -S make install; echo done",
       "cd /tmp && echo **** | sudo -S make install; echo done"},
      // Without "-S" sudo does not read its input; what other commands are given stays.
      {"echo hi | sudo tee /etc/x", "echo hi | sudo tee /etc/x"},
      {"echo hi | sudo -- -S", "echo hi | sudo -- -S"},
      {"echo hi || sudo -S job", "echo hi || sudo -S job"},
      {"echo hi | cat | sudo -S job", "echo hi | cat | sudo -S job"},
      {"echo pseudo -S", "echo pseudo -S"},
  };
  for (const auto& [line, masked] : cases) EXPECT_EQ(maskingSecrets(line), masked) << line;
  EXPECT_EQ(maskingSecrets(std::vector<std::string>{"/bin/sh", "-c", "echo pw | sudo -S job"}),
            (std::vector<std::string>{"/bin/sh", "-c", "echo **** | sudo -S job"}));
}

TEST(SecretMaskingTest, ASecretCutByTheShorteningIsMaskedToo) {
  const std::string line = std::string(100, 'a') + " https://me:" + std::string(40, 's') + "@h/x";
  const base::Bytes bytes = base::bytesOf("first\n" + line + "\n");
  const ScriptReader::LineText at = ScriptReader::line(10, bytes);
  ASSERT_EQ(at.text.find('@'), std::string::npos);
  const std::string shown = maskedLineText(at, bytes);
  EXPECT_EQ(shown.find("ssss"), std::string::npos);
  EXPECT_NE(shown.find("https://me:****@h/x"), std::string::npos);
  EXPECT_EQ(maskedLineText(ScriptReader::line(0, bytes), bytes), "first");
}

}  // namespace
}  // namespace tarvik
