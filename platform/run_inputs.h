#pragma once
// Inside the platform library only: the files this run has read, where the program
// counts them as its inputs (CountReadFilesAsInputs). Thread-safe.
#include "platform/system.h"

#include <string>

namespace Platform::RunInputs {

bool Counting();
void Note(const System::FileIdentity& file);
bool Holds(const System::FileIdentity& file);

// Throws IoError naming shown when the descriptor leads to a file read as an input.
void RefuseDescriptorOfAnInput(int descriptor, const std::string& shown);

} // namespace Platform::RunInputs
