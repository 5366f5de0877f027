/*
 * Turns wave shape files into shape bytes and back. A read first cuts the file into SysEx
 * messages. It then checks each message's size, its fixed header bytes and its shape number before
 * unpacking the payload. Any failure returns a ReadResult that holds only the refusal text. Writes
 * pack each shape with records::packWaveMessage and lay the messages end to end.
 */
#include "WaveFiles.h"

#include "sounddata/SoundRecords.h"

#include <vector>

namespace zentak::wavefiles
{
namespace
{
struct Message
{
    // Points into the file's own memory, so a Message is valid only while that MemoryBlock lives.
    const std::uint8_t* bytes;
    size_t size;
};

/** The file cut into its SysEx messages; false (with why) when anything lies outside a message or a
    message has no end. */
bool splitMessages(const juce::MemoryBlock& file, std::vector<Message>& out, juce::String& why)
{
    const auto* d = static_cast<const std::uint8_t*>(file.getData());
    const size_t n = file.getSize();
    size_t i = 0;
    while (i < n)
    {
        if (d[i] != 0xF0)
        {
            why = "byte " + juce::String((juce::int64)i) + " lies outside any SysEx message";
            return false;
        }
        size_t end = i + 1;
        // Any byte at or above 0x80 other than 0xF7 stops the scan, and the check below then
        // reports that message as unfinished: F0 01 F7 F0 fails at byte 3. An empty file gives no
        // messages and true.
        while (end < n && d[end] != 0xF7 && d[end] < 0x80)
            ++end;
        if (end >= n || d[end] != 0xF7)
        {
            why = "the message at byte " + juce::String((juce::int64)i) + " has no end";
            return false;
        }
        out.push_back({d + i, end + 1 - i});
        i = end + 1;
    }
    return true;
}

bool isWaveMessage(const Message& m)
{
    return m.size == (size_t)records::waveShapeMessage && m.bytes[1] == 0x01 && m.bytes[2] == 0x20 &&
           m.bytes[3] == 0x01 && m.bytes[4] == 0x0A;
}

ReadResult refused(const juce::String& why)
{
    ReadResult r;
    r.refusal = why;
    return r;
}
} // namespace

juce::String shapeName(int number)
{
    // With user shapes starting at 96, shape 96 reads U-1, 127 reads U-32 and 0 reads 1.
    return number >= records::firstUserShape ? "U-" + juce::String(number - records::firstUserShape + 1)
                                             : juce::String(number + 1);
}

ReadResult readWaveBank(const juce::MemoryBlock& file)
{
    std::vector<Message> messages;
    juce::String why;
    if (!splitMessages(file, messages, why))
        return refused("Not a wave shape bank: " + why + ".");
    if (messages.size() != (size_t)bankShapes)
        return refused("Not a wave shape bank: it holds " + juce::String((int)messages.size()) +
                       " messages, not 32 wave shapes.");
    ReadResult r;
    // The block is zero-filled first. Each message then fills the slot of its own shape, so the
    // order of messages in the file does not matter.
    r.shapes.setSize(userShapesBytes, true);
    std::array<bool, bankShapes> seen{};
    for (size_t i = 0; i < messages.size(); ++i)
    {
        const auto& m = messages[i];
        if (!isWaveMessage(m))
            return refused("Not a wave shape bank: message " + juce::String((int)i + 1) +
                           " is not a wave shape.");
        // The number is a data byte, so it is at most 127. With 96 as the first user shape, that
        // keeps user within 0..31 for the seen array and the block.
        const int number = m.bytes[5];
        if (number < records::firstUserShape)
            return refused("Not a wave shape bank: message " + juce::String((int)i + 1) + " holds shape " +
                           shapeName(number) + ", which is not a user shape.");
        const int user = number - records::firstUserShape;
        if (seen[(size_t)user])
            return refused("Not a wave shape bank: " + shapeName(number) + " is in it twice.");
        seen[(size_t)user] = true;
        const auto shape = records::unpackPayload(m.bytes + 6, (size_t)records::wavePayload);
        // Shape 98, for example, lands at offset 2 times the shape size.
        r.shapes.copyFrom(shape.getData(), user * records::waveShapeSize, (size_t)records::waveShapeSize);
    }
    return r; // 32 distinct user shapes: every one is there
}

juce::MemoryBlock writeWaveBank(const juce::MemoryBlock& userShapes)
{
    if (userShapes.getSize() != userShapesBytes)
        return {};
    juce::MemoryBlock out(bankFileSize);
    const auto* shapes = static_cast<const std::uint8_t*>(userShapes.getData());
    for (int user = 0; user < bankShapes; ++user)
    {
        const auto message =
            records::packWaveMessage(records::firstUserShape + user, shapes + user * records::waveShapeSize);
        // Message k sits at k times the message size, so shape 96 comes first.
        out.copyFrom(message.getData(), user * records::waveShapeMessage, message.getSize());
    }
    return out;
}

ReadResult readWaveShape(const juce::MemoryBlock& file)
{
    std::vector<Message> messages;
    juce::String why;
    if (!splitMessages(file, messages, why))
        return refused("Not a wave shape: " + why + ".");
    if (messages.size() != 1 || !isWaveMessage(messages[0]))
        return refused("Not a wave shape: the file must hold exactly one wave-shape message.");
    ReadResult r;
    // Any shape number is accepted, fixed ones too; the caller decides where the shape may go.
    r.number = messages[0].bytes[5];
    r.shapes = records::unpackPayload(messages[0].bytes + 6, (size_t)records::wavePayload);
    return r;
}

juce::MemoryBlock writeWaveShape(int number, const std::uint8_t* shape256)
{
    return records::packWaveMessage(number, shape256);
}
} // namespace zentak::wavefiles
