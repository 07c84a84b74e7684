// Single Light Lambert: the diffuse light that one chosen light of the scene casts on the
// spot, and whether that light reaches the spot at all. The light is picked from a pop-up of
// the scene's lights and saved by name, so the choice survives a renumbered scene.
#pragma once

#include "plx/item_popup.h"
#include "plx/node_connectors.h"
#include "plx/xpanel_node_handler.h"

class IlluminationNode : public plx::XPanelNodeHandler {
public:
    IlluminationNode(void* priv, void* context, LWError* error);
    IlluminationNode(const IlluminationNode&) = delete;
    // Takes the chosen light (row, name, ID, type); a node assigned to itself stays.
    IlluminationNode& operator=(const IlluminationNode& other);
    ~IlluminationNode() noexcept(false) override = default;

    // From the interface thread: the chosen light as block "LIGT".
    const char* Load(const plx::LoadState& state) override;
    const char* Save(const plx::SaveState& state) override;

    // Any render thread, concurrently: reads the light's ID, asks the host to illuminate the
    // spot, writes only locals.
    void Evaluate(LWNodalAccess* access, void* output, void* value) override;

    // From the interface thread: builds the panel on the first call and hands the pop-up its
    // model.
    int Interface(int version, LWInterface* local, void* serverData) override;
    // The pop-up's row of the chosen light; "(none)" (0) when it left the scene.
    void* DataGet(unsigned int id) override;
    int DataSet(unsigned int id, void* value) override;

private:
    plx::LWNodeUtility m_utility;
    plx::LWNodeOutput* m_colourOut = nullptr;
    plx::LWNodeOutput* m_litOut = nullptr;
    plx::LWItemCallback m_light{LWI_LIGHT, true};
};
