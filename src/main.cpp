#include <iostream>
#include <string>
#include <vector>

#include "host/velm_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return velm::RunVelm(args, argv[0]);
}
