/*
 * Reads a file of program data into an ImportResult: the programs found, a tally of items and
 * bytes for each use, and a bounded list of warnings. importBytes() tells a whole data image, read
 * slot by slot through Bank_Program, from a Standard MIDI File and from raw SysEx; the last two
 * are passed as messages to a detail::Collector, by scanSysex() for raw bytes. Stream does the
 * same for bytes fed in pieces, keeping an open message between calls. Collector sorts each
 * message by its header, command and size, keeps program dumps and name messages, and finish()
 * must run last to pair names with dumps and name the rest after the file.
 */
#include "ProgramImport.h"

#include "Bank_Program.h"
#include "DataImage.h"
#include "ProgramImportDetail.h"
#include "sounddata/SoundRecords.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace zentak::programimport
{
namespace
{
// 0xF0 and 0xF7 open and close a MIDI System Exclusive message; bytes from 0xF8 up are real-time
// bytes that may appear anywhere.
constexpr std::uint8_t kSysexStart = 0xF0, kSysexEnd = 0xF7;
// Bytes 1 and 2 of a message must equal these for Collector::message() to read it further; any
// other message counts as foreign.
constexpr std::uint8_t kManufacturer = 0x01, kFamily = 0x20;
// Commands sit at byte 4 of a message; the sizes below are whole message lengths, F0 and F7
// included.
constexpr std::uint8_t kProgramDump = 0x02, kEditDump = 0x03, kProgramDump2 = 0x0A;
constexpr std::uint8_t kGlobalDump = 0x0F, kProgramName = 0x11, kComboDump = 0x22, kComboDump2 = 0x37;
constexpr size_t kNameMessage = 24;
constexpr size_t kComboEdit = 98, kComboSlot = 100;
// Wave shape dumps are known by their 293-byte packed payload, with or without a shape number.
constexpr size_t kWaveEdit = 5 + records::wavePayload + 1, kWaveSlot = kWaveEdit + 1;

/** The single-program reader's naming rule: the part before the first ".". */
juce::String stemOf(const juce::String& fileName)
{
    // Only the first dot counts: "Pads.v2.syx" gives "Pads".
    const int dot = fileName.indexOfChar('.');
    return dot >= 0 ? fileName.substring(0, dot) : fileName;
}

/** Scans raw bytes for F0 … F7 messages without copying them. */
void scanSysex(const std::uint8_t* d, size_t n, detail::Collector& collector)
{
    size_t p = 0;
    while (p < n)
    {
        if (d[p] != kSysexStart)
        {
            // The bytes up to the next F0, or to the end, are counted as garbage in one run.
            const void* next = std::memchr(d + p, kSysexStart, n - p);
            const size_t q = next != nullptr ? (size_t)(static_cast<const std::uint8_t*>(next) - d) : n;
            collector.count(Use::garbage, q - p);
            p = q;
            continue;
        }
        size_t q = p + 1;
        size_t realTime = 0; // clock and other real-time bytes may arrive inside a message
        // Data bytes (below 0x80) and real-time bytes continue the message; any other status byte,
        // F7 included, stops the scan at q.
        while (q < n && (d[q] < 0x80 || d[q] >= 0xF8))
            realTime += d[q++] >= 0xF8 ? 1 : 0;
        // Real-time bytes inside the message are left out of a copy so the collector sees a
        // contiguous message; the offset passed is still that of the F0 in the file.
        if (q < n && d[q] == kSysexEnd && realTime > 0)
        {
            std::vector<std::uint8_t> whole;
            whole.reserve(q - p + 1 - realTime);
            for (size_t k = p; k <= q; ++k)
                if (d[k] < 0xF8)
                    whole.push_back(d[k]);
            // For F0 01 F8 20 … F7 the collector gets a message one byte shorter and one byte is
            // counted as garbage.
            collector.count(Use::garbage, realTime);
            collector.message(whole.data(), whole.size(), p);
            p = q + 1;
        }
        else if (q < n && d[q] == kSysexEnd)
        {
            // Without real-time bytes the message is passed in place, without copying.
            collector.message(d + p, q - p + 1, p);
            p = q + 1;
        }
        else
        {
            // Cut short by the end of the file or by a status byte, which is looked at afresh.
            collector.cutShort(q - p, p);
            // Setting p to q leaves the stopping byte for the next round, so an F0 there opens a
            // new message.
            p = q;
        }
    }
}

void importImage(const std::uint8_t* d, ImportResult& result)
{
    // The caller has checked that size equals image::size, so this copy reads exactly one image.
    const juce::MemoryBlock image(d, image::size);
    Bank_Program bank("Import");
    for (int b = 0; b < 4; ++b)
    {
        // The one Bank_Program is loaded with each image bank in turn, and every slot's record is
        // taken before the next load.
        bank.loadFromImage(b, image);
        for (int s = 0; s < Bank_Program::numSlots; ++s)
        {
            FoundProgram p;
            p.record = bank.getSlot(s);
            p.name = records::decodeName(bank.slotData(s) + records::nameOffset);
            // The offset is where the slot's parameters sit in the file: bank 1, slot 2 is at
            // paramsOffset + paramsBankStride + 2 × programParamBytes.
            p.offset = image::paramsOffset + image::paramsBankStride * (size_t)b +
                       (size_t)records::programParamBytes * (size_t)s;
            p.bank = b;
            p.slot = s;
            result.programs.push_back(std::move(p));
        }
    }
    auto& t = result.tally;
    // The tally is set outright rather than counted: programs, the user wave shapes, and
    // everything from combosOffset to the end as combos.
    t[(size_t)Use::programs] = {4 * Bank_Program::numSlots, 4 * (size_t)Bank_Program::bankBytes};
    t[(size_t)Use::waves] = {records::numWaveShapes - records::numFixedShapes, image::userShapesSize};
    t[(size_t)Use::combos] = {3 * records::numSlots, image::size - image::combosOffset};
}
} // namespace

namespace detail
{
Collector::Collector(ImportResult& resultToFill) : result(resultToFill) {}

void Collector::count(Use use, size_t bytes, int items)
{
    auto& t = result.tally[(size_t)use];
    t.items += items;
    t.bytes += bytes;
}

void Collector::warn(const juce::String& text)
{
    // Past maxWarnings a warning is dropped and only counted; finish() adds one line with that
    // count.
    if (result.warnings.size() < maxWarnings)
        result.warnings.add(text);
    else
        ++suppressedWarnings;
}

void Collector::cutShort(size_t bytes, size_t offset)
{
    // A message cut short counts as one malformed item with the bytes seen so far, its F0
    // included.
    count(Use::malformed, bytes, 1);
    warn("byte " + juce::String((juce::int64)offset) + ": a SysEx message of " +
         juce::String((juce::int64)bytes) + " bytes stops without its F7; skipped");
}

void Collector::message(const std::uint8_t* m, size_t n, size_t offset)
{
    // Every message is numbered, foreign ones too, so a warning can name it by its 1-based
    // position.
    const int index = result.sysexMessages++;
    if (n < 3 || m[1] != kManufacturer || m[2] != kFamily)
    {
        count(Use::foreign, n, 1);
        return;
    }
    // The command is byte 4; a message of 5 bytes or fewer gets -1 and falls to the default case.
    const int command = n > 5 ? m[4] : -1;
    auto malformed = [&](const char* what, const char* expected)
    {
        count(Use::malformed, n, 1);
        warn("message " + juce::String(index + 1) + " at byte " + juce::String((juce::int64)offset) + ": " +
             what + " of " + juce::String((juce::int64)n) + " bytes (" + expected + " expected); skipped");
    };
    switch (command)
    {
    case kProgramDump:
    case kEditDump:
    case kProgramDump2:
        // Only the two program message sizes are read as programs; with kProgramDump2 a third size
        // is a wave shape.
        if (n == (size_t)records::slotProgramMessage || n == (size_t)records::editProgramMessage)
            programDump(m, n, offset, index);
        else if (command == kProgramDump2 && n == (size_t)records::waveShapeMessage)
            count(Use::waves, n, 1); // the same command with a shape number and 256 packed bytes
        else
            malformed("program dump", command == kProgramDump2 ? "226, 228 or 300" : "226 or 228");
        return;
    case kProgramName:
        // Bytes 5 and 6 give the bank and the slot, and 16 name bytes follow from byte 7: 7 + 16 +
        // F7 makes 24.
        if (n == kNameMessage)
        {
            Name name;
            std::memcpy(name.bytes, m + 7, 16);
            name.bank = m[5];
            name.slot = m[6];
            // The key is bank × 128 + slot, so bank 2, slot 5 gives 261, the same key
            // programDump() builds for a dump of that slot.
            name.key = name.bank * 128 + name.slot;
            names.push_back(name);
        }
        else
        {
            malformed("name message", "24");
        }
        return;
    case kComboDump:
    case kComboDump2:
        if (n == kComboEdit || n == kComboSlot)
            count(Use::combos, n, 1);
        else
            malformed("combo dump", "98 or 100");
        return;
    case kGlobalDump:
        count(Use::globals, n, 1);
        return;
    default:
        // Messages of the two wave-shape sizes count as wave shapes whatever their command; any
        // other command counts as some other message.
        count(n == kWaveEdit || n == kWaveSlot ? Use::waves : Use::otherEvolver, n, 1);
        return;
    }
}

void Collector::programDump(const std::uint8_t* m, size_t n, size_t offset, int index)
{
    const bool namesSlot = n == (size_t)records::slotProgramMessage;
    FoundProgram p;
    // The payload follows the bank and slot bytes in a slot dump (byte 7) and the command in an
    // edit dump (byte 5); setSize pads with zeros or cuts the record to programSize, and finish()
    // writes the name bytes later.
    p.record = records::unpackPayload(m + (namesSlot ? 7 : 5), (size_t)records::programPayload);
    p.record.setSize((size_t)records::programSize, true);
    p.messageIndex = index;
    p.offset = offset;
    p.command = m[4];
    p.editBuffer = !namesSlot;
    // The key stays -1 for edit-buffer dumps, so finish() never pairs them with a name message.
    int key = -1;
    if (namesSlot)
    {
        key = m[5] * 128 + m[6];
        // A bank of 4 or more keeps its key, so a name message can still pair with it, but the
        // program's bank and slot are not set.
        if (m[5] < 4)
        {
            p.bank = m[5];
            p.slot = m[6];
        }
        else
        {
            p.warnings.add("names bank " + juce::String(m[5]) + ", which the instrument does not have");
        }
    }
    count(Use::programs, n, 1);
    result.programs.push_back(std::move(p));
    // dumpKeys[i] belongs to result.programs[i]; finish() relies on the two growing together.
    dumpKeys.push_back(key);
}

void Collector::finish(const juce::String& fileName)
{
    // The k-th dump naming a slot takes the k-th name message for that slot, wherever it stands.
    std::vector<int> nameFor(result.programs.size(), -1);
    if (!names.empty())
    {
        // The name messages grouped by slot, each group in file order (ties sorted by position, so no
        // temporary buffer is needed); a dump takes the next unused one of its slot's group.
        std::vector<int> order(names.size());
        std::iota(order.begin(), order.end(), 0);
        const auto keyOf = [this](int n) { return names[(size_t)n].key; };
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return keyOf(a) != keyOf(b) ? keyOf(a) < keyOf(b) : a < b; });
        std::unordered_map<int, int> taken;
        for (size_t i = 0; i < dumpKeys.size(); ++i)
        {
            const int key = dumpKeys[i];
            if (key < 0)
                continue;
            // from to to is the run of name messages for this key, and taken[key] counts how many
            // of them earlier dumps of the slot used: two dumps of slot 261 with one name message
            // leave the second dump unnamed.
            const auto from =
                std::lower_bound(order.begin(), order.end(), key, [&](int n, int k) { return keyOf(n) < k; });
            const auto to =
                std::upper_bound(from, order.end(), key, [&](int k, int n) { return k < keyOf(n); });
            int& used = taken[key];
            if (used < to - from)
                nameFor[i] = *(from + used++);
        }
    }

    // The unnamed programs are counted before naming, to decide whether numbers are appended.
    int unnamed = 0;
    for (size_t i = 0; i < result.programs.size(); ++i)
        unnamed += nameFor[i] < 0 ? 1 : 0;
    const juce::String stem = stemOf(fileName);

    int paired = 0, unnamedSoFar = 0;
    for (size_t i = 0; i < result.programs.size(); ++i)
    {
        auto& p = result.programs[i];
        auto* nameBytes = static_cast<std::uint8_t*>(p.record.getData()) + records::nameOffset;
        juce::String text;
        if (nameFor[i] >= 0)
        {
            const Name& nm = names[(size_t)nameFor[i]];
            ++paired;
            // Three leading 7F bytes mean a name never set, which gets a placeholder built from
            // the bank and slot of the name message.
            if (nm.bytes[0] == 0x7F && nm.bytes[1] == 0x7F && nm.bytes[2] == 0x7F)
            {
                text = records::placeholderName(nm.bank, nm.slot);
                p.warnings.add("its name is unset on the instrument (7F); named " + text);
            }
            else
            {
                std::uint8_t cleaned[16];
                for (int k = 0; k < 16; ++k)
                    cleaned[k] = nm.bytes[k] == 0x7F ? (std::uint8_t)' ' : nm.bytes[k]; // 7F pads
                text = records::decodeName(cleaned);
            }
        }
        else
        {
            ++unnamedSoFar;
            text = stem;
            // With more than one unnamed program each gets " N", and the stem is cut so the whole
            // fits: with " 12" it keeps nameLength - 3 characters.
            if (unnamed > 1)
            {
                const juce::String number = " " + juce::String(unnamedSoFar);
                text = stem.substring(0, records::nameLength - number.length()) + number;
            }
            // Edit-buffer dumps name no slot, so only slot dumps warn about a missing name
            // message.
            if (dumpKeys[i] >= 0)
                p.warnings.add("no name message for its slot; named after the file");
        }
        records::encodeName(text, nameBytes);
        // p.name is read back from the encoded bytes, so it shows the name as stored in the
        // record.
        p.name = records::decodeName(nameBytes);
    }

    // Every name message lands in exactly one use: paired or not.
    count(Use::names, (size_t)paired * kNameMessage, paired);
    const int unpaired = (int)names.size() - paired;
    count(Use::unpairedNames, (size_t)unpaired * kNameMessage, unpaired);
    if (unpaired > 0)
        warn(juce::String(unpaired) + " name message" + (unpaired == 1 ? "" : "s") +
             " for slots that no program dump in the file fills; skipped");
    if (suppressedWarnings > 0)
        result.warnings.add("… and " + juce::String(suppressedWarnings) + " more warnings");
}

