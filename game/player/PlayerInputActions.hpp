#pragma once
// The game's input, declared in one action map document ("PlayerInputActions", compiled into
// the program) and wrapped for typed access. Construction builds the action set and looks up
// both maps and all seventeen actions by exact name; a document that cannot be read, or
// lacks any of those names, makes it throw std::runtime_error naming the first failure, and
// no wrapper exists. Both maps start disabled; only the input reader makes one, and only
// "Player" is ever enabled.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class InputAction;
class InputActionAsset;
class InputActionMap;
}  // namespace engine

// Listeners of the two maps, one handler per action. The game implements neither.
class IPlayerActions {
public:
    virtual ~IPlayerActions() = default;
    virtual void OnMove(engine::InputAction& context) = 0;
    virtual void OnLook(engine::InputAction& context) = 0;
    virtual void OnFire(engine::InputAction& context) = 0;
    virtual void OnJump(engine::InputAction& context) = 0;
    virtual void OnInteract(engine::InputAction& context) = 0;
    virtual void OnSprint(engine::InputAction& context) = 0;
    virtual void OnZoomIn(engine::InputAction& context) = 0;
};

class IUIActions {
public:
    virtual ~IUIActions() = default;
    virtual void OnNavigate(engine::InputAction& context) = 0;
    virtual void OnSubmit(engine::InputAction& context) = 0;
    virtual void OnCancel(engine::InputAction& context) = 0;
    virtual void OnPoint(engine::InputAction& context) = 0;
    virtual void OnClick(engine::InputAction& context) = 0;
    virtual void OnScrollWheel(engine::InputAction& context) = 0;
    virtual void OnMiddleClick(engine::InputAction& context) = 0;
    virtual void OnRightClick(engine::InputAction& context) = 0;
    virtual void OnTrackedDevicePosition(engine::InputAction& context) = 0;
    virtual void OnTrackedDeviceOrientation(engine::InputAction& context) = 0;
};

class PlayerInputActions {
public:
    // The typed view of the map "Player".
    class PlayerActions {
    public:
        explicit PlayerActions(PlayerInputActions& wrapper) : m_Wrapper(wrapper) {}
        engine::InputAction& Move() const { return *m_Wrapper.m_Player_Move; }
        engine::InputAction& Look() const { return *m_Wrapper.m_Player_Look; }
        engine::InputAction& Fire() const { return *m_Wrapper.m_Player_Fire; }
        engine::InputAction& Jump() const { return *m_Wrapper.m_Player_Jump; }
        engine::InputAction& Interact() const { return *m_Wrapper.m_Player_Interact; }
        engine::InputAction& Sprint() const { return *m_Wrapper.m_Player_Sprint; }
        engine::InputAction& ZoomIn() const { return *m_Wrapper.m_Player_ZoomIn; }
        engine::InputActionMap& Get() const { return *m_Wrapper.m_Player; }
        void Enable() const;
        void Disable() const;
        bool enabled() const;

    private:
        PlayerInputActions& m_Wrapper;
    };

    // The typed view of the map "UI"; nothing in the game uses it.
    class UIActions {
    public:
        explicit UIActions(PlayerInputActions& wrapper) : m_Wrapper(wrapper) {}
        engine::InputAction& Navigate() const { return *m_Wrapper.m_UI_Navigate; }
        engine::InputAction& Submit() const { return *m_Wrapper.m_UI_Submit; }
        engine::InputAction& Cancel() const { return *m_Wrapper.m_UI_Cancel; }
        engine::InputAction& Point() const { return *m_Wrapper.m_UI_Point; }
        engine::InputAction& Click() const { return *m_Wrapper.m_UI_Click; }
        engine::InputAction& ScrollWheel() const { return *m_Wrapper.m_UI_ScrollWheel; }
        engine::InputAction& MiddleClick() const { return *m_Wrapper.m_UI_MiddleClick; }
        engine::InputAction& RightClick() const { return *m_Wrapper.m_UI_RightClick; }
        engine::InputAction& TrackedDevicePosition() const { return *m_Wrapper.m_UI_TrackedDevicePosition; }
        engine::InputAction& TrackedDeviceOrientation() const {
            return *m_Wrapper.m_UI_TrackedDeviceOrientation;
        }
        engine::InputActionMap& Get() const { return *m_Wrapper.m_UI; }
        void Enable() const;
        void Disable() const;
        bool enabled() const;

    private:
        PlayerInputActions& m_Wrapper;
    };

    // From the game's own document.
    PlayerInputActions();
    // From another document text (tests hand in altered copies of the game's own).
    explicit PlayerInputActions(std::string_view json);
    ~PlayerInputActions();
    PlayerInputActions(const PlayerInputActions&) = delete;
    PlayerInputActions& operator=(const PlayerInputActions&) = delete;

    // The game's own document, as compiled in.
    static std::string_view DefaultJson();

    PlayerActions Player() { return PlayerActions(*this); }
    UIActions UI() { return UIActions(*this); }
    const engine::InputActionAsset& GetAsset() const { return *asset; }

private:
    std::unique_ptr<engine::InputActionAsset> asset;
    // Map "Player"
    engine::InputActionMap* m_Player = nullptr;
    std::vector<IPlayerActions*> m_PlayerActionsCallbackInterfaces;
    engine::InputAction* m_Player_Move = nullptr;
    engine::InputAction* m_Player_Look = nullptr;
    engine::InputAction* m_Player_Fire = nullptr;
    engine::InputAction* m_Player_Jump = nullptr;
    engine::InputAction* m_Player_Interact = nullptr;
    engine::InputAction* m_Player_Sprint = nullptr;
    engine::InputAction* m_Player_ZoomIn = nullptr;
    // Map "UI"
    engine::InputActionMap* m_UI = nullptr;
    std::vector<IUIActions*> m_UIActionsCallbackInterfaces;
    engine::InputAction* m_UI_Navigate = nullptr;
    engine::InputAction* m_UI_Submit = nullptr;
    engine::InputAction* m_UI_Cancel = nullptr;
    engine::InputAction* m_UI_Point = nullptr;
    engine::InputAction* m_UI_Click = nullptr;
    engine::InputAction* m_UI_ScrollWheel = nullptr;
    engine::InputAction* m_UI_MiddleClick = nullptr;
    engine::InputAction* m_UI_RightClick = nullptr;
    engine::InputAction* m_UI_TrackedDevicePosition = nullptr;
    engine::InputAction* m_UI_TrackedDeviceOrientation = nullptr;
    // Indices of the control schemes, kept once looked up; nothing in the game looks one up.
    int32_t m_KeyboardMouseSchemeIndex = -1;
    int32_t m_GamepadSchemeIndex = -1;
    int32_t m_TouchSchemeIndex = -1;
    int32_t m_JoystickSchemeIndex = -1;
    int32_t m_XRSchemeIndex = -1;
};
