// Writes the launcher's skin as BMP files <id>.bmp into the folder given, for the build to
// compile into Quor.
#include <cstdio>
#include <filesystem>
#include <string>

#include "writers/ImageWriter.h"
#include "writers/LauncherSkinWriter.h"
#include "writers/WriteFile.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_launcher_skin <folder>\n");
        return 2;
    }
    const std::filesystem::path folder(argv[1]);
    for (const QuorTools::SkinImage& skin : QuorTools::LauncherSkinImages()) {
        // The icon keeps its transparency in the alpha byte; the bitmaps are 24 bits.
        const std::vector<std::uint8_t> bytes = QuorTools::EncodeBmp(skin.image, skin.id == 154 ? 32 : 24);
        const std::string path = (folder / (std::to_string(skin.id) + ".bmp")).string();
        if (bytes.empty() || !WriteFileBytes(path, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "make_launcher_skin: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