Stream::Stream(Collector& collectorToFeed, Use outsideUse) : collector(collectorToFeed), outside(outsideUse)
{
}

void Stream::feed(const std::uint8_t* bytes, size_t n, size_t offset)
{
    // Bytes outside messages, and real-time bytes inside them, are gathered into one run that is
    // counted at each F0 and at the end of the call.
    size_t outsideRun = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const std::uint8_t b = bytes[i];
        // inMessage, pending and start persist between calls, so a message may span several feed()
        // calls; offset is where this piece begins in the file.
        if (inMessage)
        {
            if (b < 0x80)
            {
                pending.push_back(b);
                continue;
            }
            if (b >= 0xF8)
            {
                ++outsideRun; // a real-time byte inside a message is not part of it
                continue;
            }
            if (b == kSysexEnd)
            {
                pending.push_back(b);
                collector.message(pending.data(), pending.size(), start);
                inMessage = false;
                continue;
            }
            // end() reports the partial message as cut short and clears it; the byte then reaches
            // the F0 test below, so an F0 opens a new message.
            end(); // any other status byte cuts the message short and is looked at afresh
        }
        if (b == kSysexStart)
        {
            collector.count(outside, outsideRun);
            outsideRun = 0;
            pending.clear();
            pending.push_back(b);
            // start keeps the file offset of the F0 for the message and any warning about it.
            start = offset + i;
            inMessage = true;
        }
        else
        {
            ++outsideRun;
        }
    }
    collector.count(outside, outsideRun);
}

