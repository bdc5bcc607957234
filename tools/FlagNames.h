// The kit's flag constants by name, so that the resource source can write
// btflags=BTF_SEND_MESSAGE|BTF_AUTO_SIZE as the code does.
#pragma once

#include <optional>
#include <string>

#include "kit/Kit.h"

// The value of the kit flag called name, or nothing when the kit has no flag of that name.
std::optional<UIF_FLAGS> kitFlagNamed(const std::string& name);
