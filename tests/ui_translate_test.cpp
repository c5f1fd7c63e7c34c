// Russian texts: on a Russian system a text takes its Russian line on its first frame, with
// "\n" and "*" read as line breaks; an empty line or another language leaves it alone.
#include <gtest/gtest.h>

#include <string>

#include "Fixture.h"
#include "platform/controls/Ui.h"
#include "platform/services/AppServices.h"

namespace tf {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "t_mesh", "components": [{"type": "TextMesh", "text": "PAUSED"},
                                    {"type": "translateLanguages", "rus": "ПАУЗА\\nИГРЫ*СНОВА"}]},
  {"name": "t_empty", "components": [{"type": "TextMesh", "text": "MENU"},
                                     {"type": "translateLanguages", "rus": ""}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "t_label", "components": [{"type": "Text", "text": "KILLS"},
                                       {"type": "translateLanguages", "rus": "УБИЙСТВА", "canvass": true}]}]}
]})";

TEST(RussianTexts, TakeTheirLineOnARussianSystemOnly) {
  struct Case {
    const char* lang;
    const char* mesh;
    const char* label;
  };
  for (Case c : {Case{"ru", "ПАУЗА\nИГРЫ\nСНОВА", "УБИЙСТВА"}, Case{"en", "PAUSED", "KILLS"}}) {
    SCOPED_TRACE(c.lang);
    auto app = MakeDesktopAppServices(c.lang);
    test::Fixture f;
    f.services.app = app.get();
    f.Load(kScene);
    f.Frames(1);
    EXPECT_EQ(f.Get<TextMesh>("t_mesh").text, c.mesh);
    EXPECT_EQ(f.Get<TextMesh>("t_empty").text, "MENU") << "an empty Russian line changes nothing";
    EXPECT_EQ(f.Get<Text>("t_label").text, c.label);
  }
}

}  // namespace
}  // namespace tf
