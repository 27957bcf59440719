// What each unit's globals saw while they were constructed, checked by main once all of them ran.
#pragma once

#include <string>
#include <vector>

namespace staticinit {

// Records a failed expectation of a global constructor.
void Fail(const std::string& what);
std::vector<std::string>& Failures();

// Each unit checks its own globals again from main, after every initialiser has run.
void CheckAlpha();
void CheckBeta();

} // namespace staticinit