void Stream::end()
{
    // Called at the end of the data to report a message left open; with none open it only resets.
    if (inMessage)
        collector.cutShort(pending.size(), start);
    inMessage = false;
    pending.clear();
}
} // namespace detail

ImportResult importBytes(const void* data, size_t size, const juce::String& fileName)
{
    ImportResult result;
    result.fileSize = size;
    const auto* d = static_cast<const std::uint8_t*>(data);
    // A null pointer is read as an empty file, which reaches the SysEx scan with nothing to find.
    if (d == nullptr)
        size = 0;

    // A file of exactly image size is taken as a data image unless it begins with F0, in which
    // case it is scanned as SysEx.
    if (size == image::size && d[0] != kSysexStart)
    {
        result.kind = FileKind::dataImage;
        importImage(d, result);
        return result;
    }

    detail::Collector collector(result);
    // "MThd" is the tag of the header chunk of a Standard MIDI File.
    if (size >= 4 && std::memcmp(d, "MThd", 4) == 0)
    {
        result.kind = FileKind::midiFile;
        detail::scanMidiFile(d, size, collector, result);
    }
    else
    {
        result.kind = FileKind::sysex;
        scanSysex(d, size, collector);
        // The warning is added only when nothing was found at all: no message, whole or cut short.
        if (result.sysexMessages == 0 && result[Use::malformed].items == 0)
            collector.warn(fileName.endsWithIgnoreCase(".evl")
                               ? juce::String("not a data image (145408 bytes) and holds no SysEx message")
                               : juce::String("holds no SysEx message"));
    }
    // finish() runs for SysEx and MIDI files; data images returned earlier and have no names to
    // pair.
    collector.finish(fileName);
    return result;
}

