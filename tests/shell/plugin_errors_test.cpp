// Plug-in errors: the code's characters fill the format of string list 25, the extra text is
// appended as it stands, and quiet mode only beeps.
#include "shell/plugin_errors.h"

#include "tests/toolbox/dialogs_fixture.h"
#include "toolbox/dialogs/dialog_internal.h"

namespace {
std::string str_list(std::initializer_list<std::string> items) {
  std::string out = be16(int(items.size()));
  for (const std::string& s : items) out += char(s.size()) + s;
  return out;
}

std::string shown;
int plugin_beeps = 0;
host_ops recording_host;

class PluginErrors : public DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    add("STR#", 25, str_list({"%c%c%c%c: %s%d%", "Error %c%c%c%c%c%c %%", "", "", "", "", "", "'%c%c%c%c' "}));
    add("STR#", 27, str_list({"", "", "%s needs %s, 100%% %d"}));
    add("DITL", 6, ditl_bytes({{ctrlItem + btnCtrl, {70, 200, 90, 260}, "OK"}, {statText, {10, 60, 60, 270}, "^0"}}));
    add("ALRT", 6, be16(60) + be16(20) + be16(160) + be16(300) + be16(6) + be16(0x5555));
    recording_host = *headless_host();
    recording_host.beep = [] { ++plugin_beeps; };
    host_set(&recording_host);
    plugin_beeps = 0;
  }
  void TearDown() override {
    plugin_errors_quiet = false;
    DialogsTest::TearDown();
  }
  static std::string report(int16_t n, OSType code, const char* extra) {
    key('\r', 36);
    EXPECT_EQ(report_plugin_error(n, code, extra), 1);
    return with_params("^0");
  }
};

TEST_F(PluginErrors, TheCodeFillsTheFormatInReadingOrder) {
  // Only "%c" and "%%" are expanded; a user's text in extra is never a format.
  EXPECT_EQ(report(1, four_cc("INIT"), " in %s%n.plugin"), "INIT: %s%d% in %s%n.plugin");
  EXPECT_EQ(report(2, four_cc("NAM?"), ""), "Error NAM?%c%c %");
  EXPECT_EQ(report(2, four_cc("!IMP"), nullptr), "Error !IMP%c%c %");
}

// The services a plug-in asks for that are not there: the word or the name is an argument, the
// resource text the only format, and the answer is '!IMP'.
TEST_F(PluginErrors, UnimplementedServicesAnswerNotImplemented) {
  key('\r', 36);
  EXPECT_EQ(report_unimplemented_callback(), four_cc("!IMP"));
  EXPECT_EQ(with_params("^0"), "'!IMP' CALLBACK needs %s, 100% %d");
  key('\r', 36);
  EXPECT_EQ(callback_not_implemented(8, four_cc("PARM"), "%s%n"), four_cc("!IMP"));
  EXPECT_EQ(with_params("^0"), "'PARM' %s%n is not implemented");
  EXPECT_EQ(not_implemented_code(), four_cc("!IMP"));
}

TEST_F(PluginErrors, QuietModeOnlyBeeps) {
  plugin_errors_quiet = true;
  EXPECT_EQ(report_plugin_error(1, four_cc("STOP"), nullptr), 1);
  EXPECT_EQ(plugin_beeps, 1);
}
}  // namespace
