/*
 * Sends quit lines through a real console and watches the engine's quit request.
 */
#include "platform/console/engine_commands.h"

#include <gtest/gtest.h>

#include "platform/console/console.h"
#include "platform/console/console_context.h"
#include "support/engine_fixture.h"

namespace vx {
namespace {

using nlohmann::json;

class EngineCommandsTest : public test::EngineFixture {
 protected:
  // The members exist before this body runs, and console precedes context because context is built
  // from it.
  EngineCommandsTest() { EngineCommands::Register(context); }
  json Run(const std::string& line) { return json::parse(console.Execute(line)); }

  Console console;
  ConsoleContext context{engine, console, [this](int n) { Frames(n); }, 1.0 / 60.0};
};

TEST_F(EngineCommandsTest, QuitTakesNoArgumentsAndEndsTheProgramOnlyWhenWrittenAlone) {
  // The refused forms come first, since a request once made would hide a later mistake.
  for (const char* line : {"quit now", "quit 0", "quit \"\""}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Run(line)["ok"], false);
    EXPECT_FALSE(engine.quitRequested());
  }
  EXPECT_EQ(Run("quit")["ok"], true);
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
}  // namespace vx
