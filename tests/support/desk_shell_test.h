#pragma once
// A shell on a PC whose drive C: is the standard fixture drive, in the 640 x 480 screen mode,
// for tests that call the shell's pieces directly.

#include <gtest/gtest.h>

#include "platform/pc.h"
#include "shell/shell.h"
#include "support/fixture_drive.h"

namespace velm::testing {

class DeskShellTest : public ::testing::Test {
 protected:
  DeskShellTest() {
    drive.WriteStandard();
    pc.dos.MapDrive('C', drive.Root());
    pc.SetScreenMode(12);
  }

  FixtureDrive drive;
  Pc pc;
  Shell shell{pc};
};

}  // namespace velm::testing
