#include "RimvaleCore/leftovers/id_rules.h"

#include <gtest/gtest.h>

namespace rimvale {
namespace {

TEST(IDRulesTest, LooksLikeID) {
  for (const char* text :
       {"com.example.app", "a.b.c", "com.example.app.helper", "com.my-company.my_app",
        "org.example.1app", "\u00fc.\u00f6.\u00e4", "com.ex\u00e4mple.app",
        "jp.\u4f8b\u3048.\u30a2\u30d7\u30ea", "com.example.app\uff12", "com.e\u0301.app"}) {
    EXPECT_TRUE(IDRules::looksLikeID(text)) << text;
  }
  for (const char* text :
       {"com.example", "", "app", "a.b", "com..example.app", ".com.example.app", "com.example.app.",
        "a..b.c", "com.example.my app", "com.example.app+beta", "com.example.app/x", "a/b.c.d",
        "com.example.~app", "com.example.app\U0001F600", "com.example.-\u0301"}) {
    EXPECT_FALSE(IDRules::looksLikeID(text)) << text;
  }
}

}  // namespace
}  // namespace rimvale
