/*
 * Converts between stored records and the bytes of dump messages: name bytes to and from text,
 * 8-bit records to and from 7-bit packed payloads, and whole program and wave-shape messages built
 * round a packed payload. Each unpacker and packer knows its layout only from the length,
 * accepting just the fixed sizes of the header and giving an empty block for any other.
 */
#include "SoundRecords.h"

#include <cstring>

namespace zentak::records
{
std::uint8_t encodeNameChar(juce::juce_wchar c)
{
    return c >= 20 && c <= 159 ? (std::uint8_t)c : (std::uint8_t)32;
}

void encodeName(const juce::String& text, std::uint8_t* dest)
{
    auto p = text.getCharPointer();
    int i = 0;
    // Stops at 16 characters or at the end of the text, then pads with 32, so "Bass" gives its
    // four codes and twelve spaces.
    for (; i < nameLength && !p.isEmpty(); ++i)
        dest[i] = encodeNameChar(p.getAndAdvance());
    for (; i < nameLength; ++i)
        dest[i] = 32;
}

juce::String decodeName(const std::uint8_t* bytes)
{
    // One string made from the characters at once: a name per program of a large import.
    juce::juce_wchar chars[nameLength + 1];
    int n = 0;
    // Zero bytes are dropped rather than ending the name, so later characters move up.
    for (int i = 0; i < nameLength; ++i)
        if (bytes[i] != 0)
            chars[n++] = (juce::juce_wchar)bytes[i];
    chars[n] = 0;
    return juce::String(juce::CharPointer_UTF32(chars));
}

juce::String placeholderName(int bank, int slot)
{
    return "PROGRAM " + juce::String::charToString((juce::juce_wchar)('A' + bank)) + "-" +
           juce::String(slot + 1).paddedLeft('0', 3);
}

juce::MemoryBlock unpackPayload(const void* payload, size_t length)
{
    // The tail is the data count of the short last group: 192 = 27·7 + 3, 80 = 11·7 + 3, 256 =
    // 36·7 + 4.
    int tail = 0;
    if (length == (size_t)comboPayload || length == (size_t)programPayload)
        tail = 3;
    else if (length == (size_t)wavePayload)
        tail = 4;
    else
        return {};

    const auto* p = static_cast<const std::uint8_t*>(payload);
    const int len = (int)length;
    int groups = 0;
    // Counts the full groups: for 220 bytes it stops at 27, leaving the tail's high-bit byte at
    // 216 and its data at 217..219.
    while (8 * groups + 1 < len - 6)
        ++groups;

    juce::MemoryBlock out((size_t)(7 * groups + tail), true);
    auto* u = static_cast<std::uint8_t*>(out.getData());
    auto unpackGroup = [&](int g, int count)
    {
        const std::uint8_t high = p[8 * g];
        // Bit k of the group's first byte restores bit 7 of its k-th data byte.
        for (int k = 0; k < count; ++k)
            u[7 * g + k] = (std::uint8_t)((p[8 * g + 1 + k] & 0x7f) | (((high >> k) & 1) << 7));
    };
    for (int g = 0; g < groups; ++g)
        unpackGroup(g, 7);
    unpackGroup(groups, tail);
    return out;
}

juce::MemoryBlock unpackMessage(const juce::MemoryBlock& message)
{
    const auto* d = static_cast<const std::uint8_t*>(message.getData());
    switch (message.getSize())
    {
    case (size_t)comboPayload:
    case (size_t)programPayload:
    case (size_t)wavePayload:
        return unpackPayload(d, message.getSize());
    // Only the length is checked; the payload starts after five header bytes, or after seven when
    // bank and slot follow the command.
    case (size_t)editProgramMessage:
        return unpackPayload(d + 5, programPayload);
    case (size_t)slotProgramMessage:
        return unpackPayload(d + 7, programPayload);
    default:
        return {};
    }
}

void packPayload(const std::uint8_t* bytes, size_t length, std::uint8_t* dest)
{
    // The last group takes the remainder: 256 bytes give 37 groups, the last with 4 data bytes,
    // 293 bytes in all.
    const size_t groups = (length + 6) / 7;
    for (size_t g = 0; g < groups; ++g)
    {
        const size_t count = juce::jmin((size_t)7, length - 7 * g);
        std::uint8_t high = 0;
        for (size_t k = 0; k < count; ++k)
        {
            const std::uint8_t b = bytes[7 * g + k];
            high = (std::uint8_t)(high | ((b >> 7) << k));
            dest[8 * g + 1 + k] = (std::uint8_t)(b & 0x7f);
        }
        dest[8 * g] = high;
    }
}

juce::MemoryBlock packWaveMessage(int number, const std::uint8_t* shape256)
{
    juce::MemoryBlock out((size_t)waveShapeMessage, true);
    auto* m = static_cast<std::uint8_t*>(out.getData());
    const std::uint8_t header[] = {0xf0, 0x01, 0x20, 0x01, 0x0a, (std::uint8_t)(number & 0x7f)};
    std::memcpy(m, header, sizeof(header));
    packPayload(shape256, (size_t)waveShapeSize, m + 6);
    m[waveShapeMessage - 1] = 0xf7;
    return out;
}

juce::MemoryBlock packProgramMessage(const juce::MemoryBlock& record)
{
    if (record.getSize() != (size_t)programSize && record.getSize() != (size_t)programParamBytes)
        return {};
    juce::MemoryBlock out((size_t)editProgramMessage, true);
    auto* m = static_cast<std::uint8_t*>(out.getData());
    m[0] = 0xf0;
    m[1] = 0x01;
    m[2] = 0x20;
    m[3] = 0x01;
    m[4] = 0x03;
    // A 208-byte record's name is not packed; 5 header bytes, 220 payload bytes and F7 make 226.
    packProgramPayload(static_cast<const std::uint8_t*>(record.getData()), m + 5);
    m[editProgramMessage - 1] = 0xf7;
    return out;
}
} // namespace zentak::records
