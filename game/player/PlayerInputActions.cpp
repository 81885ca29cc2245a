/*
 * Builds the input wrapper from a JSON document and caches raw pointers to its maps and actions,
 * which the typed views then dereference without a check. The wrapper owns the asset, and each
 * view holds only a reference back to the wrapper, so a view must not outlive it. Enabling or
 * disabling through a view acts on the whole map.
 */
#include "game/player/PlayerInputActions.hpp"

#include "embedded/PlayerInputActionsJson.hpp"
#include "engine/input/InputActionAsset.hpp"

// Delegates to the text constructor, so the compiled-in document passes the same lookups as one
// handed in.
PlayerInputActions::PlayerInputActions() : PlayerInputActions(kPlayerInputActionsJson) {}

// The member initialisers give the empty listener lists and the -1 scheme indices; then the
// action set is read and every map and action looked up, in document order, each lookup
// throwing on a missing name.
PlayerInputActions::PlayerInputActions(std::string_view json)
    : asset(engine::InputActionAsset::FromJson(json)) {
    m_Player = asset->FindActionMap("Player", true);
    m_Player_Move = m_Player->FindAction("Move", true);
    m_Player_Look = m_Player->FindAction("Look", true);
    m_Player_Fire = m_Player->FindAction("Fire", true);
    m_Player_Jump = m_Player->FindAction("Jump", true);
    m_Player_Interact = m_Player->FindAction("Interact", true);
    m_Player_Sprint = m_Player->FindAction("Sprint", true);
    m_Player_ZoomIn = m_Player->FindAction("ZoomIn", true);
    // These lookups are as mandatory as the player's: a document without this map fails
    // construction even if only player actions are wanted.
    m_UI = asset->FindActionMap("UI", true);
    m_UI_Navigate = m_UI->FindAction("Navigate", true);
    m_UI_Submit = m_UI->FindAction("Submit", true);
    m_UI_Cancel = m_UI->FindAction("Cancel", true);
    m_UI_Point = m_UI->FindAction("Point", true);
    m_UI_Click = m_UI->FindAction("Click", true);
    m_UI_ScrollWheel = m_UI->FindAction("ScrollWheel", true);
    m_UI_MiddleClick = m_UI->FindAction("MiddleClick", true);
    m_UI_RightClick = m_UI->FindAction("RightClick", true);
    m_UI_TrackedDevicePosition = m_UI->FindAction("TrackedDevicePosition", true);
    m_UI_TrackedDeviceOrientation = m_UI->FindAction("TrackedDeviceOrientation", true);
}

// Defaulted here and not in the header, because the unique_ptr member needs the complete asset
// type to delete it.
PlayerInputActions::~PlayerInputActions() = default;

std::string_view PlayerInputActions::DefaultJson() { return kPlayerInputActionsJson; }

// The map calls live here since the header only forward-declares InputActionMap.
void PlayerInputActions::PlayerActions::Enable() const { m_Wrapper.m_Player->Enable(); }
void PlayerInputActions::PlayerActions::Disable() const { m_Wrapper.m_Player->Disable(); }
bool PlayerInputActions::PlayerActions::enabled() const { return m_Wrapper.m_Player->enabled(); }

void PlayerInputActions::UIActions::Enable() const { m_Wrapper.m_UI->Enable(); }
void PlayerInputActions::UIActions::Disable() const { m_Wrapper.m_UI->Disable(); }
bool PlayerInputActions::UIActions::enabled() const { return m_Wrapper.m_UI->enabled(); }
