// plemora-draft: the draft operations from a terminal, for scripts, tests and benchmarks.
#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace plemora {

// Arguments without the program name, UTF-8. Returns the exit code: 0 done, 2 usage or draft errors.
int RunDraftCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace plemora
