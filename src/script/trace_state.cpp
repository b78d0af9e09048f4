/*
 * Holds the shared trace state; resetTraceState returns it to idle.
 */
#include "script/trace_state.h"

std::string traceScriptName;
int traceScriptLine = -1;

void resetTraceState()
{
    traceScriptName.clear();
    traceScriptLine = -1;
}
