// Makes a demo patch set: make_patch_set <serve folder> <scenario file> [ftp] [<login port>].
// Writes the files a download server serves below <serve folder> and a launcher-mode scenario
// for the scripted server that announces them (version 2, download host 127.0.0.1, HTTP unless
// "ftp" is given) and names one login server, 127.0.0.1 at <login port> (4000 unless given).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "writers/PatchSetWriter.h"
#include "writers/ZipWriter.h"

int main(int argc, char** argv)
{
    PatchSetDesc set;
    int loginPort = 4000;
    bool usage = argc < 3 || argc > 5;
    for (int i = 3; !usage && i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "ftp") {
            set.http = false;
        } else {
            char* end = nullptr;
            const long port = std::strtol(argv[i], &end, 10);
            usage = *end != '\0' || port < 1 || port > 65535;
            loginPort = static_cast<int>(port);
        }
    }
    if (usage) {
        std::fprintf(stderr, "usage: %s <serve folder> <scenario file> [ftp] [<login port>]\n", argv[0]);
        return 2;
    }
    set.user = "demo";
    set.password = "demo";
    // A large file first, so the bars have time to move.
    PatchFileDesc big;
    big.fileName = "music.dat";
    big.type = 1;
    big.localFolder = "data";
    big.remoteFolder = "patch/";
    big.contents.resize(6 * 1024 * 1024);
    for (std::size_t i = 0; i < big.contents.size(); ++i)
        big.contents[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    PatchFileDesc text;
    text.fileName = "patch-notes.txt";
    text.type = 1;
    text.remoteFolder = "patch/";
    text.contents = BytesOf("Version 2: the patch reached the installation.\n");
    PatchFileDesc packed;
    packed.fileName = "readme.txt.zip";
    packed.type = 2;
    packed.remoteFolder = "patch/";
    ZipEntryDesc entry;
    entry.name = "readme.txt";
    entry.data = BytesOf("Unpacked from a zip patch.\n");
    packed.contents = MakeZip({entry});
    set.files = {big, text, packed};
    if (!WritePatchFiles(set, argv[1])) {
        std::fprintf(stderr, "cannot write the files below %s\n", argv[1]);
        return 1;
    }
    std::ofstream scenario(argv[2]);
    scenario << "{\"launcher\": true, \"steps\": [\n"
             << " {\"expect\": {\"opcode\": \"0x2040\", \"fields\": [[\"u32\", null]]}},\n"
             << " {\"send\": [{\"opcode\": \"0x2041\", \"fields\": [[\"u8\", 1], [\"u32\", " << set.version << "]]},\n"
             << "   " << PatchSetMessages(set) << ",\n"
             << "   {\"opcode\": \"0x2047\", \"fields\": [[\"u32\", 0], [\"u8\", 1], [\"str\", \"127.0.0.1\"], "
                "[\"u32\", "
             << loginPort << "]]}]},\n"
             << " {\"expect\": {\"opcode\": \"0x2048\", \"fields\": [[\"u32\", null]]}},\n"
             << " {\"send\": [{\"opcode\": \"0x2049\", \"fields\": [[\"u8\", 1]]}]},\n"
             << " {\"wait\": 1}\n]}\n";
    return scenario.good() ? 0 : 1;
}
