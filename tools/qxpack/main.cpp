// qxpack: makes, lists, extracts and verifies packed data files (demo.dat).
#include <CLI/CLI.hpp>

#include <cstdio>

#include "pack_commands.h"
#include "log/log_sink.h"

namespace {

void printToStderr(const char* text)
{
    std::fprintf(stderr, "%s\n", text);
}

} // namespace

int main(int argc, char** argv)
{
    // Routes log messages from the shared code to stderr, one per line, before any command runs.
    logSink = printToStderr;

    CLI::App app{"qxpack: build, list, extract and verify packed data files (demo.dat)"};
    app.require_subcommand(1);

    std::string outPath, folder;
    bool store = false, gzip = false, backslash = false;
    unsigned preset = 6;
    auto* create = app.add_subcommand("create", "Pack every non-empty file below DIR into OUT.dat");
    create->add_option("OUT.dat", outPath, "Pack to write")->required();
    create->add_option("DIR", folder, "Folder whose files are packed under their relative paths")->required();
    create->add_flag("--store", store, "Store entries as they are instead of LZMA-compressing them");
    create->add_flag("--gzip", gzip, "gzip-compress the whole pack");
    create->add_flag("--backslash", backslash, "Separate folders in entry names with '\\' instead of '/'");
    // Presets outside 0 to 9 are rejected while parsing.
    create->add_option("--preset", preset, "LZMA preset, 0 (fast) to 9 (small)")->check(CLI::Range(0, 9));

    // packPath is shared by list, extract and verify, since only one of them runs.
    std::string packPath, outFolder;
    auto* list = app.add_subcommand("list", "List the entries of a pack");
    list->add_option("PACK", packPath, "Pack to read")->required();
    auto* extract = app.add_subcommand("extract", "Write every entry of a pack below a folder");
    extract->add_option("PACK", packPath, "Pack to read")->required();
    extract->add_option("DIR", outFolder, "Folder to write into (created as needed)")->required();
    auto* verify = app.add_subcommand("verify", "Check that every entry decodes to its declared size");
    verify->add_option("PACK", packPath, "Pack to read")->required();

    // On a parse error or a help request, the macro returns from main with CLI11's exit code.
    CLI11_PARSE(app, argc, argv);

    // --store turns LZMA off: the first field, read as options.lzma by runCreate, is !store.
    if (*create)
        return runCreate(outPath, folder, backslash, PackWriteOptions{!store, gzip, preset});
    if (*list)
        return runList(packPath);
    if (*extract)
        return runExtract(packPath, outFolder);
    // Since exactly one subcommand is required, reaching this line means verify was chosen.
    return runVerify(packPath);
}
