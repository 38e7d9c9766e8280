// The commands of halvoren-cli. Each takes the arguments after its name and returns the
// program's exit status.
#pragma once

#include <span>
#include <string>

int runTypes(std::span<const std::string> arguments);
int runConvert(std::span<const std::string> arguments);
int runRender(std::span<const std::string> arguments);
int runInfo(std::span<const std::string> arguments);
int runExport(std::span<const std::string> arguments);
int runServe(std::span<const std::string> arguments);
