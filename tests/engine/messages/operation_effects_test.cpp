// SPDX-License-Identifier: LGPL-2.1-or-later
#include "engine/messages/operation_effects.h"

#include <gtest/gtest.h>

#include "engine/json/json_writer.h"

namespace quillmark {
namespace {

// toJson writes the "effects" key and its value, not a standalone value. It therefore needs an
// enclosing object, and the expected texts show that wrapper.
std::string effectsMember(const OperationEffects& effects) {
  std::string out;
  JsonWriter writer(out);
  writer.beginObject();
  effects.toJson(writer);
  writer.endObject();
  return out;
}

TEST(OperationEffects, WritesTheEffectsMember) {
  // forOperation starts with handled set to true. Setting phraseFeedback then adds a {text, added}
  // object in place of null.
  OperationEffects added = OperationEffects::forOperation();
  added.phraseFeedback = PhraseFeedback{"中文", true};
  OperationEffects present = OperationEffects::forOperation();
  present.phraseFeedback = PhraseFeedback{"中文", false};
  // A default-constructed value keeps handled false even when every other flag is set. Handled is
  // set only by forOperation.
  OperationEffects everything;
  everything.commit = "你好\"";
  everything.beep = true;
  everything.deleteBackward = true;
  everything.sendReturn = true;
  everything.discardComposition = true;
  struct Case {
    const char* name;
    OperationEffects effects;
    std::string_view json;
  };
  // Every member is written in each case, in one fixed order, with false and null written rather
  // than left out.
  const Case cases[] = {
      {"without an operation", OperationEffects{},
       R"({"effects":{"commit":"","handled":false,"beep":false,"delete_backward":false,"send_return":false,)"
       R"("discard_composition":false,"phrase_feedback":null}})"},
      {"start of an operation", OperationEffects::forOperation(),
       R"({"effects":{"commit":"","handled":true,"beep":false,"delete_backward":false,"send_return":false,)"
       R"("discard_composition":false,"phrase_feedback":null}})"},
      {"phrase added", added,
       R"({"effects":{"commit":"","handled":true,"beep":false,"delete_backward":false,"send_return":false,)"
       R"("discard_composition":false,"phrase_feedback":{"text":"中文","added":true}}})"},
      {"phrase already present", present,
       R"({"effects":{"commit":"","handled":true,"beep":false,"delete_backward":false,"send_return":false,)"
       R"("discard_composition":false,"phrase_feedback":{"text":"中文","added":false}}})"},
      {"every flag", everything,
       R"({"effects":{"commit":"你好\"","handled":false,"beep":true,"delete_backward":true,"send_return":true,)"
       R"("discard_composition":true,"phrase_feedback":null}})"},
  };
  for (const Case& c : cases) {
    // The case name goes into the failure message, because all cases share this one comparison.
    EXPECT_EQ(effectsMember(c.effects), c.json) << c.name;
  }
}

}  // namespace
}  // namespace quillmark
