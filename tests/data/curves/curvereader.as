// Logs curve values by name.
void render(float t)
{
    logPrint1f("fade", getCurveData("fade"));
    logPrint1f("fade at 0.25", getCurveDataValue("fade", 0.25));
    logPrint1f("unknown", getCurveData("nothing"));
    logPrint1f("unknown at 0.25", getCurveDataValue("nothing", 0.25));
}
