// Logs the time tags it can see.
void render(float t)
{
    logPrint1f("tag at12", getTimeTag("at12"));
    logPrint1f("tag none", getTimeTag("none"));
}
