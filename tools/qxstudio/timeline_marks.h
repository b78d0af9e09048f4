#pragma once
// The times an author jumps between: every scene's start and every time tag.

#include <vector>

class DemoTimeline;

// Sorted, without repeats; negative times left out.
std::vector<float> timelineMarks(const DemoTimeline& timeline);

// The first mark after t, or t when there is none.
float nextMark(const std::vector<float>& marks, float t);
// The last mark more than a quarter second before t (so that pressing again
// goes further back), or 0.
float previousMark(const std::vector<float>& marks, float t);
