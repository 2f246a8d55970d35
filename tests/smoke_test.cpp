#include "tests/harness.h"
TEST(Smoke, MainMenuShows) {
  Harness h;
  EXPECT_FALSE(h.RunProgram());
  EXPECT_EQ(h.Text(1, 29, 24), " DETERMINATION DES CL50 ");
}
