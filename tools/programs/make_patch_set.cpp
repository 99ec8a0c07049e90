// Makes a demo patch set: make_patch_set <serve folder> <scenario file> [ftp]. Writes the files a
// download server serves below <serve folder> and a launcher-mode scenario for the scripted
// server that announces them (version 2, download host 127.0.0.1, HTTP unless "ftp" is given).
#include <cstdio>
#include <fstream>
#include <string>

#include "writers/PatchSetWriter.h"
#include "writers/ZipWriter.h"

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <serve folder> <scenario file> [ftp]\n", argv[0]);
        return 2;
    }
    PatchSetDesc set;
    set.http = argc != 4 || std::string(argv[3]) != "ftp";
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
                "[\"u32\", 4000]]}]},\n"
             << " {\"expect\": {\"opcode\": \"0x2048\", \"fields\": [[\"u32\", null]]}},\n"
             << " {\"send\": [{\"opcode\": \"0x2049\", \"fields\": [[\"u8\", 1]]}]},\n"
             << " {\"wait\": 1}\n]}\n";
    return scenario.good() ? 0 : 1;
}