ImportResult importFile(const juce::File& file)
{
    const auto name = file.getFileName();
    if (file.isDirectory() || !file.existsAsFile())
    {
        ImportResult result;
        result.kind = FileKind::unreadable;
        result.warnings.add("cannot read: no such file");
        return result;
    }
    // A non-empty file is mapped read-only and the map is used only when it covers the whole file,
    // else the file is loaded into memory; importBytes() finishes before the map is released.
    if (file.getSize() > 0)
    {
        juce::MemoryMappedFile mapped(file, juce::MemoryMappedFile::readOnly);
        if (mapped.getData() != nullptr && (juce::int64)mapped.getSize() == file.getSize())
            return importBytes(mapped.getData(), mapped.getSize(), name);
    }
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData(bytes))
    {
        ImportResult result;
        result.kind = FileKind::unreadable;
        result.warnings.add("cannot read the file");
        return result;
    }
    return importBytes(bytes.getData(), bytes.getSize(), name);
}

const char* useText(Use use)
{
    switch (use)
    {
    case Use::programs:
        return "programs";
    case Use::names:
        return "name messages paired with a program";
    case Use::unpairedNames:
        return "name messages without a program";
    case Use::combos:
        return "combos";
    case Use::globals:
        return "global settings dumps";
    case Use::waves:
        return "wave shapes";
    case Use::otherEvolver:
        return "other Evolver messages";
    case Use::foreign:
        return "messages for other instruments";
    case Use::malformed:
        return "truncated or malformed messages";
    case Use::garbage:
        return "bytes outside any message";
    case Use::midiStructure:
        return "MIDI file headers and other events";
    // Use::count only counts the uses, so it gets the empty text.
    case Use::count:
        break;
    }
    return "";
}

juce::String kindText(const ImportResult& result)
{
    switch (result.kind)
    {
    case FileKind::sysex:
        return "SysEx";
    case FileKind::midiFile:
        return "Standard MIDI File, format " + juce::String(result.midiFormat) + ", " +
               juce::String(result.midiTracks) + (result.midiTracks == 1 ? " track" : " tracks");
    case FileKind::dataImage:
        return "data image";
    case FileKind::unreadable:
        return "unreadable";
    }
    return {};
}
} // namespace zentak::programimport
