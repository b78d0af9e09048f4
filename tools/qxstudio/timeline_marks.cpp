/*
 * Gathers scene starts and time tags into one sorted list without repeats, which the step
 * functions search from the current time.
 */
#include "timeline_marks.h"

#include <algorithm>

#include "timeline/demo_timeline.h"

std::vector<float> timelineMarks(const DemoTimeline& timeline)
{
    std::vector<float> marks;
    for (const DemoTimeline::Track& track : timeline.tracks)
        for (const Scene& scene : track)
            if (scene.start >= 0.0f)
                marks.push_back(scene.start);
    for (const auto& [name, seconds] : timeline.timeTags)
        if (seconds >= 0.0f)
            marks.push_back(seconds);
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    return marks;
}

float nextMark(const std::vector<float>& marks, float t)
{
    // The millisecond margin skips a mark at t itself, so with marks {0,5,10} and t=5 the result
    // is 10, not 5.
    const auto found = std::upper_bound(marks.begin(), marks.end(), t + 0.001f);
    return found == marks.end() ? t : *found;
}

float previousMark(const std::vector<float>& marks, float t)
{
    float previous = 0.0f;
    for (float mark : marks)
        if (mark < t - 0.25f)
            previous = mark;
    return previous;
}
