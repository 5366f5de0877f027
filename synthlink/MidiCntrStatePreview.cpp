// The controller state's side of the preview voice: its setting, whether it plays now, and the queue
// that carries the on-screen keyboard's notes, the wheels and auditions to the audio thread. The queue
// is filled on the message thread and emptied on the audio thread; nothing here allocates or locks.
#include "MidiCntrState.h"

#include "MessageThread.h"
#include "voice/VoiceMapping.h"

namespace zentak
{
namespace sf = settingsfiles;

void MidiCntrState::loadPreviewMode()
{
    const auto text = settings[sf::previewField].trim();
    previewModeValue.store((int)(text == "on"    ? PreviewMode::on
                                 : text == "off" ? PreviewMode::off
                                                 : PreviewMode::automatic));
}

void MidiCntrState::setPreviewMode(PreviewMode mode)
{
    settings.set(sf::previewField, mode == PreviewMode::on    ? "on"
                                   : mode == PreviewMode::off ? "off"
                                                              : "auto");
    previewModeValue.store((int)mode);
    if (!previewVoiceActive())
        pushPreview(0xB0, 123, 0); // all notes off: nothing keeps sounding once it is turned off
}

bool MidiCntrState::previewVoiceActive() const
{
    switch (previewMode())
    {
    case PreviewMode::on:
        return true;
    case PreviewMode::off:
        return false;
    case PreviewMode::automatic:
        break;
    }
    return standaloneApp.load() && simulatorOutput.load();
}

bool MidiCntrState::settingFlagOn(int field) const
{
    return settings[field].trim() == "on";
}

void MidiCntrState::setAuditionOn(bool on)
{
    settings.set(sf::auditionField, on ? "on" : "off");
}

void MidiCntrState::tellWhyPreviewIsSilent()
{
    // Once per program: a key that plays nothing is explained, not left to look like a fault.
    if (!previewVoiceActive() || !onMessageThread())
        return;
    std::array<std::uint8_t, 208> record{};
    hostProgramBank->copyEdit(record.data());
    const juce::String why = voice::silenceReason(record.data());
    if (why.isEmpty() || std::equal(record.begin(), record.begin() + 192, silentProgramTold.begin()))
        return;
    std::copy(record.begin(), record.begin() + 192, silentProgramTold.begin());
    addNotice("The preview voice plays nothing for this program: " + why + ".");
}

void MidiCntrState::pushPreview(std::uint8_t status, int data1, int data2)
{
    previewEvents.push({status, (std::uint8_t)(data1 & 0x7f), (std::uint8_t)(data2 & 0x7f)});
}
} // namespace zentak
