#include "script/demo_session.h"

#include <angelscript.h>

#include <atomic>

namespace {

DemoSession* currentSession = nullptr;

}  // namespace

std::size_t session_detail::nextStateSlot()
{
    static std::atomic<std::size_t> next{0};
    return next++;
}

DemoSession::DemoSession(std::span<const ScriptFamilyRegistration> families)
    : host(*this, families), previous_(currentSession)
{
    currentSession = this;
}

DemoSession::~DemoSession()
{
    // Scripts first, so the handles their globals hold are gone before the
    // families' own state; then the families, newest first.
    host.releaseAllScriplets();
    for (auto slot = creationOrder_.rbegin(); slot != creationOrder_.rend(); ++slot)
        states_[*slot].reset();
    if (currentSession == this)
        currentSession = previous_;
}

void DemoSession::adopt(std::size_t slot, std::unique_ptr<SessionState> state)
{
    if (slot >= states_.size())
        states_.resize(slot + 1);
    states_[slot] = std::move(state);
    creationOrder_.push_back(slot);
}

void DemoSession::start()
{
    for (std::size_t slot : creationOrder_)
        states_[slot]->start(*this);
}

void DemoSession::deviceReset()
{
    for (std::size_t slot : creationOrder_)
        states_[slot]->deviceReset(*this);
}

DemoSession* DemoSession::current()
{
    return currentSession;
}

DemoSession* DemoSession::ofEngine(asIScriptEngine* engine)
{
    return engine ? static_cast<DemoSession*>(engine->GetUserData(kSessionUserDataType)) : nullptr;
}

DemoSession* DemoSession::active()
{
    if (asIScriptContext* context = asGetActiveContext())
        if (DemoSession* session = ofEngine(context->GetEngine()))
            return session;
    return currentSession;
}
