/*
 * Converts between SysEx files and the library's 208-byte records, which are 192 parameter bytes
 * followed by a 16-byte name. The readers find F0…F7 messages in the raw bytes and unpack them
 * through the records module. The writers lay out a fixed 252-byte pair of messages per program,
 * and writeProgramBank is writePrograms over all 128 slots of one bank.
 */
#include "LibraryFiles.h"

#include "Bank_Program.h"
#include "sounddata/SoundRecords.h"

#include <cstring>

namespace zentak::libraryfiles
{
std::optional<juce::MemoryBlock> readSingleProgram(const juce::MemoryBlock& file,
                                                   const juce::String& nameText)
{
    const auto* d = static_cast<const std::uint8_t*>(file.getData());
    const size_t n = file.getSize();
    if (n < 10)
        return std::nullopt;
    size_t start = 0;
    // Takes the first message in the file, from its first 0xF0 to the next 0xF7. Anything after it
    // is ignored, and a file with no complete message is rejected.
    while (start < n && d[start] != 0xF0)
        ++start;
    size_t end = start + 1;
    while (end < n && d[end] != 0xF7)
        ++end;
    if (start >= n || end >= n)
        return std::nullopt;

    auto record = records::unpackMessage(juce::MemoryBlock(d + start, end - start + 1));
    if (record.getSize() != (size_t)records::programParamBytes)
        return std::nullopt;
    std::uint8_t name[16];
    // The name comes from the text before the first dot: "My.Pad.syx" gives "My".
    const int dot = nameText.indexOfChar('.');
    records::encodeName(dot >= 0 ? nameText.substring(0, dot) : nameText, name);
    record.append(name, 16);
    if (record.getSize() != (size_t)records::programSize)
        return std::nullopt;
    return record;
}

std::optional<juce::MemoryBlock> readProgramBank(const juce::MemoryBlock& file)
{
    const auto* d = static_cast<const std::uint8_t*>(file.getData());
    const size_t n = file.getSize();
    if (n < 10)
        return std::nullopt;
    juce::MemoryBlock out;
    for (size_t p = 0; p < n; ++p)
    {
        // A program message is 228 bytes with 0xF7 as its last byte. After p += 227, the loop's
        // own ++p steps past that closing byte.
        if (d[p] == 0xF0 && p + 227 < n && d[p + 227] == 0xF7)
        {
            const auto params = records::unpackMessage(juce::MemoryBlock(d + p, 228));
            out.append(params.getData(), params.getSize());
            p += 227;
        }
        // A name message is 24 bytes, and its 16 name bytes start at offset 7.
        if (p < n && d[p] == 0xF0 && p + 23 < n && d[p + 23] == 0xF7)
        {
            // Names as the receive path reads them: the instrument's 0x7F padding is a space.
            std::uint8_t name[16];
            for (size_t i = 0; i < 16; ++i)
                name[i] = records::nameMessageByte(d[p + 7 + i]);
            out.append(name, 16);
            p += 23;
        }
        // Output beyond 128 records rejects the file at once instead of reading on.
        if (out.getSize() > bankRecordBytes)
            return std::nullopt;
    }
    if (out.getSize() != bankRecordBytes)
        return std::nullopt;
    return out;
}

juce::MemoryBlock writeSingleProgram(const juce::MemoryBlock& record)
{
    return records::packProgramMessage(record);
}

juce::MemoryBlock writePrograms(const std::vector<ProgramAt>& programs)
{
    // Zero-filled, 252 bytes per program: the 228-byte program message at offset 0 and the 24-byte
    // name message at offset 228.
    juce::MemoryBlock out(252 * programs.size(), true);
    auto* d = static_cast<std::uint8_t*>(out.getData());
    for (size_t k = 0; k < programs.size(); ++k)
    {
        const auto& [slot, bankIndex, slotIndex] = programs[k];
        auto* pair = d + 252 * k;
        const std::uint8_t header[] = {0xF0, 0x01, 0x20, 0x01};
        std::memcpy(pair, header, 4);
        pair[4] = 0x02;
        // Bank and slot are masked to 7 bits because SysEx data bytes must stay below 0x80.
        pair[5] = (std::uint8_t)(bankIndex & 0x7f);
        pair[6] = (std::uint8_t)(slotIndex & 0x7f);
        // The packed payload fills bytes 7 to 226, between the address and the closing 0xF7.
        records::packProgramPayload(slot.data(), pair + 7);
        pair[227] = 0xF7;

        auto* name = pair + 228;
        std::memcpy(name, header, 4);
        name[4] = 0x11;
        name[5] = (std::uint8_t)(bankIndex & 0x7f);
        name[6] = (std::uint8_t)(slotIndex & 0x7f);
        for (int i = 0; i < 16; ++i)
            name[7 + i] = slot[(size_t)(192 + i)] < 128 ? slot[(size_t)(192 + i)] : (std::uint8_t)32;
        name[23] = 0xF7;
    }
    return out;
}

juce::MemoryBlock writeProgramBank(const Bank_Program& bank, int bankIndex)
{
    std::vector<ProgramAt> programs(128);
    for (int s = 0; s < 128; ++s)
    {
        bank.copySlot(s, programs[(size_t)s].record.data());
        programs[(size_t)s].bank = bankIndex;
        programs[(size_t)s].slot = s;
    }
    return writePrograms(programs);
}

juce::String nameForFile(const juce::File& file)
{
    return file.getFileName();
}
} // namespace zentak::libraryfiles
