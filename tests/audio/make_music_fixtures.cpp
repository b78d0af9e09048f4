// Writes the generated music fixtures into a folder: a short WAV, an OGG
// Vorbis file and the standard test module. Used to refresh the fuzz seed
// corpus and to hand authors files of known content.

#include "audio/mod_writer.h"
#include "audio/sound_writer.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_music_fixtures <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    qxtest::SoundSpec wav;
    wav.format = qxtest::wav16Format();
    wav.rate = 22050;
    wav.channels = 1;
    wav.seconds = 0.05;
    qxtest::SoundSpec ogg = wav;
    ogg.format = qxtest::oggVorbisFormat();
    ogg.rate = 44100;
    ogg.channels = 2;
    bool ok = qxtest::writeBytes(folder + "/sine.wav", qxtest::encodeSine(wav));
    ok = qxtest::writeBytes(folder + "/sine.ogg", qxtest::encodeSine(ogg)) && ok;
    ok = qxtest::writeBytes(folder + "/song.mod", qxtest::buildMod(qxtest::standardTestSong())) && ok;
    if (!ok) {
        std::fprintf(stderr, "make_music_fixtures: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
