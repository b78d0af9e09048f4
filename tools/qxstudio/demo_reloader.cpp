/*
 * Routes a changed file name to whatever in the playing demo depends on it. The description
 * rebuilds the timeline. A scriplet file is compiled again for each scene that uses it. Anything
 * else goes to the registered handlers in order, until one claims it. Names are compared after
 * normalising, and unused cached texts are released before rereading, so the new contents are
 * read.
 */
#include "demo_reloader.h"

#include <cctype>

#include "database/qx_database.h"
#include "script/script_engine_host.h"
#include "timeline/demo_timeline.h"
#include "timeline/frame_driver.h"
#include "timeline/text_file.h"

namespace {

// Lowercases, turns backslashes into slashes and strips leading "./", so ".\\Scenes\\A.txt" and
// "scenes/a.txt" compare equal.
std::string normalised(const std::string& name)
{
    std::string out;
    for (char c : name)
        out += c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (out.rfind("./", 0) == 0)
        out.erase(0, 2);
    return out;
}

// Drops cached texts nothing holds, so the next read sees the file as it is now.
void forgetCachedFiles()
{
    if (currentDatabase != nullptr)
        currentDatabase->releaseUnused();
}

}  // namespace

DemoReloader::DemoReloader(DemoTimeline& timeline, std::string descriptionName)
    : timeline_(timeline), descriptionName_(std::move(descriptionName))
{
}

bool DemoReloader::sameFile(const std::string& a, const std::string& b)
{
    return normalised(a) == normalised(b);
}

void DemoReloader::fileChanged(const std::string& name, std::vector<std::string>& messages)
{
    if (sameFile(name, descriptionName_)) {
        reloadDescription(messages);
        return;
    }
    if (reloadScriplets(name, messages))
        return;
    for (Handler& handler : handlers_)
        if (handler(name, messages))
            return;
}

bool DemoReloader::reloadDescription(std::vector<std::string>& messages)
{
    forgetCachedFiles();
    // The host's time is put back after a successful load, so playback carries on from the same
    // moment.
    const float time = timeline_.host.currentTime;
    if (!timeline_.loadDescription(descriptionName_)) {
        messages.push_back(descriptionName_ + ": cannot be read; the timeline stays as it was");
        return false;
    }
    timeline_.host.currentTime = time;
    initialiseNewScenes(timeline_);
    messages.push_back(descriptionName_ + ": timeline rebuilt");
    return true;
}

bool DemoReloader::reloadScriplets(const std::string& name, std::vector<std::string>& messages)
{
    bool found = false;
    bool readAgain = false;
    for (DemoTimeline::Track& track : timeline_.tracks) {
        for (Scene& scene : track) {
            if (!scene.isScriplet() || !sameFile(scene.scripletFile, name))
                continue;
            found = true;
            // The cache is released once per call, even when several scenes share the file.
            if (!readAgain) {
                forgetCachedFiles();
                readAgain = true;
            }
            std::string source;
            std::string error;
            // A read failure is reported for this scene only; the other scenes using the file are
            // still tried.
            if (!readDatabaseText(scene.scripletFile, 0, source, error)) {
                messages.push_back(scene.name + ": " + error);
                continue;
            }
            error.clear();
            // Checked before replacing, so init runs only for a module that was not loaded under
            // this name before.
            const bool existed = timeline_.host.findScriplet(scene.name) != nullptr;
            if (!timeline_.host.replaceScriplet(source, scene.name, error)) {
                messages.push_back(scene.name + ": reload failed, the old module keeps running\n" + error);
                continue;
            }
            if (!existed)
                timeline_.host.callEntry(scene.name, ScripletEntry::init);
            scene.compiled = true;
            scene.initialised = true;
            // Clearing begun makes the scene start over with the new module.
            scene.begun = false;
            messages.push_back(scene.name + ": reloaded " + scene.scripletFile);
        }
    }
    // True whenever any scene names the file, even if every reload failed, so the handlers are not
    // asked.
    return found;
}
