// LibraryFiles: readers and writers of the library's SysEx files: a single program (".evp", ".syx")
// and a program bank (".ebp", ".syx"). Reads are bounds-checked and all or nothing: a rejected file
// yields nothing. Pure functions; any thread.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zentak
{
class Bank_Program;

namespace libraryfiles
{
constexpr size_t bankFileSize = 128 * 252; // program message (228) and name message (24) per slot
constexpr size_t bankRecordBytes = 128 * 208;

/** The 208-byte record of a single program file, named from nameText (the part before its first
    ".", cut or padded to 16 characters); nothing for a rejected file. */
std::optional<juce::MemoryBlock> readSingleProgram(const juce::MemoryBlock& file,
                                                   const juce::String& nameText);

/** The 128 x 208 bytes of a program bank file; nothing unless exactly 128 programs and names. */
std::optional<juce::MemoryBlock> readProgramBank(const juce::MemoryBlock& file);

/** The 226-byte edit-buffer message of a 208-byte record (the name is not in the file). */
juce::MemoryBlock writeSingleProgram(const juce::MemoryBlock& record);

/** A program bank file: for every slot the program message naming bank index and slot, then the name
    message; name bytes of 128 and above travel as spaces. */
juce::MemoryBlock writeProgramBank(const Bank_Program& bank, int bankIndex);

/** A program with the bank and slot its messages name. */
struct ProgramAt
{
    std::array<std::uint8_t, 208> record{};
    int bank = 0, slot = 0;
};

/** For each program its program dump (0x02) and its name message (0x11), one after another: what a
    program bank file holds for 128, and an exported selection for any number. */
juce::MemoryBlock writePrograms(const std::vector<ProgramAt>& programs);

/** The name the single-program reader gives a file: its file name. */
juce::String nameForFile(const juce::File& file);
} // namespace libraryfiles
} // namespace zentak
