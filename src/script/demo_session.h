#pragma once
// One demo being played: the script host, and the state each family keeps
// for the demo (the timeline, render-state stacks, render-target pool,
// camera, scene values, ...). A family adds its state here instead of to a
// global, so a second demo in the same process starts clean and a demo's
// resources go when its session does.

#include <cstddef>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "script/registration_steps.h"
#include "script/script_engine_host.h"

class DemoSession;

// A family's per-demo state. Created on first use; destroyed with the
// session, after every scriplet is released, in reverse order of creation.
class SessionState {
public:
    virtual ~SessionState() = default;
    // Loading is over and the demo's clock is about to start.
    virtual void start(DemoSession& /*session*/) {}
    // The device was reset: device resources must be made again.
    virtual void deviceReset(DemoSession& /*session*/) {}
};

namespace session_detail {
std::size_t nextStateSlot();
template <class State>
std::size_t stateSlot()
{
    static const std::size_t slot = nextStateSlot();
    return slot;
}
}  // namespace session_detail

class DemoSession {
public:
    // The families are registered, in this order, on every scriplet's engine.
    explicit DemoSession(std::span<const ScriptFamilyRegistration> families);
    ~DemoSession();
    DemoSession(const DemoSession&) = delete;
    DemoSession& operator=(const DemoSession&) = delete;

    // The family's state, made on first use from the session (when it has
    // such a constructor) or by default.
    template <class State>
    State& state()
    {
        const std::size_t slot = session_detail::stateSlot<State>();
        if (slot < states_.size() && states_[slot])
            return static_cast<State&>(*states_[slot]);
        std::unique_ptr<State> made;
        if constexpr (std::is_constructible_v<State, DemoSession&>)
            made = std::make_unique<State>(*this);
        else
            made = std::make_unique<State>();
        State& result = *made;
        adopt(slot, std::move(made));
        return result;
    }

    // The family's state, or null when the family has made none.
    template <class State>
    State* findState() const
    {
        const std::size_t slot = session_detail::stateSlot<State>();
        return slot < states_.size() ? static_cast<State*>(states_[slot].get()) : nullptr;
    }

    // The active session's state of this family. With no session alive (a
    // tool that only parses), a spare that belongs to no demo and is never
    // freed, so nothing it holds is released after the device is gone.
    template <class State>
    static State& activeState()
    {
        if (DemoSession* session = active())
            return session->state<State>();
        static State* spare = new State;
        return *spare;
    }

    // Runs every state's hook, in order of creation.
    void start();
    void deviceReset();

    // The session the running script call belongs to, or else the most
    // recently constructed live session; null when none is alive.
    static DemoSession* active();
    static DemoSession* current();

    // The session whose host built this engine, or null.
    static DemoSession* ofEngine(asIScriptEngine* engine);

    ScriptEngineHost host;

private:
    void adopt(std::size_t slot, std::unique_ptr<SessionState> state);

    std::vector<std::unique_ptr<SessionState>> states_;  // by slot
    std::vector<std::size_t> creationOrder_;
    DemoSession* previous_ = nullptr;
};
