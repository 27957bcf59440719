// The framework's collections: arrays, lists and maps with their typed variants.
#pragma once

#include "afx/Array.h"
#include "afx/List.h"
#include "afx/Map.h"
