#pragma once
// Applies a changed file to a demo that is playing: a scriplet file is
// compiled again for every scene that runs it, and the scene switches to the
// new module (parameters kept, initGlobals and init run again, begin on the
// next frame) or keeps the old one when the new source does not build; the
// demo description rebuilds the timeline at the same time. Other families
// plug in through addHandler.

#include <functional>
#include <string>
#include <vector>

class DemoTimeline;

class DemoReloader {
public:
    // Handles a changed file it recognises (true) and says what happened.
    using Handler = std::function<bool(const std::string& name, std::vector<std::string>& messages)>;

    DemoReloader(DemoTimeline& timeline, std::string descriptionName);

    // `name` relative to the demo folder. Messages (successes and compiler
    // errors) are appended for the author.
    void fileChanged(const std::string& name, std::vector<std::string>& messages);

    void addHandler(Handler handler) { handlers_.push_back(std::move(handler)); }

    // The same file name as a description names it (case and separators
    // ignored, as Windows names are).
    static bool sameFile(const std::string& a, const std::string& b);

private:
    bool reloadDescription(std::vector<std::string>& messages);
    bool reloadScriplets(const std::string& name, std::vector<std::string>& messages);

    DemoTimeline& timeline_;
    std::string descriptionName_;
    std::vector<Handler> handlers_;
};
