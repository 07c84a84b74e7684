// The settings of the Simple Colour Corrector: five animatable corrections and the invert
// switch, with their panel values, the Default button and their saved blocks.
#pragma once

#include <memory>
#include <string>

#include "hostapi/lwxpanel.h"
#include "nodes/ColourCorrection.h"
#include "plx/channel_group.h"
#include "plx/storage.h"
#include "plx/vparm.h"

// The panel values of the corrector's node, in panel order; the corrector answers Brightness
// to Invert and owns the Default button.
namespace simple_cc {
enum Control : unsigned int {
    ColourID = 0x9000,
    ScalarID,
    BrightnessID,
    ContrastID,
    HueID,
    SaturationID,
    GammaID,
    InvertID,
    DefaultID,
};
} // namespace simple_cc

class SimpleColourCorrector : public plx::Storeable {
public:
    // The parameters go into group, or, when ownGroup is set, into a channel group of their
    // own ("SimpleColourCorrection") made inside it and destroyed with the corrector.
    SimpleColourCorrector(void* group, const std::string& pluginName, bool ownGroup);
    SimpleColourCorrector(const SimpleColourCorrector&) = delete;
    // Copies the five parameters (value and envelope) and invert.
    SimpleColourCorrector& operator=(const SimpleColourCorrector& other);
    // Destroys the parameters, then its own group if it made one; from the interface thread.
    virtual ~SimpleColourCorrector();

    // Samples the five parameters at time; from the interface thread, before evaluation.
    void NewTime(double time);

    // The panel values 0x9002 to 0x9007: the parameters, and invert through a static int that
    // only the interface thread uses. Null for anything else.
    void* DataGet(unsigned long id);
    // 0x9007 sets invert; the rest the host edits itself. Answers 1.
    int DataSet(unsigned long id, void* value);

    // Neutral corrections without envelopes; invert stays as it is.
    void Defaults();
    // The Default button's click function: Defaults() on the corrector attached to the
    // button, then the panel redrawn.
    static void ClickDefaults(LWXPanelID panel, int controlId);

    // From the interface thread while loading and saving; the blocks are listed in the source.
    const char* Load(const plx::LoadState& state) override;
    const char* Save(const plx::SaveState& state) override;

    // The corrections as sampled at the last NewTime; what each evaluation starts from.
    ColourCorrection current() const;

private:
    std::unique_ptr<plx::VParm> m_brightness;
    std::unique_ptr<plx::VParm> m_contrast;
    std::unique_ptr<plx::VParm> m_hue;
    std::unique_ptr<plx::VParm> m_saturation;
    std::unique_ptr<plx::VParm> m_gamma;
    bool m_invert = false;
    // Read once by the constructor; a group of the corrector's own is made only with them.
    LWEnvelopeFuncs* m_envelopes;
    plx::ChannelGroup m_group;
};
