#pragma once

// Binds a sync slot to a module instrument: from then on every note of the
// instrument that is heard stamps the slot with the time, note and volume.
void musicSyncChannel(int instrument);

// For a bound instrument that has played: seconds since its last note, the
// note and the volume; returns 1. Returns 0 (outputs untouched) when the
// instrument is not bound or has not played yet.
int musicChannelGetinfo(const int& instrument, float& elapsed, float& note, float& volume);
