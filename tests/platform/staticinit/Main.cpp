#include "StaticInit.h"

#include <cstdio>

namespace staticinit {

std::vector<std::string>& Failures()
{
    static std::vector<std::string> failures;
    return failures;
}

void Fail(const std::string& what) { Failures().push_back(what); }

} // namespace staticinit

int main()
{
    staticinit::CheckAlpha();
    staticinit::CheckBeta();
    for (const std::string& failure : staticinit::Failures())
        std::fprintf(stderr, "%s\n", failure.c_str());
    std::printf("%zu failure(s)\n", staticinit::Failures().size());
    return staticinit::Failures().empty() ? 0 : 1;
}

// The same sanitizer settings as the test harness: initialisation order is what this program checks.
extern "C" const char* __asan_default_options()
{
    return "check_initialization_order=1:strict_init_order=1:detect_leaks=1:detect_stack_use_after_return=1";
}
